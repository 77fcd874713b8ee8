#include "platform/environment.hpp"

#include "platform/windows/wide_text.hpp"

#include <windows.h>

namespace pelivo {

// Read wide: the narrow environment holds the ANSI code page's "best fit" for letters it lacks,
// so a user named Łukasz would find his data under C:\Users\Lukasz.
std::string environmentValue(std::string_view name)
{
  const std::wstring wideName = wideFromUtf8(name);
  std::wstring value(64, L'\0');
  for (;;) {
    DWORD n = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) return {};
    if (n < value.size()) {
      value.resize(n);
      return utf8FromWide(value);
    }
    value.resize(n);  // n counts the terminating null when the buffer was too small
  }
}

}  // namespace pelivo
