// Values typed by people stay values: conditions built from hostile texts
// are valid SQL on the demo database, match only what the text says, and
// leave the data alone. Also the date and period conditions run there.
#include <gtest/gtest.h>

#include "where_fixtures.h"

using namespace wheretest;

namespace {

class HostileValues : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { db = new DemoDatabase(); }
  static void TearDownTestSuite() {
    delete db;
    db = nullptr;
  }
  static std::string count_where(const std::string& table, const std::string& condition) {
    return db->scalar("SELECT COUNT(*) FROM \"" + table + "\" WHERE " + condition);
  }
  static DemoDatabase* db;
};
DemoDatabase* HostileValues::db = nullptr;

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
  EXPECT_GE(written, 20);
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM \"customer\""), total);
}

TEST_F(HostileValues, PlainValuesStillMatch) {
  const auto equal = condition_of({"Customer", "segment", {{"retail"}}});
  const auto like = condition_of({"Customer", "segment", {{"like", "etai"}}});
  const std::string retail = db->scalar("SELECT COUNT(*) FROM \"customer\" WHERE segment = 'Retail'");
  ASSERT_NE(retail, "0");
  EXPECT_EQ(count_where("customer", equal.where_clause_expression_condition), retail);
  EXPECT_EQ(count_where("customer", like.where_clause_expression_condition), retail);
}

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

TEST_F(HostileValues, NumbersOnlyInPlainDecimalForm) {
  for (const std::string value : {"1; DROP TABLE customer", "1 OR 1=1", "0x10", "1e3", "inf", "--1", "1,5"}) {
    EXPECT_EQ(condition_of({"Customer", "credit_limit", {{"larger", value}}}).where_clause_expression_condition, "")
        << value;
  }
  const auto ok = condition_of({"Customer", "credit_limit", {{"larger", "-0005000.00"}}});
  EXPECT_EQ(ok.where_clause_expression_condition, "\n  ( \"customer\".\"credit_limit\" > -5000 ) ");
  EXPECT_NE(count_where("customer", ok.where_clause_expression_condition), "0");
}

TEST_F(HostileValues, DateConditionsRunOnTheDemoDatabase) {
  for (const auto& groups : std::vector<std::vector<std::vector<std::string>>>{
           {{"today"}}, {{"yesterday"}}, {{"tomorrow"}}, {{"last year"}}, {{"since March"}}, {{"before", "2023"}},
           {{"between", "January", "and", "March"}}, {{"later", "1", "January", "2026"}}, {{"not", "this month"}}}) {
    const auto condition = condition_of({"Order", "order_date", groups});
    ASSERT_FALSE(condition.where_clause_expression_condition.empty()) << groups[0][0];
    EXPECT_NO_THROW(count_where("order", condition.where_clause_expression_condition))
        << condition.where_clause_expression_condition;
  }
}

TEST_F(HostileValues, TodayComparesTheDatePartOfTheColumn) {
  // An order dated today at noon (a date-time text) is found by "today".
  auto connection = hostkit::db::get_engine()->connect();
  const std::string eid = db->scalar("SELECT MAX(eid) FROM \"order\"");
  connection->execute("UPDATE \"order\" SET order_date = DATETIME('now', 'start of day', '+12 hours') "
                      "WHERE eid = " + eid);
  connection->commit();
  const auto today = condition_of({"Order", "order_date", {{"today"}}});
  EXPECT_EQ(db->scalar("SELECT MIN(eid) FROM \"order\" WHERE " + today.where_clause_expression_condition +
                       " AND eid = " + eid),
            eid);
}

}  // namespace
