/*
 * Checks the request-target helpers with case tables. cleanPath folds duplicate slashes and dot
 * segments without rising above the root. parseTarget splits origin-form and absolute-form targets
 * into host, decoded path and query, and refuses malformed percent escapes. escapePath
 * percent-encodes everything but slashes.
 */
#include "request_target.hpp"

#include <gtest/gtest.h>

namespace pelivo {
namespace {

TEST(CleanPath, MatchesTheCleanForm)
{
  struct Case {
    const char* path;
    const char* clean;
  } cases[] = {
      {"/", "/"},
      {"/app.js", "/app.js"},
      {"//app.js", "/app.js"},
      {"/vendor/", "/vendor/"},
      {"/vendor//pdf.mjs", "/vendor/pdf.mjs"},
      {"/./app.js", "/app.js"},
      {"/vendor/../app.js", "/app.js"},
      {"/../../app.js", "/app.js"},
      {"/vendor/.", "/vendor"},
      {"/vendor/./", "/vendor/"},
      {"/vendor/..", "/"},
      {"/a/b/../", "/a/"},
      {"//", "/"},
  };
  for (const auto& c : cases) EXPECT_EQ(cleanPath(c.path), c.clean) << c.path;
}

TEST(ParseTarget, SplitsHostPathAndQuery)
{
  struct Case {
    const char* target;
    const char* host;  // nullptr: origin-form, no host
    const char* path;
    const char* query;
  } cases[] = {
      {"/app.js?v=0.3.1", nullptr, "/app.js", "v=0.3.1"},
      {"/%61pp.js", nullptr, "/app.js", ""},
      {"/vendor%2Fpdf.mjs", nullptr, "/vendor/pdf.mjs", ""},
      {"/a#frag", nullptr, "/a", ""},
      {"http://127.0.0.1:48743/seed.json?x", "127.0.0.1:48743", "/seed.json", "x"},
      {"http://127.0.0.1:48743", "127.0.0.1:48743", "/", ""},
      {"http://user@evil.example/", "evil.example", "/", ""},
      {"http://localhost:48743/api/state", "localhost:48743", "/api/state", ""},
  };
  // An escaped slash comes out as a real slash in the path. Userinfo before @ is left out of the
  // host, and a fragment is left out of the path.
  for (const auto& c : cases) {
    auto parsed = parseTarget(c.target);
    ASSERT_TRUE(parsed) << c.target;
    EXPECT_EQ(parsed->host.has_value(), c.host != nullptr) << c.target;
    if (c.host) EXPECT_EQ(*parsed->host, c.host) << c.target;
    EXPECT_EQ(parsed->path, c.path) << c.target;
    EXPECT_EQ(parsed->query, c.query) << c.target;
  }
}

TEST(ParseTarget, RefusesBrokenPercentEscapes)
{
  // Each of these lacks two hex digits after a percent sign.
  for (const char* target : {"/%", "/%4", "/%zz", "/a%g1"}) EXPECT_FALSE(parseTarget(target)) << target;
}

TEST(EscapePath, KeepsSlashesAndEscapesTheRest)
{
  EXPECT_EQ(escapePath("/vendor/pdf.mjs"), "/vendor/pdf.mjs");
  EXPECT_EQ(escapePath("/a b/ż?"), "/a%20b/%C5%BC%3F");
}

}  // namespace
}  // namespace pelivo
