/*
 * Answers the template downloads. Each handler reads one parameter from the raw query, builds its
 * file through dutyTemplate or planTemplate and sends it as a no-store attachment. Bad input gets
 * a 400 plain error. templateHeaderCheck sees only the header and turns anything but GET into a
 * 405 with Allow: GET.
 */
#include "template_handlers.hpp"

#include "duty_template.hpp"
#include "error_answer.hpp"
#include "plan_template.hpp"
#include "template_query.hpp"

#include <string>

namespace pelivo {

namespace {

constexpr std::string_view downloadOnly = "Użyj pobierania szablonu.";

std::string_view queryOf(const Incoming& in)
{
  const std::string_view target = in.message.target();
  const std::size_t mark = target.find('?');
  // With no '?' the query is empty, so the parameter is absent and the handler answers 400.
  return mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
}

Response attachment(Response res, std::string_view contentType, std::string_view fileName,
                    std::string body)
{
  res.result(http::status::ok);
  res.set(http::field::content_type, contentType);
  res.set(http::field::content_disposition, "attachment; filename=\"" + std::string(fileName) + "\"");
  res.set(http::field::cache_control, "no-store");
  res.body() = std::move(body);
  res.prepare_payload();
  return res;
}

}  // namespace

bool templateHeaderCheck(const RequestHeader& req, Response& res, std::string_view)
{
  // False lets the request through; true means res already holds the final 405 answer.
  if (req.method() == http::verb::get) return false;
  res.set(http::field::allow, "GET");
  res = plainError(std::move(res), http::status::method_not_allowed, downloadOnly);
  return true;
}

Response dutyTemplateHandler(const Incoming& in, Response res)
{
  const auto text = firstQueryValue(queryOf(in), "places");
  // Text that is not a decimal number is refused here; a number out of range is left to
  // dutyTemplate, which reports it through error.
  const auto places = text ? parseDecimal(*text) : std::nullopt;
  if (!places)
    return plainError(std::move(res), http::status::bad_request, "Podaj liczbę miejsc dyżuru od 1 do 100.");
  DutyTemplate built = dutyTemplate(*places);
  if (!built.error.empty()) return plainError(std::move(res), http::status::bad_request, built.error);
  return attachment(std::move(res), "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
                    "Szablon-dyzurow-" + std::to_string(*places) + "-miejsc.docx", std::move(built.docx));
}

Response planTemplateHandler(const Incoming& in, Response res)
{
  const auto kind = firstQueryValue(queryOf(in), "kind");
  // A missing kind, or one for which planTemplate returns no plan, gets 400.
  auto plan = kind ? planTemplate(*kind) : std::nullopt;
  if (!plan)
    return plainError(std::move(res), http::status::bad_request,
                      "Wybierz szablon planu nauczycieli lub planu sal.");
  return attachment(std::move(res), "text/csv; charset=utf-8", plan->fileName, std::move(plan->csv));
}

}  // namespace pelivo
