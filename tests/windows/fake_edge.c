/* Stands in for msedge.exe in the browser launch test: appends its arguments, as one line of
   UTF-8, to launched.txt beside itself, and ends. */
#include <windows.h>
#include <stdio.h>
#include <wchar.h>

int main(void)
{
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(NULL, self, MAX_PATH);
  while (n > 0 && self[n - 1] != L'\\') n--;
  wcscpy(self + n, L"launched.txt");
  /* The command line less the program's own name. */
  const wchar_t* line = GetCommandLineW();
  int quoted = 0;
  while (*line && (quoted || (*line != L' ' && *line != L'\t'))) {
    if (*line == L'"') quoted = !quoted;
    line++;
  }
  while (*line == L' ' || *line == L'\t') line++;
  char text[4096];
  int len = WideCharToMultiByte(CP_UTF8, 0, line, -1, text, sizeof text - 2, NULL, NULL);
  if (len <= 0) return 1;
  text[len - 1] = '\n';
  HANDLE log = CreateFileW(self, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (log == INVALID_HANDLE_VALUE) return 1;
  DWORD written;
  WriteFile(log, text, (DWORD)len, &written, NULL);
  CloseHandle(log);
  return 0;
}
