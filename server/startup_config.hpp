// The values fixed at start-up: port text, listen address, base URL.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelivo {

inline constexpr std::string_view defaultPortText = "48743";
inline constexpr std::string_view healthText = "pelivo-zastepstwa-0.1";

// The port text to listen on, or nothing when the program must end at once. Besides anything
// but ASCII digits, a leading zero and 0 itself are refused: browsers drop leading zeros before
// sending the Host header, so such an address could never reach the front end.
std::optional<std::string> portTextFrom(const char* environmentValue);

struct Addresses {
  std::string listen;  // "127.0.0.1:" + port text, as written
  std::string base;    // "http://" + listen, no trailing slash
};

Addresses addressesFor(std::string_view portText);

}  // namespace pelivo
