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

bool docxHeaderCheck(const RequestHeader& req, Response& res, std::string_view listenAddress)
{
  // Only the page itself may post a file here; any other method or origin is a foreign caller.
  if (req.method() == http::verb::post && fromOwnPage(req, listenAddress)) return false;
  res = plainError(std::move(res), http::status::forbidden, "origin");
  return true;
}

Response docxHandler(const Incoming& in, Response res)
{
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
