/*
 * Builds an empty duty-schedule DOCX in memory. dutyTemplate checks the number of places,
 * dutyTemplateDocument joins fixed XML fragments into the main part, and zipPackage stores that
 * part with the content types and package relationships as three Deflate entries in a libzip
 * buffer source. It then reads the finished bytes back and zeroes each entry's DOS time and date
 * with clearEntryTimes. Any libzip failure is thrown as ArchiveError and comes back from
 * dutyTemplate as the error text instead of bytes.
 */
#include "duty_template.hpp"

#include <zip.h>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <string_view>

namespace pelivo {

namespace {

// Gives .rels and .xml parts their default types and marks /word/document.xml as the
// WordprocessingML main part, the same path the relationship below targets and zipPackage stores.
constexpr std::string_view contentTypes =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(</Types>)";

constexpr std::string_view packageRelationships =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(</Relationships>)";

// Opens the body that documentEnd closes; everything dutyTemplateDocument writes goes between the
// two.
constexpr std::string_view documentStart =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)";

// The first grid column is the hours column, its 1700 matching hoursWidth; each place's gridCol is
// appended after this and before headerRowStart.
constexpr std::string_view tableStart =
    R"(<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/><w:tblBorders>)"
    R"(<w:top w:val="single" w:sz="4"/><w:left w:val="single" w:sz="4"/>)"
    R"(<w:bottom w:val="single" w:sz="4"/><w:right w:val="single" w:sz="4"/>)"
    R"(<w:insideH w:val="single" w:sz="4"/><w:insideV w:val="single" w:sz="4"/>)"
    R"(</w:tblBorders></w:tblPr><w:tblGrid><w:gridCol w:w="1700"/>)";

// Closes the grid that tableStart left open, so every gridColumn call must come between the two;
// tblHeader marks the first row as the table's header row.
constexpr std::string_view headerRowStart = R"(</w:tblGrid><w:tr><w:trPr><w:tblHeader/></w:trPr>)";
constexpr std::string_view dataRowStart =
    R"(<w:tr><w:trPr><w:trHeight w:val="400" w:hRule="atLeast"/></w:trPr>)";
constexpr std::string_view rowEnd = "</w:tr>";
constexpr std::string_view tableEnd = "</w:tbl>";

constexpr std::string_view documentEnd =
    R"(<w:sectPr><w:pgSz w:w="16838" w:h="11906" w:orient="landscape"/>)"
    R"(<w:pgMar w:top="700" w:right="700" w:bottom="700" w:left="700"/></w:sectPr>)"
    R"(</w:body></w:document>)";

constexpr std::array<std::string_view, 3> instructions = {
    "Pusty szablon grafiku dyżurów",
    "Zastąp nagłówki Miejsce pełnymi nazwami miejsc i numerami sal. Wpisz godziny w formacie "
    "HH:MM–HH:MM oraz nauczycieli zgodnie z planem nauczycieli. Puste komórki oznaczają brak "
    "dyżuru.",
    "Dodawaj i usuwaj wiersze przerw według potrzeb. Możesz też dodawać, usuwać lub przestawiać "
    "całe kolumny. Zachowaj kolumnę Godziny jako pierwszą i pięć tabel dni w kolejności poniżej. "
    "Każde miejsce w danej tabeli musi mieć inną nazwę.",
};

constexpr std::array<std::string_view, 5> weekdays = {"Poniedziałek", "Wtorek", "Środa",
                                                      "Czwartek", "Piątek"};

constexpr int hoursWidth = 1700;
// The page is 16838 wide with margins of 700 on each side, leaving 15438; minus the 1700 of the
// hours column that is 13738.
constexpr int placesWidth = 13738;  // what the hours column leaves between the margins
constexpr int dataRows = 8;
constexpr std::string_view hoursHeader = "Godziny";
constexpr std::string_view hoursPlaceholder = "HH:MM–HH:MM";

constexpr std::string_view placesOutOfRange = "Wybierz liczbę miejsc dyżuru od 1 do 100.";

// The texts are the template's own and hold nothing that XML would need escaped.
void paragraph(std::string& out, std::string_view text)
{
  out.append("<w:p><w:r><w:t>").append(text).append("</w:t></w:r></w:p>");
}

void gridColumn(std::string& out, int width)
{
  out.append(R"(<w:gridCol w:w=")").append(std::to_string(width)).append(R"("/>)");
}

void cell(std::string& out, int width, std::string_view text)
{
  out.append(R"(<w:tc><w:tcPr><w:tcW w:w=")")
      .append(std::to_string(width))
      .append(R"(" w:type="dxa"/></w:tcPr><w:p><w:r><w:t>)")
      .append(text)
      .append("</w:t></w:r></w:p></w:tc>");
}

struct SourceRelease {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
struct ArchiveDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

// Carries the archive writer's own text of what went wrong.
struct ArchiveError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(zip_error_t* error)
{
  ArchiveError failure(zip_error_strerror(error));
  throw failure;
}

using Entries = std::array<std::pair<std::string_view, std::string_view>, 3>;

// Little-endian, as ZIP headers are: bytes 0x34 0x12 give 0x1234. The caller must keep at and at+1
// inside the string.
std::uint16_t read16(const std::string& bytes, std::size_t at)
{
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at])
                                    | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t read32(const std::string& bytes, std::size_t at)
{
  return read16(bytes, at) | static_cast<std::uint32_t>(read16(bytes, at + 2)) << 16;
}

void clear32(std::string& bytes, std::size_t at)
{
  bytes.replace(at, 4, 4, '\0');
}

// The writer keeps a modification time for every entry and has no way to leave it out, so the
// DOS time and date fields (together four bytes, in each local and central header) are set
// to zero afterwards. The archive has no comment: its end record is its last 22 bytes.
void clearEntryTimes(std::string& bytes)
{
  constexpr std::size_t endRecord = 22, centralHeader = 46;
  if (bytes.size() < endRecord || bytes.compare(bytes.size() - endRecord, 4, "PK\x05\x06") != 0)
    throw ArchiveError("unexpected archive layout");
  const std::size_t end = bytes.size() - endRecord;
  // Offset 16 of the end record holds where the central directory starts, offset 10 the total
  // number of entries.
  std::size_t at = read32(bytes, end + 16);
  for (std::uint16_t entry = 0, count = read16(bytes, end + 10); entry < count; ++entry) {
    if (at + centralHeader > end || bytes.compare(at, 4, "PK\x01\x02") != 0)
      throw ArchiveError("unexpected archive layout");
    // Offset 42 of a central header is its local header's offset. The time and date sit at offset
    // 12 in the central header and at offset 10 in the local one.
    const std::size_t local = read32(bytes, at + 42);
    if (local + 30 > end || bytes.compare(local, 4, "PK\x03\x04") != 0)
      throw ArchiveError("unexpected archive layout");
    clear32(bytes, at + 12);
    clear32(bytes, local + 10);
    // The next central header follows the 46 fixed bytes plus the name, extra and comment lengths
    // stored at offsets 28, 30 and 32.
    at += centralHeader + read16(bytes, at + 28) + read16(bytes, at + 30) + read16(bytes, at + 32);
  }
}

// Three Deflate entries in a fresh in-memory archive; every other header field keeps the
// writer's default, the modification date and time being zero.
std::string zipPackage(const Entries& entries)
{
  zip_error_t error;
  zip_error_init(&error);
  // An empty growable buffer; ZIP_TRUNCATE makes the archive write into it from scratch.
  std::unique_ptr<zip_source_t, SourceRelease> target(zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!target) fail(&error);
  std::unique_ptr<zip_t, ArchiveDiscard> archive(zip_open_from_source(target.get(), ZIP_TRUNCATE, &error));
  if (!archive) fail(&error);
  // Adds a reference so that zip_close, which frees the archive and its source, leaves target
  // alive for the read below; the unique_ptr drops the last reference.
  zip_source_keep(target.get());  // the bytes are read from it once the archive is closed

  for (const auto& [name, content] : entries) {
    // With freep 0 the library does not free the content; the data is read when the archive is
    // closed, so every string in entries must outlive zip_close.
    zip_source_t* data = zip_source_buffer(archive.get(), content.data(), content.size(), 0);
    if (data == nullptr) fail(zip_get_error(archive.get()));
    const zip_int64_t index = zip_file_add(archive.get(), std::string(name).c_str(), data, 0);
    // A source that zip_file_add refused still belongs to the caller and must be freed here.
    if (index < 0) {
      zip_source_free(data);
      fail(zip_get_error(archive.get()));
    }
    const auto at = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive.get(), at, ZIP_CM_DEFLATE, 0) != 0)
      fail(zip_get_error(archive.get()));
  }
  // If closing fails the archive is not freed, and the unique_ptr discards it as the exception
  // leaves.
  if (zip_close(archive.get()) != 0) fail(zip_get_error(archive.get()));
  archive.release();  // closing freed it

  zip_stat_t stat;
  zip_stat_init(&stat);
  // The source must be stat'ed for the written size and opened before it can be read.
  if (zip_source_stat(target.get(), &stat) != 0 || zip_source_open(target.get()) != 0)
    fail(zip_source_error(target.get()));
  std::string bytes(stat.size, '\0');
  const zip_int64_t got = zip_source_read(target.get(), bytes.data(), bytes.size());
  zip_source_close(target.get());
  // Anything short of the whole stated size is a failure.
  if (got != static_cast<zip_int64_t>(bytes.size())) fail(zip_source_error(target.get()));
  clearEntryTimes(bytes);
  return bytes;
}

}  // namespace

std::string dutyTemplateDocument(int places)
{
  // Integer division drops the rest: 3 places get 4579 each, 100 places get 137.
  const int placeWidth = placesWidth / places;
  std::string out(documentStart);
  for (std::string_view text : instructions) paragraph(out, text);
  for (std::string_view weekday : weekdays) {
    paragraph(out, weekday);
    out.append(tableStart);
    for (int i = 0; i < places; ++i) gridColumn(out, placeWidth);
    out.append(headerRowStart);
    cell(out, hoursWidth, hoursHeader);
    // Header texts number the places from 1, so the first one reads Miejsce 1.
    for (int i = 1; i <= places; ++i)
      cell(out, placeWidth, "Miejsce " + std::to_string(i) + " — wpisz nazwę i sale");
    out.append(rowEnd);
    for (int row = 0; row < dataRows; ++row) {
      out.append(dataRowStart);
      cell(out, hoursWidth, hoursPlaceholder);
      // Data cells carry an empty w:t element for the user to fill.
      for (int i = 0; i < places; ++i) cell(out, placeWidth, "");
      out.append(rowEnd);
    }
    out.append(tableEnd);
    // An empty paragraph after each table keeps it apart from the next day's heading.
    paragraph(out, "");
  }
  out.append(documentEnd);
  return out;
}

DutyTemplate dutyTemplate(std::int64_t places)
{
  // Checked while still 64-bit, so the cast to int below cannot overflow; an out-of-range count
  // gives no bytes and the message.
  if (places < 1 || places > 100) return {{}, std::string(placesOutOfRange)};
  const std::string document = dutyTemplateDocument(static_cast<int>(places));
  try {
    return {zipPackage({{{"[Content_Types].xml", contentTypes},
                         {"_rels/.rels", packageRelationships},
                         {"word/document.xml", document}}}),
            {}};
  } catch (const ArchiveError& failure) {
    // Only archive errors become the message; any other exception, such as bad_alloc, passes to
    // the caller.
    return {{}, failure.what()};
  }
}

}  // namespace pelivo
