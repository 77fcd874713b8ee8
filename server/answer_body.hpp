// The body of an answer: text of its own, or bytes it only refers to — the embedded files, or a
// stored document shared by every answer that sends it — so that large answers are never copied.
#pragma once

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace pelivo {

class AnswerBytes {
 public:
  AnswerBytes& operator=(std::string text)
  {
    own_ = std::move(text);
    shared_.reset();
    referred_ = {};
    refers_ = false;
    return *this;
  }
  // Bytes that outlive every answer (the embedded files).
  void refer(std::string_view bytes)
  {
    *this = std::string();
    referred_ = bytes;
    refers_ = true;
  }
  // Bytes kept alive by the answers that share them; `part` lies within `*bytes`.
  void share(std::shared_ptr<const std::string> bytes, std::string_view part)
  {
    refer(part);
    shared_ = std::move(bytes);
  }
  void share(std::shared_ptr<const std::string> bytes)
  {
    std::string_view all = *bytes;
    share(std::move(bytes), all);
  }
  void clear() { *this = std::string(); }

  std::string_view view() const { return refers_ ? referred_ : std::string_view(own_); }
  std::size_t size() const { return view().size(); }
  bool empty() const { return view().empty(); }
  bool starts_with(std::string_view prefix) const { return view().starts_with(prefix); }

  friend bool operator==(const AnswerBytes& body, std::string_view bytes) { return body.view() == bytes; }
  friend std::ostream& operator<<(std::ostream& out, const AnswerBytes& body) { return out << body.view(); }

 private:
  std::string own_;
  std::shared_ptr<const std::string> shared_;
  std::string_view referred_;
  bool refers_ = false;
};

// Beast's view of the body above: handed to the connection in pieces of at most `piece` bytes,
// never read from the wire. The network thread serves every connection in turn; with a piece
// per turn, a thousand large answers going out at once cannot keep it from the others for long.
struct AnswerBody {
  static constexpr std::size_t piece = 256 * 1024;
  using value_type = AnswerBytes;

  static std::uint64_t size(const value_type& body) { return body.size(); }

  class writer {
   public:
    using const_buffers_type = boost::asio::const_buffer;

    template <bool isRequest, class Fields>
    writer(const boost::beast::http::header<isRequest, Fields>&, const value_type& body) : body_(body)
    {
    }
    void init(boost::beast::error_code& ec) { ec = {}; }
    boost::optional<std::pair<const_buffers_type, bool>> get(boost::beast::error_code& ec)
    {
      ec = {};
      const std::string_view rest = body_.view().substr(sent_);
      const std::size_t size = std::min(rest.size(), piece);
      sent_ += size;
      return {{const_buffers_type(rest.data(), size), size < rest.size()}};
    }

   private:
    const value_type& body_;
    std::size_t sent_ = 0;
  };
};

}  // namespace pelivo
