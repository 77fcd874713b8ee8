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
  // Large buffers (documents, uploads, answers) come from one heap shared by all threads and
  // stay there while the server is busy, so the next request, whichever thread takes it, reuses
  // pages already in place: pages new to the process cost more to touch than the bytes cost to
  // copy. They go back to the system once the server falls quiet (releaseFreedMemory), not on
  // every free.
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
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
