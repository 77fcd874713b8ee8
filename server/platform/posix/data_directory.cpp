#include "platform/data_directory.hpp"

#include "platform/environment.hpp"

#include <sys/stat.h>

namespace pelivo {

std::filesystem::path dataDirectory()
{
  std::filesystem::path parent;
  if (auto v = environmentValue("LOCALAPPDATA"); !v.empty())
    parent = v;
  else if (auto v = environmentValue("AppData"); !v.empty())
    parent = v;
  else if (auto v = environmentValue("XDG_DATA_HOME"); !v.empty())
    parent = v;
  else if (auto v = environmentValue("HOME"); !v.empty())
    parent = std::filesystem::path(v) / ".local" / "share";
  return parent / "PelivoZastepstwa";
}

void createDataDirectory(const std::filesystem::path& dir)
{
  // Parents are made like mkdir -p; only the data directory itself is forced to 0700.
  std::error_code ignored;
  if (dir.has_parent_path()) std::filesystem::create_directories(dir.parent_path(), ignored);
  if (::mkdir(dir.c_str(), 0700) != 0) return;
  ::chmod(dir.c_str(), 0700);  // against a umask that strips owner bits
}

}  // namespace pelivo
