// The tables JSON: its shape and the exact escapes of cell texts.
#include "tables_json.hpp"

#include <gtest/gtest.h>

namespace pelivo {
namespace {

struct EscapeCase {
  const char* name;
  std::string cell;
  std::string json;
};

class CellEscape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(CellEscape, IsWrittenExactly)
{
  // Each cell is the only cell of one row of one table, so the expected text is its escape framed
  // by [[[" and "]]] plus the trailing newline.
  EXPECT_EQ(tablesJson({{{GetParam().cell}}}), "[[[\"" + GetParam().json + "\"]]]\n");
}

INSTANTIATE_TEST_SUITE_P(
    Characters, CellEscape,
    ::testing::Values(
        EscapeCase{"Plain", "Jan Kowalski", "Jan Kowalski"},
        EscapeCase{"QuoteAndBackslash", "a\"b\\c", "a\\\"b\\\\c"},
        EscapeCase{"ShortControlEscapes", "\b\t\n\f\r", "\\b\\t\\n\\f\\r"},
        EscapeCase{"OtherControlsLowerCaseHex", std::string("\x00\x01\x1f\x0b", 4), "\\u0000\\u0001\\u001f\\u000b"},
        EscapeCase{"MarkupCharacters", "<a href=\"x\">&</a>", "\\u003ca href=\\\"x\\\"\\u003e\\u0026\\u003c/a\\u003e"},
        EscapeCase{"LineAndParagraphSeparators", "a\u2028b\u2029c", "a\\u2028b\\u2029c"},
        EscapeCase{"NeighboursOfTheSeparatorsAsThemselves", "\u2027\u202A\u2013\u2014", "\u2027\u202A\u2013\u2014"},
        EscapeCase{"PolishLettersAndDashes", "Środa 08:00–08:10 — Łódź", "Środa 08:00–08:10 — Łódź"},
        EscapeCase{"DeleteAndSlashAsThemselves", "\x7f/", "\x7f/"},
        EscapeCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty table or row is written as null rather than [], while an empty cell stays "". The
// output holds no spaces.
TEST(TablesJson, WritesCompactlyWithNullsForEmptyTablesAndRows)
{
  EXPECT_EQ(tablesJson({}), "[]\n");
  EXPECT_EQ(tablesJson({{}}), "[null]\n");
  EXPECT_EQ(tablesJson({{{}, {"a", ""}}, {}, {{"b"}, {"c", "d"}}}),
            "[[null,[\"a\",\"\"]],null,[[\"b\"],[\"c\",\"d\"]]]\n");
}

}  // namespace
}  // namespace pelivo
