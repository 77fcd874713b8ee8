#include "platform/data_directory.hpp"

#include "platform/environment.hpp"
#include "platform/windows/wide_text.hpp"

#include <system_error>

namespace pelivo {

std::filesystem::path dataDirectory()
{
  std::filesystem::path parent;
  if (auto v = environmentValue("LOCALAPPDATA"); !v.empty())
    parent = pathFromUtf8(v);
  else if (auto v = environmentValue("AppData"); !v.empty())
    parent = pathFromUtf8(v);
  return parent / L"PelivoZastepstwa";
}

// The user's application-data folders are already closed to other users; the data directory
// inherits their access rules.
void createDataDirectory(const std::filesystem::path& dir)
{
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
}

}  // namespace pelivo
