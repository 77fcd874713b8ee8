// What the handler tests hand to a handler in place of the front guard.
#pragma once

#include "http_types.hpp"

#include <utility>

namespace pelivo::testing {

inline constexpr std::string_view testListenAddress = "127.0.0.1:48743";

// The answer as the front guard hands it over: its two headers already set.
inline Response guarded()
{
  Response res;
  res.set("X-Content-Type-Options", "nosniff");
  res.set(http::field::cache_control, "no-store");
  return res;
}

// The request as its route answers it: the header check the guard runs first, then the handler.
template <class RouteHandler>
Response routed(HeaderCheck headerCheck, const Incoming& in, RouteHandler&& handler)
{
  Response res = guarded();
  if (headerCheck(in.message, res, testListenAddress)) return res;
  return std::forward<RouteHandler>(handler)(in, std::move(res));
}

}  // namespace pelivo::testing
