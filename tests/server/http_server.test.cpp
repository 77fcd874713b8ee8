// The session and its worker threads, with routes of the test's own: a handler that throws, and
// handlers that block until released.
#include "error_answer.hpp"
#include "front_guard.hpp"
#include "health_handler.hpp"
#include "http_server.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace pelivo {
namespace {

namespace beast = boost::beast;

// Blocking handlers wait here until the test opens the gate; the most that ever waited at once
// is kept.
struct Gate {
  std::mutex lock;
  std::condition_variable changed;
  bool open = false;
  // waiting counts handlers inside pass right now; mostWaiting only ever grows, to the peak of
  // waiting.
  int waiting = 0, mostWaiting = 0;

  // Counts itself in and notifies under the lock, so the test can wait until enough handlers are
  // held. It then blocks until open, and only after release sets the body, with prepare_payload
  // fixing Content-Length.
  Response pass(Response res)
  {
    std::unique_lock guard(lock);
    mostWaiting = std::max(mostWaiting, ++waiting);
    changed.notify_all();
    changed.wait(guard, [&] { return open; });
    --waiting;
    res.body() = std::string("passed");
    res.prepare_payload();
    return res;
  }
};

class HttpServerTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // Port "0" lets the system pick a free port, which is read back to form the address given to
    // the server. listenOn returns an empty string on success.
    ASSERT_EQ(listenOn(acceptor, "0"), "");
    port = acceptor.local_endpoint().port();
    address = "127.0.0.1:" + std::to_string(port);
    server.emplace(acceptor, routes, address);
    server->start();
    // ioc runs on a thread of its own, so the test thread is free to act as the client.
    runner = std::thread([this] { ioc.run(); });
  }
  // The gate is opened before ioc stops, so any handler still inside pass returns instead of
  // waiting for ever.
  void TearDown() override
  {
    {
      std::lock_guard guard(gate.lock);
      gate.open = true;
    }
    gate.changed.notify_all();
    ioc.stop();
    runner.join();
  }

  // One request on a connection of its own; the answer's status and body.
  std::pair<unsigned, std::string> request(const std::string& target)
  {
    // A separate io_context per call keeps the client's blocking connect, write and read off the
    // server's loop.
    net::io_context client;
    beast::tcp_stream stream(client);
    stream.connect(tcp::endpoint(net::ip::make_address_v4("127.0.0.1"), port));
    http::request<http::empty_body> req{http::verb::get, target, 11};
    req.set(http::field::host, address);
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    return {res.result_int(), res.body()};
  }

  Gate gate;
  RouteTable routes{{
      {"/api/health", healthHandler, nullptr, 1024, false},
      {"/throws", [](const Incoming&, Response) -> Response { throw std::bad_alloc(); }, nullptr, 1024, true},
      {"/waits", [this](const Incoming&, Response res) { return gate.pass(std::move(res)); }, nullptr, 1024, true},
  }};
  // The argument is a concurrency hint of one, matching the single runner thread.
  net::io_context ioc{1};
  tcp::acceptor acceptor{ioc};
  unsigned short port = 0;
  std::string address;
  std::optional<HttpServer> server;
  std::thread runner;
};

TEST_F(HttpServerTest, AHandlerThatThrowsIsAnsweredAndTheServerGoesOn)
{
  // Three throws in a row each get the fixed 500 text, and health still answers afterwards.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(request("/throws"), std::make_pair(500u, std::string("Wewnętrzny błąd serwera. Spróbuj ponownie.\n")));
  EXPECT_EQ(request("/api/health").first, 200u);
}

TEST_F(HttpServerTest, SlowRequestsShareAFewWorkersWhileHealthAnswers)
{
  // Three times as many clients as workers, so most requests must wait their turn. The final check
  // on mostWaiting asserts that no more than workerThreads were ever held at once.
  constexpr int clients = 3 * static_cast<int>(workerThreads);
  std::vector<std::thread> waiting;
  std::atomic<int> passed = 0;
  for (int i = 0; i < clients; ++i)
    waiting.emplace_back([&] { passed += request("/waits") == std::make_pair(200u, std::string("passed")); });
  {
    std::unique_lock guard(gate.lock);
    // Returns once as many handlers are held as there are workers.
    gate.changed.wait(guard, [&] { return gate.waiting >= static_cast<int>(workerThreads); });
  }
  // Every worker is held; the network side still answers.
  EXPECT_EQ(request("/api/health"), std::make_pair(200u, std::string("pelivo-zastepstwa-0.1")));
  {
    std::lock_guard guard(gate.lock);
    gate.open = true;
  }
  gate.changed.notify_all();
  for (auto& client : waiting) client.join();
  // Each client thread adds a bool, so passed counts the answers that matched exactly.
  EXPECT_EQ(passed, clients);
  EXPECT_EQ(gate.mostWaiting, static_cast<int>(workerThreads));
}

}  // namespace
}  // namespace pelivo
