// Every request passes here: the Host check, the two headers of every answer, then the route
// table, which hands the request to an API handler or to the embedded files.
#pragma once

#include "http_types.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelivo {

struct DataStore;

struct Route {
  std::string_view path;
  Handler handler;
  std::uint64_t bodyLimit;  // longer bodies are not read; the handler sees `bodyTooLarge`
  bool blocking;            // touches files or works long: runs on its own thread
};

// What the session needs to know before it reads a request's body.
struct RouteChoice {
  std::uint64_t bodyLimit;
  bool blocking;
};

class RouteTable {
 public:
  RouteTable(DataStore& store, std::string listenAddress);

  RouteChoice choose(std::string_view target) const;
  const Route* find(std::string_view path) const;

 private:
  std::vector<Route> routes_;
};

// The server's only handler.
Response frontGuard(const Incoming& in, const RouteTable& routes, std::string_view listenAddress);

}  // namespace pelivo
