#include "health_handler.hpp"

#include "startup_config.hpp"

namespace pelivo {

Response healthHandler(const Incoming&, Response res)
{
  res.result(http::status::ok);
  res.set(http::field::content_type, "text/plain; charset=utf-8");
  res.body().refer(healthText);
  res.prepare_payload();
  return res;
}

}  // namespace pelivo
