// Between the program's UTF-8 text and the wide (UTF-16) text of the Windows API. Used by the
// Windows bodies of the platform layer only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pelivo {

std::wstring wideFromUtf8(std::string_view text);
std::string utf8FromWide(std::wstring_view text);

// A path from UTF-8 text; std::filesystem::path would read narrow text in the ANSI code page.
std::filesystem::path pathFromUtf8(std::string_view text);

// The system's own description of an error code (GetLastError), as UTF-8, without a line end.
std::string systemMessage(unsigned long error);

}  // namespace pelivo
