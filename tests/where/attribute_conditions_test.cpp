// Attribute conditions: modifier lists become condition text in RQL and in
// every SQL dialect, values stay inside their literals, dates and periods
// become day comparisons and ranges.
#include <gtest/gtest.h>

#include "hostkit/log.h"
#include "where_fixtures.h"

using namespace wheretest;

namespace {

// One row of the ConditionText tables: a request for a condition and the exact result it must
// give. The rows fill it by position, so moving or inserting a field shifts the meaning of each
// row in the Operators, Texts and Dates tables.
struct TextCase {
  const char* name;
  // Rows give subject, attribute and word lists, then, where they matter, command type, dialect,
  // elements already written and language. What a row leaves out keeps its default, which in these
  // tables yields SQL with double-quoted names, no joining word in front and English words.
  ConditionCase input;
  // The whole text, compared character by character, so leading line breaks and double spaces
  // count. Month and year words are worked out from the fixture's reference day: "last year" gives
  // '2025-01-01' up to but excluding '2026-01-01'. Words such as "yesterday" are left to the
  // database's own clock instead. The upper bound is exclusive, so a time late on the last day
  // still falls inside the range.
  std::string expected;
  // The running total after the call, not the number added. In the SQL rows each list that writes
  // a condition adds one, however many values it holds: second_list_or_after_other_conditions goes
  // from 3 to 5. In the RQL rows the total grows by the conditions written plus one: two values
  // starting from 3 give 6.
  long long count_after;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextCase. It makes a failing parameter show its name; without it the parameter would be printed
// as a dump of raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// Carries no state of its own; it ties the TextCase parameter to the test below. The tables of
// rows attach to it under their own prefixes, so a new table needs a prefix not used yet.
class ConditionText : public ::testing::TestWithParam<TextCase> {};

// Runs once for each row of each table. No name generator is passed, so GoogleTest numbers the
// instances by position, and a row put in the middle renumbers those after it.
TEST_P(ConditionText, IsWrittenForTheCommandTypeAndDialect) {
  const TextCase& c = GetParam();
  const AttributeCondition out = condition_of(c.input);
  // Both checks are non-fatal and carry the row's name: a wrong text still lets the count be
  // compared, and the message identifies the row without counting positions in the table.
  EXPECT_EQ(out.where_clause_expression_condition, c.expected) << c.name;
  // Rows expecting an empty text check this too: a list that writes nothing must leave the count
  // where it was. A count moved without any text would put a joining word before the next
  // condition with nothing for it to join.
  EXPECT_EQ(out.where_clause_elements_added_count, c.count_after) << c.name;
}

// Short names that keep the rows readable. The dialect shows in the identifier quotes (backticks
// for MySQL, double quotes in the other rows), in date arithmetic and in the LIKE escape, where
// MySQL needs the backslash doubled because it also treats it as an escape inside string literals.
const SqlDialect kSqlite = SqlDialect::Sqlite, kPg = SqlDialect::Postgres, kMy = SqlDialect::Mysql,
                 kMs = SqlDialect::Mssql;

// Word order decides the operator: "larger", "equal" gives >=, while "equal", "larger" stays =.
// Numbers are rewritten from their parsed value, so "0100.50" becomes 100.5, and a word that is
// not a plain number drops the condition. Grouping parentheses depend on the candidate words, not
// on what survives: "price", "larger", "100" ends as one condition yet keeps the outer pair. "and"
// at the end of the first list or the start of the second replaces the default OR and needs no
// outer pair.
INSTANTIATE_TEST_SUITE_P(
    Operators, ConditionText,
    ::testing::Values(
        TextCase{"larger_equal_rql", {"Product", "unit_price", {{"larger", "equal", "100"}}, "RQL"},
                 "  ( X unit_price >= 100 ) \n", 2},
        TextCase{"larger_equal_sqlite", {"Product", "unit_price", {{"larger", "equal", "100"}}},
                 "\n  ( \"product\".\"unit_price\" >= 100 ) ", 1},
        TextCase{"larger_equal_mysql", {"Product", "unit_price", {{"larger", "equal", "100"}}, "SQL", kMy},
                 "\n  ( `product`.`unit_price` >= 100 ) ", 1},
        TextCase{"negated_rql", {"Product", "unit_price", {{"not", "larger", "equal", "100"}}, "RQL"},
                 "   NOT ( X unit_price >= 100 ) \n", 2},
        // "not" only negates: it is no candidate value, so the one condition needs no grouping.
        TextCase{"negated_sql", {"Product", "unit_price", {{"not", "larger", "equal", "100"}}, "ORM SQL"},
                 "\n   NOT ( \"product\".\"unit_price\" >= 100 ) ", 1},
        TextCase{"equal_then_larger_keeps_equal", {"Product", "unit_price", {{"equal", "larger", "100"}}},
                 "\n  ( \"product\".\"unit_price\" = 100 ) ", 1},
        TextCase{"smaller", {"Product", "unit_price", {{"smaller", "100"}}},
                 "\n  ( \"product\".\"unit_price\" < 100 ) ", 1},
        TextCase{"only_keywords_write_nothing", {"Product", "unit_price", {{"smaller"}}}, "", 0},
        TextCase{"second_list_without_comparison_is_equality",
                 {"Product", "unit_price", {{"smaller"}, {"100"}}},
                 "\n  ( \"product\".\"unit_price\" = 100 ) ", 1},
        TextCase{"not_a_number_writes_nothing", {"Product", "unit_price", {{"larger", "abc"}}}, "", 0},
        TextCase{"number_normalised", {"Product", "unit_price", {{"larger", "0100.50"}}},
                 "\n  ( \"product\".\"unit_price\" > 100.5 ) ", 1},
        TextCase{"exponent_is_no_number", {"Product", "unit_price", {{"larger", "1e3"}}}, "", 0},
        TextCase{"nan_is_no_number", {"Product", "unit_price", {{"larger", "nan"}}}, "", 0},
        // Lists joined by OR stand between parentheses, so that the OR cannot
        // reach a condition ANDed before the attribute's.
        TextCase{"second_list_or", {"Product", "unit_price", {{"larger", "10"}, {"smaller", "50"}}},
                 "\n (  ( \"product\".\"unit_price\" > 10 ) \n OR  ( \"product\".\"unit_price\" < 50 )  )\n", 2},
        TextCase{"second_list_or_after_other_conditions",
                 {"Product", "unit_price", {{"larger", "10"}, {"smaller", "50"}}, "SQL", kSqlite, 3},
                 "\n AND (  ( \"product\".\"unit_price\" > 10 ) \n OR  ( \"product\".\"unit_price\" < 50 )  )\n", 5},
        // A list of negation words alone negates the next list.
        TextCase{"lone_negation_negates_the_next_list", {"Customer", "segment", {{"not"}, {"like", "Retail"}}},
                 "\n   NOT (  LOWER(\"customer\".\"segment\")  LIKE LOWER( '%Retail%'  ) ESCAPE '\\'  ) ", 1},
        // The reader may leave the preposition with the negation ("no en" of
        // "que no están en Madrid", "not in"): still negation words alone.
        TextCase{"negation_with_its_preposition_negates_the_next_list",
                 {"Customer", "segment", {{"no", "en"}, {"like", "Retail"}}, "SQL", kSqlite, 0, "es"},
                 "\n   NOT (  LOWER(\"customer\".\"segment\")  LIKE LOWER( '%Retail%'  ) ESCAPE '\\'  ) ", 1},
        TextCase{"english_negation_with_its_preposition",
                 {"Customer", "segment", {{"not", "in"}, {"like", "Retail"}}},
                 "\n   NOT (  LOWER(\"customer\".\"segment\")  LIKE LOWER( '%Retail%'  ) ESCAPE '\\'  ) ", 1},
        // The attribute's own name among its words is no value to compare with.
        TextCase{"own_name_is_no_value", {"Product", "unit_price", {{"price", "larger", "100"}}},
                 "\n (  ( \"product\".\"unit_price\" > 100 )  )\n", 1},
        TextCase{"second_list_and", {"Product", "unit_price", {{"larger", "10"}, {"and", "smaller", "50"}}},
                 "\n  ( \"product\".\"unit_price\" > 10 ) \n AND  ( \"product\".\"unit_price\" < 50 ) ", 2},
        TextCase{"first_list_ending_with_and",
                 {"Product", "unit_price", {{"larger", "10", "and"}, {"smaller", "50"}}},
                 "\n  ( \"product\".\"unit_price\" > 10 ) \n AND  ( \"product\".\"unit_price\" < 50 ) ", 2},
        TextCase{"later_element_rql", {"Product", "unit_price", {{"larger", "10"}}, "RQL", kSqlite, 3},
                 " ,  ( X unit_price > 10 ) \n", 5},
        TextCase{"later_element_sql", {"Product", "unit_price", {{"larger", "10"}}, "SQL", kSqlite, 2},
                 "\n AND  ( \"product\".\"unit_price\" > 10 ) ", 3}));

// Text equality is written as a LIKE without wildcards, lowered on both sides, so 'Retail' also
// finds "retail"; RQL uses ILIKE for this. "like" adds % at both ends, "starts with" only after
// the value and "ends with" only before it. Values in one list join with OR unless "and" stands
// between them. Candidates are thinned first: "new" goes because "new york" contains it, and "the
// Retail" trimmed to "Retail" merges with the plain one.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConditionText,
    ::testing::Values(
        TextCase{"equality_rql", {"Customer", "segment", {{"Retail"}}, "RQL"}, "  ( X segment ILIKE  'Retail'  ) \n", 2},
        TextCase{"like_rql", {"Customer", "segment", {{"like", "ret"}}, "RQL"}, "  ( X segment ILIKE  '%ret%'  ) \n", 2},
        TextCase{"equality_sqlite", {"Customer", "segment", {{"Retail"}}},
                 "\n  (  LOWER(\"customer\".\"segment\")  LIKE LOWER( 'Retail'  ) ESCAPE '\\'  ) ", 1},
        TextCase{"like_postgres", {"Customer", "segment", {{"like", "ret"}}, "SQL", kPg},
                 "\n  (  LOWER(\"customer\".\"segment\")  LIKE LOWER( '%ret%'  ) ESCAPE '\\'  ) ", 1},
        TextCase{"like_mysql", {"Customer", "segment", {{"like", "ret"}}, "SQL", kMy},
                 "\n  (  LOWER(`customer`.`segment`)  LIKE LOWER( '%ret%'  ) ESCAPE '\\\\'  ) ", 1},
        // the start or the end of the text
        TextCase{"starts_with_sqlite", {"Customer", "segment", {{"starts with", "ret"}}},
                 "\n  (  LOWER(\"customer\".\"segment\")  LIKE LOWER( 'ret%'  ) ESCAPE '\\'  ) ", 1},
        TextCase{"ends_with_postgres", {"Customer", "segment", {{"ends with", "ail"}}, "SQL", kPg},
                 "\n  (  LOWER(\"customer\".\"segment\")  LIKE LOWER( '%ail'  ) ESCAPE '\\'  ) ", 1},
        TextCase{"not_starts_with_mysql", {"Customer", "segment", {{"not", "starts with", "ret"}}, "SQL", kMy},
                 "\n   NOT (  LOWER(`customer`.`segment`)  LIKE LOWER( 'ret%'  ) ESCAPE '\\\\'  ) ", 1},
        TextCase{"starts_with_rql", {"Customer", "segment", {{"starts with", "ret"}}, "RQL"},
                 "  ( X segment ILIKE  'ret%'  ) \n", 2},
        // a number compared with the attribute's average over all its records
        TextCase{"below_the_average", {"Product", "unit_price", {{"smaller", "average"}}},
                 "\n  ( \"product\".\"unit_price\" < ( SELECT AVG(\"product\".\"unit_price\") FROM \"product\" ) ) ", 1},
        TextCase{"two_values_grouped_or", {"Customer", "segment", {{"Retail", "Online"}}},
                 "\n ( "
                 " (  LOWER(\"customer\".\"segment\")  LIKE LOWER( 'Retail'  ) ESCAPE '\\'  ) "
                 " OR (  LOWER(\"customer\".\"segment\")  LIKE LOWER( 'Online'  ) ESCAPE '\\'  )  )\n",
                 1},
        TextCase{"two_values_and", {"Customer", "segment", {{"Retail", "and", "Online"}}},
                 "\n ( "
                 " (  LOWER(\"customer\".\"segment\")  LIKE LOWER( 'Retail'  ) ESCAPE '\\'  ) "
                 " AND (  LOWER(\"customer\".\"segment\")  LIKE LOWER( 'Online'  ) ESCAPE '\\'  )  )\n",
                 1},
        // One negation covers every value of its list: a record holding
        // either is left out ("not Retail or Online").
        TextCase{"two_values_negated", {"Customer", "segment", {{"not", "Retail", "Online"}}},
                 "\n ( "
                 "  NOT (  LOWER(\"customer\".\"segment\")  LIKE LOWER( 'Retail'  ) ESCAPE '\\'  ) "
                 " AND  NOT (  LOWER(\"customer\".\"segment\")  LIKE LOWER( 'Online'  ) ESCAPE '\\'  )  )\n",
                 1},
        TextCase{"two_values_rql_fourth_element", {"Customer", "segment", {{"Retail", "Online"}}, "RQL", kSqlite, 3},
                 " ,  ( X segment ILIKE  'Retail'  ) \n OR ( X segment ILIKE  'Online'  ) \n", 6},
        TextCase{"self_reference_dropped", {"Customer", "segment", {{"customer's", "customers", "Retail"}}},
                 "\n  (  LOWER(\"customer\".\"segment\")  LIKE LOWER( 'Retail'  ) ESCAPE '\\'  ) ", 1},
        TextCase{"shorter_run_dropped", {"Customer", "segment", {{"new", "new york"}}},
                 "\n  (  LOWER(\"customer\".\"segment\")  LIKE LOWER( 'new york'  ) ESCAPE '\\'  ) ", 1},
        // A value given twice stays twice (the same condition, joined as the
        // list says); one that only lost its function words is no second value.
        TextCase{"value_given_twice_stays_twice", {"Customer", "segment", {{"Retail", "equal Retail"}}},
                 "\n ( "
                 " (  LOWER(\"customer\".\"segment\")  LIKE LOWER( 'Retail'  ) ESCAPE '\\'  ) "
                 " OR (  LOWER(\"customer\".\"segment\")  LIKE LOWER( 'Retail'  ) ESCAPE '\\'  )  )\n",
                 1},
        TextCase{"value_trimmed_to_another_once", {"Customer", "segment", {{"the Retail", "Retail"}}},
                 "\n  (  LOWER(\"customer\".\"segment\")  LIKE LOWER( 'Retail'  ) ESCAPE '\\'  ) ", 1},
        TextCase{"possessive_dropped", {"Customer", "segment", {{"my", "Retail"}}},
                 "\n  (  LOWER(\"customer\".\"segment\")  LIKE LOWER( 'Retail'  ) ESCAPE '\\'  ) ", 1}));

// Fixed reference: Wednesday 16 December 2026.
INSTANTIATE_TEST_SUITE_P(
    Dates, ConditionText,
    ::testing::Values(
        TextCase{"later_date_rql", {"Order", "order_date", {{"later", "1", "January", "2026"}}, "RQL"},
                 "  ( X order_date > \"2026-01-01\" ) \n", 2},
        TextCase{"later_date_sqlite", {"Order", "order_date", {{"later", "1", "January", "2026"}}},
                 "\n ( "
                 " ( \"order\".\"order_date\" >= '2026-01-02' )  )\n",
                 1},
        TextCase{"later_date_postgres", {"Order", "order_date", {{"later", "1", "January", "2026"}}, "SQL", kPg},
                 "\n ( "
                 " ( \"order\".\"order_date\" >= DATE '2026-01-02' )  )\n",
                 1},
        TextCase{"today_sqlite", {"Order", "order_date", {{"today"}}},
                 "\n  ( \"order\".\"order_date\" >= DATE('now') AND \"order\".\"order_date\" < DATE('now', '+1 days') ) ", 1},
        TextCase{"yesterday_sqlite", {"Order", "order_date", {{"yesterday"}}},
                 "\n  ( \"order\".\"order_date\" >= DATE('now', '-1 days') AND \"order\".\"order_date\" < DATE('now') ) ", 1},
        TextCase{"tomorrow_postgres", {"Order", "order_date", {{"tomorrow"}}, "SQL", kPg},
                 "\n  ( \"order\".\"order_date\" >= (CURRENT_DATE + (1)) AND \"order\".\"order_date\" < (CURRENT_DATE + (2)) ) ", 1},
        TextCase{"yesterday_mysql", {"Order", "order_date", {{"yesterday"}}, "SQL", kMy},
                 "\n  ( `order`.`order_date` >= (CURRENT_DATE + INTERVAL -1 DAY) AND `order`.`order_date` < CURRENT_DATE ) ", 1},
        TextCase{"yesterday_mssql", {"Order", "order_date", {{"yesterday"}}, "SQL", kMs},
                 "\n  ( \"order\".\"order_date\" >= DATEADD(day, -1, CAST(GETDATE() AS DATE)) AND \"order\".\"order_date\" < CAST(GETDATE() AS DATE) ) ", 1},
        TextCase{"yesterday_rql", {"Order", "order_date", {{"yesterday"}}, "RQL"}, "  ( X order_date = TODAY - 1 ) \n", 2},
        TextCase{"ayer_spanish", {"Order", "order_date", {{"ayer"}}, "SQL", kSqlite, 0, "es"},
                 "\n  ( \"order\".\"order_date\" >= DATE('now', '-1 days') AND \"order\".\"order_date\" < DATE('now') ) ", 1},
        TextCase{"last_year", {"Order", "order_date", {{"last year"}}},
                 "\n  ( \"order\".\"order_date\" >= '2025-01-01' AND \"order\".\"order_date\" < "
                 "'2026-01-01' ) ",
                 1},
        TextCase{"since_march_is_from_its_first_day", {"Order", "order_date", {{"since March"}}},
                 "\n  ( \"order\".\"order_date\" >= '2026-03-01' ) ", 1},
        TextCase{"before_2023", {"Order", "order_date", {{"before", "2023"}}},
                 "\n  ( \"order\".\"order_date\" < '2023-01-01' ) ", 1},
        TextCase{"between_months", {"Order", "order_date", {{"between", "January", "and", "March"}}},
                 "\n ( "
                 " ( \"order\".\"order_date\" >= '2026-01-01' AND \"order\".\"order_date\" < '2026-04-01' )  )\n",
                 1},
        TextCase{"later_than_a_month_is_after_it", {"Order", "order_date", {{"later", "March", "2025"}}},
                 "\n ( "
                 " ( \"order\".\"order_date\" >= '2025-04-01' )  )\n",
                 1},
        TextCase{"el_mes_pasado", {"Order", "order_date", {{"el mes pasado"}}, "SQL", kSqlite, 0, "es"},
                 "\n  ( \"order\".\"order_date\" >= '2026-11-01' AND \"order\".\"order_date\" < "
                 "'2026-12-01' ) ",
                 1},
        TextCase{"entre_enero_y_marzo", {"Order", "order_date", {{"entre", "enero", "y", "marzo"}}, "SQL", kSqlite, 0, "es"},
                 "\n ( "
                 " ( \"order\".\"order_date\" >= '2026-01-01' AND \"order\".\"order_date\" < '2026-04-01' )  )\n",
                 1},
        // One day lies in one year: two years said with "and" are alternatives.
        TextCase{"two_years_joined_by_and", {"Order", "order_date", {{"2023", "and", "2024"}}},
                 "\n ( "
                 " ( \"order\".\"order_date\" >= '2023-01-01' AND \"order\".\"order_date\" < '2024-01-01' ) "
                 " OR ( \"order\".\"order_date\" >= '2024-01-01' AND \"order\".\"order_date\" < '2025-01-01' )  )\n",
                 1},
        TextCase{"undated_word_writes_nothing", {"Order", "order_date", {{"later", "banana"}}}, "", 0}));

// No word lists at all, as opposed to lists whose words write nothing.
TEST(AttributeConditions, EmptyModifiersGiveNothingAndKeepTheCount) {
  // Starting from 4 rather than 0 tells an untouched count apart from one reset to zero or
  // advanced by one.
  EXPECT_EQ(condition_of({"Product", "unit_price", {}, "SQL", SqlDialect::Sqlite, 4}).where_clause_elements_added_count, 4);
}

// An attribute the schema does not know must not stop the command: it leaves no text, leaves the
// count alone and is reported in the log.
TEST(AttributeConditions, UnknownAttributeIsSkippedWithAWarning) {
  std::vector<std::string> lines;
  // The sink has to be in place before the call below, as the warning is written while the
  // condition is built. It holds a reference to the local vector, so it must not outlive this
  // test.
  hostkit::set_log_sink([&](int, const std::string& line, std::string_view) { lines.push_back(line); });
  const auto out = condition_of({"Product", "colour", {{"Red"}}, "SQL", SqlDialect::Sqlite, 2});
  // Detached before the checks: a sink left installed would write into a destroyed vector when a
  // later test logs.
  hostkit::set_log_sink({});
  EXPECT_EQ(out.where_clause_expression_condition, "");
  // With the count still at 2, a following SQL condition is joined by AND to the ones before, just
  // as if this attribute had not been asked for.
  EXPECT_EQ(out.where_clause_elements_added_count, 2);
  bool warned = false;
  // Other messages may be logged during the same call, so one matching line anywhere is enough.
  // Only the part naming the pair and the reason is matched, which leaves the start of the line
  // free to change.
  for (const auto& line : lines)
    warned = warned || line.find("('Product', 'colour') -- no matching schema metadata.") != std::string::npos;
  EXPECT_TRUE(warned);
}

}  // namespace

namespace {

// "unit cost", written with a space, is matched to the column unit_cost. The right-hand side must
// then be a quoted identifier, not a number or a text literal; as an ordinary value it would fail
// to parse as a number and write nothing.
TEST(AttributeConditions, ValueNamingAnotherAttributeComparesTheTwoColumns) {
  const auto sql = condition_of({"Product", "unit_price", {{"larger", "unit cost"}}});
  EXPECT_EQ(sql.where_clause_expression_condition, "\n  ( \"product\".\"unit_price\" > \"product\".\"unit_cost\" ) ");
  const auto rql = condition_of({"Product", "unit_price", {{"larger", "unit cost"}}, "RQL"});
  // Only the comma that sets off a further restriction is checked, not the full text. The count
  // starts at 0, so no joining comma is due at the front, and the one used between elements (" ,
  // ( ") has two spaces after it and would not match this search.
  EXPECT_NE(rql.where_clause_expression_condition.find(", ( "), std::string::npos) << rql.where_clause_expression_condition;
}

}  // namespace

namespace {

// A list of labels ("group by the Status and the Unit Cost" left on an
// attribute) mentions attributes and asks to group: neither a label, a word
// of one nor the word of grouping is a value; a value beside them still is.
TEST(AttributeConditions, LabelsOfOtherAttributesAreNoValues) {
  // Has no name field; the message falls back on the attribute, beside the expected and actual
  // texts. The count is not part of these rows.
  struct Case {
    ConditionCase input;
    std::string expected;
  };
  // Labels are recognised with capitals, in lower case and with underscores. In the "Credit
  // Limit", "and", "Retail" row the label goes and the "and" has nothing left to join, so the
  // result is the plain ungrouped condition on 'Retail'. Compare the previous test, where "unit
  // cost" after "larger" does become an operand; here no comparison word asks for one.
  const std::vector<Case> cases = {
      {{"Product", "product_name", {{"Unit Cost", "and", "Stock Quantity"}}}, ""},
      {{"Product", "product_name", {{"unit cost", "and", "stock_quantity"}}}, ""},
      {{"Customer", "segment", {{"Credit Limit", "and", "Retail"}}},
       "\n  (  LOWER(\"customer\".\"segment\")  LIKE LOWER( 'Retail'  ) ESCAPE '\\'  ) "},
      // a word of grouping left beside the last label of a list
      {{"Customer", "segment", {{"group"}}}, ""},
      {{"Customer", "segment", {{"Group"}}}, ""},
      {{"Customer", "segment", {{"agrupa"}}, "SQL", SqlDialect::Sqlite, 0, "es"}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(condition_of(c.input).where_clause_expression_condition, c.expected) << c.input.attribute;
}

}  // namespace

namespace {

// Builds the yes-or-no lookups that a ConditionCase takes for stored values, quoted words and
// verbs. The match is on the whole text and on case: a list holding "managed" says no to
// "Managed".
std::function<bool(std::string_view)> one_of(std::vector<std::string> texts) {
  // The closure owns the list. Capturing the parameter by reference would leave it dangling as
  // soon as this function returns, since the lookups are called later, inside condition_of.
  return [texts = std::move(texts)](std::string_view text) {
    return std::find(texts.begin(), texts.end(), std::string(text)) != texts.end();
  };
}

// A word the ask quotes is a value as written, though it reads as an
// operator ("the segment 'No'"); a verb of the ask's clauses left beside a
// value ("managed" of "the customers managed by ...") is no value, unless
// the column stores it or a part of a text is matched.
TEST(AttributeConditions, QuotedWordsAreValuesAndClauseVerbsAreNot) {
  // Unlike the rows of the labels test, these are named, because they all use the same subject and
  // attribute and differ only in their words and lookups.
  struct Case {
    const char* name;
    ConditionCase input;
    std::string expected;
  };
  // Shared by expectation only: the unquoted row has the same 'No' pattern but with NOT in front,
  // so the quoted lookup alone accounts for the difference between the two.
  const std::string like_no = "\n  (  LOWER(\"customer\".\"segment\")  LIKE LOWER( 'No'  ) ESCAPE '\\'  ) ";
  const std::string like_retail = "\n  (  LOWER(\"customer\".\"segment\")  LIKE LOWER( 'Retail'  ) ESCAPE '\\'  ) ";
  // Known column values that leave out "managed". That is what allows the verb to be dropped:
  // beside "Retail" the value remains, and alone the condition disappears.
  const auto stored = one_of({"Retail", "Wholesale"});
  // Designated initialisers name just the lookups a row is about and must follow the field order
  // of ConditionCase. An unset stores_whole means the stored values are unknown, not that there
  // are none, so "managed" stays there although it reads as a verb. It also stays after
  // "containing", even with known values that lack it, because a part of a text need not equal a
  // stored value.
  const std::vector<Case> cases = {
      {"quoted_no_is_the_value",
       {.subject = "Customer", .attribute = "segment", .groups = {{"No"}}, .stores_whole = one_of({"No"}),
        .quoted = one_of({"No"})},
       like_no},
      {"unquoted_no_negates",
       {.subject = "Customer", .attribute = "segment", .groups = {{"No"}}, .stores_whole = one_of({"No"})},
       "\n   NOT (  LOWER(\"customer\".\"segment\")  LIKE LOWER( 'No'  ) ESCAPE '\\'  ) "},
      {"verb_beside_a_value_leaves",
       {.subject = "Customer", .attribute = "segment", .groups = {{"managed", "Retail"}}, .stores_whole = stored,
        .read_as_a_verb = one_of({"managed"})},
       like_retail},
      {"verb_alone_writes_nothing",
       {.subject = "Customer", .attribute = "segment", .groups = {{"managed"}}, .stores_whole = stored,
        .read_as_a_verb = one_of({"managed"})},
       ""},
      {"verb_the_column_stores_stays",
       {.subject = "Customer", .attribute = "segment", .groups = {{"Managed"}}, .stores_whole = one_of({"Managed"}),
        .read_as_a_verb = one_of({"Managed"})},
       "\n  (  LOWER(\"customer\".\"segment\")  LIKE LOWER( 'Managed'  ) ESCAPE '\\'  ) "},
      // stored values unknown: the verb may be one of them ("the cancelled orders")
      {"verb_of_unknown_values_stays",
       {.subject = "Customer", .attribute = "segment", .groups = {{"managed"}}, .read_as_a_verb = one_of({"managed"})},
       "\n  (  LOWER(\"customer\".\"segment\")  LIKE LOWER( 'managed'  ) ESCAPE '\\'  ) "},
      {"verb_of_a_part_stays",
       {.subject = "Customer", .attribute = "segment", .groups = {{"containing", "managed"}}, .stores_whole = stored,
        .read_as_a_verb = one_of({"managed"})},
       "\n  (  LOWER(\"customer\".\"segment\")  LIKE LOWER( '%managed%'  ) ESCAPE '\\'  ) "},
  };
  // A mismatch does not end the loop, so one run reports each row that differs, by name.
  for (const Case& c : cases) EXPECT_EQ(condition_of(c.input).where_clause_expression_condition, c.expected) << c.name;
}

}  // namespace
