// The template downloads end to end, from the query string to the answer: the number is read
// as a decimal exactly when it is one, and a duty template that comes back opens and holds the
// five weekday tables of that many places.
#include "docx_tables.hpp"
#include "fuzz_check.hpp"
#include "template_handlers.hpp"
#include "template_query.hpp"

#include <string>

namespace {

namespace http = boost::beast::http;
using pelivo::fuzz::check;

// The value of a decimal text, worked out digit by digit against the limits written out.
std::optional<std::int64_t> decimalOracle(std::string_view text)
{
  // The oracle accepts one optional sign followed by at least one digit, so "", "+" and "1e3" give
  // nothing, while "-0" gives zero.
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  // For an all-zero text, find_first_not_of gives npos and the min clamps it to the size, so "000"
  // leaves an empty text whose magnitude is 0.
  text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
  const std::string_view limit = negative ? "9223372036854775808" : "9223372036854775807";
  // Lengths are compared first; at equal length, comparing digit strings character by character
  // follows numeric order. So "9223372036854775808" is refused unsigned but accepted after a
  // minus, and leading zeros never count against the limit.
  if (text.size() > limit.size() || (text.size() == limit.size() && text > limit)) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (char c : text) magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
  // The negation is done on the unsigned magnitude, so 2^63 for the minimum wraps without signed
  // overflow and converts, modulo 2^64 in C++20, to the smallest int64.
  return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

// The request carries only a method and a target, with no Host or Origin, because the handlers are
// called directly behind any guard.
pelivo::Incoming getRequest(std::string target)
{
  pelivo::Incoming in;
  in.message.method(http::verb::get);
  in.message.target(target);
  return in;
}

// The expected outcome is worked out from the query independently: a missing or non-decimal places
// value expects the "Podaj" refusal, and a decimal outside 1 to 100, such as 0 or 101, expects the
// "Wybierz" one.
void checkDutyTemplate(std::string_view query)
{
  const auto text = pelivo::firstQueryValue(query, "places");
  const auto places = text ? pelivo::parseDecimal(*text) : std::nullopt;
  const pelivo::Response res =
      pelivo::dutyTemplateHandler(getRequest("/api/duties/template?" + std::string(query)), pelivo::Response{});
  if (!places || *places < 1 || *places > 100) {
    check(res.result() == http::status::bad_request, "a missing or wrong number of places is refused");
    check(res.body() == (places ? "Wybierz liczbę miejsc dyżuru od 1 do 100.\n" : "Podaj liczbę miejsc dyżuru od 1 do 100.\n"),
          "the refusal names what is wrong");
    return;
  }
  check(res.result() == http::status::ok, "a number of places from 1 to 100 gives a template");
  check(res[http::field::content_disposition]
            == "attachment; filename=\"Szablon-dyzurow-" + std::to_string(*places) + "-miejsc.docx\"",
        "the file is named with the number of places");
  // The answer is opened with the DOCX table extraction. With places=3, for example, each of the
  // five tables must have nine rows of four cells: the hours column and three places.
  const pelivo::DocxTables opened = pelivo::extractDocxTables(res.body().view());
  check(opened.fault == pelivo::DocxFault::none, "the template opens");
  check(opened.tables.size() == 5, "the template holds five tables");
  for (const pelivo::Table& table : opened.tables) {
    check(table.size() == 9, "each table has a header row and eight rows");
    for (std::size_t r = 0; r < table.size(); ++r) {
      const pelivo::TableRow& row = table[r];
      check(row.size() == static_cast<std::size_t>(*places) + 1, "each row has the hours and every place");
      check(row[0] == (r == 0 ? "Godziny" : "HH:MM–HH:MM"), "the first column holds the hours");
      for (std::size_t c = 1; c < row.size(); ++c)
        check(row[c] == (r == 0 ? "Miejsce " + std::to_string(c) + " — wpisz nazwę i sale" : ""),
              "the header names each place and the rows are empty");
    }
  }
}

void checkPlanTemplate(std::string_view query)
{
  const auto kind = pelivo::firstQueryValue(query, "kind");
  const pelivo::Response res =
      pelivo::planTemplateHandler(getRequest("/api/plans/template?" + std::string(query)), pelivo::Response{});
  // An absent kind compares unequal to both strings, so it falls to the refusal branch.
  if (kind == "lessons" || kind == "rooms") {
    check(res.result() == http::status::ok, "a known plan kind gives a template");
    check(res.body().size() == (kind == "lessons" ? 209u : 132u), "the plan template has its length");
  } else {
    check(res.result() == http::status::bad_request
              && res.body() == "Wybierz szablon planu nauczycieli lub planu sal.\n",
          "an unknown plan kind is refused");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string_view query = pelivo::fuzz::bytesOf(data, size);
  // The whole fuzzed query also goes to parseDecimal, not just the extracted value, so arbitrary
  // bytes, lone signs and very long digit runs reach the reader.
  check(pelivo::parseDecimal(query) == decimalOracle(query), "a decimal is read exactly when it is one");
  if (const auto value = pelivo::firstQueryValue(query, "places"))
    check(pelivo::parseDecimal(*value) == decimalOracle(*value), "the places value is read as a decimal");
  checkDutyTemplate(query);
  checkPlanTemplate(query);
  return 0;
}
