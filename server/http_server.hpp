// The network side: accepts connections on the listening socket and moves bytes between each
// connection and the front guard. Knows nothing of duties or files.
#pragma once

#include "front_guard.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include <string>

namespace pelivo {

namespace net = boost::asio;
using tcp = net::ip::tcp;

// Opens a listening socket on 127.0.0.1:port; on failure returns the error as the system would
// describe it ("listen tcp 127.0.0.1:48743: bind: Address already in use").
std::string listenOn(tcp::acceptor& acceptor, const std::string& portText);

// Threads that run the handlers which touch files or work long; further requests wait in line.
inline constexpr std::size_t workerThreads = 4;

// Memory that large requests freed stays for the next one while requests keep coming, and goes
// back to the system once none has come for a moment. Used from the network thread only.
class QuietRelease {
 public:
  explicit QuietRelease(const net::any_io_executor& executor);
  void afterLargeExchange();

 private:
  net::steady_timer timer_;
};

class HttpServer {
 public:
  HttpServer(tcp::acceptor& acceptor, const RouteTable& routes, std::string listenAddress);
  void start();  // accepts until the io_context stops

 private:
  void accept();
  void serve(tcp::socket socket);

  tcp::acceptor& acceptor_;
  const RouteTable& routes_;
  std::string listenAddress_;
  net::thread_pool workers_;
  QuietRelease release_;
};

}  // namespace pelivo
