// GET /api/duties/template and GET /api/plans/template: empty plans to fill in.
#pragma once

#include "http_types.hpp"

namespace pelivo {

Response dutyTemplateHandler(const Incoming& in, Response res);
Response planTemplateHandler(const Incoming& in, Response res);

}  // namespace pelivo
