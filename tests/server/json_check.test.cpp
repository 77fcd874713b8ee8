#include "json_check.hpp"

#include <gtest/gtest.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <random>
#include <string>

namespace pelivo {
namespace {

TEST(ScanJson, Validity)
{
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {"{}", true},
      {" \r\n\t[1, 2.5e-3, -0, true, false, null, \"x\"] \n", true},
      {"\"just a string\"", true},
      {"42", true},
      {R"({"a":1,"a":2})", true},                  // duplicate names tolerated
      {"{\"name\":\"\xff\xfe broken\"}", true},     // bytes that are not UTF-8 inside a string
      {R"({"s":"\u017c\ud83d\ude00"})", true},
      {R"(["\ud800", "\udc00x"])", true},          // lone surrogates, as JSON.stringify writes them
      {"[1e400, -1E-400, 123456789012345678901234567890]", true},  // numbers of any size
      {R"(["\/\b\f\n\r\t\"\\"])", true},
      {R"(["\x"])", false},
      {R"(["\u12G4"])", false},
      {R"(["\u123"])", false},
      {"[-]", false},
      {"[1.]", false},
      {"[.5]", false},
      {"[1e]", false},
      {"[+1]", false},
      {"[tru]", false},
      {"[nul", false},
      {"{\"a\" 1}", false},
      {"{\"a\":}", false},
      {"{1:2}", false},
      {"[1 2]", false},
      {"[\"unterminated]", false},
      {"[]]", false},
      {"", false},
      {"   ", false},
      {"{", false},
      {"{}{}", false},
      {"{} x", false},
      {std::string("{}\0", 3), false},
      {"[1,]", false},
      {"{'a':1}", false},
      {"[01]", false},
      {"[NaN]", false},
      {"[\"tab\there\"]", false},  // raw control character inside a string
      {"// note\n{}", false},
      {"\xef\xbb\xbf{}", false},  // a byte-order mark is not white space
  };
  for (const auto& c : cases) EXPECT_EQ(scanJson(c.text).valid, c.valid) << c.text;
}

TEST(ScanJson, DeepNestingIsRefusedWithoutCrashing)
{
  EXPECT_FALSE(scanJson(std::string(26214400, '[')).valid);
  std::string nested = std::string(maxJsonDepth + 1, '[') + std::string(maxJsonDepth + 1, ']');
  EXPECT_FALSE(scanJson(nested).valid);
  std::string allowed = std::string(50, '[') + std::string(50, ']');
  EXPECT_TRUE(scanJson(allowed).valid);
}

TEST(ScanJson, Revision)
{
  struct Case {
    const char* text;
    std::int64_t revision;
  } cases[] = {
      {R"({"revision":5})", 5},
      {R"({"revision":-3})", -3},
      {R"({"revision":0})", 0},
      {R"({"revision":"5"})", 0},
      {R"({"revision":5.0})", 0},
      {R"({"revision":1e3})", 0},
      {R"({"revision":null})", 0},
      {R"({"revision":true})", 0},
      {R"({"revision":[7]})", 0},
      {R"({"revision":{"revision":7}})", 0},
      {R"({"revision":9223372036854775807})", INT64_MAX},
      {R"({"revision":9223372036854775808})", 0},
      {R"({"revision":-9223372036854775808})", INT64_MIN},
      {R"({"revision":2,"revision":3})", 3},        // the last one counts
      {R"({"revision":2,"revision":"x"})", 0},
      {R"({"Revision":4})", 0},                     // the name must match exactly
      {R"({"revisio\u006e":6})", 6},                // after unescaping, it is the same name
      {R"({"nested":{"revision":8},"other":1})", 0},
      {R"({"a":[{"revision":8}],"revision":2})", 2},
      {R"([{"revision":5}])", 0},
      {"{}", 0},
      {"{\"revision\":5", 0},  // invalid JSON yields nothing
  };
  for (const auto& c : cases) EXPECT_EQ(scanJson(c.text).revision, c.revision) << c.text;
}

// Long strings cross the eight-byte steps of the string scan at every offset.
TEST(ScanJson, StringScanAtEveryAlignment)
{
  for (std::size_t pad = 0; pad < 24; ++pad) {
    for (const char* special : {"\"", "\\n", "\t", "\x01", "\xc5\xbc"}) {
      std::string inner = std::string(pad, 'a') + special + std::string(pad, 'b');
      bool valid = std::string_view(special) != "\t" && std::string_view(special) != "\x01" &&
                   std::string_view(special) != "\"";
      EXPECT_EQ(scanJson("[\"" + inner + "\"]").valid, valid) << pad << " " << special;
    }
  }
}

// On documents that use nothing where the two knowingly differ (lone surrogate escapes, numbers
// beyond the range of a double), a general JSON reader must agree on every verdict.
TEST(ScanJson, AgreesWithAGeneralReaderOnMutatedDocuments)
{
  const std::string base =
      R"({"schema":1,"revision":12,"teachers":["Nowak Anna","Żak Ewa"],"drafts":{"2026-09-01":)"
      R"([{"zone":"Parter \u0142\n","substitute":null,"manual":true,"minutes":[10,-2.5e1,0]}]},)"
      R"("zones":{},"list":[[],{},[{}],"\"q\""]})";
  const std::string alphabet = "{}[]\",:0123456789-+.eE\\ntrufalsn \t\x01\xc5";
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    std::string text = base;
    int edits = 1 + random() % 3;
    for (int e = 0; e < edits; ++e) {
      std::size_t at = random() % text.size();
      switch (random() % 3) {
        case 0: text.erase(at, 1); break;
        case 1: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
        default: text[at] = alphabet[random() % alphabet.size()];
      }
    }
    struct Nothing : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Nothing> {} nothing;
    rapidjson::MemoryStream stream(text.data(), text.size());
    rapidjson::Reader reader;
    bool general = !reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(stream, nothing)
                        .IsError() && text.find('\0') == std::string::npos;
    ASSERT_EQ(scanJson(text).valid, general) << text;
  }
}

}  // namespace
}  // namespace pelivo
