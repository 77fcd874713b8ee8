// A minimal DOCX package around a main part, written by hand for speed: the tests' libzip
// writer sets up a fresh compressor of several hundred kilobytes for every entry, which
// under the address sanitizer costs milliseconds per input; here one compressor is reused.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pelivo::fuzz {

namespace detail {

inline void put16(std::string& out, std::uint32_t value)
{
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8 & 0xFF));
}

inline void put32(std::string& out, std::uint32_t value)
{
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// Raw Deflate, as a ZIP entry holds it.
inline std::string deflated(std::string_view data)
{
  static z_stream stream = [] {
    z_stream s{};
    if (deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw std::runtime_error("deflateInit2");
    return s;
  }();
  deflateReset(&stream);
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(out.size() - stream.avail_out);
  return out;
}

}  // namespace detail

// A ZIP archive of "[Content_Types].xml" and "word/document.xml" (stored or deflated), with
// correct sizes and checksums, as a word processor would write it.
inline std::string packageOf(std::string_view mainPart, bool deflate)
{
  using detail::put16;
  using detail::put32;
  struct Entry {
    std::string_view name, content;
    bool deflate;
  };
  const Entry entries[] = {{"[Content_Types].xml", "<Types/>", false}, {"word/document.xml", mainPart, deflate}};
  std::string out, central;
  for (const Entry& entry : entries) {
    const std::string packed = entry.deflate ? detail::deflated(entry.content) : std::string(entry.content);
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()), static_cast<uInt>(entry.content.size())));
    const auto offset = static_cast<std::uint32_t>(out.size());
    const auto header = [&](std::string& to, bool local) {
      put32(to, local ? 0x04034b50 : 0x02014b50);
      if (!local) put16(to, 20);  // made by
      put16(to, 20);              // needed to extract
      put16(to, 0);               // flags
      put16(to, entry.deflate ? 8 : 0);
      put32(to, 0);  // time and date
      put32(to, crc);
      put32(to, static_cast<std::uint32_t>(packed.size()));
      put32(to, static_cast<std::uint32_t>(entry.content.size()));
      put16(to, static_cast<std::uint32_t>(entry.name.size()));
      put16(to, 0);  // extra field
      if (!local) {
        put16(to, 0);  // comment
        put16(to, 0);  // disk
        put16(to, 0);  // internal attributes
        put32(to, 0);  // external attributes
        put32(to, offset);
      }
      to.append(entry.name);
    };
    header(out, true);
    out.append(packed);
    header(central, false);
  }
  const auto centralOffset = static_cast<std::uint32_t>(out.size());
  out.append(central);
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, 2);
  put16(out, 2);
  put32(out, static_cast<std::uint32_t>(central.size()));
  put32(out, centralOffset);
  put16(out, 0);
  return out;
}

}  // namespace pelivo::fuzz
