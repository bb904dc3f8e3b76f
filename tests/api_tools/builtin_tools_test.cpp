// The built-in utilities: their table, the extractors and the date and time
// normaliser, with their results compared byte for byte.
#include <gtest/gtest.h>

#include "api_tools/api_tools_fixture.h"
#include "modules/nlp/nlp_agentic_logic/builtin_tools/builtin_tools.h"

namespace {

using namespace apitools_test;
using namespace zembrota::builtin_tools;

// Builds the UTC instant from calendar fields by adding hours, minutes and seconds to midnight of
// the day. Nothing checks the fields, so a date that does not exist would quietly give some other
// instant.
std::chrono::system_clock::time_point utc(int y, unsigned m, unsigned d, int h, int mi, int s = 0) {
  using namespace std::chrono;
  return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

// Each test runs against a frozen clock, which makes relative phrases such as "tomorrow" have one
// right answer. The clock is set through a free function and so outlives the fixture object; the
// destructor passes an empty function so that a frozen instant does not leak into later tests.
class BuiltinTools : public ::testing::Test {
 protected:
  BuiltinTools() { at(utc(2026, 1, 13, 14, 27, 33)); }  // a Tuesday
  ~BuiltinTools() override { set_clock({}); }
  void at(std::chrono::system_clock::time_point t) {
    // The instant is captured by value because the parameter is gone by the time the normaliser
    // reads the clock.
    set_clock([t] { return t; });
  }
  // The zone key is left out altogether when none is given, so these calls take the path of an
  // absent argument and not of an empty string. Parsing the result drops its spacing, which is why
  // tests of the exact text call builtin_normalize_datetime directly.
  static ordered_json normalized(const std::string& expression, const std::string& zone = {}) {
    ordered_json args = {{"expression", expression}};
    if (!zone.empty()) args["reference_tz"] = zone;
    return ordered_json::parse(builtin_normalize_datetime(args));
  }
  testsupport::LogCapture log_;
};

TEST_F(BuiltinTools, TheTableHoldsTheFourUtilitiesInOrderAndRegisteringAgainReplaces) {
  EXPECT_EQ(BUILTIN_EXECUTORS().keys(), (std::vector<std::string>{"regex_extract_emails", "regex_extract_domains",
                                                                 "regex_extract_tracking_numbers",
                                                                 "datetime_normalize_iso8601"}));
  EXPECT_EQ(BUILTIN_EXECUTORS().find("regex_extract_phone_numbers"), nullptr);
  // The unknown argument must not disturb the extractor: the executor found through the table and
  // the function called directly have to return the same text.
  const ordered_json args = {{"text", "write to a@b.io"}, {"unknown", 1}};
  EXPECT_EQ((*BUILTIN_EXECUTORS().find("regex_extract_emails"))(args), builtin_extract_emails(args));
  ExecutorTable table;
  // The returned reference is called at once, before the table grows, so the test does not depend
  // on references surviving later registrations.
  const BuiltinExecutor& first = table._register("k", [](const ordered_json&) { return std::string("first"); });
  EXPECT_EQ(first({}), "first");
  table._register("other", [](const ordered_json&) { return std::string("other"); });
  table._register("k", [](const ordered_json&) { return std::string("second"); });
  EXPECT_EQ((*table.find("k"))({}), "second");
  // Registering "k" a second time changes its executor but not its position: the calls k, other, k
  // leave the keys k, other.
  EXPECT_EQ(table.keys(), (std::vector<std::string>{"k", "other"}));
}

TEST_F(BuiltinTools, ExtractorsFindWhatTheirPatternsMatchOnceEachInTheirOrder) {
  // The executor is a plain function pointer, so one table of cases can cover the three
  // extractors. The expected text includes the spaces after commas and colons, as the comparison
  // is of whole strings.
  struct Case {
    std::string (*executor)(const ordered_json&);
    ordered_json args;
    std::string expected;
  };
  // A text that is absent, null, false, 0 or an empty container gives the empty result. Addresses
  // that differ in case count as two, while an exact repeat is dropped. Tracking numbers come out
  // grouped by carrier, not in text order: 123456789012 stands first in the text but second in the
  // result, behind the 1Z number. Lower-case 1z, eleven digits, a trailing x and a leading
  // underscore each prevent a match. A number is turned into text first, so 5551234567 is found as
  // ten digits.
  const std::vector<Case> cases = {
      {builtin_extract_emails, ordered_json::object(), R"({"emails": [], "count": 0})"},
      {builtin_extract_emails, {{"text", nullptr}}, R"({"emails": [], "count": 0})"},
      {builtin_extract_emails, {{"text", false}}, R"({"emails": [], "count": 0})"},
      {builtin_extract_emails, {{"text", 0}}, R"({"emails": [], "count": 0})"},
      {builtin_extract_emails, {{"text", ordered_json::array()}}, R"({"emails": [], "count": 0})"},
      {builtin_extract_emails, {{"text", ordered_json::object()}}, R"({"emails": [], "count": 0})"},
      {builtin_extract_emails, {{"text", "   "}}, R"({"emails": [], "count": 0})"},
      {builtin_extract_emails, {{"text", "a@x.com, b@x.com; a@x.com and A@x.com or x@host.c|m"}},
       R"({"emails": ["a@x.com", "b@x.com", "A@x.com", "x@host.c|m"], "count": 4})"},
      {builtin_extract_domains,
       {{"text", "See HTTPS://Example.COM:8080/path, mail bob@corp.example.org, 10.0.0.1, localhost, Example.COM"}},
       R"({"domains": ["Example.COM", "corp.example.org"], "count": 2})"},
      {builtin_extract_domains, {{"text", "https://shop.example.net/a?b"}}, R"({"domains": ["shop.example.net"], "count": 1})"},
      {builtin_extract_tracking_numbers,
       {{"text", "123456789012 then 1Z999AA10123456784, 9400111899223197428490, 1z999aa10123456784, "
                 "12345678901, 123456789012x, _1234567890 and 123456789012 again"}},
       R"({"tracking_numbers": ["1Z999AA10123456784", "123456789012", "9400111899223197428490"], "carriers": ["UPS", "FedEx", "USPS"], "count": 3})"},
      {builtin_extract_tracking_numbers, {{"text", 5551234567}},
       R"({"tracking_numbers": ["5551234567"], "carriers": ["FedEx"], "count": 1})"},
      {builtin_extract_tracking_numbers, ordered_json::object(), R"({"tracking_numbers": [], "carriers": [], "count": 0})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.executor(c.args), c.expected) << c.args.dump();
  // Seven of the email cases yield no address, yet the line is logged once. The other six return
  // before scanning, so the count tells an early return from a scan that found nothing, which the
  // result text cannot.
  EXPECT_EQ(log_.count("builtin_tools: extract_emails found 0 addresses"), 1u) << "only the blank text is scanned";
  EXPECT_EQ(log_.count("builtin_tools: extract_emails found 4 addresses"), 1u);
  EXPECT_EQ(log_.count("builtin_tools: extract_tracking_numbers found 3 numbers"), 1u);
}

TEST_F(BuiltinTools, TheWorkedExamplesOfTheNormaliser) {
  // The clock stands at 14:27:33, but a phrase with no time of day gets 09:00, not the current
  // time. "next Tuesday" said on a Tuesday means a week later, the 20th. A phrase whose date is
  // not understood, or does not exist like 2026-02-30, falls back to today with confidence 0.5,
  // though its time still counts: "3pm" gives 15:00. Leading words defeat the date patterns, so
  // "by 2026-01-15" also falls back to today.
  const std::vector<std::tuple<std::string, std::string, double>> cases = {
      {"today", "2026-01-13T09:00:00+00:00", 0.85},
      {"tomorrow morning", "2026-01-14T09:00:00+00:00", 0.85},
      {"yesterday evening", "2026-01-12T18:00:00+00:00", 0.85},
      {"tomorrow at 3", "2026-01-14T03:00:00+00:00", 0.85},
      {"next Tuesday at EOD", "2026-01-20T17:00:00+00:00", 0.8},
      {"next monday", "2026-01-19T09:00:00+00:00", 0.8},
      {"NEXT TUESDAY", "2026-01-20T09:00:00+00:00", 0.8},
      {"in 3 days", "2026-01-16T09:00:00+00:00", 0.8},
      {"in 3 business days", "2026-01-16T09:00:00+00:00", 0.8},
      {"end of this month", "2026-01-31T09:00:00+00:00", 0.75},
      {"end of month at 5pm", "2026-01-31T17:00:00+00:00", 0.75},
      {"January 15 2026", "2026-01-15T09:00:00+00:00", 0.9},
      {"Jan 15", "2026-01-15T09:00:00+00:00", 0.9},
      {"Dec 31st, 2026", "2026-12-31T09:00:00+00:00", 0.9},
      {"2026-01-15", "2026-01-15T09:00:00+00:00", 0.95},
      {"2026-01-15 at 14:30", "2026-01-15T14:30:00+00:00", 0.95},  // minutes kept
      {"2026-01-15T15:00", "2026-01-15T09:00:00+00:00", 0.95},
      {"2026-02-30", "2026-01-13T09:00:00+00:00", 0.5},
      {"February 30 2026", "2026-01-13T09:00:00+00:00", 0.5},
      {"on January 15", "2026-01-13T09:00:00+00:00", 0.5},
      {"3pm", "2026-01-13T15:00:00+00:00", 0.5},
      {"this afternoon", "2026-01-13T14:00:00+00:00", 0.5},
      {"whenever", "2026-01-13T09:00:00+00:00", 0.5},
      // A bare number is passed over for the clock time after it.
      {"in 1 day at 3pm", "2026-01-14T15:00:00+00:00", 0.8},
      {"in 3 days at 5pm", "2026-01-16T17:00:00+00:00", 0.8},
      {"in \u0663 days", "2026-01-16T09:00:00+00:00", 0.8},
      {"this friday", "2026-01-13T09:00:00+00:00", 0.5},
      {"last monday", "2026-01-13T09:00:00+00:00", 0.5},
      {"next week", "2026-01-13T09:00:00+00:00", 0.5},
      {"in 2 weeks", "2026-01-13T09:00:00+00:00", 0.5},
      {"01/15/2026", "2026-01-13T09:00:00+00:00", 0.5},
      {"by 2026-01-15", "2026-01-13T09:00:00+00:00", 0.5},
      {"see you next tuesday", "2026-01-13T09:00:00+00:00", 0.5},
  };
  for (const auto& [expression, iso, confidence] : cases) {
    const ordered_json result = normalized(expression);
    EXPECT_EQ(result["iso8601"], iso) << expression;
    EXPECT_EQ(result["confidence"], confidence) << expression;
  }
  // The original is echoed without its surrounding blanks, and the log line below carries the same
  // trimmed text.
  EXPECT_EQ(builtin_normalize_datetime({{"expression", " tomorrow  "}}),
            R"({"iso8601": "2026-01-14T09:00:00+00:00", "original": "tomorrow", "confidence": 0.85})");
  // In the ordinary literal the escape is the letter itself, while in the raw literal it stays six
  // plain characters. The case therefore shows that letters outside ASCII are written as escapes
  // in the result.
  EXPECT_EQ(builtin_normalize_datetime({{"expression", "ma\u00f1ana"}}),
            R"({"iso8601": "2026-01-13T09:00:00+00:00", "original": "ma\u00f1ana", "confidence": 0.5})");
  EXPECT_TRUE(log_.contains("builtin_tools: normalize_datetime 'tomorrow' -> 2026-01-14T09:00:00+00:00 (confidence=0.85)"));
}

TEST_F(BuiltinTools, ClockTimesOfAPhrase) {
  // For am and pm, 12 counts as zero before the half day is added, so 12:45am is 0:45 and 12pm is
  // 12:00. Values out of range (24:00, 14:75, 30pm) are not clamped but give the default 9:00. The
  // count in "in 3 business days" is not an hour, whereas the 7 in "at 7" is.
  const std::vector<std::tuple<std::string, int, int>> cases = {
      {"12am", 0, 0},   {"12:45am", 0, 45}, {"12pm", 12, 0},        {"0pm", 12, 0},     {"3:30 pm", 15, 30},
      {"15:30", 15, 30}, {"7 o'clock", 7, 0}, {"at 7", 7, 0},       {"24:00", 9, 0},    {"at 30pm", 9, 0},
      {"14:75", 9, 0},  {"midnight", 0, 0}, {"noon", 12, 0},        {"close of business", 17, 0},
      {"tonight", 20, 0}, {"whenever", 9, 0}, {"in 3 business days", 9, 0}, {"in 1 day at 3pm", 15, 0}};
  for (const auto& [phrase, hour, minute] : cases) {
    const TimeOfDay t = _parse_time(phrase);
    EXPECT_EQ(t.hour, hour) << phrase;
    EXPECT_EQ(t.minute, minute) << phrase;
  }
}

TEST_F(BuiltinTools, BusinessDaysMonthEndsAndZones) {
  at(utc(2026, 1, 16, 10, 0));  // a Friday
  // Weekends are stepped over: from Friday the 16th, one business day is Monday the 19th and three
  // are Wednesday the 21st.
  EXPECT_EQ(normalized("in 1 business day")["iso8601"], "2026-01-19T09:00:00+00:00");
  EXPECT_EQ(normalized("in 3 business days")["iso8601"], "2026-01-21T09:00:00+00:00");
  EXPECT_EQ(normalized("next friday")["iso8601"], "2026-01-23T09:00:00+00:00");
  at(utc(2026, 1, 17, 10, 0));  // a Saturday
  // Zero business days takes no step at all, so the result stays on the Saturday instead of moving
  // to Monday.
  EXPECT_EQ(normalized("in 0 business days")["iso8601"], "2026-01-17T09:00:00+00:00");
  // December is the month whose successor lies in the next year, and February 2028 below has a
  // leap day; both are places where month-end arithmetic can slip.
  at(utc(2026, 12, 5, 10, 0));
  EXPECT_EQ(normalized("end of month")["iso8601"], "2026-12-31T09:00:00+00:00");
  at(utc(2028, 2, 3, 10, 0));
  EXPECT_EQ(normalized("end of month")["iso8601"], "2028-02-29T09:00:00+00:00");

  // At 02:00 UTC it is still 21:00 on the 12th in New York, so "today" has to be taken from the
  // zone's own date.
  at(utc(2026, 1, 13, 2, 0));
  EXPECT_EQ(normalized("today", "America/New_York")["iso8601"], "2026-01-12T09:00:00-05:00");
  // The offset belongs to the resulting date and not to the clock's: the clock stands in January,
  // yet the July date carries summer time, -04:00.
  EXPECT_EQ(normalized("2026-07-01", "America/New_York")["iso8601"], "2026-07-01T09:00:00-04:00");
  // Local time in 1850 was not a whole number of minutes from UTC, so the offset is written with
  // its seconds.
  EXPECT_EQ(normalized("1850-06-01 at 10", "Europe/Brussels")["iso8601"], "1850-06-01T10:00:00+00:17:30");
  // A name that is no zone, like the number 5 further down, gives the same result as leaving the
  // zone out, and no exception.
  for (const std::string zone : {"Mars/Olympus_Mons", "UTC", "../etc/passwd"})
    EXPECT_EQ(builtin_normalize_datetime({{"expression", "today"}, {"reference_tz", zone}}),
              builtin_normalize_datetime({{"expression", "today"}})) << zone;
  EXPECT_EQ(builtin_normalize_datetime({{"expression", "today"}, {"reference_tz", 5}}),
            builtin_normalize_datetime({{"expression", "today"}}));
}

TEST_F(BuiltinTools, AnEmptyExpressionIsTheOneErrorResultAndDatesStayWithinTheCalendar) {
  // The original is echoed here as it came, blanks included, unlike in a successful result. Null
  // is shown as "None", and 0 counts as empty although it is echoed as "0".
  const std::vector<std::pair<ordered_json, std::string>> cases = {
      {ordered_json::object(), R"({"iso8601": "", "original": "", "confidence": 0.0, "error": "Empty expression"})"},
      {{{"expression", "   "}}, R"({"iso8601": "", "original": "   ", "confidence": 0.0, "error": "Empty expression"})"},
      {{{"expression", nullptr}}, R"({"iso8601": "", "original": "None", "confidence": 0.0, "error": "Empty expression"})"},
      {{{"expression", 0}}, R"({"iso8601": "", "original": "0", "confidence": 0.0, "error": "Empty expression"})"},
  };
  for (const auto& [args, expected] : cases) EXPECT_EQ(builtin_normalize_datetime(args), expected) << args.dump();
  // The error result is returned before the log line of a normal result is reached.
  EXPECT_EQ(log_.count("normalize_datetime"), 0u);
  // 9999999 days is about 27400 years, which std::chrono::year could still hold, so the limit
  // being tested is narrower than that type's. The next count does not even fit 64 bits and must
  // fail with the same exception. 2900000 business days at five a week are 580000 weeks, some
  // 11100 years.
  EXPECT_THROW(normalized("in 9999999 days"), std::out_of_range);
  EXPECT_THROW(normalized("in 999999999999999999999 days"), std::out_of_range);
  EXPECT_THROW(normalized("in 2900000 business days"), std::out_of_range);
}

}  // namespace
