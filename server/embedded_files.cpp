/*
 * Finds an embedded file's bytes by binary search over the path-sorted table.
 */
#include "embedded_files.hpp"

#include <algorithm>

namespace pelivo {

std::string_view embeddedFile(std::string_view path)
{
  const auto& files = embeddedFiles();
  auto it = std::lower_bound(files.begin(), files.end(), path,
                             [](const EmbeddedFile& f, std::string_view p) { return f.path < p; });
  // The first path not below the asked one must equal it, else none exists.
  if (it == files.end() || it->path != path) return {};
  return it->bytes();
}

}  // namespace pelivo
