/*
 * Opens the url from a detached thread after 300 ms, so the caller never waits.
 */
#include "platform/browser.hpp"

#include <chrono>
#include <thread>

namespace pelivo {

void openLater(const std::string& url)
{
  std::thread([url] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    open(url);
  }).detach();
}

}  // namespace pelivo
