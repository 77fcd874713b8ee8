// Reading the query string of a template download.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelivo {

// The first value of the parameter `name` in the query string (without its "?"), decoded:
// percent escapes resolved and + read as a space. A pair whose escapes are faulty is skipped.
std::optional<std::string> firstQueryValue(std::string_view query, std::string_view name);

// A decimal integer: an optional + or -, then ASCII digits only, within a signed 64-bit range.
std::optional<std::int64_t> parseDecimal(std::string_view text);

}  // namespace pelivo
