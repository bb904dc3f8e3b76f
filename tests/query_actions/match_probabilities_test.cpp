// The per-entity probability list, the WHERE test and the decision whether an
// empty native query result may stand.
#include <gtest/gtest.h>

#include "accounting/typed_statement.h"
#include "modules/nlp/answering/action_executor/match_probabilities.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "query_actions/settings_fixture.h"

namespace {

namespace ae = zembrota::action_executor;
namespace cl = zembrota::confidence_ledger;
using namespace actiontest;
using json = nlohmann::ordered_json;

// Covers how match figures become a confidence and when an empty result may stand. Hand-filled
// schemas are turned into JSON records, one per matched entity or term that counts; the ledger
// averages the records, or takes a bare probability when it gets none, into a confidence capped at
// 1. The zero-row decision sets that confidence against a threshold from the settings, and also
// looks at the command text and the typed query. The default schema here holds one subject at 100
// and one attribute at 90, so its confidence is 0.95 unless a test changes it.
sqb::SRO_sentence_schema_class customers_in(const std::string& command) {
  sqb::SRO_sentence_schema_class s;
  s.sentence_schema_subjects = one_sub_sentence({subject("Customer", "customer", 100.0, "customers")});
  s.sentence_schema_objects = one_sub_sentence({});
  s.sentence_schema_attributes = one_sub_sentence({attribute("Customer", "city", "city", 90.0, "")});
  s.sentence_executable_command = command;
  s.sentence_executable_command_type = "SQL";
  return s;
}

TEST(PerEntityProbabilities, RecordsInSchemaOrderWithTheirKinds) {
  auto first = customers_in("SELECT * FROM customer");
  // An object whose probability is 0.0 gives no record: "Order" is absent from the expected list,
  // so it does not pull the average down.
  first.sentence_schema_objects = one_sub_sentence({object("Order", "order", 0.0, "orders")});
  first.sentence_schema_unmatched_svo_terms = terms({"zorgs"});
  // A consumed term counts as unmatched only when the command has no WHERE. This command has none,
  // so Madrid gets a zero record; the second command has a lower-case where, so Paris gets no
  // record.
  first.sentence_schema_modifier_consumed_svo_terms = terms({"Madrid"});
  auto second = customers_in("select * from customer where city = 'Paris'");
  second.sentence_schema_modifier_consumed_svo_terms = terms({"Paris"});
  sqb::schema_subject_entity_type_class integer_probability;
  integer_probability.schema_entity_type_name = "Item";
  integer_probability.schema_entity_type_label = "item";
  integer_probability.match_probability = sqb::MatchProbability::integer(85);
  second.sentence_schema_subjects = one_sub_sentence({integer_probability});

  // Within a schema the order is subject, attribute, unmatched term, consumed term. The first
  // schema gives four records and the second two, its subject having an empty svo_name because
  // none was set.
  const auto records = ae::_extract_per_entity_probabilities({first, second});
  const json expected = json::parse(R"([
    {"svo_name":"customers","schema_name":"Customer","schema_label":"customer","match_probability":100.0},
    {"svo_name":"city","schema_name":"Customer.city","schema_label":"city","match_probability":90.0},
    {"svo_name":"zorgs","schema_name":null,"schema_label":null,"match_probability":0},
    {"svo_name":"Madrid","schema_name":null,"schema_label":null,"match_probability":0},
    {"svo_name":"","schema_name":"Item","schema_label":"item","match_probability":85},
    {"svo_name":"city","schema_name":"Customer.city","schema_label":"city","match_probability":90.0}
  ])");
  EXPECT_EQ(json(records), expected);
  // JSON equality holds 85 and 85.0 to be the same, so the comparison above cannot tell an integer
  // from a float. These two checks make sure that each probability keeps its own number kind.
  EXPECT_TRUE(records[4]["match_probability"].is_number_integer());
  EXPECT_TRUE(records[0]["match_probability"].is_number_float());
}

TEST(PerEntityProbabilities, EmptyAndBrokenSchemas) {
  EXPECT_TRUE(ae::_extract_per_entity_probabilities({}).empty());
  auto broken = customers_in("SELECT 1");
  // A missing attribute list is refused with an exception, whereas missing term lists, tried
  // below, count as empty and leave just the subject and attribute records.
  broken.sentence_schema_attributes = std::nullopt;
  EXPECT_THROW(ae::_extract_per_entity_probabilities({broken}), std::invalid_argument);
  auto no_terms = customers_in("SELECT 1");
  no_terms.sentence_schema_unmatched_svo_terms = std::nullopt;
  no_terms.sentence_schema_modifier_consumed_svo_terms = std::nullopt;
  EXPECT_EQ(ae::_extract_per_entity_probabilities({no_terms}).size(), 2u);
}

TEST(WhereClause, AnyOccurrenceOfTheFiveLetters) {
  // The test is a search for the letters in either case, blind to word bounds and quotes, so
  // "somewhere" and a quoted 'elsewhere' count too. An absent command is treated like an empty
  // one.
  struct Case {
    std::optional<std::string> command;
    bool has_where;
  } cases[] = {{"SELECT a FROM t WHERE a = 1", true},
               {"select a from t where a = 1", true},
               {"SELECT a FROM somewhere", true},
               {"SELECT 'elsewhere' FROM t", true},
               {"SELECT a FROM t", false},
               {"", false},
               {std::nullopt, false}};
  for (const auto& c : cases) {
    sqb::SRO_sentence_schema_class s;
    s.sentence_executable_command = c.command;
    EXPECT_EQ(ae::composed_command_has_where_clause(s), c.has_where) << c.command.value_or("<none>");
  }
}

// A word the interpretation left unused counts as a term that matched
// nothing, once, unless a record's term already holds it.
TEST(PerEntityProbabilities, UnusedWordsAddZeroRecordsOnce) {
  auto schema = customers_in("SELECT * FROM customer");
  schema.sentence_schema_unmatched_svo_terms = terms({"big zorgs"});
  auto records = ae::_extract_per_entity_probabilities({schema});
  ASSERT_EQ(records.size(), 3u);
  // Just Atlantis is added. "zorgs" is already part of the term "big zorgs", and "Customers"
  // equals the subject's term "customers" once case is ignored.
  ae::add_unused_word_records(records, {"Atlantis", "zorgs", "Customers"});
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records.back(), json::parse(R"({"svo_name": "Atlantis", "schema_name": null, "schema_label": null,
                                            "match_probability": 0})"));
  // The four records hold 100, 90, 0 and 0; their mean is 47.5, which gives 0.475. The zero passed
  // as the first argument plays no part when records are present.
  EXPECT_DOUBLE_EQ(cl::compute_native_svo_sro_confidence(0, &records), 0.475);
}

TEST(ConfidenceLedger, NativeConfidence) {
  // Each record is capped at 100 before averaging: 140 counts as 100, and with 60 the mean is 80,
  // hence 0.8. Without the cap the mean would be 100. The 10 passed beside the records is ignored.
  const cl::PerEntityProbabilities capped = {json{{"match_probability", 140}}, json{{"match_probability", 60.0}}};
  EXPECT_DOUBLE_EQ(cl::compute_native_svo_sro_confidence(10, &capped), 0.8);
  // A record without a probability counts as 0 but still takes its place in the average: (0 + 50)
  // / 2 gives 0.25.
  const cl::PerEntityProbabilities missing = {json{{"svo_name", "x"}}, json{{"match_probability", 50}}};
  EXPECT_DOUBLE_EQ(cl::compute_native_svo_sro_confidence(0, &missing), 0.25);
  // An empty record list falls back on the bare probability, as a call without a list does. There,
  // zero or less means that nothing is held against the match and gives 1.0, while 250 is capped
  // to 1.0.
  const cl::PerEntityProbabilities empty;
  EXPECT_DOUBLE_EQ(cl::compute_native_svo_sro_confidence(0, &empty), 1.0);
  EXPECT_DOUBLE_EQ(cl::compute_native_svo_sro_confidence(-3), 1.0);
  EXPECT_DOUBLE_EQ(cl::compute_native_svo_sro_confidence(80), 0.8);
  EXPECT_DOUBLE_EQ(cl::compute_native_svo_sro_confidence(250), 1.0);
  const cl::PerEntityProbabilities text = {json{{"match_probability", "high"}}};
  EXPECT_THROW(cl::compute_native_svo_sro_confidence(0, &text), std::invalid_argument);
}

TEST(ConfidenceLedger, RetriesFollowTheRequestContext) {
  EXPECT_EQ(cl::get_current_answer_retries(), 0);
  // The token returned by set is what reset needs to bring back the earlier value. Without the
  // reset the count of 2 would stay in this context.
  auto token = cl::nlp_answer_retries().set(2);
  EXPECT_EQ(cl::get_current_answer_retries(), 2);
  cl::nlp_answer_retries().reset(token);
  EXPECT_EQ(cl::get_current_answer_retries(), 0);
}

class ZeroRowTrust : public WithSettings {};

TEST_F(ZeroRowTrust, ThresholdSetting) {
  // An absent setting gives 0.85, and so does one that is not a number. A blank one hands over to
  // answer_confidence_high_threshold. A number above 1 is kept as it is, which lets 1.5 stand for
  // a threshold no confidence can reach.
  struct Case {
    std::string setting;
    double threshold;
  } cases[] = {{"", 0.85},
               {"[nlp]\nzero_row_delegation_max_confidence = 0.6\n", 0.6},
               {"[nlp]\nzero_row_delegation_max_confidence =   \nanswer_confidence_high_threshold = 0.7\n", 0.7},
               {"[nlp]\nzero_row_delegation_max_confidence = lots\n", 0.85},
               {"[nlp]\nzero_row_delegation_max_confidence = 1.5\n", 1.5}};
  for (const auto& c : cases) {
    write_settings(c.setting);
    EXPECT_DOUBLE_EQ(cl::get_zero_row_delegation_max_confidence(), c.threshold) << c.setting;
  }
}

TEST_F(ZeroRowTrust, DecisionTable) {
  // These schemas keep the 100 and 90 records, so with a WHERE in the command their confidence is
  // 0.95, above the default 0.85. What decides is then whether the words of each consumed term
  // occur in the command.
  const auto filtered = [](const std::string& command, std::initializer_list<const char*> consumed) {
    auto s = customers_in(command);
    s.sentence_schema_modifier_consumed_svo_terms = terms(consumed);
    return s;
  };
  // The mean of 70 and 90 is 80, so this schema has a confidence of 0.8: refused at 0.85, trusted
  // once the threshold drops to 0.6.
  auto low = customers_in("SELECT * FROM customer");
  low.sentence_schema_subjects = one_sub_sentence({subject("Customer", "customer", 70.0, "customers")});
  // The mean of 100, 90 and 0 is about 63, which passes a threshold of 0. The row using this
  // schema therefore shows that a zero record refuses trust by itself, whatever the threshold.
  auto unmatched = customers_in("SELECT * FROM customer");
  unmatched.sentence_schema_unmatched_svo_terms = terms({"zorgs"});
  // The mean of 80 and 90 is exactly 85. Confidence equal to the threshold is enough for trust.
  auto at_threshold = customers_in("SELECT * FROM customer");
  at_threshold.sentence_schema_subjects = one_sub_sentence({subject("Customer", "customer", 80.0, "customers")});
  // The probability column matters just in the rows without schemas: 0 gives a confidence of 1.0
  // and 80 gives 0.8. Consumed terms are looked up word by word in any order and case, so "York
  // New" is found in '%new york%'; a blank term has no words to miss.
  struct Case {
    const char* what;
    std::string settings;
    std::vector<sqb::SRO_sentence_schema_class> schemas;
    double probability;
    bool trusted;
  } cases[] = {
      {"no schemas, probability 0", "", {}, 0, true},
      {"no schemas, probability 80 below 0.85", "", {}, 80, false},
      {"confidence below the threshold", "", {low}, 0, false},
      {"confidence at the threshold", "[nlp]\nzero_row_delegation_max_confidence = 0.85\n", {at_threshold}, 0, true},
      {"a 0 record (unmatched term)", "[nlp]\nzero_row_delegation_max_confidence = 0\n", {unmatched}, 0, false},
      {"consumed words in the command", "",
       {filtered("SELECT * FROM customer WHERE city LIKE '%new york%'", {"York New"})}, 0, true},
      {"a consumed word missing (joins only)", "",
       {filtered("SELECT * FROM customer JOIN city ON city.id = customer.city_id WHERE 1=1", {"Madrid"})}, 0, false},
      {"a consumed term inside a longer word", "", {filtered("SELECT * FROM t WHERE name = 'Madrileño'", {"madril"})}, 0,
       true},
      {"a blank consumed term", "", {filtered("SELECT * FROM t WHERE a = 1", {"   "})}, 0, true},
      {"consumed term and no WHERE: a 0 record", "", {filtered("SELECT * FROM customer", {"Madrid"})}, 0, false},
      {"threshold 1.5: everything delegates", "[nlp]\nzero_row_delegation_max_confidence = 1.5\n", {}, 0, false},
      {"blank threshold: the high threshold governs",
       "[nlp]\nzero_row_delegation_max_confidence =\nanswer_confidence_high_threshold = 0.6\n", {low}, 0, true},
      {"threshold not a number: 0.85", "[nlp]\nzero_row_delegation_max_confidence = many\n", {low}, 0, false},
  };
  for (const auto& c : cases) {
    write_settings(c.settings);
    EXPECT_EQ(ae::native_zero_row_result_is_trustworthy(c.schemas, c.probability), c.trusted) << c.what;
  }
}

TEST_F(ZeroRowTrust, ANumericConsumedTermIsWrittenOutAsText) {
  auto s = customers_in("SELECT * FROM orders WHERE quantity > 12");
  // The integer 12 is looked up as the text "12". Both commands have the same match records, so
  // the refusal of the second comes from the 12 that its text no longer holds.
  s.sentence_schema_modifier_consumed_svo_terms = one_sub_sentence({sqb::Element(zembrota::compat::PyValue::integer(12))});
  EXPECT_TRUE(ae::native_zero_row_result_is_trustworthy({s}, 0));
  s.sentence_executable_command = "SELECT * FROM orders WHERE quantity > 13";
  EXPECT_FALSE(ae::native_zero_row_result_is_trustworthy({s}, 0));
}

// A statement that only bounds numbers of its records ("halls seating
// between 300 and 400"), or that only requires or rules out related rows
// ("halls with no show"), is trusted empty whatever the confidence of its
// match: no stored value can have been missed by its spelling. A text
// compared (beside related rows too), a count compared, an "or", or an
// equality with a number keep the confidence rule.
TEST_F(ZeroRowTrust, AStatementThatNamesNoStoredValueIsTrustedEmpty) {
  write_settings("");
  // An equality between two columns, as in a join, does not count as naming a value, while an
  // equality with a number does. The last row has no condition at all and stays under the
  // confidence rule.
  struct Case {
    const char* sql;
    bool trusted;
  } cases[] = {
      {R"q(SELECT "hall"."name" FROM "hall" WHERE "hall"."seats" >= 5000 AND "hall"."seats" <= 10000)q", true},
      {R"q(SELECT "hall"."name" FROM "hall" WHERE "hall"."seats" > 5000)q", true},
      {R"q(SELECT "hall"."name" FROM "hall", "town" WHERE "town"."town_id" = "hall"."town_id" AND "hall"."seats" >= 100)q",
       true},
      {R"q(SELECT "hall"."name" FROM "hall" WHERE "hall"."city" = 'Atlantis')q", false},
      {R"q(SELECT "hall"."name" FROM "hall" WHERE "hall"."seats" = 100)q", false},
      {R"q(SELECT "hall"."name" FROM "hall" WHERE "hall"."seats" > 100 AND "hall"."city" = 'Lyon')q", false},
      {R"q(SELECT "hall"."town_id" FROM "hall" GROUP BY "hall"."town_id" HAVING COUNT(*) > 300)q", false},
      {R"q(SELECT "hall"."name" FROM "hall" WHERE NOT EXISTS (SELECT 1 FROM "show" WHERE "show"."hall_id" = "hall"."hall_id"))q",
       true},
      {R"q(SELECT "hall"."name" FROM "hall" WHERE EXISTS (SELECT 1 FROM "show" WHERE "show"."hall_id" = "hall"."hall_id"))q",
       true},
      {R"q(SELECT "hall"."name" FROM "hall" WHERE NOT EXISTS (SELECT 1 FROM "show" WHERE "show"."hall_id" = "hall"."hall_id" AND "show"."title" = 'Hamlet'))q",
       false},
      {R"q(SELECT "hall"."name" FROM "hall" WHERE "hall"."city" = 'Lyon' AND NOT EXISTS (SELECT 1 FROM "show" WHERE "show"."hall_id" = "hall"."hall_id"))q",
       false},
      {R"q(SELECT "hall"."name" FROM "hall" WHERE "hall"."seats" = 100 OR NOT EXISTS (SELECT 1 FROM "show" WHERE "show"."hall_id" = "hall"."hall_id"))q",
       false},
      {R"q(SELECT "hall"."name" FROM "hall", "show" WHERE "show"."hall_id" = "hall"."hall_id" GROUP BY "hall"."name" HAVING COUNT(*) >= 2)q",
       false},
      {R"q(SELECT "hall"."name" FROM "hall")q", false},
  };
  for (const auto& c : cases) {
    auto s = customers_in(c.sql);
    // With the subject at 40 and the attribute at 90 the confidence is 0.65, below the default
    // 0.85. A trusted row can thus owe its trust to the form of its statement alone.
    s.sentence_schema_subjects = one_sub_sentence({subject("Customer", "customer", 40.0, "customers")});
    // The typed query is built from the same SQL as the command text, so the two describe one
    // statement; the form of the statement is judged with both in place.
    s.sentence_typed_query = accountingtest::typed_statement(c.sql);
    EXPECT_EQ(ae::native_zero_row_result_is_trustworthy({s}, 40), c.trusted) << c.sql;
  }
}

}  // namespace
