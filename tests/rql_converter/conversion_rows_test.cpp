// Converted RQL gives the rows of hand-written SQL, on SQLite and PostgreSQL:
// the SQL with its bound parameters through pn_execute_sql, the ORM query
// spec through pn_execute_orm; a converted UPDATE changes exactly the rows
// the hand-written one changes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "modules/nlp/platform/data_substrate/executors.h"
#include "modules/nlp/views/rql_converter/orm_conversion.h"
#include "modules/nlp/views/rql_converter/rql_conversion.h"
#include "modules/nlp/views/rql_converter/rql_converter.h"
#include "rql_converter/rql_fixture.h"

namespace {

using conntest::Server;
using zembrota::rql_converter::OrmConversion;
using zembrota::rql_converter::RqlConversion;
using zembrota::rql_converter::RqlError;
namespace ds = zembrota::data_substrate;

// One RQL text with the hand-written SQL that states its expected rows. When the spec conversion
// is expected to work, at least one of `sql` and `orm_sql` must be set: the test falls back from
// `orm_sql` to `*c.sql`, and reading an empty optional is undefined behaviour. The two cases
// without `sql`, "optional relation" and "having", therefore both give `orm_sql`.
struct RowsCase {
  std::string name;
  std::string rql;
  // The rows the converted SQL gives; none: the SQL conversion refuses it.
  std::optional<std::string> sql;
  // The rows the spec gives; none: the same as `sql`.
  std::optional<std::string> orm_sql = std::nullopt;
  // Handed to both sides of a comparison, so converted and hand-written rows are turned into text
  // under one rule. The three ORDERBY cases set it, because SQL promises a row order only where
  // the query has an ORDER BY.
  bool ordered = false;
  // False: the spec conversion refuses it.
  bool spec = true;
};

// The join from an order to its customer through the relation table: `eid_from` holds the order's
// key and `eid_to` the customer's. It starts with a space so that it can follow a select list
// directly, and "order" stays quoted because it is a reserved word in SQL.
constexpr const char* kLinked =
    " FROM \"order\" o JOIN placed_by p ON o.cw_eid = p.eid_from JOIN cw_customer c ON p.eid_to = c.cw_eid";

// The table is built on the first call and shared by the later ones, so the runs on different
// databases read the same cases.
const std::vector<RowsCase>& cases() {
  // Entries are filled by position: name, RQL, SQL, spec SQL, ordered, spec. A tail of
  // `std::nullopt, false, false` thus means unordered rows and a spec conversion that must refuse
  // the text, while `std::nullopt, true` means ordered rows and one shared expectation. A separate
  // spec SQL is needed where an entity itself is selected: for "type atom" the converted SQL gives
  // just `cw_eid`, but the spec gives all five customer columns.
  static const std::vector<RowsCase> table = {
      {"type atom", "Any X WHERE X is Customer", "SELECT cw_eid FROM cw_customer",
       "SELECT cw_eid, name, city, credit, signup FROM cw_customer"},
      {"type atom written IS", "Any N WHERE X IS Customer, X name N", "SELECT name FROM cw_customer"},
      {"attribute and entity", "Any X, N WHERE X is Customer, X name N", "SELECT cw_eid, name FROM cw_customer",
       "SELECT cw_eid, name, city, credit, signup, name FROM cw_customer"},
      {"greater than", "Any N WHERE X is Customer, X name N, X credit > 1000",
       "SELECT name FROM cw_customer WHERE credit > 1000"},
      {"greater or equal", "Any N WHERE X is Customer, X name N, X credit >= 1500",
       "SELECT name FROM cw_customer WHERE credit >= 1500"},
      {"less than", "Any N WHERE X is Customer, X name N, X credit < 800",
       "SELECT name FROM cw_customer WHERE credit < 800"},
      {"less or equal, decimal", "Any N WHERE X is Customer, X name N, X credit <= 800.0",
       "SELECT name FROM cw_customer WHERE credit <= 800"},
      {"equal", "Any N WHERE X is Customer, X name N, X credit = 300", "SELECT name FROM cw_customer WHERE credit = 300"},
      {"not equal", "Any N WHERE X is Customer, X name N, X city != 'Paris'",
       "SELECT name FROM cw_customer WHERE city <> 'Paris'"},
      {"not equal <>", "Any N WHERE X is Customer, X name N, X city <> 'Lyon'",
       "SELECT name FROM cw_customer WHERE city <> 'Lyon'"},
      {"value without operator", "Any X WHERE X is Customer, X name 'Ann'", "SELECT cw_eid FROM cw_customer WHERE name = 'Ann'",
       "SELECT cw_eid, name, city, credit, signup FROM cw_customer WHERE name = 'Ann'"},
      {"doubled quote", "Any C WHERE X is Customer, X city C, X name 'O''Hara'",
       "SELECT city FROM cw_customer WHERE name = 'O''Hara'"},
      {"double quotes", "Any C WHERE X is Customer, X city C, X name \"O'Hara\"",
       "SELECT city FROM cw_customer WHERE name = 'O''Hara'"},
      {"comma and operator inside quotes", "Any N WHERE X is Customer, X name N, X city 'Paris, = x'",
       "SELECT name FROM cw_customer WHERE city = 'Paris, = x'"},
      {"like", "Any N WHERE X is Customer, X name N, X name LIKE 'A%'", "SELECT name FROM cw_customer WHERE name LIKE 'A%'"},
      {"ilike", "Any N WHERE X is Customer, X name N, X name ILIKE 'd%'",
       "SELECT name FROM cw_customer WHERE lower(name) LIKE 'd%'"},
      {"in list", "Any N WHERE X is Customer, X name N, X city IN ('Paris', 'Nice')",
       "SELECT name FROM cw_customer WHERE city IN ('Paris', 'Nice')"},
      {"in numbers", "Any R WHERE O is Order, O reference R, O total IN (80, 200.0)",
       "SELECT reference FROM \"order\" WHERE total IN (80, 200)"},
      {"date text", "Any N WHERE X is Customer, X name N, X signup >= '2023-01-01'",
       "SELECT name FROM cw_customer WHERE signup >= '2023-01-01'"},
      // Every signup of the fixture lies more than a day in the past.
      {"date word", "Any N WHERE X is Customer, X name N, X signup < today() - 1",
       "SELECT name FROM cw_customer WHERE signup IS NOT NULL", std::nullopt, false, false},
      {"date word, no day matches", "Any N WHERE X is Customer, X name N, X signup = TODAY",
       "SELECT name FROM cw_customer WHERE 1 = 0", std::nullopt, false, false},
      {"one hop", "Any R WHERE O is Order, O reference R, O placed_by C, C name 'Ann'",
       std::string("SELECT o.reference") + kLinked + " WHERE c.name = 'Ann'"},
      {"two hops", "Any Q WHERE L is OrderLine, L quantity Q, L line_of O, O placed_by C, C city 'Paris'",
       "SELECT l.quantity FROM cw_orderline l JOIN line_of lo ON l.cw_eid = lo.eid_from JOIN \"order\" o ON "
       "lo.eid_to = o.cw_eid JOIN placed_by p ON o.cw_eid = p.eid_from JOIN cw_customer c ON p.eid_to = c.cw_eid "
       "WHERE c.city = 'Paris'"},
      {"exists", "Any N WHERE C is Customer, C name N, EXISTS(O is Order, O placed_by C, O status 'open')",
       "SELECT name FROM cw_customer c WHERE EXISTS (SELECT 1 FROM \"order\" o JOIN placed_by p ON o.cw_eid = "
       "p.eid_from WHERE p.eid_to = c.cw_eid AND o.status = 'open')"},
      {"not exists", "Any N WHERE C is Customer, C name N, NOT EXISTS(O is Order, O placed_by C)",
       "SELECT name FROM cw_customer c WHERE NOT EXISTS (SELECT 1 FROM placed_by p WHERE p.eid_to = c.cw_eid)"},
      {"union",
       "(Any N WHERE X is Customer, X name N, X city 'Paris') UNION (Any N WHERE X is Customer, X name N, X credit > 2000)",
       "SELECT name FROM cw_customer WHERE city = 'Paris' UNION SELECT name FROM cw_customer WHERE credit > 2000"},
      {"distinct", "DISTINCT Any C WHERE X is Customer, X city C", "SELECT DISTINCT city FROM cw_customer"},
      {"with being", "Any N WITH N BEING (Any N WHERE X is Customer, X name N, X city 'Lyon')",
       "SELECT name FROM cw_customer WHERE city = 'Lyon'", std::nullopt, false, false},
      {"count per group", "Any C, COUNT(X) GROUPBY C WHERE X is Customer, X city C",
       "SELECT city, COUNT(cw_eid) FROM cw_customer GROUP BY city"},
      {"sum per group", "Any S, SUM(T) GROUPBY S WHERE O is Order, O status S, O total T",
       "SELECT status, SUM(total) FROM \"order\" GROUP BY status"},
      {"order by descending", "Any N ORDERBY N DESC WHERE X is Customer, X name N",
       "SELECT name FROM cw_customer ORDER BY name DESC", std::nullopt, true},
      {"order by two keys", "Any C, N ORDERBY C ASC, N DESC WHERE X is Customer, X city C, X name N",
       "SELECT city, name FROM cw_customer ORDER BY city ASC, name DESC", std::nullopt, true},
      {"limit", "Any N ORDERBY N LIMIT 2 WHERE X is Customer, X name N",
       "SELECT name FROM cw_customer ORDER BY name LIMIT 2", std::nullopt, true},
      {"optional relation", "Any R, N WHERE O is Order, O reference R, O placed_by C?, C name N", std::nullopt,
       "SELECT o.reference, c.name FROM \"order\" o LEFT JOIN placed_by p ON o.cw_eid = p.eid_from LEFT JOIN "
       "cw_customer c ON p.eid_to = c.cw_eid"},
      {"having", "Any N, COUNT(O) GROUPBY N WHERE C is Customer, C name N, O is Order, O placed_by C HAVING COUNT(O) > 1",
       std::nullopt, std::string("SELECT c.name, COUNT(o.cw_eid)") + kLinked + " GROUP BY c.name HAVING COUNT(o.cw_eid) > 1"},
  };
  return table;
}

// Turns a result frame into the same kind of text rows that `db->rows` gives for the hand-written
// SQL, so that the two can be compared directly. A frame without rows gives an empty list.
std::vector<std::string> frame_rows(const zembrota::Frame& frame, bool ordered) {
  std::vector<hostkit::db::Row> rows;
  for (std::size_t r = 0; r < frame.rows(); ++r) {
    hostkit::db::Row row;
    // The frame is addressed by column first, so a row is gathered across the columns: with 3 rows
    // and 2 columns, the loops build 3 rows of 2 values each.
    for (std::size_t c = 0; c < frame.cols(); ++c) row.push_back(frame.column_at(c)[r]);
    rows.push_back(std::move(row));
  }
  return rqltest::row_texts(rows, ordered);
}

class ConvertedRows : public ::testing::TestWithParam<Server> {
 protected:
  // The database is opened here and not in the test bodies, because googletest does not run a body
  // whose SetUp was skipped, and the bodies use `db` without checking it.
  void SetUp() override { RQL_DATABASE_OR_SKIP(db, GetParam()); }
  std::unique_ptr<rqltest::RqlDatabase> db;
};

// Each case takes two separate roads, RQL to SQL text and RQL to query spec, and both results are
// held against hand-written SQL run on the same database. A failed ASSERT ends the whole loop, so
// later cases are then not tried; a failed EXPECT lets them go on.
TEST_P(ConvertedRows, SqlAndSpecGiveTheRowsOfHandWrittenSql) {
  for (const RowsCase& c : cases()) {
    SCOPED_TRACE(c.name + ": " + c.rql);
    // A new conversion for each case, so that `parameters()` belongs to this RQL text alone. It is
    // given the dialect of the database under test because its SQL text is executed there.
    RqlConversion conversion(rqltest::rql_schema(), "en", db->dialect());
    if (c.sql) {
      // Declared outside the assertion, since ASSERT_NO_THROW puts its statement in a block of its
      // own and the text is needed afterwards.
      std::string sql;
      ASSERT_NO_THROW(sql = conversion.convert_rql_into_sql_via_direct_syntax(c.rql).second);
      SCOPED_TRACE(sql);
      // The text and `parameters()` must come from the same conversion: the SQL holds just
      // markers, and the values are found only in the parameters.
      const auto result = ds::pn_execute_sql(sql, {.sql_command_parameters = conversion.parameters()});
      ASSERT_TRUE(result.success);
      EXPECT_EQ(frame_rows(result.df(), c.ordered), db->rows(*c.sql, {}, c.ordered));
    } else {
      // A case without `sql` is one the direct conversion must refuse with RqlError; the loop
      // still goes on to the spec, which can express it.
      EXPECT_THROW(conversion.convert_rql_into_sql_via_direct_syntax(c.rql), RqlError);
    }
    OrmConversion orm(&rqltest::rql_schema());
    if (!c.spec) {
      // The refusal is the whole expectation here, so the case ends without a spec to run.
      EXPECT_THROW(orm._convert_rql_to_orm_spec(c.rql), RqlError);
      continue;
    }
    zembrota::rql_converter::json spec;
    ASSERT_NO_THROW(spec = orm._convert_rql_to_orm_spec(c.rql));
    SCOPED_TRACE(spec.dump());
    const auto result = ds::pn_execute_orm(ds::OrmCommand::spec(spec), {.orm_command_parameters = orm.parameters()});
    ASSERT_TRUE(result.success);
    // "greater than" has no `orm_sql`, so its spec must give the rows of `sql`; "attribute and
    // entity" has one, which lists the customer columns before the name.
    EXPECT_EQ(frame_rows(result.df(), c.ordered), db->rows(c.orm_sql ? *c.orm_sql : *c.sql, {}, c.ordered));
  }
}

// The values travel apart from the SQL text: the text names only markers.
TEST_P(ConvertedRows, ValuesAreBoundNeverWrittenIntoTheSql) {
  // The doubled quote in the RQL stands for one quote inside the text, so the city value is
  // `Paris' OR 1=1 --` as a whole and the condition on credit still follows it.
  RqlConversion conversion(rqltest::rql_schema(), "en", db->dialect());
  const std::string sql = conversion
                              .convert_rql_into_sql_via_direct_syntax(
                                  "Any N WHERE X is Customer, X name N, X city 'Paris'' OR 1=1 --', X credit > 30")
                              .second;
  EXPECT_EQ(sql.find("Paris"), std::string::npos) << sql;
  EXPECT_EQ(sql.find("30"), std::string::npos) << sql;
  // An ASSERT, because the next lines index the list. The values stand in the order of their
  // conditions, city first and then credit, and the number is kept as a number.
  ASSERT_EQ(conversion.parameters().size(), 2u);
  EXPECT_EQ(conversion.parameters()[0].value, hostkit::Value("Paris' OR 1=1 --"));
  EXPECT_EQ(conversion.parameters()[1].value, hostkit::Value(30));
  const auto result = ds::pn_execute_sql(sql, {.sql_command_parameters = conversion.parameters()});
  ASSERT_TRUE(result.success);
  // No customer lives in a city with that whole text, so nothing is found. Had the value become
  // part of the SQL, `OR 1=1` would have matched customers.
  EXPECT_EQ(result.df().rows(), 0u);
}

// A converted UPDATE, run and rolled back, leaves the table as the
// hand-written one does.
TEST_P(ConvertedRows, AConvertedUpdateChangesExactlyTheHandWrittenRows) {
  // `table` is not a table name but the SELECT that reads the state to compare, with the key and
  // the columns the update may touch.
  struct UpdateCase {
    const char* rql;
    const char* sql;
    const char* table;
  };
  // The first update filters on the table's own column; the second sets two columns and picks its
  // orders through a relation, which the hand-written form expresses as a subselect on
  // `placed_by`.
  const std::vector<UpdateCase> updates = {
      {"SET X city 'Nice' WHERE X is Customer, X credit > 1000", "UPDATE cw_customer SET city = 'Nice' WHERE credit > 1000",
       "SELECT cw_eid, name, city FROM cw_customer"},
      {"SET O status 'done', O total 0 WHERE O is Order, O placed_by C, C name 'Ann'",
       "UPDATE \"order\" SET status = 'done', total = 0 WHERE cw_eid IN (SELECT eid_from FROM placed_by p JOIN "
       "cw_customer c ON c.cw_eid = p.eid_to WHERE c.name = 'Ann')",
       "SELECT cw_eid, reference, total, status FROM \"order\""},
  };
  for (const auto& u : updates) {
    SCOPED_TRACE(u.rql);
    RqlConversion conversion(rqltest::rql_schema(), "en", db->dialect());
    const std::string sql = conversion.convert_rql_into_sql_via_direct_syntax(u.rql).second;
    SCOPED_TRACE(sql);
    // Read before the update starts, as the starting point for the two checks against `before`
    // below.
    const std::vector<std::string> before = db->rows(u.table);
    auto c = db->connect();
    const auto returned = c->execute(sql, conversion.parameters());
    // Read over the same connection, since the uncommitted change can be seen only there. The
    // rollback that follows is needed so that the hand-written update starts from the same rows.
    const auto converted = rqltest::row_texts(c->execute(u.table).rows, false);
    c->rollback();
    c->execute(u.sql);
    const auto hand_written = rqltest::row_texts(c->execute(u.table).rows, false);
    c->rollback();
    EXPECT_EQ(converted, hand_written);
    // Without this check, two updates that both change nothing would count as equal.
    EXPECT_NE(converted, before);
    // Shows that the rollbacks left the data as it was, which the next update in the loop relies
    // on.
    EXPECT_EQ(db->rows(u.table), before);
    // The converted UPDATE also gives rows back when executed, two for each of these updates with
    // the fixture's data.
    EXPECT_EQ(returned.rows.size(), 2u);
  }
}

// Runs each TEST_P above once for each listed server. The server name becomes the test's suffix,
// so it has to be unique and made of characters googletest accepts in a name.
INSTANTIATE_TEST_SUITE_P(Databases, ConvertedRows, ::testing::ValuesIn(rqltest::rql_servers()),
                         [](const auto& info) { return conntest::server_name(info.param); });

}  // namespace
