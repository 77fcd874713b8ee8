// Is an earlier start of this program already serving on the port?
#pragma once

#include <string>

namespace pelivo {

// Asks GET /api/health with a time limit of 2 s; true only when the body read is exactly the
// health text, whatever the status.
bool earlierInstanceAnswers(const std::string& listenAddress, unsigned short port);

}  // namespace pelivo
