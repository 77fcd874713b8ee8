// What the handler tests hand to a handler in place of the front guard.
#pragma once

#include "http_types.hpp"

namespace pelivo::testing {

// The answer as the front guard hands it over: its two headers already set.
inline Response guarded()
{
  Response res;
  res.set("X-Content-Type-Options", "nosniff");
  res.set(http::field::cache_control, "no-store");
  return res;
}

}  // namespace pelivo::testing
