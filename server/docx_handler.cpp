#include "docx_handler.hpp"

#include "docx_tables.hpp"
#include "error_answer.hpp"
#include "tables_json.hpp"

#include <string>

namespace pelivo {

namespace {

std::string_view faultMessage(DocxFault fault)
{
  switch (fault) {
    case DocxFault::notZip: return "Błędny DOCX";
    case DocxFault::noMainPart: return "Brak tabel w DOCX";
    default: return "Błędny XML";
  }
}

}  // namespace

Response docxHandler(const Incoming& in, Response res, std::string_view listenAddress)
{
  // Only the page itself may post a file here; any other method or origin is a foreign caller.
  if (in.message.method() != http::verb::post) return plainError(std::move(res), http::status::forbidden, "origin");
  const std::string expectedOrigin = "http://" + std::string(listenAddress);
  const auto origin = in.message.find(http::field::origin);
  if (origin == in.message.end() || origin->value() != expectedOrigin)
    return plainError(std::move(res), http::status::forbidden, "origin");
  if (in.bodyTooLarge || in.message.body().size() > docxBodyLimit)
    return plainError(std::move(res), http::status::bad_request, "Za duży plik");

  // Each table is written out as soon as it ends, so the texts are not held twice.
  TablesJson json;
  const DocxFault fault = extractDocxTables(in.message.body(), [&](Table&& table) { json.add(table); });
  if (fault != DocxFault::none) return plainError(std::move(res), http::status::bad_request, faultMessage(fault));

  res.result(http::status::ok);
  res.set(http::field::content_type, "application/json");
  res.body() = std::move(json).finish();
  res.prepare_payload();
  return res;
}

}  // namespace pelivo
