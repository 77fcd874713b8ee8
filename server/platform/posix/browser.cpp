/*
 * Opens a browser on POSIX systems. open looks on PATH for chromium, google-chrome and
 * microsoft-edge, in that order, and starts the first one found in app mode; with none of them, it
 * hands the url to xdg-open. When nothing is found, nothing happens.
 */
#include "platform/browser.hpp"

#include "platform/environment.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>
#include <vector>

namespace pelivo {

namespace {

std::string findOnPath(std::string_view program)
{
  std::string path = environmentValue("PATH");
  // An unset or empty PATH falls back to a fixed list of directories.
  if (path.empty()) path = "/usr/local/bin:/usr/bin:/bin";
  std::string_view dirs = path;
  while (!dirs.empty()) {
    auto colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
    // An empty entry, as in "a::b" or after a trailing colon, is skipped rather than taken as the
    // current directory.
    if (dir.empty()) continue;
    std::string candidate = std::string(dir) + "/" + std::string(program);
    struct stat info {};
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

// Starts the program in a grandchild that init adopts, so nothing is left to reap and nothing is
// waited for. Only async-signal-safe calls happen after fork: the server has threads.
void startDetached(const std::vector<std::string>& args)
{
  // The argv pointers are built before fork, so the child allocates nothing.
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t child = ::fork();
  if (child < 0) return;
  if (child == 0) {
    if (::fork() != 0) ::_exit(0);
    ::setsid();
    int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      ::dup2(devnull, 0);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  // Reaps the first child, which exits at once, and retries when a signal interrupts the wait.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

void open(const std::string& url)
{
  if (environmentValue("PELIVO_NO_BROWSER") == "1") return;
  for (std::string_view browser : {"chromium", "google-chrome", "microsoft-edge"}) {
    if (auto path = findOnPath(browser); !path.empty())
      return startDetached({path, "--app=" + url, "--new-window"});
  }
  if (auto path = findOnPath("xdg-open"); !path.empty()) startDetached({path, url});
}

}  // namespace pelivo
