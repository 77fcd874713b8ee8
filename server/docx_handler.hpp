// POST /api/docx: every table of a Word document's main part, as rows of cell texts.
#pragma once

#include "http_types.hpp"

#include <cstdint>
#include <string_view>

namespace pelivo {

inline constexpr std::uint64_t docxBodyLimit = 15728640;

Response docxHandler(const Incoming& in, Response res, std::string_view listenAddress);

}  // namespace pelivo
