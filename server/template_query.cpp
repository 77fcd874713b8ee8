/*
 * Reads template queries. firstQueryValue splits the query on '&' and percent-decodes each key and
 * value. parseDecimal checks for a sign and digits before from_chars converts them.
 */
#include "template_query.hpp"

#include "request_target.hpp"

#include <charconv>

namespace pelivo {


std::optional<std::string> firstQueryValue(std::string_view query, std::string_view name)
{
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    // Skips the empty pairs left by "&&" or a trailing "&".
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    const auto key = percentDecode(pair.substr(0, eq), true);
    // A pair without '=' has an empty value: "places" gives "".
    const auto value = percentDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1), true);
    // The first pair that matches wins; a pair that fails to decode is passed over, so a later one
    // with the same name can still match.
    if (key && value && *key == name) return value;
  }
  return std::nullopt;
}

std::optional<std::int64_t> parseDecimal(std::string_view text)
{
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  // This is checked here because from_chars refuses a leading '+' and would stop early at other
  // characters.
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  // Parsed with its sign so that the most negative value still fits.
  std::string withSign;
  if (negative) withSign.push_back('-');
  withSign.append(digits);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(withSign.data(), withSign.data() + withSign.size(), value);
  // Overflow gives result_out_of_range: "-9223372036854775808" fits, while "9223372036854775808"
  // is refused.
  if (error != std::errc() || end != withSign.data() + withSign.size()) return std::nullopt;
  return value;
}

}  // namespace pelivo
