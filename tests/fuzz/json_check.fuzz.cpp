// The JSON check of stored and posted documents, held against RapidJSON as a general reader:
// where the two must agree, the verdict and the revision agree.
#include "fuzz_check.hpp"
#include "json_check.hpp"

#include <rapidjson/error/error.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <string>

namespace {

using pelivo::fuzz::check;

// Reads what the check reports, the other way: the depth the document reaches, and the member
// "revision" of a top-level object (the last one) when it is a plain integer that fits.
struct GeneralReading : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, GeneralReading> {
  int depth = 0, deepest = 0;
  bool topIsObject = false, atRevision = false;
  std::int64_t revision = 0;

  void value(std::int64_t integer)
  {
    if (atRevision) revision = integer;
    atRevision = false;
  }
  bool open(bool object)
  {
    value(0);
    if (depth == 0) topIsObject = object;
    deepest = std::max(deepest, ++depth);
    return true;
  }
  bool Default()
  {
    value(0);
    return true;
  }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool)
  {
    std::int64_t integer = 0;
    const std::string_view number(text, length);
    const bool plain = number.find_first_of(".eE") == std::string_view::npos;
    if (!plain || std::from_chars(number.data(), number.data() + number.size(), integer).ptr != number.data() + number.size())
      integer = 0;
    value(integer);
    return true;
  }
  bool StartObject() { return open(true); }
  bool StartArray() { return open(false); }
  bool EndObject(rapidjson::SizeType)
  {
    --depth;
    return true;
  }
  bool EndArray(rapidjson::SizeType)
  {
    --depth;
    return true;
  }
  bool Key(const char* name, rapidjson::SizeType length, bool)
  {
    if (depth == 1 && topIsObject) atRevision = std::string_view(name, length) == "revision";
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string_view text = pelivo::fuzz::bytesOf(data, size);
  const pelivo::JsonScan scan = pelivo::scanJson(text);
  check(scan.valid || scan.revision == 0, "an invalid text has revision 0");

  // RapidJSON reads a NUL byte as the end of its input; in JSON it is never allowed.
  if (text.find('\0') != std::string_view::npos) {
    check(!scan.valid, "a NUL byte makes the text invalid");
    return 0;
  }
  GeneralReading reading;
  rapidjson::MemoryStream stream(text.data(), text.size());
  rapidjson::Reader reader;
  const rapidjson::ParseResult general =
      reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(stream, reading);
  // Where the two knowingly differ: the check accepts lone surrogate escapes (JSON.stringify
  // writes them) and numbers of any size, as RFC 8259 does.
  if (general.Code() == rapidjson::kParseErrorStringUnicodeSurrogateInvalid
      || general.Code() == rapidjson::kParseErrorNumberTooBig)
    return 0;
  const bool generalValid = !general.IsError() && reading.deepest <= pelivo::maxJsonDepth;
  check(scan.valid == generalValid, "the check agrees with the general reader on validity");
  if (scan.valid) {
    check(scan.revision == (reading.topIsObject ? reading.revision : 0),
          "the check agrees with the general reader on the revision");
    // White space around a valid text changes nothing.
    const std::string spaced = " \n" + std::string(text) + "\t\r";
    const pelivo::JsonScan again = pelivo::scanJson(spaced);
    check(again.valid && again.revision == scan.revision, "white space around the text changes nothing");
  }
  return 0;
}
