// Small DOCX packages built in memory for the extraction tests.
#pragma once

#include <zip.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pelivo::testing {

struct ZipEntry {
  std::string name;
  std::string content;
  std::int32_t method = ZIP_CM_DEFLATE;
};

// An archive of the given entries, in order, written by libzip.
inline std::string zipOf(const std::vector<ZipEntry>& entries)
{
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  if (archive == nullptr) throw std::runtime_error("zip_open_from_source");
  zip_source_keep(target);
  for (const ZipEntry& entry : entries) {
    zip_source_t* data = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
    const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_RAW);
    if (index < 0) throw std::runtime_error(zip_strerror(archive));
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), entry.method, 0);
  }
  if (zip_close(archive) != 0) throw std::runtime_error(zip_strerror(archive));
  zip_stat_t stat;
  zip_source_stat(target, &stat);
  std::string bytes(stat.size, '\0');
  zip_source_open(target);
  zip_source_read(target, bytes.data(), bytes.size());
  zip_source_close(target);
  zip_source_free(target);
  return bytes;
}

inline const std::string wordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// A main part whose body holds the given markup, with `w` bound as Word binds it.
inline std::string documentXml(const std::string& body)
{
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w=")"
         + wordNamespace + R"("><w:body>)" + body + "</w:body></w:document>";
}

inline std::string docxOf(const std::string& mainPart, std::int32_t method = ZIP_CM_DEFLATE)
{
  return zipOf({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", mainPart, method}});
}

// Replaces every occurrence of `from` by `to`, of the same length, in the archive's bytes:
// names in both the local and the central headers, or a field found by its bytes.
inline std::string patched(std::string bytes, const std::string& from, const std::string& to)
{
  if (from.size() != to.size()) throw std::logic_error("patched: lengths differ");
  std::size_t at = 0, count = 0;
  while ((at = bytes.find(from, at)) != std::string::npos) {
    bytes.replace(at, from.size(), to);
    at += to.size();
    ++count;
  }
  if (count == 0) throw std::logic_error("patched: nothing found");
  return bytes;
}

inline std::uint16_t read16(const std::string& bytes, std::size_t at)
{
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at])
                                    | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

inline std::uint32_t read32(const std::string& bytes, std::size_t at)
{
  return read16(bytes, at) | static_cast<std::uint32_t>(read16(bytes, at + 2)) << 16;
}

inline void write16(std::string& bytes, std::size_t at, std::uint16_t value)
{
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

// Offsets of every local header ("PK\3\4") and central header ("PK\1\2") of an archive whose
// entries hold no such signature in their data.
inline std::vector<std::size_t> headerOffsets(const std::string& bytes, const std::string& signature)
{
  std::vector<std::size_t> found;
  for (std::size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 1))
    found.push_back(at);
  return found;
}

}  // namespace pelivo::testing
