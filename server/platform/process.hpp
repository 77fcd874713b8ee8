// What the process does for itself before it serves: settings that no part of the server should
// have to think about, and the one line it may say where there is a console.
#pragma once

#include <string_view>

namespace pelivo {

// Before anything else in main: on Linux a write to a closed connection must fail, not end the
// process, and freed large buffers stay for reuse until releaseFreedMemory.
void prepareProcess();

// Hands memory that large requests used and freed back to the system, so that an idle server
// does not keep the size of its busiest moment. Called once the server has fallen quiet.
void releaseFreedMemory();

// One line for whoever started the program from a terminal. The Windows program is of the
// graphical subsystem and says nothing.
void tellConsole(std::string_view line);

}  // namespace pelivo
