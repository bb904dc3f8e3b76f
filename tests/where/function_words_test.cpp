// Function words never become values: the word test itself, the trimming of a
// candidate's outer function words, and the conditions written for modifier
// lists that hold function words (the words the parser leaves with a verb,
// "how many orders were placed in 2024", once became LIKE values).
#include <gtest/gtest.h>

#include "modules/nlp/native_road/sro_query_builder/sro_metadata.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "where_fixtures.h"

using namespace wheretest;

namespace {

// One word asked of one locale, with the answer expected for it.
struct WordCase {
  const char* locale;
  const char* word;
  bool function_word;
};

// Case and outer spaces do not matter ("In", " how "), and "es_ES" is read as Spanish. English and
// Spanish keep to their own words, so "de" is none in English, while a locale with neither
// language, such as "fr", is asked of both. Numbers and the empty text are no function words.
TEST(FunctionWords, ClosedClassWordsOfEachLanguage) {
  const WordCase cases[] = {
      {"en", "the", true},      {"en", "In", true},         {"en", " how ", true},   {"en", "many", true},
      {"en", "their", true},    {"en", "Madrid", false},    {"en", "red", false},    {"en", "Cancelled", false},
      {"en", "2024", false},    {"en", "", false},          {"es", "de", true},      {"es", "los", true},
      {"es", "cuántos", true},  {"es", "Madrid", false},    {"es", "rojo", false},   {"es_ES", "del", true},
      {"en", "de", false},      {"es", "the", false},       {"fr", "the", true},     {"fr", "de", true},
      {"fr", "Paris", false},
  };
  for (const WordCase& c : cases)
    EXPECT_EQ(is_function_word(c.locale, c.word), c.function_word) << c.locale << " '" << c.word << "'";
}

// A class says what a word does; it makes no word a function word on its
// own ("estuvieron" is a copula the value search may still look up).
// A word of a locale, its class, and whether it is of that class.
struct ClassCase {
  const char* locale;
  WordClass word_class;
  const char* word;
  bool of_class;
};

// Taking the array by reference lets the compiler deduce N, so a table can grow without a count to
// keep in step.
template <std::size_t N>
void expect_classes(const ClassCase (&cases)[N]) {
  for (const ClassCase& c : cases)
    EXPECT_EQ(is_word_of_class(c.locale, c.word_class, c.word), c.of_class) << c.locale << " '" << c.word << "'";
}

// The rows set near neighbours apart: "whose" belongs to Whose and not to Relative, and "the" is
// neither a Coordinator nor a RecordPointer, while Spanish "las" does point at records. "fr" finds
// the Spanish "y", as an unknown locale is asked of both languages.
TEST(FunctionWords, ClassesOfEachLanguage) {
  const ClassCase cases[] = {
      {"en", WordClass::Copula, "were", true},        {"en", WordClass::Copula, "está", false},
      {"es", WordClass::Copula, "están", true},       {"es", WordClass::Copula, "is", false},
      {"en", WordClass::Relative, "who", true},       {"es", WordClass::Relative, "que", true},
      {"en", WordClass::Relative, "whose", false},    {"en", WordClass::Whose, "whose", true},
      {"es", WordClass::Whose, "cuyas", true},        {"en", WordClass::Possessive, "their", true},
      {"en", WordClass::Possessive, "our", false},    {"es", WordClass::Possessive, "sus", true},
      {"en", WordClass::Coordinator, "nor", true},    {"es", WordClass::Coordinator, "ni", true},
      {"en", WordClass::Coordinator, "the", false},   {"fr", WordClass::Coordinator, "y", true},
      {"en", WordClass::RecordPointer, "those", true}, {"en", WordClass::RecordPointer, "the", false},
      {"es", WordClass::RecordPointer, "las", true},  {"es", WordClass::RecordPointer, "them", false},
  };
  expect_classes(cases);
  // This line and the next belong together: the same word is a copula by class and still no
  // function word, so adding a word to a class must not change what is_function_word answers.
  EXPECT_TRUE(is_word_of_class("es", WordClass::Copula, "estuvieron"));
  EXPECT_FALSE(is_function_word("es", "estuvieron"));
  // The place test takes no locale, so words of both languages are recognised by the one call,
  // whatever their case.
  EXPECT_TRUE(is_place_pointer("Allí"));
  EXPECT_TRUE(is_place_pointer("there"));
  EXPECT_FALSE(is_place_pointer("Madrid"));
}

// The dictionary forms of the auxiliaries, and the auxiliary of a question's
// tense ("did ... climb"), of each language's file; asked of any locale, of
// both. Neither makes a word a function word of its own.
TEST(FunctionWords, AuxiliariesByTheirDictionaryForms) {
  // Only dictionary forms count here: "be" is an auxiliary lemma but its inflected "is" is not,
  // and "do" gives tense support where "did" does not. A caller therefore has to ask with the
  // lemma, not with the word as typed. The rows with an empty locale find both "ser" and "do".
  const ClassCase cases[] = {
      {"en", WordClass::AuxiliaryLemma, "have", true},  {"en", WordClass::AuxiliaryLemma, "be", true},
      {"en", WordClass::AuxiliaryLemma, "is", false},   {"en", WordClass::AuxiliaryLemma, "estar", false},
      {"es", WordClass::AuxiliaryLemma, "haber", true}, {"es", WordClass::AuxiliaryLemma, "está", false},
      {"", WordClass::AuxiliaryLemma, "ser", true},     {"", WordClass::AuxiliaryLemma, "do", true},
      {"en", WordClass::DoSupport, "do", true},         {"en", WordClass::DoSupport, "did", false},
      {"en", WordClass::DoSupport, "have", false},      {"es", WordClass::DoSupport, "do", false},
  };
  expect_classes(cases);
}

// Trimming works from both ends and stops at the first word that carries meaning, so "in 2024"
// becomes "2024" while the "of" inside "Bank of America" stays. Runs of spaces shrink to one, and
// a text of nothing but function words or punctuation comes back empty, which callers can take as
// no value.
TEST(FunctionWords, OuterFunctionWordsAreTrimmedInnerOnesStay) {
  const std::pair<const char*, const char*> cases[] = {
      {"the Beverages", "Beverages"},
      {"Bank of America", "Bank of America"},
      {"in 2024", "2024"},
      {"how in", ""},
      {"of the", ""},
      {"", ""},
      {"  Sales  Manager ", "Sales Manager"},
      {"?", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(without_outer_function_words("en", text), expected) << text;
  EXPECT_EQ(without_outer_function_words("es", "de Madrid"), "Madrid");
}

// The input goes to condition_of as it stands; expected is the exact condition text, and
// count_after is the number of conditions counted as written once the call is done.
struct FilterCase {
  const char* name;
  ConditionCase input;
  std::string expected;
  long long count_after;
};

// Failures are reported by the case's name through this overload.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class FunctionWordCandidates : public ::testing::TestWithParam<FilterCase> {};

// Text and count are checked together because they must agree: a list that yields no value writes
// an empty condition and must leave the count at 0, otherwise a later condition would be joined to
// nothing.
TEST_P(FunctionWordCandidates, AreNeverWrittenAsValues) {
  const FilterCase& c = GetParam();
  const AttributeCondition out = condition_of(c.input);
  EXPECT_EQ(out.where_clause_expression_condition, c.expected) << c.name;
  EXPECT_EQ(out.where_clause_elements_added_count, c.count_after) << c.name;
}

// Function words are dropped both as list entries of their own ("with", "the") and as the start of
// a longer text ("the Office Supplies"). "not" is dropped as a value too but still acts, putting
// NOT before the parenthesis, and the count stays 1. The Spanish case spells out the fields before
// its locale because the initialiser is positional.
INSTANTIATE_TEST_SUITE_P(
    Lists, FunctionWordCandidates,
    ::testing::Values(
        FilterCase{"only_function_words_write_nothing", {"Order", "order_status", {{"how", "in"}}}, "", 0},
        FilterCase{"function_words_beside_a_value",
                   {"Order", "order_status", {{"with", "the", "Cancelled"}}},
                   "\n  (  LOWER(\"order\".\"order_status\")  LIKE LOWER( 'Cancelled'  ) ESCAPE '\\'  ) ", 1},
        FilterCase{"a_phrase_loses_its_article",
                   {"Category", "category_name", {{"the Office Supplies"}}},
                   "\n  (  LOWER(\"category\".\"category_name\")  LIKE LOWER( 'Office Supplies'  ) ESCAPE '\\'  ) ", 1},
        FilterCase{"spanish_preposition",
                   {"City", "city_name", {{"de", "Madrid"}}, "SQL", SqlDialect::Sqlite, 0, "es"},
                   "\n  (  LOWER(\"city\".\"city_name\")  LIKE LOWER( 'Madrid'  ) ESCAPE '\\'  ) ", 1},
        FilterCase{"negation_word_is_no_value",
                   {"Order", "order_status", {{"not", "Cancelled"}}},
                   "\n   NOT (  LOWER(\"order\".\"order_status\")  LIKE LOWER( 'Cancelled'  ) ESCAPE '\\'  ) ", 1}));

// The typed "cancelled" meets the stored "Cancelled" because both sides are lowered. A row without
// a status is left out by NOT LIKE and by <> alike, so the two counts can be compared.
TEST(FunctionWordCandidatesOnData, NegatedStatusKeepsTheOtherOrders) {
  DemoDatabase db;
  const AttributeCondition out = condition_of({"Order", "order_status", {{"not", "cancelled"}}});
  const long long kept = db.rows("SELECT eid FROM \"order\" WHERE " + out.where_clause_expression_condition);
  EXPECT_EQ(kept, db.rows("SELECT eid FROM \"order\" WHERE order_status <> 'Cancelled'"));
  // Two empty results would also be equal; this rules that out.
  EXPECT_GT(kept, 0);
}

TEST(AttributeReferences, AStoredValueThatOnlyResemblesAnAttributeNameStaysAValue) {
  // With the customers in the sentence, "Retail" resembles their "email"
  // closely enough for the attribute matcher.
  const auto& schema = demo_schema();
  // The list is a named local because the call below receives its address, so it has to live until
  // that call has returned.
  const ElementList subjects{Element(schema_subject_entity_type_class(
      {.schema_entity_type_name = "Customer", .schema_entity_type_var_name = "CUSTOMER"}))};
  // Designated initialisers must follow the order in which the fields are declared, so a new field
  // goes in at its own place in the struct.
  const AttributeCondition out = compose_where_clause_attribute_expression_condition({
      .schema_subject_name = "Customer",
      .schema_subject_var_name = "CUSTOMER",
      .schema_entity_type_name = "segment",
      .attribute_type = get_attribute_info(hostkit::Value("segment"), hostkit::Value("Customer"),
                                           schema.entity_attributes).attribute_type,
      .schema_attribute_modifiers = new_modifier_list({{"Retail"}}),
      .schema_entity_types = &schema.entity_types,
      .schema_entity_attributes = &schema.entity_attributes,
      .schema_subjects_so_far_in_sentence = &subjects,
      .locale = "en",
      .synonyms_df = vocabulary(),
      .executable_command_type = "SQL",
      .sql_dialect = SqlDialect::Sqlite,
      .now = reference_now(),
  });
  // An assertion that ends the test, since the next statement dereferences the condition.
  ASSERT_TRUE(out.condition);
  EXPECT_EQ(query::condition_text(*out.condition, SqlDialect::Sqlite),
            "\n  (  LOWER(\"customer\".\"segment\")  LIKE LOWER( 'Retail'  ) ESCAPE '\\'  ) ");
  // A reference by the attribute's own words still compares the two columns.
  EXPECT_EQ(condition_of({"Product", "unit_price", {{"larger", "cost"}}}).where_clause_expression_condition,
            "\n  ( \"product\".\"unit_price\" > \"product\".\"unit_cost\" ) ");
}

// The same value run against stored rows: the condition must pick exactly the customers whose
// segment is Retail, not those of a comparison between two columns.
TEST(AttributeReferences, RetailCustomersAreFoundOnTheDemoData) {
  DemoDatabase db;
  const AttributeCondition out = condition_of({"Customer", "segment", {{"Retail"}}});
  EXPECT_EQ(db.rows("SELECT eid FROM customer WHERE " + out.where_clause_expression_condition),
            db.rows("SELECT eid FROM customer WHERE segment = 'Retail'"));
}

}  // namespace
