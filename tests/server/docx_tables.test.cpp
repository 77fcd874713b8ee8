// Reading the main part out of the package: which archives and entries are refused, and how.
#include "docx_fixture.hpp"
#include "docx_tables.hpp"
#include "tables_json.hpp"

#include <gtest/gtest.h>

namespace pelivo {
namespace {

using testing::docxOf;
using testing::documentXml;
using testing::patched;
using testing::zipOf;

const std::string oneTable =
    documentXml("<w:tbl><w:tr><w:tc><w:p><w:r><w:t>Godziny</w:t></w:r></w:p></w:tc></w:tr></w:tbl>");
const std::string oneTableJson = "[[[\"Godziny\"]]]\n";

// Folds each result into one comparable string: the tables JSON when there is no fault, otherwise
// a fixed label for each fault. "?" is returned only if fault holds a value outside the four
// listed.
std::string answer(const std::string& package)
{
  DocxTables found = extractDocxTables(package);
  switch (found.fault) {
    case DocxFault::none: return tablesJson(found.tables);
    case DocxFault::notZip: return "not a ZIP";
    case DocxFault::noMainPart: return "no main part";
    case DocxFault::badXml: return "bad XML";
  }
  return "?";
}

// The archive with the compression method of every entry set to `method`.
std::string withMethod(std::string bytes, std::uint16_t method)
{
  // In the ZIP format, offset 8 of a local header and offset 10 of a central-directory entry hold
  // the compression method. Both copies are rewritten so they agree, and the cases using this
  // expect "no main part" rather than "not a ZIP".
  for (std::size_t at : testing::headerOffsets(bytes, "PK\x03\x04")) testing::write16(bytes, at + 8, method);
  for (std::size_t at : testing::headerOffsets(bytes, "PK\x01\x02")) testing::write16(bytes, at + 10, method);
  return bytes;
}

// The archive with the stored checksum of every entry changed.
std::string withWrongChecksum(std::string bytes)
{
  // The CRC-32 starts at offset 14 of a local header and offset 16 of a central entry. XOR with
  // 0x55 always changes its low byte in both copies, so the entry is still listed but its data no
  // longer matches.
  for (std::size_t at : testing::headerOffsets(bytes, "PK\x03\x04")) bytes[at + 14] ^= 0x55;
  for (std::size_t at : testing::headerOffsets(bytes, "PK\x01\x02")) bytes[at + 16] ^= 0x55;
  return bytes;
}

// The archive with the first bytes of the main part's compressed data made into a Deflate
// block of the reserved type, which no inflater accepts.
std::string withBrokenDeflate(std::string bytes)
{
  for (std::size_t at : testing::headerOffsets(bytes, "PK\x03\x04")) {
    const std::uint16_t nameLength = testing::read16(bytes, at + 26);
    // Only the entry named exactly as the main part is altered; every other local header is
    // skipped.
    if (bytes.compare(at + 30, nameLength, "word/document.xml") != 0) continue;
    // The data starts after the 30-byte fixed header, then the name (length at offset 26), then
    // the extra field (length at offset 28).
    const std::size_t data = at + 30 + nameLength + testing::read16(bytes, at + 28);
    bytes[data] = '\x07';  // final block, type 3
  }
  return bytes;
}

// name becomes the test's suffix through the lambda at the end of the instantiation, so it must be
// usable as a gtest name: letters, digits and underscores.
struct PackageCase {
  const char* name;
  std::string package;
  std::string answer;
};

class Package : public ::testing::TestWithParam<PackageCase> {};

TEST_P(Package, IsAnsweredAsExpected)
{
  EXPECT_EQ(answer(GetParam().package), GetParam().answer);
}

// A stored copy keeps the part's bytes in the archive as they are, and it is shared by the
// truncation, method and checksum cases.
const std::string stored = docxOf(oneTable, ZIP_CM_STORE);

// The cases fall into four groups: readable packages, input that is not a ZIP, ZIPs with no entry
// named exactly word/document.xml, and packages whose main part fails its checksum, inflation or
// XML parse. EmptyArchive is only the 22-byte end record with zero entries. CutOffArchive drops
// the last 30 bytes, so that closing record is cut.
INSTANTIATE_TEST_SUITE_P(
    Archives, Package,
    ::testing::Values(
        PackageCase{"Deflated", docxOf(oneTable), oneTableJson},
        PackageCase{"Stored", stored, oneTableJson},
        PackageCase{"TextWithoutTables", docxOf(documentXml("<w:p><w:r><w:t>Tekst</w:t></w:r></w:p>")), "[]\n"},
        PackageCase{"Empty", "", "not a ZIP"},
        PackageCase{"OldWordDocument", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'),
                    "not a ZIP"},
        PackageCase{"Pdf", "%PDF-1.7\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n", "not a ZIP"},
        PackageCase{"CutOffArchive", stored.substr(0, stored.size() - 30), "not a ZIP"},
        PackageCase{"EmptyArchive", std::string("PK\x05\x06", 4) + std::string(18, '\0'), "no main part"},
        PackageCase{"Spreadsheet", zipOf({{"[Content_Types].xml", "<Types/>"}, {"xl/workbook.xml", "<workbook/>"}}),
                    "no main part"},
        PackageCase{"OpenDocumentText",
                    zipOf({{"mimetype", "application/vnd.oasis.opendocument.text", ZIP_CM_STORE},
                           {"content.xml", "<office:document-content/>"}}),
                    "no main part"},
        PackageCase{"NameInOtherCase", zipOf({{"Word/Document.xml", oneTable}}), "no main part"},
        PackageCase{"NameWithLeadingSlash", zipOf({{"/word/document.xml", oneTable}}), "no main part"},
        PackageCase{"UnsupportedCompression", withMethod(stored, 1), "no main part"},
        PackageCase{"Bzip2IsNotReadEither", withMethod(stored, 12), "no main part"},
        PackageCase{"WrongChecksumStored", withWrongChecksum(stored), "bad XML"},
        PackageCase{"WrongChecksumDeflated", withWrongChecksum(docxOf(oneTable)), "bad XML"},
        PackageCase{"InflateFailure", withBrokenDeflate(docxOf(oneTable)), "bad XML"},
        PackageCase{"CutOffXml", docxOf(oneTable.substr(0, oneTable.size() - 5)), "bad XML"},
        PackageCase{"OtherPartsAreNotRead",
                    zipOf({{"word/header1.xml", "<kaputt"}, {"word/document.xml", oneTable},
                           {"word/_rels/document.xml.rels", "&&&"}}),
                    oneTableJson}),
    [](const auto& info) { return std::string(info.param.name); });

// The second entry is zipped under a name of the same length and then patched to the main part's
// name, giving two entries with that name. The expected JSON holds the first entry's cell, not
// "drugi".
TEST(Package, ReadsTheFirstOfTwoEntriesNamedAsTheMainPart)
{
  const std::string second =
      documentXml("<w:tbl><w:tr><w:tc><w:p><w:r><w:t>drugi</w:t></w:r></w:p></w:tc></w:tr></w:tbl>");
  const std::string package =
      patched(zipOf({{"word/document.xml", oneTable}, {"word/document.xmX", second}}), "word/document.xmX",
              "word/document.xml");
  EXPECT_EQ(answer(package), oneTableJson);
}

TEST(Package, ReadsInflatedBytesOnlyUpToTheLimit)
{
  // A part of exactly the limit is read whole; one byte more cuts its closing tag.
  const std::string start = documentXml("");
  const std::string end = "</w:body></w:document>";
  // end is taken off start by length alone, so start must end in exactly those characters.
  const std::string open = start.substr(0, start.size() - end.size());
  const auto partOf = [&](std::uint64_t length) {
    // Pads with spaces so the part is exactly length bytes; end is 22 characters. If open were 100
    // bytes, a length of 1000 would give 1000 - 100 - 22 = 878 spaces.
    return open + std::string(length - open.size() - end.size(), ' ') + end;
  };
  EXPECT_EQ(answer(docxOf(partOf(mainPartReadLimit))), "[]\n");
  EXPECT_EQ(answer(docxOf(partOf(mainPartReadLimit + 1))), "bad XML");
}

}  // namespace
}  // namespace pelivo
