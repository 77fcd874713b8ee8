/*
 * Rewrites a response into a plain-text refusal with the given status.
 */
#include "error_answer.hpp"

namespace pelivo {

Response plainError(Response res, http::status status, std::string_view message)
{
  res.result(status);
  res.set(http::field::content_type, "text/plain; charset=utf-8");
  res.set("X-Content-Type-Options", "nosniff");
  // A stale length is dropped so prepare_payload sets it from the new body.
  res.erase(http::field::content_length);
  res.body() = std::string(message) + '\n';
  res.prepare_payload();
  return res;
}

}  // namespace pelivo
