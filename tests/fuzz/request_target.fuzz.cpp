// Reading and cleaning a request target: the path a redirect sends the browser to is clean,
// cleaning it again changes nothing, and its escaped form decodes back to it.
#include "fuzz_check.hpp"
#include "request_target.hpp"

namespace {

using pelivo::fuzz::check;

// A path counts as clean when it starts with a slash and every segment between slashes is
// non-empty and neither "." nor "..", with one trailing slash allowed: "/a/b/" passes, while
// "/a//b", "/a/./b" and "/a//" fail on their empty or dot segment.
bool isClean(std::string_view path)
{
  if (!path.starts_with('/')) return false;
  if (path == "/") return true;
  std::string_view rest = path.substr(1);
  // Only one trailing slash is dropped, so for "/a//" the rest is "a/", whose last segment is
  // empty and is refused in the loop below.
  if (rest.ends_with('/')) rest.remove_suffix(1);
  for (;;) {
    const std::size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (slash == std::string_view::npos) return true;
    rest.remove_prefix(slash + 1);
  }
}

// Only characters that may stand in a path unescaped, none of them a control character.
bool isEscaped(std::string_view location)
{
  // Bytes up to the space and from DEL upward are refused, so every non-ASCII byte of a path must
  // come out percent-escaped; '#' and '?' are refused because they would begin a fragment or a
  // query.
  for (unsigned char c : location)
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`'
        || c == '{' || c == '|' || c == '}' || c == '#' || c == '?')
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string_view target = pelivo::fuzz::bytesOf(data, size);
  const auto parsed = pelivo::parseTarget(target);
  // When there is no '#', find gives npos and the substring keeps the whole target.
  const std::string_view beforeFragment = target.substr(0, target.find('#'));
  if (!parsed) {
    // A refused target must hold a '%' before any fragment; a refusal for any other reason fails
    // this check.
    check(beforeFragment.find('%') != std::string_view::npos, "only a faulty escape makes a target unusable");
    return 0;
  }
  check(parsed->path.starts_with('/'), "a path starts with a slash");
  check(!parsed->host || beforeFragment.find("://") != std::string_view::npos, "a host comes only from an absolute target");
  check(parsed->query.find('#') == std::string::npos, "the fragment is not part of the query");

  const std::string clean = pelivo::cleanPath(parsed->path);
  check(isClean(clean), "the cleaned path is clean");
  check(pelivo::cleanPath(clean) == clean, "cleaning a clean path changes nothing");
  // This ties cleanPath to the oracle above in both directions: a clean path comes back unchanged
  // and any other path comes back changed.
  check(isClean(parsed->path) == (clean == parsed->path), "a path is left alone exactly when it is clean");

  const std::string location = pelivo::escapePath(clean);
  check(isEscaped(location), "the escaped path holds no character that needs escaping");
  const auto decoded = pelivo::percentDecode(location, false);
  check(decoded && *decoded == clean, "the escaped path decodes back to the clean path");
  // The clean path, escaped and given back its original query, must parse again to exactly that
  // path and to no host.
  const auto reparsed = pelivo::parseTarget(pelivo::withQuery(location, parsed->query));
  check(reparsed && reparsed->path == clean && !reparsed->host, "the redirect leads to the clean path");
  return 0;
}
