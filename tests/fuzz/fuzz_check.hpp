// What every fuzz target shares: a check that stops the run with a message when a property
// fails, and the input as a string view.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace pelivo::fuzz {

// Unlike assert, kept in every build: a failed property is a finding like a crash.
inline void check(bool holds, const char* property)
{
  if (holds) return;
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size)
{
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace pelivo::fuzz
