// The mutation tests, PN_Rset, result tables and column names, and the
// uniform forms of ORM rows.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "host_fixture.h"
#include "modules/nlp/platform/data_substrate/mutation.h"
#include "modules/nlp/platform/data_substrate/orm_rows.h"
#include "modules/nlp/platform/data_substrate/result_tables.h"
#include "modules/nlp/platform/data_substrate/rset.h"
#include "support/servers.h"

using namespace zembrota::data_substrate;
using hostkit::Value;
using Row = hostkit::db::Row;

namespace {

TEST(MutationTest, TextCommandsByTheirTopLevelClauses) {
  struct Case {
    const char* sql;
    bool mutating;
    const char* kind;
  };
  const Case cases[] = {
      {"SELECT name FROM customer WHERE city = 'Paris'", false, ""},
      {"INSERT INTO t (a) VALUES (1)", true, "INSERT"},
      {"insert into t (a) values (1)", true, "INSERT"},
      {"DELETE FROM t WHERE a = 1", true, "DELETE"},
      {"UPDATE t SET a = 1 WHERE b = 2", true, "SET"},
      {"SELECT * FROM t WHERE id IN (SELECT id FROM u WHERE x IN (DELETE))", false, ""},
      {"CREATE TABLE x (a INTEGER)", true, "CREATE"},
      {"ALTER TABLE x RENAME TO y", true, "ALTER"},
      {"DROP TABLE x", true, "DROP"},
      {"RENAME TABLE x TO y", true, "RENAME"},
      {"SELECT 1; DROP TABLE x", true, "DROP"},
      {"select a from t\nwhere b = 1", false, ""},
      {"create table x (a integer)", true, "CREATE"},
      {"SELECT dropped, renamed FROM updates", false, ""},
      {"SELECT name FROM customer WHERE city = 'M\u00e1laga'", false, ""},
      // Letters outside ASCII whose capitals are ASCII ones spell the names too.
      {"\u0131nsert into t (a) values (1)", true, "INSERT"},
      {"update t \u017Fet a = 1", true, "SET"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.sql);
    auto [mutating, kind] = executable_command_is_mutable(k.sql);
    EXPECT_EQ(mutating, k.mutating);
    EXPECT_EQ(kind, k.kind);
  }
}

TEST(MutationTest, OrmCommandsByTheirKind) {
  conntest::HostDatabase host;
  const auto& m = hostkit::host_models().NLChat;
  hostkit::sql::Entity chat(m);
  EXPECT_EQ(_orm_command_is_mutable(hostkit::sql::Select({chat})), MutationVerdict(false, ""));
  EXPECT_EQ(_orm_command_is_mutable(hostkit::sql::Update(m)), MutationVerdict(true, "UPDATE"));
  EXPECT_EQ(_orm_command_is_mutable(hostkit::sql::Delete(m)), MutationVerdict(true, "DELETE"));
  EXPECT_EQ(_orm_command_is_mutable(hostkit::sql::Insert(m)), MutationVerdict(true, "INSERT"));
  EXPECT_EQ(_orm_command_is_mutable(hostkit::Record(m)), MutationVerdict(true, "INSERT"));
  EXPECT_EQ(_orm_command_is_mutable(std::vector<hostkit::Record>{hostkit::Record(m), hostkit::Record(m)}),
            MutationVerdict(true, "INSERT"));
  EXPECT_EQ(_orm_command_is_mutable(std::vector<hostkit::Record>{}), MutationVerdict(true, "INSERT"));
  EXPECT_EQ(_orm_command_is_mutable(OrmCommand()), MutationVerdict(false, ""));
  EXPECT_EQ(_orm_command_is_mutable(OrmCommand::text("DELETE FROM x")), MutationVerdict(false, ""));
  EXPECT_EQ(_orm_command_is_mutable(OrmCommand::spec({{"from", "NLChat"}})), MutationVerdict(false, ""));

  EXPECT_EQ(executable_orm_command_is_mutable(OrmCommand::spec({{"select", nlohmann::ordered_json::array()}})),
            MutationVerdict(true, "NON_EXECUTABLE"));
  EXPECT_EQ(executable_orm_command_is_mutable(OrmCommand::spec({{"from", "NLChat"}})), MutationVerdict(false, ""));
  EXPECT_EQ(executable_orm_command_is_mutable(hostkit::sql::Delete(m)), MutationVerdict(true, "DELETE"));
}

TEST(ResultSet, KeepsItsCountAsGivenAndIndexesItsRows) {
  PN_Rset plain(RsetRows{Row{1, "a"}, Row{2, "b"}});
  EXPECT_EQ(plain.query_command, "");
  EXPECT_EQ(plain.rowcount, 0);
  EXPECT_EQ(plain.size(), 0);
  EXPECT_EQ(plain.rset_df.column_names(), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(plain.rset_df.rows(), 2u);
  EXPECT_FALSE(plain.description);
  EXPECT_EQ(plain.str(), "[(1, 'a'), (2, 'b')]");
  EXPECT_EQ(std::get<Row>(plain[-1])[1], Value("b"));
  EXPECT_THROW(plain[2], std::out_of_range);
  int n = 0;
  for (const auto& row : plain) n += std::holds_alternative<Row>(row);
  EXPECT_EQ(n, 2);

  PN_Rset absent(std::nullopt, std::nullopt, "SELECT 1", 7);
  EXPECT_EQ(absent.size(), 7);
  try {
    (void)absent.begin();
    ADD_FAILURE() << "iterated absent rows";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "The result set (rset) is not iterable or has not been initialized.");
  }
  EXPECT_EQ(absent.printable_rql(), absent.printable_query_command());
  PN_Rset single(RsetRows{Row{5}}, zembrota::Frame(), "", 1, RsetDescription{{"Int"}});
  EXPECT_EQ(single.str(), "[(5,)]");
  EXPECT_EQ(single.rset_df.cols(), 0u);  // a frame given, even empty, is kept
  ASSERT_TRUE(single.description);
}

TEST(ResultSet, EntityIdsAreNormalised) {
  struct Case {
    Value cell;
    std::optional<long long> id;
  };
  const Case cases[] = {
      {Value(42), 42},  {Value(" 42 "), 42}, {Value(42.0), 42},      {Value("4.2"), std::nullopt},
      {Value("-42"), std::nullopt},          {Value(42.5), std::nullopt}, {Value(""), std::nullopt},
      {Value(true), std::nullopt},           {Value(-42), -42},      {Value(std::nan("")), std::nullopt},
      {Value("007"), 7},                     {Value(), std::nullopt},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.cell.to_text());
    EXPECT_EQ(_normalize_entity_id(k.cell), k.id);
  }
}

TEST(ResultSet, GetEntityReturnsRecordsAndLooksUpIds) {
  conntest::HostDatabase host;
  conntest::LogCapture log;
  const auto& m = hostkit::host_models().NLChat;
  hostkit::Record chat(m);
  chat.set("eid", 1);
  PN_Rset records(RsetRows{chat});
  ASSERT_TRUE(records.get_entity(0, 0));
  EXPECT_EQ(records.get_entity(0, 0)->get("eid"), Value(1));
  EXPECT_FALSE(records.get_entity(0, 1));
  PN_Rset tuples(RsetRows{Row{42, "name"}}, std::nullopt, "", 1);
  log.clear();
  EXPECT_FALSE(tuples.get_entity(0, 1));  // a text that is no id: no lookup
  EXPECT_FALSE(tuples.get_entity(5, 0));  // past the end
  EXPECT_EQ(log.matching("Entity obtained in get_entity: None").size(), 2u);
  EXPECT_EQ(log.lines().size(), 6u);
}

TEST(ResultTables, ColumnNamesFromTheSelectList) {
  struct Case {
    const char* sql;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"SELECT Name AS Customer Name, COUNT(*) FROM orders", {"customer_name", "count(*)"}},
      {"SELECT a.id, b.total FROM a JOIN b ON a.id = b.a_id", {"a.id", "b.total"}},
      {"SELECT DISTINCT city FROM shops", {"distinct_city"}},
      {"SELECT COALESCE(x, y) AS z FROM t", {"coalesce(x", "z"}},
      {"SELECT EXTRACT(YEAR FROM d) AS y FROM t", {"extract(year"}},
      {"SELECT date_from, total FROM t", {"date_"}},
      {"SELECT a, FROM t", {"a", ""}},
      {"UPDATE t SET a = 1", {}},
      {"SELECT a,\n b\r\nFROM t", {"a", "b"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.sql);
    EXPECT_EQ(pn_extract_column_names_from_SQL(k.sql), k.names);
  }
  EXPECT_THROW(pn_extract_column_names_from_SQL("SELECT 1"), std::out_of_range);
}

TEST(ResultTables, DisplayNamesAndRowCounts) {
  EXPECT_EQ(pn_pretty_df_column_names({"order_date", "customer-id", "OrderID", "TOTAL", "0", "ñandú_x"}),
            (std::vector<std::string>{"Order date", "Customer id", "Orderid", "Total", "0", "Ñandú x"}));
  EXPECT_EQ(pn_pretty_df_column_names({"order_date"}, {"_", "-"}, false), (std::vector<std::string>{"order date"}));
  EXPECT_TRUE(pn_pretty_df_column_names({}).empty());
  EXPECT_EQ(pn_rowcount(RsetRows{Row{1}, Row{2}, Row{3}}), 3);
  EXPECT_EQ(pn_rowcount(PN_Rset(RsetRows{}, std::nullopt, "", 9)), 9);
  EXPECT_EQ(pn_rowcount(PN_Rset(RsetRows{}, std::nullopt, "", -1)), 0);
  EXPECT_EQ(pn_rowcount(Value()), 0);
  EXPECT_EQ(pn_rowcount(Value(5)), 0);
}

TEST(ResultTables, FramesFromResultSets) {
  conntest::LogCapture log;
  RsetRows rows{Row{1, "a", 2.5}, Row{2, "b", 3.5}};
  auto two = pn_create_df_from_rset(rows, "", {.rql_column_names = std::vector<std::string>{"x", "y"}});
  EXPECT_EQ(two.column_names(), (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_TRUE(log.lines().empty());
  auto three = pn_create_df_from_rset(rows, "", {.rql_column_names = std::vector<std::string>{"x", "y", "z"}});
  EXPECT_EQ(three.column_names(), (std::vector<std::string>{"x", "y", "z"}));

  PN_Rset rs(rows, zembrota::Frame(), "", 2);
  EXPECT_EQ(pn_create_df_from_rset(rs, "").rows(), 2u);  // the rows, not the (empty) frame of the result set
  EXPECT_EQ(pn_create_df_from_rset(PN_Rset(RsetRows{}, std::nullopt, "", 0), "Any X").cols(), 0u);
  auto pretty = pn_create_df_from_rset(rows, "", {.pretty_df_column_names = true});
  EXPECT_EQ(pretty.column_names(), (std::vector<std::string>{"0", "1", "2"}));
}

TEST(OrmRows, FramesOfRecordsTuplesAndEmptyResults) {
  conntest::HostDatabase host;
  auto names = [](const zembrota::Frame& f) { return f.column_names(); };
  using Names = std::vector<std::string>;
  EXPECT_EQ(names(_df_from_orm_rset({}, std::nullopt, Names{"a", "b"})), (Names{"a", "b"}));
  EXPECT_EQ(names(_df_from_orm_rset({}, Names{"x"})), (Names{"x"}));
  EXPECT_TRUE(names(_df_from_orm_rset({})).empty());

  auto padded = _df_from_orm_rset(RsetRows{Row{1, 2}, Row{3}});
  EXPECT_EQ(padded.rows(), 2u);
  EXPECT_TRUE(padded.at(1, "1").is_null());
  EXPECT_EQ(names(_df_from_orm_rset(RsetRows{Row{1, 2}}, Names{"k1", "k2"}, Names{"a", "b", "c"})), (Names{"k1", "k2"}));
  EXPECT_EQ(names(_df_from_orm_rset(RsetRows{Row{1, 2}}, Names{"k1", "k2", "k3"}, Names{"a", "b", "c"})),
            (Names{"0", "1"}));
  EXPECT_EQ(names(_df_from_orm_rset(RsetRows{Row{7}, Row{8}}, std::nullopt, Names{"n"})), (Names{"n"}));

  const auto& m = hostkit::host_models().DbConnector;
  hostkit::Record a(m), b(m);
  a.set("database_alias", "A");
  b.set("database_alias", "B");
  auto f = _df_from_orm_rset(RsetRows{a, b});
  EXPECT_EQ(f.rows(), 2u);
  EXPECT_EQ(f.cols(), m.columns.size());
  EXPECT_EQ(f.at(1, "database_alias"), Value("B"));
  auto fields = _sqlmodel_to_dict(a);
  EXPECT_EQ(fields.front().first, "eid");
}

}  // namespace
