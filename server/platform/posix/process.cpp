#include "platform/process.hpp"

#include <csignal>
#include <cstdio>

namespace pelivo {

void prepareProcess() { std::signal(SIGPIPE, SIG_IGN); }

void tellConsole(std::string_view line)
{
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace pelivo
