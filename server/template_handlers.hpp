// GET /api/duties/template and GET /api/plans/template: empty plans to fill in.
#pragma once

#include "http_types.hpp"

namespace pelivo {

// Templates are only ever downloaded: GET, nothing else, not even HEAD.
bool templateHeaderCheck(const RequestHeader& header, Response& res, std::string_view listenAddress);

Response dutyTemplateHandler(const Incoming& in, Response res);
Response planTemplateHandler(const Incoming& in, Response res);

}  // namespace pelivo
