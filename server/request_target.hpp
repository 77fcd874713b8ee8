// Reading a request target: the host of an absolute-form target, the decoded path, the query,
// and the clean form of a path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelivo {

struct RequestTarget {
  std::optional<std::string> host;  // only for absolute-form targets ("http://host/path")
  std::string path;                 // percent-decoded, always starting with "/"
  std::string query;                // raw, without the "?"
};

// Resolves %XX escapes (and, in query strings, + as a space); nothing when an escape is faulty.
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace);

// Nothing when the target is not a usable URL (a bad percent-escape, for one).
std::optional<RequestTarget> parseTarget(std::string_view target);

// Lexical clean: no empty, "." or ".." segments; a trailing slash is kept, "/." loses its dot.
std::string cleanPath(std::string_view path);

// The path as it goes back into a Location header.
std::string escapePath(std::string_view path);

// "?query" when there is one, else nothing.
std::string withQuery(std::string location, std::string_view query);

}  // namespace pelivo
