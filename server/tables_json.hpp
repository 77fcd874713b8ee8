// The answer of the DOCX extraction: tables of rows of cell texts as one line of JSON.
#pragma once

#include "docx_table_walk.hpp"

#include <string>

namespace pelivo {

// Compact, followed by a line feed. An empty table or row is written as null. Besides the
// usual escapes, <, >, & and the line and paragraph separators are escaped, so the text is
// safe wherever the page may put it; every other character is written as itself.
std::string tablesJson(const Tables& tables);

}  // namespace pelivo
