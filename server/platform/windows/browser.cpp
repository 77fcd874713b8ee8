#include "platform/browser.hpp"

#include "platform/environment.hpp"
#include "platform/windows/wide_text.hpp"

#include <windows.h>

#include <initializer_list>

namespace pelivo {

namespace {

// One argument as the C runtime's command-line parser will read it back.
std::wstring quoted(const std::wstring& arg)
{
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

// Starts the program and lets it go: no handle is kept, nothing is waited for.
void startDetached(const std::filesystem::path& program, std::initializer_list<std::wstring> args)
{
  std::wstring commandLine = quoted(program.native());
  for (const auto& arg : args) commandLine += L" " + quoted(arg);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
    return;
  ::CloseHandle(started.hThread);
  ::CloseHandle(started.hProcess);
}

std::filesystem::path systemProgram(const wchar_t* name)
{
  wchar_t dir[MAX_PATH];
  UINT n = ::GetSystemDirectoryW(dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return std::filesystem::path(std::wstring(dir, n)) / name;
}

}  // namespace

// Microsoft Edge in app mode, a window without tabs or address bar; without Edge, the shell's
// handler for http URLs, which is the user's default browser. rundll32 is taken from the system
// folder, not looked up along the search path, which starts in the current folder.
void open(const std::string& url)
{
  if (environmentValue("PELIVO_NO_BROWSER") == "1") return;
  const std::wstring wideUrl = wideFromUtf8(url);
  auto edge = pathFromUtf8(environmentValue("ProgramFiles(x86)")) / L"Microsoft" / L"Edge" / L"Application" / L"msedge.exe";
  if (::GetFileAttributesW(edge.c_str()) != INVALID_FILE_ATTRIBUTES)
    return startDetached(edge, {L"--app=" + wideUrl, L"--new-window"});
  if (auto rundll32 = systemProgram(L"rundll32.exe"); !rundll32.empty())
    startDetached(rundll32, {L"url.dll,FileProtocolHandler", wideUrl});
}

}  // namespace pelivo
