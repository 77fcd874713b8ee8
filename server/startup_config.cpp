/*
 * Checks the port text, from the environment or the default, and builds the loopback listen
 * address and base URL.
 */
#include "startup_config.hpp"

namespace pelivo {

std::optional<std::string> portTextFrom(const char* environmentValue)
{
  std::string text = environmentValue && *environmentValue ? environmentValue : std::string(defaultPortText);
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  // Text is never empty here.
  if (text[0] == '0') return std::nullopt;
  return text;
}

Addresses addressesFor(std::string_view portText)
{
  std::string listen = "127.0.0.1:" + std::string(portText);
  return {listen, "http://" + listen};
}

}  // namespace pelivo
