// The one form of every refusal the server sends: plain text, the message and a line feed.
#pragma once

#include "http_types.hpp"

#include <string_view>

namespace pelivo {

// Keeps headers set earlier (Cache-Control, Allow); replaces Content-Type and nosniff.
Response plainError(Response res, http::status status, std::string_view message);

}  // namespace pelivo
