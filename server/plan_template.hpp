// The empty CSV plans: the teachers' lesson plan and the room plan.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelivo {

struct PlanTemplate {
  std::string fileName;
  std::string csv;
};

// For `kind` exactly "lessons" or "rooms"; nothing for any other text.
std::optional<PlanTemplate> planTemplate(std::string_view kind);

}  // namespace pelivo
