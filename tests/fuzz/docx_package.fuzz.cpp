// DOCX extraction from the whole uploaded package, as the endpoint receives it.
#include "docx_properties.hpp"
#include "docx_tables.hpp"

namespace {

using pelivo::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string_view package = pelivo::fuzz::bytesOf(data, size);
  const pelivo::DocxTables whole = pelivo::extractDocxTables(package);
  check(whole.fault == pelivo::DocxFault::none || whole.tables.empty(), "a refused package reports no tables");

  // The endpoint's way, each table handed on as it ends, gives the same verdict and tables.
  pelivo::Tables handedOn;
  const pelivo::DocxFault fault =
      pelivo::extractDocxTables(package, [&](pelivo::Table&& table) { handedOn.push_back(std::move(table)); });
  check(fault == whole.fault, "both ways of extracting give the same verdict");
  if (fault == pelivo::DocxFault::none) {
    check(handedOn == whole.tables, "both ways of extracting give the same tables");
    pelivo::fuzz::checkAnswer(whole.tables);
  }
  return 0;
}
