// DOCX extraction with the mutations aimed at the main part: the input is the XML of
// "word/document.xml", packed into a valid package, since mutations of a whole package rarely
// get past the archive's checksums. The package must answer exactly as the walk over the XML.
#include "docx_properties.hpp"
#include "docx_tables.hpp"
#include "package_writer.hpp"

namespace {

using pelivo::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string_view xml = pelivo::fuzz::bytesOf(data, size);
  // Both methods a DOCX is written with, chosen by the input's length so that each input is
  // reproducible on its own.
  const std::string package = pelivo::fuzz::packageOf(xml, size % 2 == 0);

  const pelivo::DocxTables extracted = pelivo::extractDocxTables(package);
  const pelivo::fuzz::Walked walked = pelivo::fuzz::walkPieces({xml});
  check(extracted.fault == pelivo::DocxFault::none || extracted.fault == pelivo::DocxFault::badXml,
        "a valid package is opened and its main part found");
  check((extracted.fault == pelivo::DocxFault::none) == walked.accepted,
        "the package is refused exactly when its main part is");
  check(extracted.tables == walked.tables, "the package answers the tables of its main part");
  if (walked.accepted) pelivo::fuzz::checkAnswer(walked.tables);
  return 0;
}
