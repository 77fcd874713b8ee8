/*
 * Writes extracted tables as one line of compact JSON. TablesJson keeps the growing text, opened
 * with "[". Each add puts a comma before every table but the first and nests rows and cells
 * through appendArray, writing each cell with appendString. finish closes the text and moves it
 * out, so it can be called only on an rvalue.
 */
#include "tables_json.hpp"

namespace pelivo {

namespace {

void appendString(std::string& out, std::string_view text)
{
  static constexpr char hex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t plain = 0;  // start of the run not yet copied
  // Copies the untouched run before `at` in one append, then the replacement, then skips the
  // replaced bytes.
  const auto escape = [&](std::size_t at, std::size_t length, std::string_view replacement) {
    out.append(text.substr(plain, at - plain));
    out.append(replacement);
    plain = at + length;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': escape(i, 1, "\\\""); continue;
      case '\\': escape(i, 1, "\\\\"); continue;
      case '\b': escape(i, 1, "\\b"); continue;
      case '\t': escape(i, 1, "\\t"); continue;
      case '\n': escape(i, 1, "\\n"); continue;
      case '\f': escape(i, 1, "\\f"); continue;
      case '\r': escape(i, 1, "\\r"); continue;
      case '<': escape(i, 1, "\\u003c"); continue;
      case '>': escape(i, 1, "\\u003e"); continue;
      case '&': escape(i, 1, "\\u0026"); continue;
      default: break;
    }
    if (c < 0x20) {
      const char code[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
      escape(i, 1, {code, sizeof code});
    } else if (c == 0xE2 && i + 2 < text.size() && text[i + 1] == '\x80'
               && (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
      // U+2028 and U+2029 end a line in some script parsers.
      escape(i, 3, text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029");
      // Skips the two continuation bytes already replaced; other bytes of 0x80 and above are
      // copied as they are.
      i += 2;
    }
  }
  out.append(text.substr(plain));
  out.push_back('"');
}

template <typename Items, typename WriteItem>
void appendArray(std::string& out, const Items& items, WriteItem writeItem)
{
  // An empty table or row is written as null, so a table with one empty row gives [null].
  if (items.empty()) {
    out.append("null");
    return;
  }
  out.push_back('[');
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out.push_back(',');
    writeItem(items[i]);
  }
  out.push_back(']');
}

}  // namespace

void TablesJson::add(const Table& table)
{
  if (!empty_) out_.push_back(',');
  empty_ = false;
  appendArray(out_, table, [&](const TableRow& row) {
    appendArray(out_, row, [&](const std::string& cell) { appendString(out_, cell); });
  });
}

std::string TablesJson::finish() &&
{
  // With no tables added, the answer is "[]\n".
  out_.append("]\n");
  return std::move(out_);
}

std::string tablesJson(const Tables& tables)
{
  TablesJson json;
  for (const Table& table : tables) json.add(table);
  return std::move(json).finish();
}

}  // namespace pelivo
