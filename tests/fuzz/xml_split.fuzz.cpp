// The tables walk fed in two pieces at a fuzzed split point: a network or a decompressor may
// cut the part anywhere, and where it is cut must not change the answer.
#include "docx_properties.hpp"

#include <cstring>

namespace {

using pelivo::fuzz::check;

// The walk fed through the tokenizer's own buffer, as the extraction feeds it.
pelivo::fuzz::Walked walkThroughBuffer(std::string_view first, std::string_view second)
{
  pelivo::fuzz::Walked walked;
  pelivo::TableWalk walk([&](pelivo::Table&& table) { walked.tables.push_back(std::move(table)); });
  walked.accepted = true;
  for (std::string_view piece : {first, second}) {
    // The extraction never hands over an empty piece: an empty read is the end of the part.
    if (piece.empty()) continue;
    char* space = walk.space(piece.size());
    check(space != nullptr, "the tokenizer gives buffer space");
    std::memcpy(space, piece.data(), piece.size());
    if (!walk.feedSpace(piece.size())) {
      walked.accepted = false;
      break;
    }
  }
  walked.accepted = walked.accepted && walk.finish();
  if (!walked.accepted) walked.tables.clear();
  return walked;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size < 2) return 0;
  const std::string_view xml = pelivo::fuzz::bytesOf(data + 2, size - 2);
  const std::size_t split = (data[0] | data[1] << 8) % (xml.size() + 1);
  const std::string_view first = xml.substr(0, split), second = xml.substr(split);

  const pelivo::fuzz::Walked whole = pelivo::fuzz::walkPieces({xml});
  const pelivo::fuzz::Walked cut = pelivo::fuzz::walkPieces({first, second});
  check(cut.accepted == whole.accepted, "the split does not change the verdict");
  check(cut.tables == whole.tables, "the split does not change the tables");
  const pelivo::fuzz::Walked buffered = walkThroughBuffer(first, second);
  check(buffered == whole, "feeding through the tokenizer's buffer gives the same answer");
  if (whole.accepted) pelivo::fuzz::checkAnswer(whole.tables);
  return 0;
}
