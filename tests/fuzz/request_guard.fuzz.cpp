// Raw request bytes through the HTTP parser, the front guard, the route table and every
// handler behind it: each answer is well-formed HTTP, no header value holds a line break, the
// Host check comes first, and every answer carries the guard's headers.
#include "front_guard.hpp"
#include "fuzz_check.hpp"
#include "state_handler.hpp"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

namespace {

namespace http = boost::beast::http;
using pelivo::fuzz::check;

constexpr std::string_view listenAddress = "127.0.0.1:48743";

// A data directory that does not exist: reads find no file and serve the initial document,
// saves fail before writing anything, so the run leaves nothing behind.
pelivo::DataStore& absentStore()
{
  static pelivo::DataStore store;
  store.directory = std::filesystem::temp_directory_path() / "pelivo-fuzz-absent" / "data";
  return store;
}

// Answers one request as the network session does: the guard on the header, then, if it is
// admitted, the body up to the route's limit and the route. Nothing when the bytes do not make
// a whole request.
std::optional<pelivo::Response> answerRequest(std::string_view bytes, const pelivo::RouteTable& routes,
                                              pelivo::Incoming& in)
{
  // The header alone first, as the session reads it: the body is begun (and its buffer sized)
  // only once the route allows its length.
  http::request_parser<http::string_body> parser;
  parser.header_limit(64 * 1024);
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());
  boost::beast::error_code ec;
  while (!parser.is_header_done()) {
    const std::size_t used = parser.put(boost::asio::buffer(bytes.data(), bytes.size()), ec);
    if (ec || used == 0) return std::nullopt;
    bytes.remove_prefix(used);
  }
  pelivo::Admission admission = pelivo::admit(parser.get(), routes, listenAddress);
  if (admission.answered) {
    in.message = parser.release();
    return std::move(admission.res);
  }
  if (const auto length = parser.content_length(); length && *length > admission.bodyLimit) {
    in.bodyTooLarge = true;
  } else {
    parser.body_limit(admission.bodyLimit);
    parser.eager(true);
    while (!parser.is_done()) {
      const std::size_t used = parser.put(boost::asio::buffer(bytes.data(), bytes.size()), ec);
      if (ec == http::error::body_limit) {
        in.bodyTooLarge = true;
        break;
      }
      if (ec || used == 0) return std::nullopt;
      bytes.remove_prefix(used);
    }
  }
  in.message = parser.release();
  return pelivo::dispatch(in, std::move(admission));
}

bool holdsLineBreak(std::string_view text)
{
  return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const pelivo::RouteTable routes(absentStore());
  pelivo::Incoming incoming;
  const auto answer = answerRequest(pelivo::fuzz::bytesOf(data, size), routes, incoming);
  if (!answer) return 0;
  const pelivo::Response& res = *answer;

  for (const auto& field : res) {
    check(!holdsLineBreak(field.name_string()) && !holdsLineBreak(field.value()), "no header holds a line break");
  }
  const unsigned status = res.result_int();
  static constexpr unsigned known[] = {200, 206, 301, 400, 403, 404, 405, 409, 416, 500};
  check(std::find(std::begin(known), std::end(known), status) != std::end(known), "the status is one the server uses");
  check(res["X-Content-Type-Options"] == "nosniff", "every answer carries nosniff");
  check(res.has_content_length() && res[http::field::content_length] == std::to_string(res.body().size()),
        "the declared length is the body's");

  // The Host check comes before anything else, and its refusal carries no Cache-Control.
  const std::string_view target = incoming.message.target();
  const bool refusedHost = status == 403 && res.body() == "host\n";
  if (target.starts_with('/')) {
    check(refusedHost == (incoming.message[http::field::host] != listenAddress), "a foreign Host is refused, and only that");
  }
  if (refusedHost || status == 404)
    check(res.find(http::field::cache_control) == res.end(), "the Host refusal and 404 carry no Cache-Control");
  else
    check(res[http::field::cache_control] == "no-store", "every other answer carries no-store");

  // A redirect stays on this server: its path (the query may hold anything) never names a host
  // or a scheme, and holds no backslash, which a browser reads as a slash.
  if (const auto location = res.find(http::field::location); location != res.end()) {
    const std::string_view to = location->value();
    const std::string_view path = to.substr(0, to.find('?'));
    check(status == 301, "only a redirect has a Location");
    check(!path.starts_with("//") && path.find('\\') == std::string_view::npos
              && path.substr(0, path.find('/')).find(':') == std::string_view::npos,
          "a redirect never leaves the server");
  }

  // What goes on the wire reads back as one answer with this status and body.
  std::ostringstream wire;
  wire << res;
  const std::string bytes = wire.str();
  http::response_parser<http::string_body> reader;
  reader.eager(true);
  reader.body_limit(std::numeric_limits<std::uint64_t>::max());
  boost::beast::error_code ec;
  const std::size_t used = reader.put(boost::asio::buffer(bytes), ec);
  check(!ec && reader.is_done() && used == bytes.size(), "the answer is well-formed HTTP");
  check(reader.get().result_int() == status && reader.get().body() == res.body(), "the answer reads back as sent");
  return 0;
}
