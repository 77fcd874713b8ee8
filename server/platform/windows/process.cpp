#include "platform/process.hpp"

#include <malloc.h>
#include <windows.h>

namespace pelivo {

// No error boxes for a missing drive, and libraries loaded later come from the system folder
// only, never from the folder the program was started in.
void prepareProcess()
{
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// Large blocks come from the system and go back when freed; this returns what the runtime's
// heap keeps of the small ones.
void releaseFreedMemory() { _heapmin(); }

// The program has no console; the browser window is its whole face.
void tellConsole(std::string_view) {}

}  // namespace pelivo
