#include "json_check.hpp"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cstring>
#include <string_view>

namespace pelivo {

namespace {

// Follows the nesting only far enough to see the top-level members.
struct RevisionFinder : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RevisionFinder> {
  int depth = 0;
  bool topIsObject = false;
  bool nextIsRevision = false;
  std::int64_t revision = 0;

  // A value at the top level of the document object, after the key "revision".
  void take(std::int64_t value)
  {
    if (depth == 1 && nextIsRevision) revision = value;
    nextIsRevision = false;
  }

  bool Default() { take(0); return true; }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool)
  {
    std::int64_t value = 0;
    std::string_view digits(text, length);
    bool plainInteger = digits.find_first_of(".eE") == std::string_view::npos;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    take(plainInteger && error == std::errc() && end == digits.data() + digits.size() ? value : 0);
    return true;
  }
  bool Key(const char* name, rapidjson::SizeType length, bool)
  {
    if (depth == 1 && topIsObject) nextIsRevision = std::string_view(name, length) == "revision";
    return true;
  }
  bool open(bool isObject)
  {
    take(0);
    if (depth == 0) topIsObject = isObject;
    return ++depth <= maxJsonDepth;  // false ends the parse as invalid
  }
  bool StartObject() { return open(true); }
  bool StartArray() { return open(false); }
  bool EndObject(rapidjson::SizeType) { --depth; return true; }
  bool EndArray(rapidjson::SizeType) { --depth; return true; }
};

}  // namespace

JsonScan scanJson(std::string_view bytes)
{
  // A NUL byte can never stand in valid JSON, but the reader would take it for the end of input.
  if (std::memchr(bytes.data(), 0, bytes.size()) != nullptr) return {};
  rapidjson::MemoryStream stream(bytes.data(), bytes.size());
  RevisionFinder finder;
  rapidjson::Reader reader;
  constexpr unsigned flags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
  if (reader.Parse<flags>(stream, finder).IsError()) return {};
  return {true, finder.revision};
}

}  // namespace pelivo
