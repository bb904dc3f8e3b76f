// Number, date, list and language helpers.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

#include <nlohmann/json.hpp>

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/dates.h"
#include "modules/nlp/platform/data_substrate/utilities.h"
#include "modules/nlp/platform/frame.h"

namespace ds = zembrota::data_substrate;
using hostkit::Value;
using nlohmann::ordered_json;
using namespace std::chrono;

namespace {

hostkit::DateTime at(int y, unsigned m, unsigned d, int hh = 0, int mm = 0) {
  return hostkit::DateTime{local_days{year{y} / month{m} / day{d}}.time_since_epoch() + hours{hh} + minutes{mm}};
}
hostkit::Date on(int y, unsigned m, unsigned d) { return year{y} / month{m} / day{d}; }

// ---- pn_is_float

TEST(PnIsFloat, ReadsTextsAsPythonFloatDoes) {
  struct C {
    const char* text;
    bool expected;
  };
  for (const C& c : {C{" 3.5 ", true}, C{"1e3", true}, C{"1_000", true}, C{"nan", true}, C{"-Infinity", true},
                     C{"+.5", true}, C{"7", true}, C{"3,5", false}, C{"", false}, C{"   ", false}, C{"1__000", false},
                     C{"_1", false}, C{"abc", false}, C{"1.2.3", false}, C{"0x10", false}}) {
    EXPECT_EQ(ds::pn_is_float(Value(c.text)), c.expected) << "'" << c.text << "'";
  }
}

TEST(PnIsFloat, NumbersAlwaysNullNever) {
  EXPECT_TRUE(ds::pn_is_float(Value(7)));
  EXPECT_TRUE(ds::pn_is_float(Value(2.5)));
  EXPECT_TRUE(ds::pn_is_float(Value(true)));
  EXPECT_TRUE(ds::pn_is_float(Value(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_FALSE(ds::pn_is_float(Value()));
}

TEST(PnIsFloat, KindsWithoutNumericReadingThrowTypeError) {
  EXPECT_THROW(ds::pn_is_float(Value(on(2024, 5, 17))), zembrota::compat::TypeError);
  EXPECT_THROW(ds::pn_is_float(ordered_json::array({1, 2})), zembrota::compat::TypeError);
  EXPECT_THROW(ds::pn_is_float(ordered_json::object({{"a", 1}})), zembrota::compat::TypeError);
  EXPECT_TRUE(ds::pn_is_float(ordered_json("1e3")));
  EXPECT_TRUE(ds::pn_is_float(ordered_json(4)));
  EXPECT_FALSE(ds::pn_is_float(ordered_json(nullptr)));
  EXPECT_FALSE(ds::pn_is_float(ordered_json("3,5")));
}

// ---- pn_is_date

TEST(PnIsDate, ClassifiesWordsOfAsks) {
  struct C {
    const char* text;
    bool plain;
    bool fuzzy;
  };
  // Expectations of the free-form calendar reading, English only.
  for (const C& c : {C{"2024-05-17", true, true}, C{"17/05/2024", true, true}, C{"May 17, 2024", true, true},
                     C{"may", true, true}, C{"March", true, true}, C{"sun", true, true}, C{"monday", true, true},
                     C{"17", true, true}, C{"1st", true, true}, C{"2024", true, true}, C{"10am", true, true},
                     C{"10:30", true, true}, C{"5 hours", true, true}, C{"customers", false, false},
                     C{"the", false, false}, C{"at", false, false}, C{"", false, false}, C{"0", false, false},
                     C{"99999", false, false}, C{"12345678901", false, false}, C{"31/02/2024", false, false},
                     C{"25:00", false, false}, C{"yesterday", false, false}, C{"mayo", false, false},
                     C{"3,5", true, true}, C{"1e3", false, true}, C{"5%", false, true},
                     C{"orders of May 2024", false, true}, C{"2 days", false, true}, C{"2024 2025", false, false}}) {
    EXPECT_EQ(ds::pn_is_date(c.text), c.plain) << "'" << c.text << "'";
    EXPECT_EQ(ds::pn_is_date(c.text, {.fuzzy = true}), c.fuzzy) << "'" << c.text << "' fuzzy";
  }
}

// ---- pn_extract_date_from_any_format

const hostkit::DateTime kNow = at(2024, 5, 22, 15, 4);

Value extract(const Value& v, std::vector<std::string> languages = {"en", "es"}) {
  return ds::pn_extract_date_from_any_format(v, {.languages = std::move(languages), .now = kNow});
}

TEST(PnExtractDate, FreeFormTextGivesDateTime) {
  EXPECT_EQ(extract("17 de mayo de 2024"), Value(at(2024, 5, 17)));
  EXPECT_EQ(extract("May 17, 2024"), Value(at(2024, 5, 17)));
  EXPECT_EQ(extract("2024-05-17T10:30:00"), Value(at(2024, 5, 17, 10, 30)));
  EXPECT_EQ(extract("yesterday"), Value(at(2024, 5, 21, 15, 4)));
  EXPECT_EQ(extract("hace 3 días"), Value(at(2024, 5, 19, 15, 4)));
  EXPECT_EQ(extract("3/4/2024"), Value(at(2024, 3, 4)));
  EXPECT_TRUE(extract("ayer", {}).is_datetime());
}

TEST(PnExtractDate, TextWithoutDateGivesNull) {
  EXPECT_TRUE(extract("no date in here").is_null());
  EXPECT_TRUE(extract("").is_null());
}

TEST(PnExtractDate, DatesAndDateTimesComeBackAsTheirCalendarDate) {
  Value date = extract(Value(on(2024, 5, 17)));
  ASSERT_TRUE(date.is_date());
  EXPECT_EQ(date, Value(on(2024, 5, 17)));
  Value from_datetime = extract(Value(at(2024, 5, 17, 10, 30)));
  ASSERT_TRUE(from_datetime.is_date());
  EXPECT_EQ(from_datetime, Value(on(2024, 5, 17)));
}

TEST(PnExtractDate, UnknownLanguageFallsBackToPlainConversions) {
  Value iso = extract("2024-05-17", {"xx"});
  ASSERT_TRUE(iso.is_date());
  EXPECT_EQ(iso, Value(on(2024, 5, 17)));
  EXPECT_EQ(extract("today", {"xx"}), Value(on(2024, 5, 22)));
  // The plain conversion reads month first; the fixed formats only see what it
  // cannot read.
  EXPECT_EQ(extract("3/4/2024", {"xx"}), Value(on(2024, 3, 4)));
  EXPECT_THROW(extract("17 de mayo de 2024", {"xx"}), ds::DateExtractionError);
  EXPECT_THROW(extract("", {"xx"}), ds::DateExtractionError);
}

TEST(PnExtractDate, NumbersAreReadAsTheirDigits) {
  EXPECT_EQ(extract(Value(20240517)), Value(at(2024, 5, 17)));
  EXPECT_EQ(extract(Value(2023)), Value(at(2023, 5, 22)));
}

TEST(PnExtractDate, ValuesWithoutAnyDateReadingThrow) {
  EXPECT_THROW(extract(Value()), ds::DateExtractionError);
  EXPECT_THROW(extract(Value(true)), ds::DateExtractionError);
}

// ---- pn_identify_date_period_columns

TEST(PnIdentifyDatePeriodColumns, DateColumnsThenPeriodColumns) {
  auto df = zembrota::Frame::from_columns({
      {"label", {Value("a"), Value("b"), Value("c")}},
      {"month_name", {Value("May 2024"), Value("June 2024"), Value("July 2024")}},
      {"iso", {Value("2024-05-17"), Value("2024-06-01"), Value()}},
      {"amount", {Value(1), Value(2.5), Value(3)}},
      {"year_month", {Value("2024-05"), Value("2024-06"), Value("")}},
      {"stamped", {Value("2024-05-17 10:30"), Value("2024-05-18 11:00"), Value("2024-05-19 09:15")}},
      {"native", {Value(on(2024, 5, 17)), Value(at(2024, 5, 18, 9)), Value()}},
  });
  EXPECT_EQ(ds::pn_identify_date_period_columns(df),
            (std::vector<std::string>{"iso", "year_month", "native", "month_name", "stamped"}));
}

TEST(PnIdentifyDatePeriodColumns, MixedFormatsFallBackToPeriods) {
  auto df = zembrota::Frame::from_columns({
      {"mixed", {Value("2024-05-17"), Value("05/18/2024")}},
      {"slash", {Value("05/18/2024"), Value("5/19/2024")}},
      {"month_year", {Value("05/2024"), Value("06/2024")}},
      {"words", {Value("north"), Value("south")}},
      {"flags", {Value(true), Value(false)}},
      {"empty", {Value(), Value("")}},
  });
  EXPECT_EQ(ds::pn_identify_date_period_columns(df),
            (std::vector<std::string>{"slash", "month_year", "empty", "mixed"}));
}

TEST(PnIdentifyDatePeriodColumns, NumericColumnsAreNeverTested) {
  auto df = zembrota::Frame::from_columns({{"year", {Value(2023), Value(2024)}}, {"ratio", {Value(0.5), Value(1.5)}}});
  EXPECT_TRUE(ds::pn_identify_date_period_columns(df).empty());
}

// ---- unique lists

TEST(PnUniqueList, KeepsFirstOccurrencesInOrder) {
  std::vector<std::string> texts{"b", "a", "b", "c", "a"};
  EXPECT_EQ(ds::pn_unique_list(texts), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(texts.size(), 5u);  // input untouched
  EXPECT_TRUE(ds::pn_unique_list(std::vector<int>{}).empty());
  EXPECT_EQ(ds::pn_unique_list({3, 1, 3, 2, 1}), (std::vector<int>{3, 1, 2}));
}

TEST(PnUniqueList, ValuesEqualAcrossKindsAreDuplicates) {
  std::vector<Value> values{Value(1), Value(1.0), Value(true), Value("1"), Value(), Value(), Value(0), Value(false)};
  auto unique = ds::pn_unique_list(values);
  ASSERT_EQ(unique.size(), 4u);
  EXPECT_TRUE(unique[0].is_int());  // the first one stays
  EXPECT_TRUE(unique[1].is_text());
  EXPECT_TRUE(unique[2].is_null());
  EXPECT_TRUE(unique[3].is_int());
}

TEST(PnUniqueList, JsonMappingsCompareByContentNotKeyOrder) {
  ordered_json list = ordered_json::parse(R"([{"a":1,"b":2},{"b":2,"a":1},{"a":1.0,"b":2},{"a":1},[1,2],[1.0,2],true,1])");
  ordered_json unique = ds::pn_unique_list(list);
  EXPECT_EQ(unique, ordered_json::parse(R"([{"a":1,"b":2},{"a":1},[1,2],true])"));
  std::vector<ordered_json> as_vector(list.begin(), list.end());
  EXPECT_EQ(ds::pn_unique_list(as_vector).size(), 4u);
  EXPECT_THROW(ds::pn_unique_list(ordered_json(3)), zembrota::compat::TypeError);
}

TEST(PnUniqueListOfObjects, SameObjectOrEqualRecordsAreDuplicates) {
  struct Record {
    std::string name;
    bool operator==(const Record&) const = default;
  };
  auto a = std::make_shared<Record>(Record{"a"});
  auto a_copy = std::make_shared<Record>(Record{"a"});
  auto b = std::make_shared<Record>(Record{"b"});
  auto unique = ds::pn_unique_list_of_objects(std::vector<std::shared_ptr<Record>>{a, b, a, a_copy});
  ASSERT_EQ(unique.size(), 2u);
  EXPECT_EQ(unique[0], a);
  EXPECT_EQ(unique[1], b);

  struct Opaque {};  // no equality: only the same object is a duplicate
  auto x = std::make_shared<Opaque>();
  auto y = std::make_shared<Opaque>();
  EXPECT_EQ(ds::pn_unique_list_of_objects(std::vector<std::shared_ptr<Opaque>>{x, y, x}).size(), 2u);
}

// ---- detect_language

TEST(DetectLanguage, NothingToDetectGivesEnglish) {
  for (std::optional<std::string_view> text : {std::optional<std::string_view>{}, std::optional<std::string_view>{""},
                                               std::optional<std::string_view>{"   "},
                                               std::optional<std::string_view>{"12345"},
                                               std::optional<std::string_view>{"2024-05-17 ?!"}}) {
    EXPECT_EQ(ds::detect_language(text), "en");
  }
}

TEST(DetectLanguage, ShortAsks) {
  struct C {
    const char* text;
    const char* language;
  };
  for (const C& c : {C{"¿cuántos pedidos hizo cada cliente?", "es"}, C{"show me the customers", "en"},
                     C{"¿Qué productos se venden más?", "es"}, C{"how many orders did each customer place?", "en"},
                     C{"dame los pedidos de mayo", "es"}, C{"ventas por mes", "es"}, C{"sales per month", "en"},
                     C{"total sales", "en"}, C{"total de ventas", "es"}, C{"facturas pendientes", "es"},
                     C{"pending invoices", "en"}, C{"top 10 products", "en"}, C{"top 10 productos", "es"},
                     C{"mostrar clientes", "es"}, C{"list all orders by customer", "en"},
                     C{"Muéstrame las facturas del último trimestre", "es"},
                     C{"Which suppliers delivered the most items last year?", "en"}}) {
    EXPECT_EQ(ds::detect_language(c.text), c.language) << c.text;
  }
}

// German and French share words and marks with Spanish ("es", "de", "la",
// "é"): they are read as what they are, never as Spanish.
TEST(DetectLanguage, GermanAndFrenchAreNotSpanish) {
  struct C {
    const char* text;
    const char* language;
  };
  for (const C& c : {C{"Wie viele Bestellungen gibt es?", "de"}, C{"Zeige mir alle Kunden aus Madrid", "de"},
                     C{"Welche Produkte wurden im letzten Jahr am meisten verkauft?", "de"},
                     C{"Combien de clients ont passé une commande ?", "fr"},
                     C{"Montre-moi les factures de la dernière année", "fr"},
                     C{"Quels sont les produits les plus vendus ?", "fr"}}) {
    EXPECT_EQ(ds::detect_language(c.text), c.language) << c.text;
  }
}

TEST(DetectLanguage, LongerTextsByTheirStatistics) {
  EXPECT_EQ(ds::detect_language("Necesito conocer la evolución mensual de la facturación durante el ejercicio."),
            "es");
  EXPECT_EQ(ds::detect_language("I would like to understand how revenue evolved month after month."), "en");
}

}  // namespace
