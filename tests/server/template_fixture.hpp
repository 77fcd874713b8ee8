// Reading back the packages the duty template writes.
#pragma once

#include "docx_fixture.hpp"

#include <zip.h>

#include <string>
#include <vector>

namespace pelivo::testing {

// The compression method, the DOS time and date as found in the central header and in the local
// header, the name, and the content after inflation.
struct WrittenEntry {
  std::string name;
  std::uint16_t method = 0;
  std::uint16_t localTime = 0, localDate = 0, centralTime = 0, centralDate = 0;
  std::string content;
};

// Every entry in central-directory order, with the header fields as written and the content
// as libzip inflates it. The archive has no comment, so its end record closes it.
inline std::vector<WrittenEntry> writtenEntries(const std::string& bytes)
{
  // With no comment, the end record is exactly 22 bytes, so it must start 22 bytes before the end.
  // Offset 10 gives the entry count and offset 16 the central directory's start.
  const std::size_t end = bytes.size() - 22;
  if (bytes.compare(end, 4, "PK\x05\x06") != 0) throw std::runtime_error("no end record");
  const std::uint16_t count = read16(bytes, end + 10);
  std::size_t at = read32(bytes, end + 16);
  std::vector<WrittenEntry> entries;
  for (std::uint16_t i = 0; i < count; ++i) {
    if (bytes.compare(at, 4, "PK\x01\x02") != 0) throw std::runtime_error("no central header");
    WrittenEntry entry;
    entry.method = read16(bytes, at + 10);
    entry.centralTime = read16(bytes, at + 12);
    entry.centralDate = read16(bytes, at + 14);
    const std::uint16_t nameLength = read16(bytes, at + 28);
    entry.name = bytes.substr(at + 46, nameLength);
    // Offset 42 of a central header points at the entry's local header, which holds the time at 10
    // and the date at 12.
    const std::size_t local = read32(bytes, at + 42);
    entry.localTime = read16(bytes, local + 10);
    entry.localDate = read16(bytes, local + 12);
    entries.push_back(entry);
    // The next central header follows the fixed 46 bytes plus the name, extra-field and comment
    // lengths.
    at += 46 + nameLength + read16(bytes, at + 30) + read16(bytes, at + 32);
  }

  zip_error_t error;
  zip_error_init(&error);
  // A freep of 0 leaves the buffer owned by the string, so bytes must outlive the archive until
  // zip_discard.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (archive == nullptr) throw std::runtime_error("libzip refuses the archive");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    zip_stat_t stat;
    // libzip indexes follow the central directory, so index i matches entries[i]; stat.size is the
    // uncompressed size.
    zip_stat_index(archive, i, 0, &stat);
    zip_file_t* file = zip_fopen_index(archive, i, 0);
    entries[i].content.resize(stat.size);
    if (zip_fread(file, entries[i].content.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
      throw std::runtime_error("entry not readable");
    zip_fclose(file);
  }
  zip_discard(archive);
  return entries;
}

}  // namespace pelivo::testing
