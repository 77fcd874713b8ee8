// Serving the embedded front-end tree: the index page, directory redirects, a listing for
// directories without an index, content types by extension, single byte ranges, HEAD.
#pragma once

#include "http_types.hpp"

#include <string_view>

namespace pelivo {

// `path` is the request's clean, decoded path; `query` the raw query, kept on redirects.
Response serveStatic(const Incoming& in, Response res, std::string_view path, std::string_view query);

std::string_view contentTypeFor(std::string_view path);

}  // namespace pelivo
