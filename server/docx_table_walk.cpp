#include "docx_table_walk.hpp"

#include <expat.h>

#include <cstring>
#include <new>
#include <strings.h>
#include <string_view>
#include <utility>

namespace pelivo {

namespace {

enum class Element { other, tbl, tr, tc, br, t, p };

// Elements are known by the local part of their name alone, whatever namespace the prefix
// stands for, so the prefix is simply cut off: this spares the tokenizer building a full
// namespace name for every tag, which nearly doubles its work on a large part.
Element elementOf(const XML_Char* name)
{
  std::string_view local = name;
  if (const std::size_t colon = local.find(':'); colon != std::string_view::npos && colon > 0
                                                  && colon + 1 < local.size())
    local.remove_prefix(colon + 1);
  if (local == "t") return Element::t;
  if (local == "p") return Element::p;
  if (local == "tc") return Element::tc;
  if (local == "tr") return Element::tr;
  if (local == "br") return Element::br;
  if (local == "tbl") return Element::tbl;
  return Element::other;
}

// Length in bytes of the white-space character that starts at `at`, or 0 for any other.
std::size_t spaceAt(std::string_view text, std::size_t at)
{
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const std::size_t left = text.size() - at;
  const unsigned char lead = byte(at);
  if ((lead >= 0x09 && lead <= 0x0D) || lead == 0x20) return 1;
  if (lead == 0xC2 && left >= 2) return (byte(at + 1) == 0x85 || byte(at + 1) == 0xA0) ? 2 : 0;
  if (left < 3) return 0;
  const unsigned char second = byte(at + 1), third = byte(at + 2);
  switch (lead) {
    case 0xE1: return (second == 0x9A && third == 0x80) ? 3 : 0;  // U+1680
    case 0xE2:
      if (second == 0x80) {
        const bool space = (third >= 0x80 && third <= 0x8A)     // U+2000 to U+200A
                           || third == 0xA8 || third == 0xA9    // U+2028, U+2029
                           || third == 0xAF;                    // U+202F
        return space ? 3 : 0;
      }
      return (second == 0x81 && third == 0x9F) ? 3 : 0;          // U+205F
    case 0xE3: return (second == 0x80 && third == 0x80) ? 3 : 0;  // U+3000
    default: return 0;
  }
}

// Length of the white-space character that ends just before `end`, or 0. The text is valid
// UTF-8, so a lead byte found one, two or three bytes back is unambiguous.
std::size_t spaceBefore(std::string_view text, std::size_t end)
{
  const unsigned char last = static_cast<unsigned char>(text[end - 1]);
  if (last < 0x80) return spaceAt(text, end - 1);
  for (std::size_t length = 2; length <= 3 && length <= end; ++length) {
    if (spaceAt(text.substr(0, end), end - length) == length) return length;
  }
  return 0;
}

}  // namespace

std::string_view trimUnicodeSpace(std::string_view text)
{
  std::size_t begin = 0, end = text.size();
  while (begin < end) {
    const std::size_t n = spaceAt(text.substr(0, end), begin);
    if (n == 0) break;
    begin += n;
  }
  while (end > begin) {
    const std::size_t n = spaceBefore(text, end);
    if (n == 0) break;
    end -= n;
  }
  return text.substr(begin, end - begin);
}

// One table that has started and not yet ended, with the row and cell being gathered in it.
struct OpenTable {
  Table rows;
  TableRow row;
  std::string cell;
};

struct TableWalk::State {
  XML_Parser parser = nullptr;
  // Tables nest inside cells; each keeps its own rows, so the innermost one is last.
  std::vector<OpenTable> open;
  TableEnded tableEnded;
  bool inText = false;
  std::size_t depth = 0;  // elements open
  unsigned char head[2] = {};
  std::size_t headSeen = 0;
  char* space = nullptr;

  // The tokenizer reads a part that starts like UTF-16 (with or without its byte-order mark)
  // as UTF-16, whatever encoding it was told; the part must be UTF-8, so such a start is a
  // fault. Any later NUL byte the tokenizer refuses itself.
  bool startsAsUtf8(const char* bytes, std::size_t length)
  {
    for (std::size_t i = 0; i < length && headSeen < 2; ++i) head[headSeen++] = static_cast<unsigned char>(bytes[i]);
    if (headSeen < 2) return true;
    const bool byteOrderMark = (head[0] == 0xFE && head[1] == 0xFF) || (head[0] == 0xFF && head[1] == 0xFE);
    return !byteOrderMark && head[0] != 0 && head[1] != 0;
  }

  void refuse() { XML_StopParser(parser, XML_FALSE); }

  static void onStart(void* data, const XML_Char* name, const XML_Char**)
  {
    auto& s = *static_cast<State*>(data);
    if (++s.depth > elementDepthLimit) return s.refuse();
    const Element element = elementOf(name);
    if (element == Element::tbl) {
      s.open.emplace_back();
      return;
    }
    if (element == Element::t) {
      s.inText = true;
      return;
    }
    // Rows and cells outside every table can never be reported, so they are not gathered.
    if (s.open.empty()) return;
    OpenTable& table = s.open.back();
    switch (element) {
      case Element::tr: table.row.clear(); break;
      case Element::tc: table.cell.clear(); break;
      case Element::br: table.cell.push_back(' '); break;
      default: break;
    }
  }

  static void onEnd(void* data, const XML_Char* name)
  {
    auto& s = *static_cast<State*>(data);
    --s.depth;
    const Element element = elementOf(name);
    if (element == Element::t) {
      s.inText = false;
      return;
    }
    if (s.open.empty()) return;
    OpenTable& table = s.open.back();
    switch (element) {
      case Element::tbl:
      {
        Table rows = std::move(table.rows);
        s.open.pop_back();
        s.tableEnded(std::move(rows));
      }
        break;
      // The row and the cell text stay as they are after being taken.
      case Element::tr: table.rows.push_back(table.row); break;
      case Element::tc: table.row.emplace_back(trimUnicodeSpace(table.cell)); break;
      case Element::p: table.cell.push_back(' '); break;
      default: break;
    }
  }

  static void onText(void* data, const XML_Char* text, int length)
  {
    auto& s = *static_cast<State*>(data);
    if (s.inText && !s.open.empty()) s.open.back().cell.append(text, static_cast<std::size_t>(length));
  }

  // The part is read as UTF-8 whatever it says; a declaration saying otherwise is a fault.
  static void onXmlDeclaration(void* data, const XML_Char* version, const XML_Char* encoding, int)
  {
    auto& s = *static_cast<State*>(data);
    const bool utf8 = encoding == nullptr || strcasecmp(encoding, "UTF-8") == 0;
    if (version == nullptr || std::strcmp(version, "1.0") != 0 || !utf8) s.refuse();
  }

  // Entities are expanded by the tokenizer before any handler sees their use (in attribute
  // values even with expansion switched off), so a declaration is refused on sight.
  static void onEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int,
                                  const XML_Char*, const XML_Char*, const XML_Char*,
                                  const XML_Char*)
  {
    static_cast<State*>(data)->refuse();
  }

  // A reference the tokenizer could not resolve but would let pass (with an external DTD).
  static void onSkippedEntity(void* data, const XML_Char*, int)
  {
    static_cast<State*>(data)->refuse();
  }
};

TableWalk::TableWalk(TableEnded tableEnded) : state_(std::make_unique<State>())
{
  State& s = *state_;
  s.tableEnded = std::move(tableEnded);
  s.parser = XML_ParserCreate("UTF-8");
  if (s.parser == nullptr) throw std::bad_alloc();
  XML_SetUserData(s.parser, &s);
  XML_SetElementHandler(s.parser, &State::onStart, &State::onEnd);
  XML_SetCharacterDataHandler(s.parser, &State::onText);
  XML_SetXmlDeclHandler(s.parser, &State::onXmlDeclaration);
  XML_SetEntityDeclHandler(s.parser, &State::onEntityDeclaration);
  XML_SetSkippedEntityHandler(s.parser, &State::onSkippedEntity);
  XML_SetParamEntityParsing(s.parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

TableWalk::~TableWalk()
{
  XML_ParserFree(state_->parser);
}

bool TableWalk::feed(std::string_view bytes)
{
  return state_->startsAsUtf8(bytes.data(), bytes.size())
         && XML_Parse(state_->parser, bytes.data(), static_cast<int>(bytes.size()), XML_FALSE) == XML_STATUS_OK;
}

char* TableWalk::space(std::size_t n)
{
  state_->space = static_cast<char*>(XML_GetBuffer(state_->parser, static_cast<int>(n)));
  return state_->space;
}

bool TableWalk::feedSpace(std::size_t length)
{
  return state_->startsAsUtf8(state_->space, length)
         && XML_ParseBuffer(state_->parser, static_cast<int>(length), XML_FALSE) == XML_STATUS_OK;
}

bool TableWalk::finish()
{
  return XML_Parse(state_->parser, nullptr, 0, XML_TRUE) == XML_STATUS_OK;
}

}  // namespace pelivo
