#include "front_guard.hpp"

#include "docx_handler.hpp"
#include "error_answer.hpp"
#include "health_handler.hpp"
#include "request_target.hpp"
#include "state_handler.hpp"
#include "static_files.hpp"
#include "template_handlers.hpp"

namespace pelivo {

namespace {

// Bodies nobody reads (health, the front-end files) are still taken up to a small bound.
constexpr std::uint64_t ignoredBodyLimit = 1 << 20;

}  // namespace

RouteTable::RouteTable(DataStore& store, std::string listenAddress)
{
  routes_ = {
      {"/api/health", healthHandler, ignoredBodyLimit, false},
      {"/api/state", [&store](const Incoming& in, Response res) { return stateHandler(in, std::move(res), store); },
       stateBodyLimit, true},
      {"/api/docx",
       [address = std::move(listenAddress)](const Incoming& in, Response res) {
         return docxHandler(in, std::move(res), address);
       },
       docxBodyLimit, true},
      {"/api/duties/template", dutyTemplateHandler, ignoredBodyLimit, false},
      {"/api/plans/template", planTemplateHandler, ignoredBodyLimit, false},
  };
}

const Route* RouteTable::find(std::string_view path) const
{
  for (const auto& route : routes_)
    if (route.path == path) return &route;
  return nullptr;
}

RouteChoice RouteTable::choose(std::string_view target) const
{
  auto parsed = parseTarget(target);
  const Route* route = parsed ? find(parsed->path) : nullptr;
  return route ? RouteChoice{route->bodyLimit, route->blocking} : RouteChoice{ignoredBodyLimit, false};
}

Response frontGuard(const Incoming& in, const RouteTable& routes, std::string_view listenAddress)
{
  const auto& req = in.message;
  Response res{http::status::ok, req.version()};
  res.keep_alive(req.keep_alive());

  auto target = parseTarget(req.target());
  std::string_view host = target && target->host ? std::string_view(*target->host) : req[http::field::host];
  if (host != listenAddress) return plainError(std::move(res), http::status::forbidden, "host");

  res.set("X-Content-Type-Options", "nosniff");
  res.set(http::field::cache_control, "no-store");
  if (!target) return plainError(std::move(res), http::status::bad_request, "400 Bad Request");

  std::string clean = cleanPath(target->path);
  if (clean != target->path) {
    res.result(http::status::moved_permanently);
    res.set(http::field::location, withQuery(escapePath(clean), target->query));
    res.prepare_payload();
    return res;
  }
  if (const Route* route = routes.find(target->path)) return route->handler(in, std::move(res));
  return serveStatic(in, std::move(res), target->path, target->query);
}

}  // namespace pelivo
