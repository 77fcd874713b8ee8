// Opening a browser window onto the program.
#pragma once

#include <string>

namespace pelivo {

// A Chromium-family browser from PATH in app mode, else the desktop's URL handler (xdg-open).
// Never waits for it; nothing happens when PELIVO_NO_BROWSER is exactly "1" or nothing is found.
void open(const std::string& url);

// Sleeps 300 ms on a thread of its own, then opens the url.
void openLater(const std::string& url);

}  // namespace pelivo
