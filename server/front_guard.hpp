// Every request passes here: the Host check, the two headers of every answer, then the route
// table, which hands the request to an API handler or to the embedded files. All that can be
// refused from the header is refused before a byte of the body is read.
#pragma once

#include "http_types.hpp"
#include "request_target.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelivo {

struct DataStore;

struct Route {
  std::string_view path;
  Handler handler;
  HeaderCheck headerCheck;  // none: every header is admitted
  std::uint64_t bodyLimit;  // longer bodies are not read; the handler sees `bodyTooLarge`
  bool blocking;            // touches files or works long: runs on the server's worker threads
};

class RouteTable {
 public:
  explicit RouteTable(DataStore& store);
  explicit RouteTable(std::vector<Route> routes);

  const Route* find(std::string_view path) const;

 private:
  std::vector<Route> routes_;
};

// The guard's decision on a request's header.
struct Admission {
  Response res;              // the guard's headers set; the whole answer when `answered`
  bool answered = false;     // refused or redirected: the body is never read
  const Route* route = nullptr;  // the API route, or none for the embedded files
  std::uint64_t bodyLimit = 0;
  bool blocking = false;
  RequestTarget target;  // as the guard read it, for the embedded files
};

// `req` as far as it has been read: its header, its body not yet.
Admission admit(const Request& req, const RouteTable& routes, std::string_view listenAddress);

// Hands an admitted request, its body read, to its route.
Response dispatch(const Incoming& in, Admission admission);

// Both steps at once: the server's only handler.
Response frontGuard(const Incoming& in, const RouteTable& routes, std::string_view listenAddress);

}  // namespace pelivo
