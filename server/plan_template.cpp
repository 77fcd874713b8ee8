#include "plan_template.hpp"

#include <algorithm>

namespace pelivo {

namespace {

constexpr int emptyRows = 20;

// UTF-8 with its byte-order mark, so that a spreadsheet opens the Polish letters correctly.
PlanTemplate build(std::string_view fileName, std::string_view header)
{
  const auto columns = std::count(header.begin(), header.end(), ';');
  PlanTemplate plan{std::string(fileName), "\xEF\xBB\xBF"};
  plan.csv.append(header).append("\r\n");
  for (int row = 0; row < emptyRows; ++row) plan.csv.append(std::string(columns, ';')).append("\r\n");
  return plan;
}

}  // namespace

std::optional<PlanTemplate> planTemplate(std::string_view kind)
{
  if (kind == "lessons")
    return build("Plan-nauczycieli-pusty-szablon.csv", "Nauczyciel;Dzień;Nr lekcji;Od;Do;Sala;Klasy");
  if (kind == "rooms") return build("Plan-sal-pusty-szablon.csv", "Sala;Dzień;Nr lekcji;Klasy");
  return std::nullopt;
}

}  // namespace pelivo
