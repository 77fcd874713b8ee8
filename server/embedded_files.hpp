// The front-end tree compiled into the executable (see cmake/EmbedFrontEnd.cmake).
#pragma once

#include <string_view>
#include <vector>

namespace pelivo {

struct EmbeddedFile {
  const char* path;  // "/index.html", "/vendor/pdf.mjs", ...
  const char* begin;
  const char* end;

  std::string_view bytes() const { return {begin, static_cast<std::size_t>(end - begin)}; }
};

// Sorted by path.
const std::vector<EmbeddedFile>& embeddedFiles();

// The bytes of one embedded file; empty when there is none of that path.
std::string_view embeddedFile(std::string_view path);

}  // namespace pelivo
