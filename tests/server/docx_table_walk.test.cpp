// The tables walk over a main part's XML: what a cell's text is, and which XML is refused.
#include "docx_fixture.hpp"
#include "docx_table_walk.hpp"
#include "tables_json.hpp"

#include <gtest/gtest.h>

namespace pelivo {
namespace {

using testing::documentXml;

// The walk's result as the extraction answers it, or "refused". The part is fed in small
// pieces, so tokens split across pieces are exercised too.
std::string walked(const std::string& xml, std::size_t piece = 7)
{
  // The part is fed in slices of `piece` bytes, the last one possibly shorter. Any false from feed
  // or finish gives "refused", and tables are collected in the order the walk hands them over. The
  // nested-table case below shows that an inner table comes before its outer one, because a table
  // is handed over when it closes.
  Tables tables;
  TableWalk walk([&](Table&& table) { tables.push_back(std::move(table)); });
  for (std::size_t at = 0; at < xml.size(); at += piece)
    if (!walk.feed(std::string_view(xml).substr(at, piece))) return "refused";
  if (!walk.finish()) return "refused";
  return tablesJson(tables);
}

// The text is spliced in unescaped, so callers pass XML text such as "a&lt;b" or a CDATA section,
// not plain strings.
std::string run(const std::string& text)
{
  return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}
std::string paragraph(const std::string& runs) { return "<w:p>" + runs + "</w:p>"; }
// The cell, row and table builders each add empty property elements (tcPr, trPr, tblPr, tblGrid),
// so every case also checks that these add no cell, row or text.
std::string cell(const std::string& paragraphs) { return "<w:tc><w:tcPr/>" + paragraphs + "</w:tc>"; }
std::string textCell(const std::string& text) { return cell(paragraph(run(text))); }
std::string row(const std::string& cells) { return "<w:tr><w:trPr/>" + cells + "</w:tr>"; }
std::string table(const std::string& rows) { return "<w:tbl><w:tblPr/><w:tblGrid/>" + rows + "</w:tbl>"; }
std::string oneCell(const std::string& paragraphs) { return table(row(cell(paragraphs))); }

struct WalkCase {
  const char* name;
  std::string body;
  std::string json;
};

class Walk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(Walk, AnswersTheTablesOfTheBody)
{
  // Each case body is wrapped in documentXml, which binds `w` to the Word namespace.
  EXPECT_EQ(walked(documentXml(GetParam().body)), GetParam().json);
}

const std::string ns = testing::wordNamespace;

// The expected answers fix the cell text rules. Paragraphs join with one space, so an empty
// paragraph between two gives "A  B". A break counts as a space, and runs join with nothing
// between them. Tabs, deleted text, field instructions and symbols add nothing, and only text
// inside t elements counts. Spaces are trimmed only at a cell's ends, CR LF and lone CR become one
// line feed, and an empty table or row answers null.
INSTANTIATE_TEST_SUITE_P(
    Cells, Walk,
    ::testing::Values(
        WalkCase{"NoTables", paragraph(run("Grafik dyżurów")), "[]\n"},
        WalkCase{"HeaderAndOneRow",
                 paragraph(run("Poniedziałek"))
                     + table(row(textCell("Godziny") + textCell("Parter"))
                             + row(textCell("08:00–08:10") + cell(paragraph(""))))
                     + paragraph(run("uwagi")),
                 "[[[\"Godziny\",\"Parter\"],[\"08:00–08:10\",\"\"]]]\n"},
        WalkCase{"SeveralParagraphs", oneCell(paragraph(run("A")) + paragraph(run("B"))),
                 "[[[\"A B\"]]]\n"},
        WalkCase{"EmptyParagraphBetween",
                 oneCell(paragraph(run("A")) + "<w:p/>" + paragraph(run("B"))), "[[[\"A  B\"]]]\n"},
        WalkCase{"LineBreak", oneCell(paragraph(run("A") + "<w:r><w:br/></w:r>" + run("B"))),
                 "[[[\"A B\"]]]\n"},
        WalkCase{"SeveralRunsJoinWithoutSpace", oneCell(paragraph(run("Kowal") + run("ska"))),
                 "[[[\"Kowalska\"]]]\n"},
        WalkCase{"TabsDeletedTextFieldsAndSymbolsAddNothing",
                 oneCell(paragraph(run("A") + "<w:r><w:tab/><w:delText>skreślone</w:delText>"
                                   "<w:instrText> PAGE </w:instrText><w:sym w:char=\"F0E0\"/></w:r>"
                                   + run("B"))),
                 "[[[\"AB\"]]]\n"},
        WalkCase{"TextOutsideTextElementsIgnored", oneCell("luźny tekst" + paragraph(run("A"))),
                 "[[[\"A\"]]]\n"},
        WalkCase{"SpacesInsideKeptEndsTrimmed", oneCell(paragraph(run("  Jan  Nowak\t"))),
                 "[[[\"Jan  Nowak\"]]]\n"},
        WalkCase{"PolishText", oneCell(paragraph(run("Zażółć gęślą jaźń — ŻÓŁW"))),
                 "[[[\"Zażółć gęślą jaźń — ŻÓŁW\"]]]\n"},
        WalkCase{"LessThanInText", oneCell(paragraph(run("a&lt;b"))), "[[[\"a\\u003cb\"]]]\n"},
        WalkCase{"CData", oneCell(paragraph("<w:r><w:t><![CDATA[a<b & \"c\"]]></w:t></w:r>")),
                 "[[[\"a\\u003cb \\u0026 \\\"c\\\"\"]]]\n"},
        WalkCase{"CrLfInTextIsOneLineFeed", oneCell(paragraph(run("a\r\nb\rc"))),
                 "[[[\"a\\nb\\nc\"]]]\n"},
        WalkCase{"CharacterReferences", oneCell(paragraph(run("&#261;&#x17C;&amp;&apos;&quot;&gt;"))),
                 "[[[\"ąż\\u0026'\\\"\\u003e\"]]]\n"},
        WalkCase{"LineSeparatorInsideKeptAtEndsTrimmed",
                 oneCell(paragraph(run("\u2028a\u2028b\u2029"))), "[[[\"a\\u2028b\"]]]\n"},
        WalkCase{"EmptyTableIsNull", table("") + "<w:tbl/>", "[null,null]\n"},
        WalkCase{"EmptyRowIsNull", table("<w:tr><w:trPr/></w:tr>" + row(textCell("x"))),
                 "[[null,[\"x\"]]]\n"},
        WalkCase{"CellsWithoutParagraphs", table(row("<w:tc/><w:tc></w:tc>")), "[[[\"\",\"\"]]]\n"},
        WalkCase{"TablesInDocumentOrder",
                 table(row(textCell("1"))) + paragraph(run("między")) + table(row(textCell("2"))),
                 "[[[\"1\"]],[[\"2\"]]]\n"},
        WalkCase{"OtherPrefix",
                 "<x:tbl xmlns:x=\"" + ns + "\"><x:tr><x:tc><x:p><x:r><x:t>y</x:t></x:r></x:p></x:tc>"
                 "</x:tr></x:tbl>",
                 "[[[\"y\"]]]\n"},
        WalkCase{"DefaultNamespace",
                 "<tbl xmlns=\"" + ns + "\"><tr><tc><p><r><t>d</t></r></p></tc></tr></tbl>",
                 "[[[\"d\"]]]\n"},
        WalkCase{"AnyNamespaceCountsByLocalName",
                 "<a:tbl xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:tr><a:tc>"
                 "<a:txBody><a:p><a:r><a:t>rysunek</a:t></a:r></a:p></a:txBody></a:tc></a:tr></a:tbl>",
                 "[[[\"rysunek\"]]]\n"},
        WalkCase{"UndeclaredPrefixStillKnownByLocalName",
                 "<q:tbl><q:tr><q:tc><q:p><q:r><q:t>u</q:t></q:r></q:p></q:tc></q:tr></q:tbl>",
                 "[[[\"u\"]]]\n"},
        WalkCase{"NamesThatOnlyEndLikeTableElements",
                 table(row(cell(paragraph("<w:r><w:tt>x</w:tt><w:text>y</w:text><w:t>z</w:t></w:r>")))),
                 "[[[\"z\"]]]\n"},
        WalkCase{"NestedTableKeepsItsOwnRowsAndTheOuterOnes",
                 table(row(cell(paragraph(run("przed"))
                                + table(row(textCell("w1") + textCell("w2")))
                                + paragraph(run("po")))
                           + textCell("obok"))
                       + row(textCell("dalej"))),
                 "[[[\"w1\",\"w2\"]],[[\"przed po\",\"obok\"],[\"dalej\"]]]\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  std::string xml;
};

class RefusedXml : public ::testing::TestWithParam<RefusedCase> {};

// Each refusal is checked twice: in 7-byte slices, and in one slice of 1 MiB that holds the whole
// of these small parts, so a refusal cannot depend on where a token is cut.
TEST_P(RefusedXml, IsRefused)
{
  EXPECT_EQ(walked(GetParam().xml), "refused");
  EXPECT_EQ(walked(GetParam().xml, 1 << 20), "refused");
}

// CutOff drops the last 10 bytes of this complete document, cutting into its closing tags.
const std::string whole = documentXml(oneCell(paragraph(run("x"))));
// Each entity repeats the one before it eight times, so &d; would expand to 8×8×8 = 512 copies of
// "ha". The cases expect a declared entity to be refused wherever it is used, in text or in an
// attribute, while a DOCTYPE without entities is accepted by the test further down.
const std::string laughs =
    "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"ha\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
    "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]>";

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedXml,
    ::testing::Values(
        RefusedCase{"CutOff", whole.substr(0, whole.size() - 10)},
        RefusedCase{"ElementLeftOpen", "<w:document xmlns:w=\"" + ns + "\"><w:body></w:body>"},
        RefusedCase{"EndTagMismatch", documentXml("<w:p><w:r></w:p></w:r>")},
        RefusedCase{"UnquotedAttribute", documentXml("<w:p w:rsidR=00AB/>")},
        RefusedCase{"UndeclaredEntity", documentXml(oneCell(paragraph(run("a&nbsp;b"))))},
        RefusedCase{"EntityExpansion",
                    laughs + "<w:document xmlns:w=\"" + ns + "\"><w:body>" + oneCell(paragraph(run("&d;")))
                        + "</w:body></w:document>"},
        RefusedCase{"DeclaredEntityInAttribute",
                    laughs + "<w:document xmlns:w=\"" + ns + "\" w:x=\"&d;\"><w:body/></w:document>"},
        RefusedCase{"ExternalEntity",
                    "<!DOCTYPE d [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><w:document xmlns:w=\"" + ns
                        + "\"><w:body>" + oneCell(paragraph(run("&e;"))) + "</w:body></w:document>"},
        RefusedCase{"UndeclaredEntityWithExternalDtd",
                    "<!DOCTYPE d SYSTEM \"http://127.0.0.1:9/d.dtd\"><w:document xmlns:w=\"" + ns
                        + "\"><w:body>" + oneCell(paragraph(run("&e;"))) + "</w:body></w:document>"},
        RefusedCase{"OtherVersion", "<?xml version=\"1.1\"?><w:document xmlns:w=\"" + ns + "\"/>"},
        RefusedCase{"OtherEncoding",
                    "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><w:document xmlns:w=\"" + ns + "\"/>"},
        RefusedCase{"NotUtf8", documentXml(oneCell(paragraph(run("\xB1\xBF"))))},
        RefusedCase{"Utf16LittleEndianWithMark", std::string("\xFF\xFE<\0d\0/\0>\0", 10)},
        RefusedCase{"Utf16BigEndianWithMark", std::string("\xFE\xFF\0<\0d\0/\0>", 10)},
        RefusedCase{"Utf16WithoutMark", std::string("<\0?\0x\0m\0l\0 \0v\0e\0r\0s\0i\0o\0n\0=\0\"\0001\0.\0000\0\"\0?\0>\0<\0d\0/\0>\0", 50)},
        RefusedCase{"Utf16BigEndianWithoutMark", std::string("\0<\0d\0/\0>", 8)},
        RefusedCase{"NulInside", documentXml(oneCell(paragraph(run(std::string("a\0b", 3)))))},
        RefusedCase{"Empty", ""},
        RefusedCase{"OnlyDeclaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"}),
    [](const auto& info) { return std::string(info.param.name); });

// The accepted forms are Word's own declaration, a lowercase encoding name, a declaration without
// an encoding, no declaration at all, and the UTF-8 byte order mark before a declaration.
TEST(Walk, AcceptsTheDeclarationsOfWordAndPlainUtf8)
{
  for (const char* declaration : {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>",
                                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>", "<?xml version=\"1.0\"?>", "",
                                  "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>"}) {
    EXPECT_EQ(walked(std::string(declaration) + "<w:document xmlns:w=\"" + ns + "\">"
                     + oneCell(paragraph(run("ok"))) + "</w:document>"),
              "[[[\"ok\"]]]\n")
        << declaration;
  }
}

// Each open element costs memory, so nesting is bounded: the document and body elements and
// `levels` nested tables (or plain elements) around one text cell.
std::string nested(std::size_t levels, const std::string& open, const std::string& close)
{
  // `levels` copies of the opening markup are followed by one text run and then the same number of
  // closings, all inside the document and body elements.
  std::string xml;
  for (std::size_t i = 0; i < levels; ++i) xml += open;
  xml += run("x");
  for (std::size_t i = 0; i < levels; ++i) xml += close;
  return documentXml(xml);
}

TEST(Walk, RefusesNestingDeeperThanTheLimit)
{
  // elementDepthLimit counts every element open at once, so inside levels plus document, body, run
  // and text reach the limit exactly and are accepted, and one level more is refused.
  const std::size_t inside = elementDepthLimit - 4;  // document, body, run and text make four more
  EXPECT_NE(walked(nested(inside, "<w:sdt>", "</w:sdt>"), 1 << 16), "refused");
  EXPECT_EQ(walked(nested(inside + 1, "<w:sdt>", "</w:sdt>"), 1 << 16), "refused");
  // Tables in cells: three elements a level.
  EXPECT_EQ(walked(nested(inside / 3 + 1, "<w:tbl><w:tr><w:tc>", "</w:tc></w:tr></w:tbl>"), 1 << 16), "refused");
  // A hundred thousand directly nested tables must be refused by the same bound rather than taking
  // memory for each level.
  EXPECT_EQ(walked(nested(100'000, "<w:tbl>", "</w:tbl>"), 1 << 16), "refused");
}

TEST(Walk, AcceptsADoctypeWithoutEntities)
{
  EXPECT_EQ(walked("<!DOCTYPE w:document><w:document xmlns:w=\"" + ns + "\">" + oneCell(paragraph(run("ok")))
                   + "</w:document>"),
            "[[[\"ok\"]]]\n");
}

struct TrimCase {
  const char* name;
  std::string text;
  std::string trimmed;
};

class Trim : public ::testing::TestWithParam<TrimCase> {};

// Trimming removes Unicode white space at both ends and must match whole characters. U+200B and
// U+180E stay. U+2013 shares its first two bytes E2 80 with the spaces from U+2000, and U+3001
// shares E3 80 with U+3000, yet both must stay.
TEST_P(Trim, RemovesUnicodeWhiteSpaceAtBothEnds)
{
  EXPECT_EQ(trimUnicodeSpace(GetParam().text), GetParam().trimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, Trim,
    ::testing::Values(
        TrimCase{"AsciiControls", "\t\n\v\f\r a b \r\n", "a b"},
        TrimCase{"NextLineAndNoBreakSpace", "\u0085\u00A0a\u00A0\u0085", "a"},
        TrimCase{"Ogham", "\u1680a\u1680", "a"},
        TrimCase{"EnQuadToHairSpace", "\u2000\u2005\u200Aa\u2001\u2009", "a"},
        TrimCase{"SeparatorsAndNarrowSpaces", "\u2028\u2029\u202F\u205Fa\u205F\u202F\u2029\u2028", "a"},
        TrimCase{"IdeographicSpace", "\u3000ąę\u3000", "ąę"},
        TrimCase{"ZeroWidthAndMongolianVowelSeparatorStay", "\u200Ba\u180E", "\u200Ba\u180E"},
        TrimCase{"LettersSharingLeadBytesStay", "\u00C2\u2013a\u2014\u3001", "\u00C2\u2013a\u2014\u3001"},
        TrimCase{"OnlySpace", " \u00A0\u3000 ", ""},
        TrimCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelivo
