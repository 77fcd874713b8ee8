/*
 * Probes the loopback port for an earlier start of this program with one HTTP GET of /api/health.
 * It runs on a private single-threaded io_context, where connect, write and read are chained
 * callbacks that stop silently on any error. The answer counts only when its body equals
 * healthText.
 */
#include "instance_probe.hpp"

#include "startup_config.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>

namespace pelivo {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

bool earlierInstanceAnswers(const std::string& listenAddress, unsigned short port)
{
  net::io_context ioc;
  beast::tcp_stream stream(ioc);
  beast::flat_buffer buffer;
  http::request<http::empty_body> request{http::verb::get, "/api/health", 11};
  request.set(http::field::host, listenAddress);
  request.set(http::field::connection, "close");
  http::response_parser<http::string_body> answer;
  answer.body_limit(64 * 1024);

  // One deadline for the whole exchange: a program that accepts and never answers is not us.
  stream.expires_after(std::chrono::seconds(2));
  stream.async_connect({net::ip::make_address_v4("127.0.0.1"), port}, [&](beast::error_code ec) {
    if (ec) return;
    http::async_write(stream, request, [&](beast::error_code ec, std::size_t) {
      if (ec) return;
      http::async_read(stream, buffer, answer, [](beast::error_code, std::size_t) {});
    });
  });
  ioc.run();
  // A failed connect or write, or the time limit, leaves no parsed header, so the result is false.
  // The status code is never looked at.
  return answer.is_header_done() && answer.get().body() == healthText;
}

}  // namespace pelivo
