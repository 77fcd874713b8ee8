// /api/health: how a later start recognises this program on its port.
#pragma once

#include "http_types.hpp"

namespace pelivo {

Response healthHandler(const Incoming& in, Response res);

}  // namespace pelivo
