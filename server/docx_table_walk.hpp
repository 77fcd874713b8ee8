// The tables of a WordprocessingML main part, gathered from its XML as it streams past.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pelivo {

// Elements open at once, at most. Word's own documents nest a few dozen levels; every open
// element costs the tokenizer and the walk memory, so a small part that opens millions of them
// is refused as malformed rather than allowed to take gigabytes.
inline constexpr std::size_t elementDepthLimit = 4096;

// A table is its rows, a row is its cell texts. An empty table or row stands for null.
using TableRow = std::vector<std::string>;
using Table = std::vector<TableRow>;
using Tables = std::vector<Table>;

// Receives each table as it ends, in the order the tables end; a table that is handed on is no
// longer held by the walk.
using TableEnded = std::function<void(Table&&)>;

// Feeds a strict XML tokenizer and keeps only the tables' texts; elements are known by the
// local part of their names. Only the
// predefined and numeric character references are known: a document that declares entities is
// refused before it can use them, and nothing outside the part is ever loaded. Nesting deeper
// than `elementDepthLimit` is refused like any other malformed XML.
class TableWalk {
public:
  explicit TableWalk(TableEnded tableEnded);
  ~TableWalk();
  TableWalk(const TableWalk&) = delete;
  TableWalk& operator=(const TableWalk&) = delete;

  // Hands the next piece of the part to the tokenizer; false once the XML is found faulty.
  bool feed(std::string_view bytes);
  // The same without a copy: the piece is written into `space(n)` and then handed over with
  // `feedSpace(length)`, length at most n. `space` returns nullptr when memory runs out.
  char* space(std::size_t n);
  bool feedSpace(std::size_t length);
  // The end of the part; false when it ends inside the markup or any element is still open.
  bool finish();

private:
  struct State;
  std::unique_ptr<State> state_;
};

// Removes white space as Unicode defines it from both ends of UTF-8 text.
std::string_view trimUnicodeSpace(std::string_view text);

}  // namespace pelivo
