// The template downloads as functions of the request: query reading, answers and refusals.
#include "duty_template.hpp"
#include "handler_fixture.hpp"
#include "plan_template.hpp"
#include "template_fixture.hpp"
#include "template_handlers.hpp"
#include "template_query.hpp"

#include <gtest/gtest.h>

namespace pelivo {
namespace {

// A query and the value expected for places: nullopt when no pair gives one, and empty when the
// name appears with no value or an empty one.
struct ValueCase {
  const char* query;
  std::optional<std::string> places;
};

class QueryValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(QueryValue, IsTheFirstDecodedValue)
{
  EXPECT_EQ(firstQueryValue(GetParam().query, "places"), GetParam().places) << GetParam().query;
}

// The rules these cases show: names and values are percent-decoded, so pl%61ces matches and %2B
// gives a plus, while a bare plus becomes a space. Names match case by case exactly. The first
// pair that decodes wins, so %zz is passed over for the later 9. Only the first equals sign
// splits, which keeps 1=2 whole, and a truncated escape gives nothing when no later pair follows.
INSTANTIATE_TEST_SUITE_P(
    Queries, QueryValue,
    ::testing::Values(ValueCase{"places=5", "5"}, ValueCase{"", std::nullopt}, ValueCase{"kind=rooms", std::nullopt},
                      ValueCase{"places", ""}, ValueCase{"places=", ""}, ValueCase{"places=3&places=4", "3"},
                      ValueCase{"a=1&&places=2&", "2"}, ValueCase{"places=%2B7", "+7"}, ValueCase{"places=+7", " 7"},
                      ValueCase{"pl%61ces=8", "8"}, ValueCase{"places=1=2", "1=2"},
                      ValueCase{"places=%zz&places=9", "9"}, ValueCase{"places=5%", std::nullopt},
                      ValueCase{"places=%4", std::nullopt}, ValueCase{"Places=5", std::nullopt},
                      ValueCase{"places=%C5%BC", "ż"}));

// A text and the integer it must parse to, or nullopt when it is refused.
struct DecimalCase {
  const char* text;
  std::optional<std::int64_t> value;
};

class Decimal : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(Decimal, IsParsedOrRefused)
{
  EXPECT_EQ(parseDecimal(GetParam().text), GetParam().value) << GetParam().text;
}

// Accepted: one optional sign, leading zeros, and any value from INT64_MIN to INT64_MAX. Refused:
// empty text, a lone sign, spaces on either side, dots, letters, underscores, hex prefixes,
// doubled signs, non-ASCII bytes, and one past INT64_MAX.
INSTANTIATE_TEST_SUITE_P(
    Texts, Decimal,
    ::testing::Values(DecimalCase{"5", 5}, DecimalCase{"007", 7}, DecimalCase{"+7", 7}, DecimalCase{"-3", -3},
                      DecimalCase{"-0", 0}, DecimalCase{"9223372036854775807", INT64_MAX},
                      DecimalCase{"-9223372036854775808", INT64_MIN},
                      DecimalCase{"9223372036854775808", std::nullopt}, DecimalCase{"", std::nullopt},
                      DecimalCase{"+", std::nullopt}, DecimalCase{"-", std::nullopt}, DecimalCase{" 7", std::nullopt},
                      DecimalCase{"5 ", std::nullopt}, DecimalCase{"5.0", std::nullopt},
                      DecimalCase{"2.5", std::nullopt}, DecimalCase{"5a", std::nullopt},
                      DecimalCase{"abc", std::nullopt}, DecimalCase{"1_000", std::nullopt},
                      DecimalCase{"0x10", std::nullopt}, DecimalCase{"+-1", std::nullopt},
                      DecimalCase{"\xD9\xA5", std::nullopt}));

// Sets only the method and the target; no headers or body.
Incoming request(http::verb method, const std::string& target)
{
  Incoming in;
  in.message.method(method);
  in.message.target(target);
  return in;
}

using testing::guarded;

// One request, passed through the header check and a handler, with the status, content type and
// Content-Disposition it must produce.
struct AnswerCase {
  const char* name;
  http::verb method;
  std::string target;
  unsigned status;
  std::string contentType;
  std::string disposition;  // for 400 and 405: the message
};

class TemplateAnswer : public ::testing::TestWithParam<AnswerCase> {};

const std::string docxType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
const std::string plainType = "text/plain; charset=utf-8";
// askPlaces answers a places value that is missing or doesn't parse; choosePlaces answers one that
// parses but lies outside 1 to 100.
const std::string askPlaces = "Podaj liczbę miejsc dyżuru od 1 do 100.\n";
const std::string choosePlaces = "Wybierz liczbę miejsc dyżuru od 1 do 100.\n";
const std::string chooseKind = "Wybierz szablon planu nauczycieli lub planu sal.\n";
// The refusal for any method but GET, HEAD included.
const std::string downloadOnly = "Użyj pobierania szablonu.\n";

TEST_P(TemplateAnswer, Answers)
{
  const AnswerCase& c = GetParam();
  const Incoming in = request(c.method, c.target);
  // The path prefix picks the handler; every target outside /api/duties/ goes to the plan handler.
  const bool duty = c.target.starts_with("/api/duties/");
  const Response res = testing::routed(templateHeaderCheck, in, duty ? dutyTemplateHandler : planTemplateHandler);
  EXPECT_EQ(res.result_int(), c.status);
  EXPECT_EQ(res[http::field::content_type], c.contentType);
  // Every answer, success or refusal alike, must be uncacheable and carry nosniff.
  EXPECT_EQ(res[http::field::cache_control], "no-store");
  EXPECT_EQ(res["X-Content-Type-Options"], "nosniff");
  if (c.status == 200) {
    // A download's length is checked against its own body; the package bytes are compared in other
    // tests.
    EXPECT_EQ(res[http::field::content_length], std::to_string(res.body().size()));
    EXPECT_EQ(res[http::field::content_disposition], c.disposition);
  } else {
    EXPECT_EQ(res[http::field::content_length], std::to_string(c.disposition.size()));
    EXPECT_EQ(res.body(), c.disposition);
    // A refusal carries no Content-Disposition, and its length is the length of the message.
    EXPECT_EQ(res.count(http::field::content_disposition), 0u);
  }
  // Allow is GET on a 405 and absent otherwise, which reads back as empty.
  EXPECT_EQ(res[http::field::allow], c.status == 405 ? "GET" : "");
}

// The duty cases trace parsing, then the range check. %2B7 decodes to +7, which parses as 7. A
// bare +7 decodes to " 7" and fails to parse, and so does a value that overflows int64, so both
// get askPlaces. 0, 101 and -3 parse but are refused by range. With a repeated name the first
// value wins, so places=100&places=2 gives 100 and kind=rooms&kind=lessons gives the rooms file.
INSTANTIATE_TEST_SUITE_P(
    Requests, TemplateAnswer,
    ::testing::Values(
        AnswerCase{"Five", http::verb::get, "/api/duties/template?places=5", 200, docxType,
                   "attachment; filename=\"Szablon-dyzurow-5-miejsc.docx\""},
        AnswerCase{"LeadingZeros", http::verb::get, "/api/duties/template?places=007", 200, docxType,
                   "attachment; filename=\"Szablon-dyzurow-7-miejsc.docx\""},
        AnswerCase{"EncodedPlus", http::verb::get, "/api/duties/template?places=%2B7", 200, docxType,
                   "attachment; filename=\"Szablon-dyzurow-7-miejsc.docx\""},
        AnswerCase{"Hundred", http::verb::get, "/api/duties/template?x=1&places=100&places=2", 200, docxType,
                   "attachment; filename=\"Szablon-dyzurow-100-miejsc.docx\""},
        AnswerCase{"BarePlusIsSpace", http::verb::get, "/api/duties/template?places=+7", 400, plainType, askPlaces},
        AnswerCase{"Missing", http::verb::get, "/api/duties/template", 400, plainType, askPlaces},
        AnswerCase{"Empty", http::verb::get, "/api/duties/template?places=", 400, plainType, askPlaces},
        AnswerCase{"Letters", http::verb::get, "/api/duties/template?places=abc", 400, plainType, askPlaces},
        AnswerCase{"Fraction", http::verb::get, "/api/duties/template?places=2.5", 400, plainType, askPlaces},
        AnswerCase{"TrailingSpace", http::verb::get, "/api/duties/template?places=5%20", 400, plainType, askPlaces},
        AnswerCase{"TooLongForInt64", http::verb::get, "/api/duties/template?places=99999999999999999999", 400,
                   plainType, askPlaces},
        AnswerCase{"Zero", http::verb::get, "/api/duties/template?places=0", 400, plainType, choosePlaces},
        AnswerCase{"HundredAndOne", http::verb::get, "/api/duties/template?places=101", 400, plainType, choosePlaces},
        AnswerCase{"Negative", http::verb::get, "/api/duties/template?places=-3", 400, plainType, choosePlaces},
        AnswerCase{"DutyPost", http::verb::post, "/api/duties/template?places=5", 405, plainType, downloadOnly},
        AnswerCase{"DutyHead", http::verb::head, "/api/duties/template?places=5", 405, plainType, downloadOnly},
        AnswerCase{"DutyPostWithoutPlaces", http::verb::post, "/api/duties/template", 405, plainType, downloadOnly},
        AnswerCase{"Lessons", http::verb::get, "/api/plans/template?kind=lessons", 200, "text/csv; charset=utf-8",
                   "attachment; filename=\"Plan-nauczycieli-pusty-szablon.csv\""},
        AnswerCase{"Rooms", http::verb::get, "/api/plans/template?kind=rooms&kind=lessons", 200,
                   "text/csv; charset=utf-8", "attachment; filename=\"Plan-sal-pusty-szablon.csv\""},
        AnswerCase{"RoomsCapitalised", http::verb::get, "/api/plans/template?kind=Rooms", 400, plainType, chooseKind},
        AnswerCase{"KindMissing", http::verb::get, "/api/plans/template", 400, plainType, chooseKind},
        AnswerCase{"KindOther", http::verb::get, "/api/plans/template?kind=duties", 400, plainType, chooseKind},
        AnswerCase{"PlanPut", http::verb::put, "/api/plans/template?kind=rooms", 405, plainType, downloadOnly},
        AnswerCase{"PlanHead", http::verb::head, "/api/plans/template?kind=rooms", 405, plainType, downloadOnly}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DutyTemplateHandler, SendsThePackageOfTheParsedNumber)
{
  // %2B007 decodes to +007, which parses to 7, so the third entry must be the seven-place main
  // part.
  const Response res = dutyTemplateHandler(request(http::verb::get, "/api/duties/template?places=%2B007"), guarded());
  const auto entries = testing::writtenEntries(std::string(res.body().view()));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].content, dutyTemplateDocument(7));
}

// The kind in the query, the body's exact byte length, its header line, and the line repeated for
// each empty row.
struct CsvCase {
  const char* kind;
  std::size_t length;
  std::string header;
  std::string emptyRow;
};

class PlanCsv : public ::testing::TestWithParam<CsvCase> {};

TEST_P(PlanCsv, IsByteForByte)
{
  const CsvCase& c = GetParam();
  const Response res =
      planTemplateHandler(request(http::verb::get, std::string("/api/plans/template?kind=") + c.kind), guarded());
  const std::string body(res.body().view());
  EXPECT_EQ(body.size(), c.length);
  // The body is a UTF-8 byte order mark, then the header and twenty empty rows, each ended by
  // CRLF.
  std::string expected = "\xEF\xBB\xBF" + c.header + "\r\n";
  for (int i = 0; i < 20; ++i) expected += c.emptyRow + "\r\n";
  EXPECT_EQ(body, expected);
}

// For lessons: 3 bytes of mark, 44 of header (the ń in Dzień takes two bytes), 2 for CRLF, then 20
// rows of 6 separators plus CRLF, which is 160, giving 209. For rooms: 3 + 27 + 2 + 20 × 5 = 132.
INSTANTIATE_TEST_SUITE_P(Kinds, PlanCsv,
                         ::testing::Values(CsvCase{"lessons", 209, "Nauczyciel;Dzień;Nr lekcji;Od;Do;Sala;Klasy", ";;;;;;"},
                                           CsvCase{"rooms", 132, "Sala;Dzień;Nr lekcji;Klasy", ";;;"}));

}  // namespace
}  // namespace pelivo
