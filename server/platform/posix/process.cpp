#include "platform/process.hpp"

#include <csignal>
#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pelivo {

void prepareProcess()
{
  std::signal(SIGPIPE, SIG_IGN);
#if defined(__GLIBC__)
  // Large buffers (documents, uploads, answers) get pages of their own, returned to the system
  // when freed. Left to itself the allocator raises this bound to the largest block freed so
  // far and keeps such blocks in its heaps, where an idle server held on to them.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

void releaseFreedMemory()
{
#if defined(__GLIBC__)
  // The allocator keeps freed blocks of every thread's heap for reuse; this returns their pages.
  malloc_trim(0);
#endif
}

void tellConsole(std::string_view line)
{
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace pelivo
