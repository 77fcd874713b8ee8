#include "json_check.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pelivo
