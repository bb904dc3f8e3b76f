// Summary functions of select items (groups, aggregate words, numeric
// columns, the allow-list of function names) and row-limit detection.
#include <gtest/gtest.h>

#include "hostkit/i18n.h"
#include "hostkit/log.h"

#include "compose_fixtures.h"
#include "modules/nlp/native_road/sro_query_builder/composition/row_limit.h"
#include "modules/nlp/native_road/sro_query_builder/composition/summary_functions.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/unused_words.h"
#include "modules/nlp/platform/compat.h"

namespace composetest {
namespace {

class SummaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    use_small_schema(state);
    state.synonyms_df = vocabulary();
  }
  SummaryDecision decide(const Element& element, const std::vector<Element>& groups, const std::string& type = "SQL",
                         bool force = false) {
    const ElementList group_list(groups);
    std::optional<std::string> owner;
    std::string name, var;
    if (const auto* a = element.attribute()) {
      owner = a->schema_attribute_subject_name;
      name = a->schema_attribute_name;
      var = a->schema_attribute_var_name;
    } else if (const auto* e = element.entity_type()) {
      name = e->schema_entity_type_name;
      var = e->schema_entity_type_var_name;
    }
    return apply_group_by_logic_to_any_element(state, force, owner, element, *state.schema_entity_attributes, name,
                                               var, group_list, type);
  }
  ConversionState state;
};

struct Expected {
  zembrota::sro_query_builder::query::Aggregate aggregate;
  bool include;
  std::string label_suffix;
};

void expect(const SummaryDecision& d, const Expected& e) {
  EXPECT_EQ(d.aggregate, e.aggregate);
  EXPECT_EQ(d.include_element_in_any_clause, e.include);
  EXPECT_EQ(d.aggregate_function_label_suffix, e.label_suffix);
}

zembrota::sro_query_builder::query::Aggregate plain(const char* function) { return {.function = function}; }
zembrota::sro_query_builder::query::Aggregate rounded(const char* function) {
  return {.function = function, .rounded = true};
}

TEST_F(SummaryTest, OutcomesByGroupsWordsAndColumnType) {
  const Element by_vendor = entry({subject("Vendor", "V")});
  const Element empty_group = entry({});
  // Not grouped, nothing forced: untouched.
  expect(decide(attribute("Item", "price", "P"), {}), {{}, true, ""});
  // The element is in the last group.
  expect(decide(subject("Vendor", "V"), {by_vendor}), {{}, true, ""});
  // Outside the group: its own word; else an entity type's records are
  // counted per group, and left out beside a summary the sentence asks of
  // something else.
  expect(decide(attribute("Item", "item_name", "N", "", {{"minimum"}}), {by_vendor}), {plain("MIN"), true, "(min)"});
  expect(decide(subject("Item", "X"), {by_vendor}), {plain("COUNT"), true, "(count)"});
  EXPECT_FALSE(decide(subject("Item", "X"), {by_vendor}, "SQL", true).include_element_in_any_clause);
  // A group without names summarises nothing.
  expect(decide(subject("Item", "X"), {empty_group}), {{}, true, ""});
  // Numeric columns are summed, or averaged when their words name nothing.
  expect(decide(attribute("Item", "price", "P"), {by_vendor}),
         {rounded("SUM"), true, "(sum)"});
  expect(decide(attribute("Item", "price", "P"), {by_vendor}, "RQL"), {plain("SUM"), true, "(sum)"});
  expect(decide(attribute("Item", "price", "P", "", {{"cheap"}}), {by_vendor}),
         {rounded("AVG"), true, "(avg)"});
  expect(decide(attribute("Item", "price", "P", "", {{"cheap"}, {"maximum"}}), {by_vendor}),
         {rounded("MAX"), true, "(max)"});
  // BIGINT is not one of the numeric types.
  expect(decide(attribute("Item", "weight", "W"), {by_vendor}), {plain("MAX"), true, "(max)"});
}

// A word of the attribute's own label ("Total" of a column labelled "Total
// Price") names the column; the same word beside another column asks for
// its summary.
TEST_F(SummaryTest, TheWordsOfAnAttributesOwnLabelAskNoSummary) {
  struct Case {
    const char* label;
    const char* term;  // what the sentence wrote for the attribute
    Groups modifiers;
    const char* function;  // "" for none
  };
  const std::vector<Case> cases = {
      {"Total Price", "Total Price", {{"Total"}}, ""},
      {"Total Price", "Total Price", {{"Total", "Price"}}, ""},
      {"total_price", "total price", {{"total"}}, ""},
      {"Price", "total price", {{"total"}}, "SUM"},
      {"Total Price", "Total Price", {{"average"}}, "AVG"},
      {"Total Price", "Total Price", {{"Total", "average"}}, "AVG"},
      // the whole term is the summary word ("the total" of a column Total)
      {"Total", "total", {{"total"}}, "SUM"},
      // the word beside the term ("by total item price")
      {"Total Price", "item price", {{"total"}}, "SUM"},
  };
  for (const Case& c : cases) {
    Element price = attribute("Item", "price", "P", c.label, c.modifiers);
    price.attribute()->svo_name = c.term;
    const ModifierListPtr& lists = *element_modifier_lists(price);
    std::string found;
    for (const ModifierItem& list : *lists)
      if (const auto f = element_summary_function(state, price, list, "SQL"); !f.empty() && found.empty())
        found = f.function_name;
    EXPECT_EQ(found, c.function) << c.label;
  }
  // Grouped by something else, the column is summed as one without words,
  // not averaged as one whose words name no function.
  const Element by_vendor = entry({subject("Vendor", "V")});
  Element total_price = attribute("Item", "price", "P", "Total Price", {{"Total"}, {"Total", "Price"}});
  total_price.attribute()->svo_name = "Total Price";
  expect(decide(total_price, {by_vendor}), {rounded("SUM"), true, "(sum)"});
}

TEST_F(SummaryTest, ForcedSummaryKeepsOnlyElementsWithTheirOwnWord) {
  expect(decide(attribute("Item", "price", "P", "", {{"total"}}), {}, "SQL", true), {plain("SUM"), true, "(sum)"});
  expect(decide(subject("Item", "X"), {}, "SQL", true), {plain("MAX"), false, "(max)"});
  expect(decide(subject("Item", "X", "", {{"red"}}), {}, "SQL", true), {plain("MAX"), false, "(max)"});
}

// How a rounded summary is written (SQL Server casts inside the aggregate) is
// the rendering's: the decision is the same on every dialect.
TEST_F(SummaryTest, ARoundedSummaryIsOneOnEveryDialect) {
  state.sql_dialect = SqlDialect::Mssql;
  expect(decide(attribute("Item", "price", "P"), {entry({subject("Vendor", "V")})}), {rounded("SUM"), true, "(sum)"});
}

TEST_F(SummaryTest, FunctionNamesComeOnlyFromTheTargetsAllowList) {
  EXPECT_EQ(allowed_summary_function(SqlDialect::Sqlite, "avg"), "AVG");
  EXPECT_EQ(allowed_summary_function(SqlDialect::Postgres, "stddev"), "STDDEV");
  EXPECT_EQ(allowed_summary_function(SqlDialect::Sqlite, "stddev"), std::nullopt);
  EXPECT_EQ(allowed_summary_function(SqlDialect::Mssql, "stdev"), "STDEV");
  EXPECT_EQ(allowed_summary_function(std::nullopt, "median"), std::nullopt);
  EXPECT_EQ(allowed_summary_function(SqlDialect::Sqlite, "sum(1));DROP TABLE product;--"), std::nullopt);

  // A vocabulary term no target offers counts as no aggregate word at all.
  const ModifierItem evil(new_modifier_group({"evil"}));
  EXPECT_TRUE(identify_summary_function(state, evil, "SQL").empty());
  const ModifierItem median(new_modifier_group({"median"}));
  EXPECT_TRUE(identify_summary_function(state, median, "RQL").empty());
  const ModifierItem average(new_modifier_group({"cheap", "Average"}));
  const SummaryFunction f = identify_summary_function(state, average, "SQL");
  EXPECT_EQ(f.function_name, "AVG");
  EXPECT_EQ(f.term, "avg");
  expect(decide(attribute("Item", "item_name", "N", "", {{"evil"}}), {}, "SQL", true),
         {plain("MAX"), false, "(max)"});
}

// Composing asks the same word lists again: each time the answer is the one
// for the target, the command type and the vocabulary in effect then, and a
// term the target does not offer is reported each time it is asked.
TEST_F(SummaryTest, AListAskedAgainAnswersForTheTargetAndVocabularyInEffect) {
  const SynonymsTable spread = std::make_shared<const Frame>(Frame::from_rows(
      {"term", "synonym", "keyword_type", "interpretation"},
      std::vector<std::vector<Value>>{{"stddev", "spread", "attribute_aggregate_modifier", ""}}));
  struct Case {
    SqlDialect dialect;
    const char* command_type;
    SynonymsTable synonyms;
    const char* function_name;
  };
  const std::vector<Case> cases = {
      {SqlDialect::Postgres, "SQL", spread, "STDDEV"}, {SqlDialect::Sqlite, "SQL", spread, ""},
      {SqlDialect::Postgres, "RQL", spread, ""},       {SqlDialect::Postgres, "SQL", vocabulary(), ""},
      {SqlDialect::Mysql, "SQL", spread, "STDDEV"},    {SqlDialect::Mssql, "SQL", spread, ""},
  };
  std::size_t not_offered = 0;
  hostkit::set_log_threshold_source([] { return 1; });
  hostkit::set_log_sink([&](int, const std::string& line, std::string_view) {
    if (line.find("Summary function not offered by the target") != std::string::npos) ++not_offered;
  });
  const ModifierItem words(new_modifier_group({"spread"}));
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(round) + " " + c.command_type + " " + std::to_string(static_cast<int>(c.dialect)));
      state.sql_dialect = c.dialect;
      state.synonyms_df = c.synonyms;
      EXPECT_EQ(identify_summary_function(state, words, c.command_type).function_name, c.function_name);
    }
  hostkit::set_log_sink({});
  hostkit::set_log_threshold_source({});
  // SQLite, the non-SQL command and SQL Server, in both rounds.
  EXPECT_EQ(not_offered, 6u);
}

// The parser hands a modifier phrase over word by word: "number of" arrives
// as the texts "number" and "of", neither an aggregate word alone.
TEST_F(SummaryTest, AnAggregatePhraseSplitIntoWordsStillNamesItsFunction) {
  struct Case {
    std::vector<std::string> words;
    std::string function_name, term;
  };
  const std::vector<Case> cases = {
      {{"number", "of"}, "COUNT", "count"},
      {{"Number", "Of"}, "COUNT", "count"},
      // Two aggregate words of their own: the whole list names no single
      // function, so the first word decides.
      {{"total", "average"}, "SUM", "sum"},
      {{"cheap", "minimum"}, "MIN", "min"},
      {{"cheap", "red"}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const SummaryFunction f = identify_summary_function(state, ModifierItem(new_modifier_group(c.words)), "SQL");
    EXPECT_EQ(f.function_name, c.function_name);
    EXPECT_EQ(f.term, c.term);
  }
  // "how many orders": the entity type itself is counted, not left out.
  expect(decide(subject("Item", "X", "", {{"number", "of"}}), {}, "SQL", true), {plain("COUNT"), true, "(count)"});
}

// A label's function word is in the sentence's language, that of its schema
// labels, whatever language the page is drawn in: no "Order(recuento)" for an
// English sentence on a Spanish page, no "Cliente(count)" for a Spanish one
// on an English page.
TEST_F(SummaryTest, TheLabelsFunctionWordIsInTheSentencesLanguage) {
  struct Case {
    const char* sentence_locale;
    const char* page_locale;
    const char* label;
  };
  for (const Case& c : {Case{"en", "es", "(count)"}, Case{"es", "en", "(recuento)"}, Case{"es", "es", "(recuento)"}}) {
    SCOPED_TRACE(std::string(c.sentence_locale) + " sentence on a " + c.page_locale + " page");
    hostkit::ScopedRequestLocale page(c.page_locale);
    state.locale = c.sentence_locale;
    expect(decide(subject("Item", "X", "", {{"number", "of"}}), {}, "SQL", true), {plain("COUNT"), true, c.label});
  }
  state.locale = "en";
}

// A word that says how many, of either language and in any letter case.
TEST(CountingWords, OfEitherLanguage) {
  for (const char* word : {"number", "Num", "NBR", "count", "número", "numero", "cantidad"})
    EXPECT_TRUE(zembrota::sro_query_builder::is_counting_word(word)) << word;
  for (const char* word : {"numbers", "amount", "quantity", "total", "no", ""})
    EXPECT_FALSE(zembrota::sro_query_builder::is_counting_word(word)) << word;
}

TEST(PopulatedGroups, OnlyAGroupWithAnElementCounts) {
  EXPECT_FALSE(has_populated_group({}));
  EXPECT_FALSE(has_populated_group({entry({}), entry({})}));
  EXPECT_TRUE(has_populated_group({entry({}), entry({subject("A", "A")})}));
}

// ---------------------------------------------------------------- row limits

// An entity type's modifier groups and the row limit read from them.
struct RowLimitCase {
  Groups modifiers;
  std::optional<std::int64_t> expected;
};

void expect_row_limits(const std::vector<RowLimitCase>& cases) {
  ConversionState state;
  state.synonyms_df = vocabulary();
  for (const RowLimitCase& c : cases)
    EXPECT_EQ(detect_row_limit_from_schema_element_modifiers(state, new_modifier_list(c.modifiers), "en"), c.expected)
        << ::testing::PrintToString(c.modifiers);
}

TEST(RowLimit, AnyLimitWordLimitsAndTheLastGroupGivesTheNumber) {
  expect_row_limits({
      {{}, std::nullopt},
      {{{"cheap", "5"}}, std::nullopt},  // a number without a limit word
      {{{"top", "5"}}, 5},
      {{{"best"}}, 1},
      {{{"TOP", "5"}}, 5},
      {{{"top", "5", "10"}}, 10},  // the last number of the group
      {{{"5", "top"}}, 5},         // a number before the limit word counts too
      {{{"top", "5", "red"}}, 5},  // "top 5 red products"
      // The last group decides, each group starting again at 1.
      {{{"top", "5"}, {"red"}}, 1},
      {{{"red"}, {"top", "3"}}, 3},
      // Limit words alone after a counted group say which end the counted
      // rows come from and keep their number: "the 5 best products", "the 10
      // customers with the highest credit limit" read as [10], [highest].
      {{{"5"}, {"best"}}, 5},
      {{{"10"}, {"highest"}}, 10},
      {{{"top", "10"}, {"top"}}, 10},
      {{{"top", "10"}, {"red"}, {"best"}}, 1},  // other words between: the last group again
      {{{"highest"}, {"top", "5"}}, 5},  // "top 5 customers with the highest credit limit"
      {{{"highest"}, {"10"}}, 10},       // "the 10 customers with the highest credit limit"
      {{{"highest"}, {"5", "red"}}, 5},  // "the 5 red products with the highest unit price"
      {{{"top", "3"}, {"10"}}, 10},
      {{{"top", "5"}, {}}, 1},  // an empty group counts as a group
      {{{"top", "0"}}, 0},
      {{{"top", "\u0665"}}, 5},  // an Arabic-Indic five is a decimal digit
  });
}

// A limit term of two words ("most recent", "least sold"; Spanish "más
// recientes", "menos vendidas") limits only with both words, whether the
// parser left the number in its group or in one of its own.
TEST(RowLimit, ALimitTermOfTwoWordsLimitsWithBothOfThem) {
  expect_row_limits({
      {{{"most", "recent", "10"}}, 10},
      {{{"least", "sold"}, {"10"}}, 10},   // "the least sold 10 cities": the number a group of its own
      {{{"10"}, {"most", "recent"}}, 10},  // the term alone after the counted group keeps its number
      {{{"10"}, {"least", "sold"}, {"red"}}, 1},
      {{{"most", "5"}}, std::nullopt},      // a word of the term alone is no limit word
      {{{"recent", "10"}}, std::nullopt},
      {{{"sold", "least", "10"}}, std::nullopt},  // the words in another order
  });
}

// A number of the ask is read only when the command writes it: the
// precision and scale the composer gives a rounded summary are not the
// ask's "10" or "2".
TEST(RowLimit, TheNumbersOfARoundedSummaryAreNoNumberOfTheAsk) {
  const std::string rounded = "SELECT ROUND(CAST(SUM(\"t\".\"amount\") AS DECIMAL(38, 10)), 2) FROM \"t\"";
  const std::string mssql = "SELECT ROUND(SUM(CAST(\"t\".\"amount\" AS DECIMAL(38, 10))), 2) FROM \"t\"";
  struct Case {
    std::string command, number;
    bool written;
  };
  const std::vector<Case> cases = {
      {rounded, "10", false},
      {rounded, "2", false},
      {rounded, "38", false},
      {mssql, "10", false},
      {mssql, "2", false},
      {zembrota::compat::py_lower(rounded), "10", false},  // the lower-cased command the words are judged on
      {rounded + " LIMIT 10", "10", true},
      {rounded + " WHERE \"t\".\"amount\" > 2", "2", true},
      {"SELECT * FROM \"t\" LIMIT 100", "10", false},  // part of a longer number
      {"SELECT * FROM \"t\" LIMIT 10", "10", true},
  };
  for (const Case& c : cases) EXPECT_EQ(command_writes_number(c.command, c.number), c.written) << c.command << " / " << c.number;
}

TEST(RowLimit, ANumeralWithoutAWholeNumberReadingFailsTheConversion) {
  ConversionState state;
  state.synonyms_df = vocabulary();
  for (const Groups& modifiers : std::vector<Groups>{{{"top", "\u00bd"}},              // one half
                                                     {{"top", "\u00b2"}},              // a superscript two
                                                     {{"top", "99999999999999999999"}}}) {  // beyond a row count
    EXPECT_THROW(detect_row_limit_from_schema_element_modifiers(state, new_modifier_list(modifiers), "en"),
                 zembrota::compat::ValueError)
        << ::testing::PrintToString(modifiers);
  }
}

TEST(RowLimit, FormOfTheLimitPerTarget) {
  struct Case {
    std::string type;
    SqlDialect dialect;
    std::string after_select, at_end;
  };
  const std::vector<Case> cases = {
      {"SQL", SqlDialect::Sqlite, "", " LIMIT 5"},
      {"SQL", SqlDialect::Postgres, "", " LIMIT 5"},
      {"ORM SQL", SqlDialect::Mysql, "", " LIMIT 5"},
      {"SQL", SqlDialect::Mssql, "TOP 5 ", ""},
      {"SQL", SqlDialect::Ansi, "", " FETCH FIRST 5 ROWS ONLY"},
      {"RQL", SqlDialect::Mssql, "", " LIMIT 5"},
  };
  for (const Case& c : cases) {
    const RowLimitParts parts = row_limit_parts(c.type, c.dialect, 5);
    EXPECT_EQ(parts.after_select, c.after_select);
    EXPECT_EQ(parts.at_end, c.at_end);
  }
  EXPECT_EQ(row_limit_parts("SQL", SqlDialect::Mssql, std::nullopt).after_select, "");
}

}  // namespace
}  // namespace composetest
