// The answer of the DOCX extraction: tables of rows of cell texts as one line of JSON.
#pragma once

#include "docx_table_walk.hpp"

#include <string>

namespace pelivo {

// Compact, followed by a line feed. An empty table or row is written as null. Besides the
// usual escapes, <, >, & and the line and paragraph separators are escaped, so the text is
// safe wherever the page may put it; every other character is written as itself.
std::string tablesJson(const Tables& tables);

// The same answer written one table at a time, as the tables become known.
class TablesJson {
public:
  void add(const Table& table);
  std::string finish() &&;

private:
  std::string out_ = "[";
  bool empty_ = true;
};

}  // namespace pelivo
