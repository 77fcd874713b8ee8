// Opening a browser window onto the program.
#pragma once

#include <string>

namespace pelivo {

// Starts a browser window showing the url, in app mode where a suitable browser is found (on
// Windows Microsoft Edge, on Linux a Chromium-family browser from PATH), else through the
// system's handler for the URL. Never waits for it and reports nothing; does nothing when
// PELIVO_NO_BROWSER is exactly "1".
void open(const std::string& url);

// Sleeps 300 ms on a thread of its own, then opens the url.
void openLater(const std::string& url);

}  // namespace pelivo
