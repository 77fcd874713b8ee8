/*
 * Decides on each request from its header alone, then routes it. admit checks the Host against the
 * listen address, redirects unclean paths and runs the route's header check, recording the body
 * limit and whether the route runs on worker threads; dispatch hands the read request to its
 * handler or to the embedded files.
 */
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

// The state route captures the store by reference, so the store must outlive the table.
RouteTable::RouteTable(DataStore& store)
  : RouteTable({
        {"/api/health", healthHandler, nullptr, ignoredBodyLimit, false},
        {"/api/state", [&store](const Incoming& in, Response res) { return stateHandler(in, std::move(res), store); },
         stateHeaderCheck, stateBodyLimit, true},
        {"/api/docx", docxHandler, docxHeaderCheck, docxBodyLimit, true},
        {"/api/duties/template", dutyTemplateHandler, templateHeaderCheck, ignoredBodyLimit, false},
        {"/api/plans/template", planTemplateHandler, templateHeaderCheck, ignoredBodyLimit, false},
    })
{
}

RouteTable::RouteTable(std::vector<Route> routes) : routes_(std::move(routes)) {}

const Route* RouteTable::find(std::string_view path) const
{
  for (const auto& route : routes_)
    if (route.path == path) return &route;
  return nullptr;
}

Admission admit(const Request& req, const RouteTable& routes, std::string_view listenAddress)
{
  // Starts as answered, so every early return below sends `res` as the whole answer; only the end
  // clears it.
  Admission a{Response{http::status::ok, req.version()}, true, nullptr, ignoredBodyLimit, false, {}};
  a.res.keep_alive(req.keep_alive());

  auto target = parseTarget(req.target());
  // A host inside the target itself takes precedence over the Host header; the comparison is exact
  // text.
  std::string_view host = target && target->host ? std::string_view(*target->host) : req[http::field::host];
  if (host != listenAddress) {
    a.res = plainError(std::move(a.res), http::status::forbidden, "host");
    return a;
  }

  a.res.set("X-Content-Type-Options", "nosniff");
  a.res.set(http::field::cache_control, "no-store");
  if (!target) {
    a.res = plainError(std::move(a.res), http::status::bad_request, "400 Bad Request");
    return a;
  }

  // A path that changes once cleaned gets a 301 to its escaped clean form, query kept, so routes
  // and files see only clean paths.
  std::string clean = cleanPath(target->path);
  if (clean != target->path) {
    a.res.result(http::status::moved_permanently);
    a.res.set(http::field::location, withQuery(escapePath(clean), target->query));
    a.res.prepare_payload();
    return a;
  }
  a.route = routes.find(target->path);
  if (a.route) {
    // A header check returning true has already written its refusal into res, which goes out with
    // answered still true.
    if (a.route->headerCheck && a.route->headerCheck(req, a.res, listenAddress)) return a;
    a.bodyLimit = a.route->bodyLimit;
    a.blocking = a.route->blocking;
  }
  a.target = std::move(*target);
  a.answered = false;
  return a;
}

Response dispatch(const Incoming& in, Admission admission)
{
  if (admission.route) return admission.route->handler(in, std::move(admission.res));
  return serveStatic(in, std::move(admission.res), admission.target.path, admission.target.query);
}

Response frontGuard(const Incoming& in, const RouteTable& routes, std::string_view listenAddress)
{
  Admission admission = admit(in.message, routes, listenAddress);
  if (admission.answered) return std::move(admission.res);
  return dispatch(in, std::move(admission));
}

}  // namespace pelivo
