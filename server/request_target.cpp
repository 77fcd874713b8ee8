/*
 * Splits an HTTP request target into an optional host, a percent-decoded path and the raw query,
 * and offers helpers that normalize a path and escape it again. parseTarget drops any fragment,
 * peels scheme and authority off absolute-form targets, and decodes only the path; the query stays
 * raw for a later percentDecode with plusIsSpace. cleanPath works on text alone, never on the file
 * system.
 */
#include "request_target.hpp"

#include <vector>

namespace pelivo {

namespace {

// A hex digit's value in either letter case, -1 for anything else.
int hexValue(char c)
{
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace)
{
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+' && plusIsSpace) {
      out.push_back(' ');
      continue;
    }
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // "%" needs two characters after it; a trailing "%" or "%4" makes the whole text undecodable.
    if (i + 2 >= text.size()) return std::nullopt;
    int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // "%2F" decodes to a real '/', so an escaped slash becomes a segment separator in the path.
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

std::optional<RequestTarget> parseTarget(std::string_view target)
{
  RequestTarget result;
  if (auto hash = target.find('#'); hash != std::string_view::npos) target = target.substr(0, hash);
  if (auto scheme = target.find("://"); scheme != std::string_view::npos && target[0] != '/') {
    std::string_view rest = target.substr(scheme + 3);
    auto authorityEnd = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, authorityEnd);
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    result.host = std::string(authority);
    target = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
  }
  std::string_view rawPath = target;
  if (auto question = target.find('?'); question != std::string_view::npos) {
    rawPath = target.substr(0, question);
    result.query = std::string(target.substr(question + 1));
  }
  auto decoded = percentDecode(rawPath, false);
  if (!decoded) return std::nullopt;
  result.path = decoded->empty() || (*decoded)[0] != '/' ? "/" + *decoded : std::move(*decoded);
  return result;
}

std::string cleanPath(std::string_view path)
{
  std::vector<std::string_view> segments;
  std::size_t start = 0;
  // The "<=" visits the part after the last slash too; "/a/./b/../c/" yields segments a and c, and
  // ".." at the root is dropped.
  while (start <= path.size()) {
    auto slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view segment = path.substr(start, slash - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = slash + 1;
  }
  std::string clean;
  for (auto segment : segments) {
    clean.push_back('/');
    clean.append(segment);
  }
  // No segments left gives "/" even for "/./"; otherwise a trailing slash survives, "/a/c/".
  if (clean.empty()) return "/";
  if (path.ends_with('/')) clean.push_back('/');
  return clean;
}

std::string escapePath(std::string_view path)
{
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    // Letters, digits, '/' and the listed marks pass; every other byte becomes %XX, a space "%20".
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 std::string_view("/-._~!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos;
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(digits[c >> 4]);
      out.push_back(digits[c & 15]);
    }
  }
  return out;
}

std::string withQuery(std::string location, std::string_view query)
{
  // An empty query adds no lone "?".
  if (!query.empty()) {
    location.push_back('?');
    location.append(query);
  }
  return location;
}

}  // namespace pelivo
