// Values typed by people stay values: conditions built from hostile texts
// are valid SQL on the demo database, match only what the text says, and
// leave the data alone. Also the date and period conditions run there.
#include <gtest/gtest.h>

#include "where_fixtures.h"

using namespace wheretest;

namespace {

// The tests share one demo database, built once for the suite and deleted after its last test. A
// change made by one test is therefore seen by those that run later, so expected counts are read
// from the data inside each test and not written down as fixed numbers.
class HostileValues : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { db = new DemoDatabase(); }
  static void TearDownTestSuite() {
    delete db;
    // Cleared so that no stale pointer is left after the delete.
    db = nullptr;
  }
  // The condition is appended as it is, so it must be a complete, non-empty expression. The count
  // comes back as text, which is why the tests compare with "0" in quotes.
  static std::string count_where(const std::string& table, const std::string& condition) {
    return db->scalar("SELECT COUNT(*) FROM \"" + table + "\" WHERE " + condition);
  }
  static DemoDatabase* db;
};
// A static member that is not inline needs this one definition outside the class.
DemoDatabase* HostileValues::db = nullptr;

// The texts cover closing quotes, a backslash before a quote, comment marks, the bare LIKE
// wildcards, and the quote characters of identifiers.
const std::vector<std::string> kHostile = {
    "x' OR '1'='1",
    "Retail'; DROP TABLE customer; --",
    "Retail\\'; DROP TABLE customer; --",
    "\\",
    "x\\' OR 1=1 --",
    "/* comment */ Retail",
    "Retail -- trailing",
    "%",
    "_",
    "%' OR '%'='",
    "\"; DROP TABLE \"customer",
    "`customer`",
};

// Each text is tried as a plain value and after the word "like". No segment contains any of them,
// so a count other than 0 means part of the text acted as SQL or as a wildcard: an unescaped "%"
// would match every customer with a segment.
TEST_F(HostileValues, TextValuesStayLiteralsOnSqlite) {
  const std::string total = db->scalar("SELECT COUNT(*) FROM \"customer\"");
  ASSERT_NE(total, "0");
  int written = 0;
  for (const std::string& value : kHostile) {
    for (const auto& groups : std::vector<std::vector<std::vector<std::string>>>{{{value}}, {{"like", value}}}) {
      const auto condition = condition_of({"Customer", "segment", groups});
      // A value that reads as nothing but keywords ("%' OR '%'='" is "or")
      // writes no condition at all.
      if (condition.where_clause_expression_condition.empty()) continue;
      ++written;
      EXPECT_EQ(count_where("customer", condition.where_clause_expression_condition), "0")
          << value << "\n" << condition.where_clause_expression_condition;
    }
  }
  // Twelve texts in two forms make 24 conditions, so at most four may be skipped as empty; without
  // this bound the loop could pass having checked almost nothing.
  EXPECT_GE(written, 20);
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM \"customer\""), total);
}

// The counterpart of the test above, as escaping must not stop real matches. Plain "retail" equals
// "Retail" whatever its case, and "etai" finds it only because "like" searches inside the value.
TEST_F(HostileValues, PlainValuesStillMatch) {
  const auto equal = condition_of({"Customer", "segment", {{"retail"}}});
  const auto like = condition_of({"Customer", "segment", {{"like", "etai"}}});
  const std::string retail = db->scalar("SELECT COUNT(*) FROM \"customer\" WHERE segment = 'Retail'");
  ASSERT_NE(retail, "0");
  EXPECT_EQ(count_where("customer", equal.where_clause_expression_condition), retail);
  EXPECT_EQ(count_where("customer", like.where_clause_expression_condition), retail);
}

// The raw value is a'b\c%d_e. Postgres gets the quote doubled and one backslash before each
// backslash, percent sign and underscore. MySQL also reads backslashes inside a string literal, so
// each of those is doubled again and the single one in the value ends up as four. RQL escapes the
// quote with a backslash instead of doubling it.
TEST_F(HostileValues, EachDialectEscapesItsOwnWay) {
  const std::string value = "a'b\\c%d_e";
  EXPECT_EQ(condition_of({"Customer", "segment", {{"like", value}}, "SQL", SqlDialect::Postgres})
                .where_clause_expression_condition,
            "\n  (  LOWER(\"customer\".\"segment\")  LIKE LOWER( '%a''b\\\\c\\%d\\_e%'  ) ESCAPE '\\'  ) ");
  EXPECT_EQ(condition_of({"Customer", "segment", {{"like", value}}, "SQL", SqlDialect::Mysql})
                .where_clause_expression_condition,
            "\n  (  LOWER(`customer`.`segment`)  LIKE LOWER( '%a''b\\\\\\\\c\\\\%d\\\\_e%'  ) ESCAPE '\\\\'  ) ");
  EXPECT_EQ(condition_of({"Customer", "segment", {{"x'y"}}, "RQL"}).where_clause_expression_condition,
            "  ( X segment ILIKE  'x\\'y'  ) \n");
}

// A number is written without quotes, so a text in any other form yields no condition at all, even
// where SQL could read it, as with 1e3. Two hyphens would begin a comment.
TEST_F(HostileValues, NumbersOnlyInPlainDecimalForm) {
  for (const std::string value : {"1; DROP TABLE customer", "1 OR 1=1", "0x10", "1e3", "inf", "--1", "1,5"}) {
    EXPECT_EQ(condition_of({"Customer", "credit_limit", {{"larger", value}}}).where_clause_expression_condition, "")
        << value;
  }
  // The accepted number is rewritten, not copied: leading zeros and an all-zero fraction go, and
  // -0005000.00 becomes -5000.
  const auto ok = condition_of({"Customer", "credit_limit", {{"larger", "-0005000.00"}}});
  EXPECT_EQ(ok.where_clause_expression_condition, "\n  ( \"customer\".\"credit_limit\" > -5000 ) ");
  EXPECT_NE(count_where("customer", ok.where_clause_expression_condition), "0");
}

TEST_F(HostileValues, DateConditionsRunOnTheDemoDatabase) {
  for (const auto& groups : std::vector<std::vector<std::vector<std::string>>>{
           {{"today"}}, {{"yesterday"}}, {{"tomorrow"}}, {{"last year"}}, {{"since March"}}, {{"before", "2023"}},
           {{"between", "January", "and", "March"}}, {{"later", "1", "January", "2026"}}, {{"not", "this month"}}}) {
    const auto condition = condition_of({"Order", "order_date", groups});
    // An empty condition would leave a bare WHERE, so the test stops here before running it.
    ASSERT_FALSE(condition.where_clause_expression_condition.empty()) << groups[0][0];
    EXPECT_NO_THROW(count_where("order", condition.where_clause_expression_condition))
        << condition.where_clause_expression_condition;
  }
}

TEST_F(HostileValues, TodayComparesTheDatePartOfTheColumn) {
  // An order dated today at noon (a date-time text) is found by "today".
  auto connection = hostkit::db::get_engine()->connect();
  // Any single order would do; the highest eid gives one that surely exists.
  const std::string eid = db->scalar("SELECT MAX(eid) FROM \"order\"");
  // Noon is twelve hours after the start of the day, so the stored text has a time part and would
  // not equal a bare date. The span from today's start to tomorrow's still holds it.
  connection->execute("UPDATE \"order\" SET order_date = DATETIME('now', 'start of day', '+12 hours') "
                      "WHERE eid = " + eid);
  // Committed before the query below goes through db; the order keeps its new date for the rest of
  // the suite.
  connection->commit();
  const auto today = condition_of({"Order", "order_date", {{"today"}}});
  // Narrowed to the one order, MIN returns its eid if the condition holds and NULL if it does not.
  EXPECT_EQ(db->scalar("SELECT MIN(eid) FROM \"order\" WHERE " + today.where_clause_expression_condition +
                       " AND eid = " + eid),
            eid);
}

}  // namespace

namespace {

// A whole WHERE part over the demo schema: the join of orders to their
// customers, a value condition of an entity type and two attribute
// conditions, run on the demo database.
TEST_F(HostileValues, WholeWherePartRunsOnTheDemoDatabase) {
  const auto& schema = demo_schema();
  std::string relation_name;
  const Frame& relations = schema.relations;
  // The relation's name is looked up by its two ends, and the loop stops at the first match
  // because the name is then no longer empty.
  for (std::size_t r = 0; r < relations.rows() && relation_name.empty(); ++r) {
    if (relations.at(r, "SUBJECT_ENTITY_TYPE_NAME") == Value("Order") &&
        relations.at(r, "OBJECT_ENTITY_TYPE_NAME") == Value("Customer"))
      relation_name = relations.at(r, "ENTITY_RELATION_NAME").as_text();
  }
  ASSERT_FALSE(relation_name.empty());
  // The state owns copies of the two frames, while the options below only point at the schema's
  // attributes, which must outlive them.
  ConversionState state;
  state.schema_entity_types = std::make_shared<const Frame>(schema.entity_types);
  state.schema_relations = std::make_shared<const Frame>(schema.relations);
  state.synonyms_df = vocabulary();
  const WhereElementOptions options{.schema_entity_attributes = &schema.entity_attributes, .now = reference_now()};

  // The accumulators are passed in and assigned back at each step; dropping a result would lose
  // the conditions gathered so far. The variables tie the parts together: X is the order and Y the
  // customer, in the relation and in both attributes.
  WhereClauseAccumulators where;
  where = add_schema_element_to_where_clause(
      state, "SQL", where,
      {Element(schema_relation_class{.schema_relation_subject_name = "Order",
                                     .schema_relation_subject_var_name = "X",
                                     .schema_relation_name = relation_name,
                                     .schema_relation_object_name = "Customer",
                                     .schema_relation_object_var_name = "Y"})},
      "relation_type");
  schema_attribute_class segment{.schema_attribute_name = "segment",
                                 .schema_attribute_var_name = "V1",
                                 .schema_attribute_subject_name = "Customer",
                                 .schema_attribute_subject_var_name = "Y"};
  // Two values in one group are alternatives, matching the IN list of the expected query.
  segment.schema_attribute_modifiers = new_modifier_list({{"Retail", "Online"}});
  schema_attribute_class amount{.schema_attribute_name = "total_amount",
                                .schema_attribute_var_name = "V2",
                                .schema_attribute_subject_name = "Order",
                                .schema_attribute_subject_var_name = "X"};
  amount.schema_attribute_modifiers = new_modifier_list({{"larger", "100"}});
  where = add_schema_element_to_where_clause(state, "SQL", where, {Element(segment)}, "attribute_type", options);
  where = add_schema_element_to_where_clause(state, "SQL", where, {Element(amount)}, "attribute_type", options);
  // One for the relation and one for each attribute; the two segment values count as a single
  // condition.
  EXPECT_EQ(where.where_clause_elements_added_count, 3);
  // FROM names both tables without a join, so only the relation's condition pairs an order with
  // its own customer. Without it each order would be counted against every customer that fits.
  const std::string sql =
      "SELECT COUNT(*) FROM \"order\", \"customer\" WHERE \n" + query::condition_text(*where_condition(where), SqlDialect::Sqlite);
  const std::string expected = db->scalar(
      "SELECT COUNT(*) FROM \"order\" o JOIN customer c ON o.customer_id = c.eid "
      "WHERE c.segment IN ('Retail', 'Online') AND o.total_amount > 100");
  ASSERT_NE(expected, "0");
  EXPECT_EQ(db->scalar(sql), expected) << sql;
}

}  // namespace
