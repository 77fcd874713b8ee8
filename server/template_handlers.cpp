#include "template_handlers.hpp"

#include "error_answer.hpp"

namespace pelivo {

Response dutyTemplateHandler(const Incoming&, Response res)
{
  return plainError(std::move(res), http::status::not_implemented, "Not Implemented");
}

Response planTemplateHandler(const Incoming&, Response res)
{
  return plainError(std::move(res), http::status::not_implemented, "Not Implemented");
}

}  // namespace pelivo
