// POST /api/docx: every table of a Word document's main part, as rows of cell texts.
#pragma once

#include "http_types.hpp"

#include <cstdint>
#include <string_view>

namespace pelivo {

inline constexpr std::uint64_t docxBodyLimit = 15728640;

// POST from the page itself only.
bool docxHeaderCheck(const RequestHeader& header, Response& res, std::string_view listenAddress);

Response docxHandler(const Incoming& in, Response res);

}  // namespace pelivo
