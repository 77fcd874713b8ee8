#include "json_check.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A validating pass written for this one question rather than a general reader: the document is
// checked on every GET and POST of the data, several megabytes each time, and a general reader
// that copies and decodes every string takes several times longer than reading and sending the
// file. It follows RFC 8259 exactly: any value at the top, escapes checked but not decoded (so a
// lone surrogate escape, which JSON.stringify writes, is fine), numbers of any size, and bytes
// inside strings taken as they come.

namespace pelivo {

namespace {

// The kinds of the open containers: a fixed stack, as deep as a document may nest.
class Containers {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool back() const { return objects_[size_ - 1]; }
  void push(bool object) { objects_[size_++] = object; }
  void pop() { --size_; }

 private:
  bool objects_[maxJsonDepth];
  std::size_t size_ = 0;
};

// Bytes that stand for themselves inside a string: all but the quotation mark, the backslash and
// the control characters.
constexpr auto plainBytes = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 256; ++c) plain[c] = c != '"' && c != '\\';
  return plain;
}();

class Scanner {
 public:
  explicit Scanner(std::string_view text)
    : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size())
  {
  }

  JsonScan scan()
  {
    Containers objects;  // the open containers, innermost last
    bool revisionNext = false;  // the value about to be read belongs to the top-level "revision"
    JsonScan result;

    skipSpace();
    for (;;) {
      // A value.
      if (p_ == end_) return {};
      bool atRevision = revisionNext;
      revisionNext = false;
      std::int64_t revision = 0;
      switch (*p_) {
        case '{':
        case '[': {
          bool object = *p_ == '{';
          if (objects.size() >= static_cast<std::size_t>(maxJsonDepth)) return {};
          if (objects.empty()) topIsObject_ = object;
          objects.push(object);
          ++p_;
          skipSpace();
          if (p_ != end_ && *p_ == (object ? '}' : ']')) {
            ++p_;
            objects.pop();
            break;
          }
          if (atRevision) result.revision = 0;
          if (object) {
            if (!member(objects.size(), revisionNext)) return {};
          }
          continue;
        }
        case '"':
          if (!string()) return {};
          break;
        case 't':
          if (!literal("true")) return {};
          break;
        case 'f':
          if (!literal("false")) return {};
          break;
        case 'n':
          if (!literal("null")) return {};
          break;
        default:
          if (!number(revision)) return {};
      }
      if (atRevision) result.revision = revision;

      // What follows a value: the end, a separator, or the end of its container.
      for (;;) {
        skipSpace();
        if (objects.empty()) {
          if (p_ != end_) return {};
          result.valid = true;
          if (!topIsObject_) result.revision = 0;
          return result;
        }
        if (p_ == end_) return {};
        bool object = objects.back();
        if (*p_ == ',') {
          ++p_;
          skipSpace();
          if (object && !member(objects.size(), revisionNext)) return {};
          break;
        }
        if (*p_ != (object ? '}' : ']')) return {};
        ++p_;
        objects.pop();
      }
    }
  }

 private:
  // A member's name and its colon; the value follows. Notes whether it is the top-level revision.
  bool member(std::size_t depth, bool& isRevision)
  {
    if (p_ == end_ || *p_ != '"') return false;
    const unsigned char* name = p_ + 1;
    if (!string()) return false;
    if (depth == 1 && topIsObject_) {
      std::string_view raw(reinterpret_cast<const char*>(name), p_ - 1 - name);
      isRevision = raw.find('\\') == std::string_view::npos ? raw == "revision" : unescape(raw) == "revision";
    }
    skipSpace();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    skipSpace();
    return true;
  }

  void skipSpace()
  {
    while (p_ != end_ && *p_ <= ' ' && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool literal(std::string_view word)
  {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
      return false;
    p_ += word.size();
    return true;
  }

  // From the opening quotation mark to just past the closing one.
  bool string()
  {
    ++p_;
    for (;;) {
      skipPlain();
      if (p_ == end_) return false;
      unsigned char c = *p_++;
      if (c == '"') return true;
      if (c != '\\') return false;  // a raw control character
      if (p_ == end_) return false;
      c = *p_++;
      if (c == 'u') {
        if (end_ - p_ < 4) return false;
        for (int i = 0; i < 4; ++i)
          if (!isHex(p_[i])) return false;
        p_ += 4;
      } else if (!std::strchr("\"\\/bfnrt", c) || c == 0) {
        return false;
      }
    }
  }

  // Skips the bytes that stand for themselves inside a string, a word at a time: the first byte
  // flagged in a word is exactly the first quotation mark, backslash or control character.
  void skipPlain()
  {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), control = _mm_set1_epi8(0x1f);
    while (end_ - p_ >= 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_));
      __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                     _mm_cmpeq_epi8(_mm_max_epu8(v, control), control));
      if (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(special))) {
        p_ += std::countr_zero(mask);
        return;
      }
      p_ += 16;
    }
#endif
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    auto zeroByte = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    while (end_ - p_ >= 8) {
      std::uint64_t v;
      std::memcpy(&v, p_, 8);
      std::uint64_t special = zeroByte(v ^ (ones * '"')) | zeroByte(v ^ (ones * '\\')) | ((v - ones * 0x20) & ~v & highs);
      if (special) {
        p_ += std::countr_zero(special) >> 3;
        return;
      }
      p_ += 8;
    }
    while (p_ != end_ && plainBytes[*p_]) ++p_;
  }

  // A number; `integer` is its value when it is written without fraction or exponent and fits.
  bool number(std::int64_t& integer)
  {
    const unsigned char* start = p_;
    if (*p_ == '-') ++p_;
    if (p_ == end_ || !isDigit(*p_)) return false;
    if (*p_ == '0')
      ++p_;
    else
      while (p_ != end_ && isDigit(*p_)) ++p_;
    bool plain = true;
    if (p_ != end_ && *p_ == '.') {
      plain = false;
      ++p_;
      if (p_ == end_ || !isDigit(*p_)) return false;
      while (p_ != end_ && isDigit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      plain = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !isDigit(*p_)) return false;
      while (p_ != end_ && isDigit(*p_)) ++p_;
    }
    integer = 0;
    if (plain) {
      auto first = reinterpret_cast<const char*>(start), last = reinterpret_cast<const char*>(p_);
      auto [stop, error] = std::from_chars(first, last, integer);
      if (error != std::errc() || stop != last) integer = 0;
    }
    return true;
  }

  // A member name with escapes, decoded as far as comparing it with a plain name needs.
  static std::string unescape(std::string_view raw)
  {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\\') {
        out.push_back(raw[i]);
        continue;
      }
      char c = raw[++i];
      if (c != 'u') {
        static constexpr std::string_view from = "\"\\/bfnrt", to = "\"\\/\b\f\n\r\t";
        out.push_back(to[from.find(c)]);
        continue;
      }
      unsigned code = 0;
      std::from_chars(raw.data() + i + 1, raw.data() + i + 5, code, 16);
      i += 4;
      if (code < 0x80) {
        out.push_back(static_cast<char>(code));
      } else {
        out.push_back('\x01');  // anything outside ASCII cannot make the name "revision"
      }
    }
    return out;
  }

  static bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
  static bool isHex(unsigned char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

  const unsigned char* p_;
  const unsigned char* end_;
  bool topIsObject_ = false;
};

}  // namespace

JsonScan scanJson(std::string_view bytes)
{
  return Scanner(bytes).scan();
}

}  // namespace pelivo
