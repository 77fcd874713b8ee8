#include "platform_paths.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace pelivo {

namespace {

const char* nonEmpty(const char* name)
{
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace

std::filesystem::path dataDirectory()
{
  std::filesystem::path parent;
  if (const char* v = nonEmpty("LOCALAPPDATA"))
    parent = v;
  else if (const char* v = nonEmpty("AppData"))
    parent = v;
  else if (const char* v = nonEmpty("XDG_DATA_HOME"))
    parent = v;
  else if (const char* v = nonEmpty("HOME"))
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
