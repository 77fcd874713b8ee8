/*
 * Serves the embedded front-end tree by request path. serveStatic looks the path up among the
 * embedded files and then picks one case: it redirects the index page and any trailing slash that
 * does not fit, answers 404 when nothing matches, or serves a file. For a directory it serves that
 * directory's index.html, or else an HTML listing built from entriesOf. serveFile sets the content
 * type by extension and honours one byte range.
 */
#include "static_files.hpp"

#include "embedded_files.hpp"
#include "error_answer.hpp"
#include "request_target.hpp"

#include <charconv>
#include <optional>
#include <set>

namespace pelivo {

namespace {

struct Range {
  std::size_t first, last;  // inclusive
};

std::string_view lastSegment(std::string_view path)
{
  if (path.ends_with('/')) path.remove_suffix(1);
  // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is kept; "/vendor/"
  // gives "vendor".
  return path.substr(path.rfind('/') + 1);
}

Response redirect(Response res, std::string location, std::string_view query)
{
  res.result(http::status::moved_permanently);
  res.set(http::field::location, withQuery(std::move(location), query));
  res.body().clear();
  res.prepare_payload();
  return res;
}

// The entries directly inside a directory ("/" or "/vendor/"): files and subdirectories ("x/").
std::set<std::string> entriesOf(std::string_view dir)
{
  std::set<std::string> entries;
  for (const auto& file : embeddedFiles()) {
    std::string_view path = file.path;
    if (!path.starts_with(dir)) continue;
    std::string_view rest = path.substr(dir.size());
    auto slash = rest.find('/');
    // For dir "/vendor/", "/vendor/lib/a.js" adds "lib/" and "/vendor/a.css" adds "a.css"; the set
    // drops duplicates and keeps the listing sorted.
    entries.insert(std::string(slash == std::string_view::npos ? rest : rest.substr(0, slash + 1)));
  }
  return entries;
}

std::string escapeHtml(std::string_view text)
{
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&#34;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string listing(const std::set<std::string>& entries)
{
  std::string html = "<!doctype html>\n<meta name=\"viewport\" content=\"width=device-width\">\n<pre>\n";
  for (const auto& name : entries)
    html += "<a href=\"" + escapeHtml(escapePath(name)) + "\">" + escapeHtml(name) + "</a>\n";
  html += "</pre>\n";
  return html;
}

// One "bytes=a-b", "bytes=a-" or "bytes=-n". Several ranges or a malformed header are ignored
// (the whole file is served); `unsatisfiable` when the one range lies outside the file.
std::optional<Range> requestedRange(std::string_view header, std::size_t size, bool& unsatisfiable)
{
  unsatisfiable = false;
  if (!header.starts_with("bytes=")) return std::nullopt;
  std::string_view ranges = header.substr(6);
  if (ranges.find(',') != std::string_view::npos) return std::nullopt;
  auto dash = ranges.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  auto number = [](std::string_view text, std::size_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text, trailing characters and values too large for size_t all fail, and the whole file
    // is served.
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
  };
  std::string_view from = ranges.substr(0, dash), to = ranges.substr(dash + 1);
  std::size_t a = 0, b = 0;
  if (from.empty()) {
    if (!number(to, b)) return std::nullopt;
    if (b == 0 || size == 0) { unsatisfiable = true; return std::nullopt; }
    // This is the last n bytes, clamped to the file: with size 10, "bytes=-4" gives 6-9 and
    // "bytes=-20" gives 0-9.
    return Range{size - std::min(b, size), size - 1};
  }
  if (!number(from, a)) return std::nullopt;
  // An end before the start is ignored rather than refused.
  if (!to.empty() && (!number(to, b) || b < a)) return std::nullopt;
  if (a >= size) { unsatisfiable = true; return std::nullopt; }
  // With size 10, "bytes=3-" and "bytes=3-50" both give 3-9, while "bytes=10-" is unsatisfiable.
  return Range{a, to.empty() ? size - 1 : std::min(b, size - 1)};
}

Response serveFile(const Incoming& in, Response res, std::string_view path, std::string_view bytes)
{
  res.set(http::field::content_type, contentTypeFor(path));
  res.set(http::field::accept_ranges, "bytes");
  bool unsatisfiable = false;
  // A missing Range header reads as empty text, which fails the "bytes=" test, so the whole file
  // is served.
  auto range = requestedRange(in.message[http::field::range], bytes.size(), unsatisfiable);
  if (unsatisfiable) {
    res.set(http::field::content_range, "bytes */" + std::to_string(bytes.size()));
    return plainError(std::move(res), http::status::range_not_satisfiable, "invalid range");
  }
  res.result(http::status::ok);
  if (range) {
    res.result(http::status::partial_content);
    res.set(http::field::content_range, "bytes " + std::to_string(range->first) + "-" +
                                            std::to_string(range->last) + "/" + std::to_string(bytes.size()));
    // Both ends are inclusive, hence the + 1: range 6-9 sends 4 bytes.
    bytes = bytes.substr(range->first, range->last - range->first + 1);
  }
  // The embedded bytes live as long as the program: the answer refers to them, uncopied.
  res.body().refer(bytes);
  res.prepare_payload();
  return res;
}

}  // namespace

std::string_view contentTypeFor(std::string_view path)
{
  struct Type {
    std::string_view extension, contentType;
  };
  static constexpr Type types[] = {
      {".html", "text/html; charset=utf-8"},  {".css", "text/css; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"}, {".mjs", "text/javascript; charset=utf-8"},
      {".json", "application/json"},          {".png", "image/png"},
      {".ico", "image/vnd.microsoft.icon"},   {".txt", "text/plain; charset=utf-8"},
      {".svg", "image/svg+xml"},              {".webmanifest", "text/plain; charset=utf-8"},
  };
  // The first suffix that matches wins; an unknown extension falls through to
  // application/octet-stream.
  for (const auto& type : types)
    if (path.ends_with(type.extension)) return type.contentType;
  return "application/octet-stream";
}

Response serveStatic(const Incoming& in, Response res, std::string_view path, std::string_view query)
{
  // The index page has one address only: its directory.
  if (path.ends_with("/index.html")) return redirect(std::move(res), "./", query);

  bool slash = path.ends_with('/');
  std::string name(path);
  // "/vendor/" and "/vendor" look up the same name, while the root stays "/".
  if (slash && name.size() > 1) name.pop_back();
  std::string_view file = embeddedFile(name);
  bool isFile = file.data() != nullptr;
  // dir always ends in exactly one slash, as entriesOf and the index lookup expect.
  std::string dir = name == "/" ? name : name + "/";
  auto entries = isFile ? std::set<std::string>{} : entriesOf(dir);
  if (!isFile && entries.empty()) {
    // The not-found answer goes out without Cache-Control.
    res.erase(http::field::cache_control);
    return plainError(std::move(res), http::status::not_found, "404 page not found");
  }
  // The redirects are relative: "/docs" goes to "docs/", which resolves to "/docs/", and
  // "/app.js/" goes to "../app.js", which resolves to "/app.js".
  if (!isFile && !slash) return redirect(std::move(res), escapePath(lastSegment(path)) + "/", query);
  if (isFile && slash) return redirect(std::move(res), "../" + escapePath(lastSegment(path)), query);
  if (isFile) return serveFile(in, std::move(res), name, file);

  // "index.html" is passed as the path, so the content type is HTML while the address stays the
  // directory.
  if (std::string_view index = embeddedFile(dir + "index.html"); index.data() != nullptr)
    return serveFile(in, std::move(res), "index.html", index);
  res.result(http::status::ok);
  res.set(http::field::content_type, "text/html; charset=utf-8");
  res.body() = listing(entries);
  res.prepare_payload();
  return res;
}

}  // namespace pelivo
