// The request and answer types every handler speaks, apart from the network session.
#pragma once

#include "answer_body.hpp"

#include <boost/beast/http.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace pelivo {

namespace http = boost::beast::http;

using Response = http::response<AnswerBody>;
using Request = http::request<http::string_body>;
using RequestHeader = http::request_header<>;

// One request as the session read it. A body longer than its route's limit is not kept:
// `bodyTooLarge` says so, and `message.body()` holds at most the part read before the limit.
struct Incoming {
  Request message;
  bool bodyTooLarge = false;
};

// A handler turns a request into its answer. `res` arrives with the headers the front guard
// set (nosniff, no-store) and the request's version and keep-alive; the handler adds to it.
using Handler = std::function<Response(const Incoming& in, Response res)>;

// Sent by the workspace's own page: the Origin is exactly "http://" and the listen address, which
// a page of another site cannot forge.
inline bool fromOwnPage(const RequestHeader& req, std::string_view listenAddress)
{
  const std::string_view origin = req[http::field::origin];
  return origin.starts_with("http://") && origin.substr(7) == listenAddress;
}

// What a route refuses from the header alone (a method, an origin, a content type), run by the
// front guard before a byte of the body is read. True when `res` has become the refusal.
using HeaderCheck = bool (*)(const RequestHeader& header, Response& res, std::string_view listenAddress);

}  // namespace pelivo
