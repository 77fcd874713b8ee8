// The DOCX duty template: the package's entries, the main part's exact markup, and the round
// trip of an unchanged template through the table extraction.
#include "docx_tables.hpp"
#include "duty_template.hpp"
#include "template_fixture.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace pelivo {
namespace {

// Counts occurrences of part in text, overlapping ones included, because each search restarts one
// character after the previous match rather than after its end.
std::size_t occurrences(const std::string& text, const std::string& part)
{
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The exact [Content_Types].xml the package must hold: default types for .rels and .xml parts, and
// an override that marks /word/document.xml as the main document. It is 412 bytes long.
const std::string contentTypesXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
    "content-types\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
    "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/word/"
    "document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"
    "\"/></Types>";

// The exact package relationships part, 280 bytes: one officeDocument relationship, rId1, pointing
// at word/document.xml.
const std::string relationshipsXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
    "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";

TEST(DutyTemplate, HasThreeDeflatedEntriesInOrderWithoutTimes)
{
  // An empty error is what a successful build reports, so the ASSERT stops the test before it
  // reads a package that was never written.
  const DutyTemplate built = dutyTemplate(3);
  ASSERT_EQ(built.error, "");
  const auto entries = testing::writtenEntries(built.docx);
  ASSERT_EQ(entries.size(), 3u);
  // Entry order is checked against central-directory order, which is the order writtenEntries
  // reports.
  const char* names[] = {"[Content_Types].xml", "_rels/.rels", "word/document.xml"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(entries[i].name, names[i]);
    EXPECT_EQ(entries[i].method, ZIP_CM_DEFLATE) << names[i];
    // The DOS time and date must be zero in both the local and the central header, so the same
    // count gives the same bytes whenever it is built.
    EXPECT_EQ(entries[i].localTime, 0) << names[i];
    EXPECT_EQ(entries[i].localDate, 0) << names[i];
    EXPECT_EQ(entries[i].centralTime, 0) << names[i];
    EXPECT_EQ(entries[i].centralDate, 0) << names[i];
  }
  EXPECT_EQ(entries[0].content, contentTypesXml);
  EXPECT_EQ(entries[0].content.size(), 412u);
  EXPECT_EQ(entries[1].content, relationshipsXml);
  EXPECT_EQ(entries[1].content.size(), 280u);
  // The main part must equal dutyTemplateDocument for the same count; the next test pins that
  // markup.
  EXPECT_EQ(entries[2].content, dutyTemplateDocument(3));
}

// The whole main part for one place, written out from its pieces.
TEST(DutyTemplate, MainPartForOnePlaceIsExact)
{
  // Every plain paragraph in the body is one run with one text element, opened by p and closed by
  // pEnd.
  const std::string p = "<w:p><w:r><w:t>", pEnd = "</w:t></w:r></w:p>";
  // Each day's table opens the same way: automatic table width, single borders of size 4 on every
  // edge and inner line, and a grid whose first column, the hours, is 1700 wide.
  const std::string tableStart =
      "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\"/>"
      "<w:left w:val=\"single\" w:sz=\"4\"/><w:bottom w:val=\"single\" w:sz=\"4\"/><w:right w:val=\"single\" "
      "w:sz=\"4\"/><w:insideH w:val=\"single\" w:sz=\"4\"/><w:insideV w:val=\"single\" w:sz=\"4\"/>"
      "</w:tblBorders></w:tblPr><w:tblGrid><w:gridCol w:w=\"1700\"/>";
  // A cell with its width in dxa and one paragraph of text; empty text still writes an empty w:t
  // element.
  const auto cell = [](const std::string& width, const std::string& text) {
    return "<w:tc><w:tcPr><w:tcW w:w=\"" + width + "\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>" + text
           + "</w:t></w:r></w:p></w:tc>";
  };
  std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document xmlns:w=\"http://schemas."
      "openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
      + p + "Pusty szablon grafiku dyżurów" + pEnd + p
      + "Zastąp nagłówki Miejsce pełnymi nazwami miejsc i numerami sal. Wpisz godziny w formacie HH:MM–HH:MM "
        "oraz nauczycieli zgodnie z planem nauczycieli. Puste komórki oznaczają brak dyżuru."
      + pEnd + p
      + "Dodawaj i usuwaj wiersze przerw według potrzeb. Możesz też dodawać, usuwać lub przestawiać całe "
        "kolumny. Zachowaj kolumnę Godziny jako pierwszą i pięć tabel dni w kolejności poniżej. Każde miejsce "
        "w danej tabeli musi mieć inną nazwę."
      + pEnd;
  // Five weekday tables in this fixed order, each titled by a paragraph with the day's name. For
  // one place the place column is 13738: the page width 16838, less two margins of 700, less the
  // 1700 hours column.
  for (const char* day : {"Poniedziałek", "Wtorek", "Środa", "Czwartek", "Piątek"}) {
    expected += p + day + pEnd + tableStart + "<w:gridCol w:w=\"13738\"/>"
                + "</w:tblGrid><w:tr><w:trPr><w:tblHeader/></w:trPr>" + cell("1700", "Godziny")
                + cell("13738", "Miejsce 1 — wpisz nazwę i sale") + "</w:tr>";
    // Eight break rows per table, each at least 400 high, with the time placeholder and one empty
    // cell per place.
    for (int row = 0; row < 8; ++row)
      expected += "<w:tr><w:trPr><w:trHeight w:val=\"400\" w:hRule=\"atLeast\"/></w:trPr>"
                  + cell("1700", "HH:MM–HH:MM") + cell("13738", "") + "</w:tr>";
    expected += "</w:tbl>" + p + pEnd;
  }
  // A landscape page, 16838 by 11906, with margins of 700 on every side; these figures fix the
  // width the places share.
  expected +=
      "<w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/><w:pgMar w:top=\"700\" "
      "w:right=\"700\" w:bottom=\"700\" w:left=\"700\"/></w:sectPr></w:body></w:document>";
  EXPECT_EQ(dutyTemplateDocument(1), expected);
}

struct WidthCase {
  int places;
  int width;
};

class PlaceWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(PlaceWidth, DividesTheWidthBetweenTheMarginsAmongThePlaces)
{
  const auto [places, width] = GetParam();
  const std::string document = dutyTemplateDocument(places);
  const std::string column = "<w:gridCol w:w=\"" + std::to_string(width) + "\"/>";
  const std::string placeCell = "<w:tcW w:w=\"" + std::to_string(width) + "\" w:type=\"dxa\"/>";
  // Each of the five tables has one grid column for the hours and one per place.
  EXPECT_EQ(occurrences(document, "<w:gridCol "), 5u * (places + 1));
  EXPECT_EQ(occurrences(document, column), 5u * places);
  // Nine rows per table, the header and eight break rows, have one cell per place, while the hours
  // cells stay 1700 for any count.
  EXPECT_EQ(occurrences(document, placeCell), 5u * 9 * places);
  EXPECT_EQ(occurrences(document, "<w:tcW w:w=\"1700\" w:type=\"dxa\"/>"), 5u * 9);
  // The last header names the count itself, so place numbering runs from 1 to places.
  EXPECT_NE(document.find("<w:t>Miejsce " + std::to_string(places) + " — wpisz nazwę i sale</w:t>"),
            std::string::npos);
}

// Each width is 13738 divided by the count, rounded down: 13738 / 3 = 4579.33 gives 4579, and
// 13738 / 100 = 137.38 gives 137. The closing quote in each pattern stops 137 from matching 1370.
INSTANTIATE_TEST_SUITE_P(Places, PlaceWidth,
                         ::testing::Values(WidthCase{1, 13738}, WidthCase{3, 4579}, WidthCase{5, 2747},
                                           WidthCase{7, 1962}, WidthCase{100, 137}));

class RoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(RoundTrip, UnchangedTemplateGivesFiveEmptyWeekdayTables)
{
  const int places = GetParam();
  const DutyTemplate built = dutyTemplate(places);
  ASSERT_EQ(built.error, "");
  const DocxTables found = extractDocxTables(built.docx);
  ASSERT_EQ(found.fault, DocxFault::none);
  // An unchanged table comes back as a header, Godziny and the numbered place names, followed by
  // eight rows of the time placeholder with empty place cells.
  TableRow header{"Godziny"}, data{"HH:MM–HH:MM"};
  for (int i = 1; i <= places; ++i) {
    header.push_back("Miejsce " + std::to_string(i) + " — wpisz nazwę i sale");
    data.push_back("");
  }
  Table expected{header};
  expected.insert(expected.end(), 8, data);
  // All five tables must come back identical, with none lost or merged.
  EXPECT_EQ(found.tables, Tables(5, expected));
}

INSTANTIATE_TEST_SUITE_P(Places, RoundTrip, ::testing::Values(1, 3, 5, 7, 100));

TEST(DutyTemplate, RefusesPlacesOutsideOneToHundred)
{
  // Zero, 101 and -3 sit just outside the range. The int64 extremes check that the refusal holds
  // at both ends of the type.
  for (std::int64_t places : {std::int64_t{0}, std::int64_t{101}, std::int64_t{-3},
                              std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
    const DutyTemplate built = dutyTemplate(places);
    EXPECT_EQ(built.error, "Wybierz liczbę miejsc dyżuru od 1 do 100.") << places;
    // A refused count yields no package at all, only the error.
    EXPECT_EQ(built.docx, "") << places;
  }
}

}  // namespace
}  // namespace pelivo
