#include "docx_tables.hpp"

#include <zip.h>

#include <algorithm>
#include <memory>

namespace pelivo {

namespace {

constexpr std::string_view mainPartName = "word/document.xml";

// Pieces grow with what has been read, doubling from the first size up to the largest: a small
// part does not take a megabyte of buffer, and large pieces keep the tokenizer from rescanning a
// long unfinished token many times over.
constexpr std::size_t firstReadPiece = 1 << 16;
constexpr std::size_t readPiece = 1 << 20;

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
  void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

// Opens the archive through its central directory, reading straight from the caller's bytes.
Archive openArchive(std::string_view package)
{
  // An empty body would pass for an empty archive, which it is not.
  if (package.empty()) return nullptr;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
  if (source == nullptr) {
    zip_error_fini(&error);
    return nullptr;
  }
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr) zip_source_free(source);
  zip_error_fini(&error);
  return Archive(archive);
}

// The first entry, in central-directory order, whose raw name is exactly the main part's.
zip_int64_t findMainPart(zip_t* archive)
{
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t index = 0; index < count; ++index) {
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW);
    if (name != nullptr && mainPartName == name) return index;
  }
  return -1;
}

// Only the two methods a DOCX is ever written with are read, whatever else the ZIP library
// was built to understand, so the same file gives the same answer everywhere.
Entry openMainPart(zip_t* archive, zip_uint64_t index)
{
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, index, 0, &stat) != 0) return nullptr;
  const bool known = (stat.valid & ZIP_STAT_COMP_METHOD)
                     && (stat.comp_method == ZIP_CM_STORE || stat.comp_method == ZIP_CM_DEFLATE);
  if (!known) return nullptr;
  return Entry(zip_fopen_index(archive, index, 0));
}

}  // namespace

DocxFault extractDocxTables(std::string_view package, const TableEnded& tableEnded)
{
  Archive archive = openArchive(package);
  if (!archive) return DocxFault::notZip;
  const zip_int64_t index = findMainPart(archive.get());
  if (index < 0) return DocxFault::noMainPart;
  Entry entry = openMainPart(archive.get(), static_cast<zip_uint64_t>(index));
  if (!entry) return DocxFault::noMainPart;

  // Inflated piece by piece straight into the tokenizer; the part is never held whole. The
  // checksum is verified by the ZIP library when the entry's end is read.
  TableWalk walk(tableEnded);
  std::uint64_t read = 0;
  while (read < mainPartReadLimit) {
    const std::uint64_t piece = std::clamp<std::uint64_t>(read, firstReadPiece, readPiece);
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(piece, mainPartReadLimit - read));
    char* space = walk.space(wanted);
    if (space == nullptr) return DocxFault::badXml;
    const zip_int64_t got = zip_fread(entry.get(), space, wanted);
    if (got < 0) return DocxFault::badXml;
    if (got == 0) break;
    read += static_cast<std::uint64_t>(got);
    if (!walk.feedSpace(static_cast<std::size_t>(got))) return DocxFault::badXml;
  }
  return walk.finish() ? DocxFault::none : DocxFault::badXml;
}

DocxTables extractDocxTables(std::string_view package)
{
  DocxTables found;
  found.fault = extractDocxTables(package, [&](Table&& table) { found.tables.push_back(std::move(table)); });
  if (found.fault != DocxFault::none) found.tables.clear();
  return found;
}

}  // namespace pelivo
