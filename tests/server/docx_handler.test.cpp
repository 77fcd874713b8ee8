// POST /api/docx as a function of the request: the checks in their order and the answers.
#include "docx_fixture.hpp"
#include "docx_handler.hpp"
#include "handler_fixture.hpp"

#include <gtest/gtest.h>

namespace pelivo {
namespace {

// This is the one Origin the handler cases accept; the cases below vary its port, its host name, a
// trailing slash and the "null" origin.
const std::string pageOrigin = "http://127.0.0.1:48743";

const std::string oneTable = testing::docxOf(testing::documentXml(
    "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>a&lt;b</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"));

// A null origin leaves the Origin header out. tooLarge sets the flag the session sets when a body
// went past the route's limit, so a case can declare an oversized body while carrying none.
Incoming request(http::verb method, const char* origin, std::string body, bool tooLarge = false)
{
  Incoming in;
  in.message.method(method);
  in.message.target("/api/docx");
  if (origin) in.message.set(http::field::origin, origin);
  in.message.body() = std::move(body);
  in.bodyTooLarge = tooLarge;
  return in;
}

using testing::guarded;

struct HandlerCase {
  const char* name;
  http::verb method;
  const char* origin;
  std::string body;
  bool tooLarge;
  unsigned status;
  std::string answer;
};

class DocxHandler : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(DocxHandler, Answers)
{
  const HandlerCase& c = GetParam();
  // Each case passes through docxHeaderCheck before docxHandler, so the expected answers show the
  // order of the checks.
  const Response res = testing::routed(docxHeaderCheck, request(c.method, c.origin, c.body, c.tooLarge), docxHandler);
  EXPECT_EQ(res.result_int(), c.status);
  EXPECT_EQ(res.body(), c.answer);
  // Only a success answers JSON; every refusal is plain UTF-8 text, and each case also expects
  // no-store, nosniff and a Content-Length equal to the expected body's size.
  EXPECT_EQ(res[http::field::content_type], c.status == 200 ? "application/json" : "text/plain; charset=utf-8");
  EXPECT_EQ(res[http::field::cache_control], "no-store");
  EXPECT_EQ(res["X-Content-Type-Options"], "nosniff");
  EXPECT_EQ(res[http::field::content_length], std::to_string(c.answer.size()));
}

// The cases fix the order of the checks. A non-POST method is refused with the same "origin"
// answer even when the origin is right, and the origin comes before the size. Only then do the
// oversized body, the non-ZIP body, the missing main part and the broken XML get their own
// messages.
INSTANTIATE_TEST_SUITE_P(
    Requests, DocxHandler,
    ::testing::Values(
        HandlerCase{"Tables", http::verb::post, pageOrigin.c_str(), oneTable, false, 200, "[[[\"a\\u003cb\"]]]\n"},
        HandlerCase{"Get", http::verb::get, pageOrigin.c_str(), oneTable, false, 403, "origin\n"},
        HandlerCase{"PutBeforeOrigin", http::verb::put, nullptr, "", false, 403, "origin\n"},
        HandlerCase{"NoOrigin", http::verb::post, nullptr, oneTable, false, 403, "origin\n"},
        HandlerCase{"OtherPort", http::verb::post, "http://127.0.0.1:48744", oneTable, false, 403, "origin\n"},
        HandlerCase{"Localhost", http::verb::post, "http://localhost:48743", oneTable, false, 403, "origin\n"},
        HandlerCase{"TrailingSlash", http::verb::post, "http://127.0.0.1:48743/", oneTable, false, 403, "origin\n"},
        HandlerCase{"NullOrigin", http::verb::post, "null", oneTable, false, 403, "origin\n"},
        HandlerCase{"OriginCheckedBeforeSize", http::verb::post, nullptr, "", true, 403, "origin\n"},
        HandlerCase{"TooLarge", http::verb::post, pageOrigin.c_str(), "", true, 400, "Za duży plik\n"},
        HandlerCase{"NotZip", http::verb::post, pageOrigin.c_str(), "%PDF-1.4", false, 400, "Błędny DOCX\n"},
        HandlerCase{"NoMainPart", http::verb::post, pageOrigin.c_str(),
                    testing::zipOf({{"xl/workbook.xml", "<workbook/>"}}), false, 400, "Brak tabel w DOCX\n"},
        HandlerCase{"BadXml", http::verb::post, pageOrigin.c_str(),
                    testing::docxOf("<w:document xmlns:w=\"x\"><w:body>"), false, 400, "Błędny XML\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit is checked on the body itself, not only through the tooLarge flag.
TEST(DocxHandlerLimit, ReadsABodyOfExactlyTheLimit)
{
  // A package padded with a stored entry of its own, so that the whole is exactly the limit.
  const auto packageOf = [](std::size_t padding) {
    return testing::zipOf({{"word/media/pad.bin", std::string(padding, 'x'), ZIP_CM_STORE},
                           {"word/document.xml", testing::documentXml("")}});
  };
  // The overhead is the package's size with no padding; the ASSERT below confirms that the stored
  // padding adds exactly its own length, so the total lands on docxBodyLimit.
  const std::size_t overhead = packageOf(0).size();
  const std::string exact = packageOf(docxBodyLimit - overhead);
  ASSERT_EQ(exact.size(), docxBodyLimit);
  // The handler is called directly with guarded(), skipping the header check. A main part with an
  // empty body gives no tables, so the answer is "[]".
  const Response res = docxHandler(request(http::verb::post, pageOrigin.c_str(), exact), guarded());
  EXPECT_EQ(res.result_int(), 200);
  EXPECT_EQ(res.body(), "[]\n");

  // One byte over the limit is refused with the size message even though the tooLarge flag is left
  // unset.
  const std::string over = exact + "x";
  const Response refused = docxHandler(request(http::verb::post, pageOrigin.c_str(), over), guarded());
  EXPECT_EQ(refused.result_int(), 400);
  EXPECT_EQ(refused.body(), "Za duży plik\n");
}

}  // namespace
}  // namespace pelivo
