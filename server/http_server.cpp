#include "http_server.hpp"

#include "error_answer.hpp"
#include "platform/listening.hpp"
#include "platform/process.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <limits>
#include <memory>
#include <optional>

namespace pelivo {

namespace beast = boost::beast;
using namespace std::chrono_literals;

namespace {

constexpr auto headerTimeLimit = 5s;
constexpr std::uint32_t headerSizeLimit = 64 * 1024;
// After refusing a body that is too large, the rest of it is read and dropped (up to this bound,
// and while it keeps coming), so a browser still uploading sees the answer.
constexpr std::uint64_t drainLimit = 64ull << 20;
constexpr auto drainIdleLimit = 2s;

// After an exchange this large, freed memory is handed back to the system once the server has
// been quiet for a while.
constexpr std::size_t largeExchange = 1 << 20;
constexpr auto quietTime = 300ms;

// Bodies of declared length grow with the bytes that arrive, from this size on and doubling, so
// a header that only announces a large body commits no memory for it.
constexpr std::size_t firstBodyPiece = 64 * 1024;

// The answer to a handler that failed: the program goes on serving.
Response serverError(const Request& req)
{
  Response res{http::status::internal_server_error, req.version()};
  res.keep_alive(req.keep_alive());
  res.set(http::field::cache_control, "no-store");
  return plainError(std::move(res), http::status::internal_server_error,
                    "Wewnętrzny błąd serwera. Spróbuj ponownie.");
}

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, const RouteTable& routes, const std::string& listenAddress,
          net::thread_pool::executor_type workers, QuietRelease& release)
    : stream_(std::move(socket)), routes_(routes), listenAddress_(listenAddress), workers_(workers), release_(release)
  {
  }

  void start() { readHeader(); }

 private:
  // Every request's header must arrive within the time limit, idle keep-alive time included.
  void readHeader()
  {
    parser_.emplace();
    parser_->header_limit(headerSizeLimit);
    // The route's limit is applied once the path is known. (An empty optional here would
    // compare as smaller than any length in this Beast version.)
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    bodyTooLarge_ = false;
    bodyUnread_ = false;
    undrained_.reset();
    stream_.expires_after(headerTimeLimit);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
  }

  // The guard decides on the header alone; a refused request's body is never read. Admitted
  // bodies are read up to their route's limit, never beyond: a declared length over the limit
  // is refused unread, a chunked body stops at the limit.
  void onHeader(beast::error_code ec)
  {
    if (ec) return close();
    stream_.expires_never();
    head_ = parser_->get().method() == http::verb::head;
    admission_ = admit(parser_->get(), routes_, listenAddress_);
    auto length = parser_->content_length();
    if (admission_->answered) {
      if (!parser_->is_done()) skipBody(length);
      return write(std::move(admission_->res));
    }
    if (length && *length > admission_->bodyLimit) {
      bodyTooLarge_ = true;
      skipBody(length);
      return handle();
    }
    if (parser_->is_done()) return handle();
    parser_->body_limit(admission_->bodyLimit);
    if (!beast::iequals(parser_->get()[http::field::expect], "100-continue")) return readBody(length);
    // Clients that ask first (curl, for large uploads) send the body once told to go on.
    static constexpr std::string_view goOn = "HTTP/1.1 100 Continue\r\n\r\n";
    net::async_write(stream_, net::buffer(goOn.data(), goOn.size()),
                     [self = shared_from_this(), length](beast::error_code ec, std::size_t) {
                       if (ec) return self->close();
                       self->readBody(length);
                     });
  }

  // The body stays unread: it is drained after the answer and the connection closed.
  void skipBody(boost::optional<std::uint64_t> length)
  {
    bodyUnread_ = true;
    if (length) undrained_ = *length - std::min<std::uint64_t>(*length, buffer_.size());
    buffer_.consume(buffer_.size());
  }

  // A body of declared length goes straight from the socket into the request, in large reads;
  // only chunked bodies pass through the parser.
  void readBody(boost::optional<std::uint64_t> length)
  {
    if (!length) {
      return http::async_read(stream_, buffer_, *parser_,
                              [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onBody(ec); });
    }
    request_ = parser_->release();
    bodyLength_ = static_cast<std::size_t>(*length);
    std::string& body = request_->body();
    const std::size_t buffered = std::min(buffer_.size(), bodyLength_);
    body.assign(static_cast<const char*>(buffer_.data().data()), buffered);
    buffer_.consume(buffered);
    readMoreBody();
  }

  void readMoreBody()
  {
    std::string& body = request_->body();
    const std::size_t have = body.size();
    if (have == bodyLength_) return handle();
    const std::size_t piece = std::min(bodyLength_ - have, std::max(have, firstBodyPiece));
    body.resize(have + piece);
    net::async_read(stream_, net::buffer(body.data() + have, piece),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                      if (ec) return self->close();
                      self->readMoreBody();
                    });
  }

  void onBody(beast::error_code ec)
  {
    if (ec == http::error::body_limit) {
      bodyTooLarge_ = true;  // chunked: how much is left is unknown
      skipBody(boost::none);
    }
    else if (ec)
      return close();
    handle();
  }

  // Answers that touch files or work long run on the server's few worker threads, so a slow
  // save or a large extraction never holds up the other connections; the rest wait their turn.
  void handle()
  {
    Incoming in{request_ ? std::move(*request_) : parser_->release(), bodyTooLarge_};
    request_.reset();
    large_ = in.message.body().size() >= largeExchange;
    if (!admission_->blocking) return write(answer(in));
    net::post(workers_, [self = shared_from_this(), in = std::move(in)]() mutable {
      Response res = self->answer(in);
      { Incoming done = std::move(in); }  // freed before the answer goes out, to be given back then
      net::post(self->stream_.get_executor(),
                [self, res = std::move(res)]() mutable { self->write(std::move(res)); });
    });
  }

  // A handler that throws (out of memory in a large walk, say) fails its own request only.
  Response answer(const Incoming& in)
  {
    try {
      return dispatch(in, std::move(*admission_));
    }
    catch (const std::exception&) {
      return serverError(in.message);
    }
  }

  void write(Response res)
  {
    if (bodyUnread_) res.keep_alive(false);
    // An answer to HEAD is the answer to GET without its body, refusals included.
    if (head_) {
      if (!res.has_content_length()) res.content_length(res.body().size());
      res.body().clear();
    }
    large_ = large_ || res.body().size() >= largeExchange;
    auto answer = std::make_shared<Response>(std::move(res));
    http::async_write(stream_, *answer,
                      [self = shared_from_this(), answer](beast::error_code ec, std::size_t) mutable {
                        const bool keepAlive = answer->keep_alive();
                        answer.reset();
                        self->onWrite(ec, keepAlive);
                      });
  }

  void onWrite(beast::error_code ec, bool keepAlive)
  {
    if (large_) release_.afterLargeExchange();
    large_ = false;
    if (ec) return close();
    if (bodyUnread_) return drain();
    if (!keepAlive) return close();
    readHeader();
  }

  // The answer is out; the client may still be sending. Reading the rest before closing lets it
  // finish and read the answer: closing on unread data would reset the connection under it.
  void drain()
  {
    if (undrained_ && *undrained_ > drainLimit) return close();
    drainSome();
  }

  void drainSome()
  {
    if (undrained_ && *undrained_ == 0) return close();
    stream_.expires_after(drainIdleLimit);
    // Read into the connection's own buffer and never commit: the bytes are dropped.
    stream_.async_read_some(buffer_.prepare(64 * 1024),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              if (ec) return self->close();
                              if (self->undrained_) *self->undrained_ -= std::min<std::uint64_t>(n, *self->undrained_);
                              self->drainSome();
                            });
  }

  void close()
  {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<Request> request_;  // a declared-length body read directly
  std::size_t bodyLength_ = 0;
  const RouteTable& routes_;
  const std::string& listenAddress_;
  net::thread_pool::executor_type workers_;
  QuietRelease& release_;
  std::optional<Admission> admission_;
  bool bodyTooLarge_ = false;
  bool bodyUnread_ = false;  // refused before its body was read: drain it, then close
  bool head_ = false;
  bool large_ = false;  // the request or its answer was large
  std::optional<std::uint64_t> undrained_;  // bytes of a refused body still to come, when declared
};

}  // namespace

std::string listenOn(tcp::acceptor& acceptor, const std::string& portText)
{
  const std::string prefix = "listen tcp 127.0.0.1:" + portText + ": ";
  unsigned long port = 0;
  for (char c : portText) {
    port = port * 10 + static_cast<unsigned long>(c - '0');
    if (port > 65535) return prefix + "address " + portText + ": invalid port";
  }
  beast::error_code ec;
  tcp::endpoint endpoint(net::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port));
  if (acceptor.open(endpoint.protocol(), ec); ec) return prefix + "socket: " + ec.message();
  if (claimAddressExclusively(acceptor, ec); ec) return prefix + "socket: " + ec.message();
  if (acceptor.bind(endpoint, ec); ec) return prefix + "bind: " + ec.message();
  if (acceptor.listen(net::socket_base::max_listen_connections, ec); ec) return prefix + "listen: " + ec.message();
  return {};
}

QuietRelease::QuietRelease(const net::any_io_executor& executor) : timer_(executor) {}

void QuietRelease::afterLargeExchange()
{
  // Setting the time cancels the wait of the exchange before.
  timer_.expires_after(quietTime);
  timer_.async_wait([](beast::error_code ec) {
    if (!ec) releaseFreedMemory();
  });
}

HttpServer::HttpServer(tcp::acceptor& acceptor, const RouteTable& routes, std::string listenAddress)
  : acceptor_(acceptor), routes_(routes), listenAddress_(std::move(listenAddress)), workers_(workerThreads),
    release_(acceptor.get_executor())
{
}

void HttpServer::start()
{
  // Lets accept() below find out at once that no further connection waits.
  beast::error_code ignored;
  acceptor_.non_blocking(true, ignored);
  accept();
}

void HttpServer::serve(tcp::socket socket)
{
  beast::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  // A saved document of megabytes arrives in a few large reads rather than in many of 64 KB.
  socket.set_option(net::socket_base::receive_buffer_size(4 << 20), ignored);
  std::make_shared<Session>(std::move(socket), routes_, listenAddress_, workers_.get_executor(), release_)->start();
}

void HttpServer::accept()
{
  acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted) return;
    if (!ec) {
      serve(std::move(socket));
      // Every connection already waiting is taken now, not one per turn of the event loop: a
      // burst of a thousand would otherwise hold up whoever comes after it for seconds.
      for (;;) {
        tcp::socket next(acceptor_.get_executor());
        if (acceptor_.accept(next, ec); ec) break;
        serve(std::move(next));
      }
      return accept();
    }
    // Running out of descriptors passes: wait a little and accept again.
    auto timer = std::make_shared<net::steady_timer>(acceptor_.get_executor(), 100ms);
    timer->async_wait([this, timer](beast::error_code) { accept(); });
  });
}

}  // namespace pelivo
