// The request and answer types every handler speaks, apart from the network session.
#pragma once

#include <boost/beast/http.hpp>

#include <functional>
#include <string>

namespace pelivo {

namespace http = boost::beast::http;

using Response = http::response<http::string_body>;

// One request as the session read it. A body longer than its route's limit is not kept:
// `bodyTooLarge` says so, and `message.body()` holds at most the part read before the limit.
struct Incoming {
  http::request<http::string_body> message;
  bool bodyTooLarge = false;
};

// A handler turns a request into its answer. `res` arrives with the headers the front guard
// set (nosniff, no-store) and the request's version and keep-alive; the handler adds to it.
using Handler = std::function<Response(const Incoming& in, Response res)>;

}  // namespace pelivo
