// Properties every extraction answer must have, shared by the DOCX fuzz targets.
#pragma once

#include "docx_table_walk.hpp"
#include "fuzz_check.hpp"
#include "tables_json.hpp"

#include <rapidjson/document.h>
#include <rapidjson/error/error.h>

#include <string>
#include <string_view>
#include <vector>

namespace pelivo::fuzz {

// The walk over a whole main part: whether it was accepted, and the tables it reported.
struct Walked {
  bool accepted = false;
  Tables tables;

  bool operator==(const Walked&) const = default;
};

// Feeds the part in the given pieces, in order.
inline Walked walkPieces(const std::vector<std::string_view>& pieces)
{
  Walked walked;
  TableWalk walk([&](Table&& table) { walked.tables.push_back(std::move(table)); });
  walked.accepted = true;
  for (std::string_view piece : pieces)
    if (!walk.feed(piece)) {
      walked.accepted = false;
      break;
    }
  walked.accepted = walked.accepted && walk.finish();
  if (!walked.accepted) walked.tables.clear();
  return walked;
}

inline bool isUtf8(std::string_view text)
{
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((byte(i + k) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// Each cell is UTF-8 and trimmed; the JSON answer is one line that a general reader, checking
// the encoding, reads back as exactly these tables (an empty table or row as null), with none
// of the characters escaped that a page must never see raw.
inline void checkAnswer(const Tables& tables)
{
  for (const Table& table : tables)
    for (const TableRow& row : table)
      for (const std::string& cell : row) {
        check(isUtf8(cell), "every cell text is UTF-8");
        check(trimUnicodeSpace(cell) == cell, "every cell text is trimmed");
      }

  const std::string json = tablesJson(tables);
  check(json.ends_with("\n") && json.find_first_of("\n\r") == json.size() - 1, "the answer is one line");
  check(json.find_first_of("<>&") == std::string::npos, "<, > and & are escaped");
  check(json.find("\xE2\x80\xA8") == std::string::npos && json.find("\xE2\x80\xA9") == std::string::npos,
        "the line and paragraph separators are escaped");
  TablesJson streamed;
  for (const Table& table : tables) streamed.add(table);
  check(std::move(streamed).finish() == json, "the answer written table by table is the same");

  rapidjson::Document read;
  read.Parse<rapidjson::kParseValidateEncodingFlag>(json.data(), json.size());
  check(!read.HasParseError() && read.IsArray() && read.Size() == tables.size(), "the answer reads back");
  for (std::size_t t = 0; t < tables.size(); ++t) {
    const auto& table = read[static_cast<rapidjson::SizeType>(t)];
    check(tables[t].empty() ? table.IsNull() : table.IsArray() && table.Size() == tables[t].size(),
          "a table reads back with its rows");
    for (std::size_t r = 0; r < tables[t].size(); ++r) {
      const TableRow& row = tables[t][r];
      const auto& readRow = table[static_cast<rapidjson::SizeType>(r)];
      check(row.empty() ? readRow.IsNull() : readRow.IsArray() && readRow.Size() == row.size(),
            "a row reads back with its cells");
      for (std::size_t c = 0; c < row.size(); ++c) {
        const auto& cell = readRow[static_cast<rapidjson::SizeType>(c)];
        check(cell.IsString() && std::string_view(cell.GetString(), cell.GetStringLength()) == row[c],
              "a cell reads back as its text");
      }
    }
  }
}

}  // namespace pelivo::fuzz
