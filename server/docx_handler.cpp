#include "docx_handler.hpp"

#include "error_answer.hpp"

namespace pelivo {

Response docxHandler(const Incoming&, Response res, std::string_view)
{
  return plainError(std::move(res), http::status::not_implemented, "Not Implemented");
}

}  // namespace pelivo
