// Every table of a DOCX package's main part, read from the package's bytes in memory.
#pragma once

#include "docx_table_walk.hpp"

#include <cstdint>
#include <string_view>

namespace pelivo {

// Decompressed bytes of the main part that are read at most; a longer part is cut off there,
// which leaves its markup unfinished. Bounds the work a highly compressed part can cause.
inline constexpr std::uint64_t mainPartReadLimit = 20971520;

enum class DocxFault {
  none,
  notZip,       // the bytes are not a ZIP archive
  noMainPart,   // no entry "word/document.xml", or it cannot be opened
  badXml,       // the entry cannot be read to its end as well-formed XML
};

// Hands each table on as it ends, so that only the tables still open are held.
DocxFault extractDocxTables(std::string_view package, const TableEnded& tableEnded);

struct DocxTables {
  DocxFault fault = DocxFault::none;
  Tables tables;
};

// All tables at once, for callers that want them whole.
DocxTables extractDocxTables(std::string_view package);

}  // namespace pelivo
