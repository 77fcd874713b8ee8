#include "platform/environment.hpp"

#include <cstdlib>

namespace pelivo {

// Linux hands the environment over as bytes; the program's own settings are UTF-8.
std::string environmentValue(std::string_view name)
{
  const char* value = std::getenv(std::string(name).c_str());
  return value ? value : "";
}

}  // namespace pelivo
