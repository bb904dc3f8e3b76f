/*
 * Checks how ids in result tables turn into record titles, and how often the database is asked for
 * them. The table tests pass a Frame whose column labels name an entity type and compare labels,
 * cells and the type map afterwards. The title tests call pn_fetch_record_titles through titles_of
 * and count the statements sent, which shows what is kept within a ReadConnectionScope and what
 * survives from one read to the next. The fixture gives each test its own copy of the demo
 * database, so tests may rename customers freely.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/data_substrate/connections.h"
#include "modules/nlp/platform/data_substrate/entity_titles.h"
#include "support/demo_database.h"
#include "support/test_support.h"

using namespace zembrota;
using namespace zembrota::data_substrate;

class EntityTitles : public ::testing::Test {
 protected:
  void SetUp() override {
    hostkit::db::configure_host_database("sqlite:///" + (dir.path() / "host.db").string());
    testsupport::copy_demo_database(dir.path() / "host.db");
    hostkit::demo::ensure_demo_database(*hostkit::db::get_engine());
    auto c = hostkit::db::get_engine()->connect();
    // The order makes the choice repeatable: the two customers with the lowest ids, each with the
    // name that serves as its expected title.
    auto rows = c->execute("SELECT eid, customer_name FROM customer ORDER BY eid LIMIT 2").rows;
    first = rows[0][0].as_int();
    second = rows[1][0].as_int();
    first_name = rows[0][1].as_text();
    second_name = rows[1][1].as_text();
    hostkit::set_log_sink([this](int, const std::string& line, std::string_view) { logged.push_back(line); });
  }
  void TearDown() override {
    hostkit::set_log_sink(nullptr);
    hostkit::db::configure_host_database("");
  }
  // The customers' titles as one read session fetches them.
  static auto titles_of(const std::set<long long>& ids) {
    // Each call opens and closes its own session. Whatever a second call finds without a statement
    // was therefore kept outside the session.
    auto session = pn_read_session();
    auto titles = pn_fetch_record_titles(*session, *hostkit::find_model("Customer"), ids);
    session->close();
    return titles;
  }
  testsupport::TempDir dir;
  long long first = 0, second = 0;
  std::string first_name, second_name;
  std::vector<std::string> logged;
};

TEST_F(EntityTitles, IdsBecomeTitlesUnderTheModelName) {
  // The column mixes a repeated id with one that has no record. "count" holds numbers too, but its
  // label names no entity type, so it must stay as it is.
  Frame df = Frame::from_columns({{"CUSTOMER__id", {first, second, first, 99999999}},
                                  {"city_name", {"Madrid", "Paris", "Rome", "Lyon"}},
                                  {"count", {1, 2, 3, 4}}});
  auto result = replace_df_values_with_rset_entity_names(&df);
  ASSERT_TRUE(result.table);
  // The new label is the model's own name, not the spelling found in the column label.
  EXPECT_EQ(result.table->column_names(), (std::vector<std::string>{"Customer", "city_name", "count"}));
  const auto& titles = result.table->column("Customer");
  EXPECT_EQ(titles[0], Value(first_name));
  EXPECT_EQ(titles[1], Value(second_name));
  EXPECT_EQ(titles[3], Value(99999999)) << "an id without record keeps its value";
  EXPECT_EQ(result.entity_type_map, (EntityTypeMap{{"Customer", "Customer"}}));
  EXPECT_EQ(df.column_names()[0], "CUSTOMER__id") << "the caller's table keeps its labels ...";
  // The titles are written into the caller's cells. Whoever still needs the ids has to copy the
  // table first.
  EXPECT_EQ(df.column("CUSTOMER__id")[0], Value(first_name)) << "... and holds the titles";
  EXPECT_EQ(result.table->column("count"), df.column("count"));
  // A frame handed over whole becomes the same table.
  Frame again = Frame::from_columns({{"CUSTOMER__id", {first, second, first, 99999999}},
                                     {"city_name", {"Madrid", "Paris", "Rome", "Lyon"}},
                                     {"count", {1, 2, 3, 4}}});
  // Takes the table by move and needs no second copy of it; the result must equal that of the
  // pointer form.
  auto owned = titled_entity_columns(std::move(again));
  ASSERT_TRUE(owned.table);
  EXPECT_EQ(*owned.table, *result.table);
  EXPECT_EQ(owned.entity_type_map, result.entity_type_map);
}

TEST_F(EntityTitles, ManyIdsAreLoadedInBatchesAndEachKeepsItsOwnTitle) {
  auto c = hostkit::db::get_engine()->connect();
  // Descending, so the ids do not arrive in ascending order. Titles matched to ids by their
  // position in a batch's answer could then land on the wrong rows.
  const auto rows = c->execute("SELECT eid FROM \"order\" ORDER BY eid DESC").rows;
  c->close();
  ASSERT_GT(rows.size(), 1000u) << "more ids than one batch holds";
  std::vector<Value> ids;
  for (const auto& row : rows) ids.push_back(row[0]);
  Frame df = Frame::from_columns({{"order__eid", ids}});
  auto result = replace_df_values_with_rset_entity_names(&df);
  ASSERT_TRUE(result.table);
  const auto& titles = result.table->column("Order");
  std::set<std::string> distinct;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_TRUE(titles[i].is_text()) << "order " << rows[i][0].to_text() << " has a title";
    distinct.insert(titles[i].as_text());
  }
  // Two orders may share a title, so full distinctness is not demanded. One title repeated over
  // whole batches would fall below half.
  EXPECT_GT(distinct.size(), rows.size() / 2) << "titles are not shifted onto one record";
  // The same ids one at a time give the same titles.
  Frame few = Frame::from_columns({{"order__eid", {ids[0], ids[700]}}});
  auto one_by_one = replace_df_values_with_rset_entity_names(&few);
  EXPECT_EQ(one_by_one.table->column("Order")[0], titles[0]);
  EXPECT_EQ(one_by_one.table->column("Order")[1], titles[700]);
}

// Within one read scope a record's title is read once; a title changed
// after the scope ended is read anew by the next read; while the table is
// unchanged its titles are kept from read to read, with a scope or without.
TEST_F(EntityTitles, TitlesAreReadAgainOnceTheirTableChanged) {
  int reads = 0;
  hostkit::db::set_statement_observer([&reads](const hostkit::db::SentStatement& s) {
    // Title look-ups are recognised by their IN list; the other statements a read may send are not
    // counted here.
    if (s.text.find(" IN (") != std::string::npos) ++reads;
  });
  auto rename_first = [&](const std::string& name) {
    auto c = hostkit::db::get_engine()->connect();
    c->execute("UPDATE customer SET customer_name = :n WHERE eid = :e", {{"n", Value(name)}, {"e", Value(first)}});
    c->commit();
    c->close();
  };
  {
    ReadConnectionScope scope;
    // An id without a record gets an entry with no value, so the caller can tell "looked up and
    // absent" from "not asked for".
    const auto titles = titles_of({first, 99999999});
    EXPECT_EQ(titles.at(first), first_name);
    EXPECT_EQ(titles.at(99999999), std::nullopt) << "no record has that id";
    EXPECT_EQ(reads, 1);
    const auto again = titles_of({first, second});
    EXPECT_EQ(again.at(first), first_name);
    EXPECT_EQ(again.at(second), second_name);
    EXPECT_EQ(reads, 2) << "only the record not read before is read";
    // The missing id is remembered as missing, so asking for it again in the same scope costs
    // nothing.
    EXPECT_EQ(titles_of({first, 99999999}), titles);
    EXPECT_EQ(reads, 2);
  }
  rename_first("Renamed Customer");
  {
    ReadConnectionScope scope;
    EXPECT_EQ(titles_of({first}).at(first), "Renamed Customer");
    // Read number 3: the scope above has ended and the table has changed since, so the old title
    // must not come back.
    EXPECT_EQ(reads, 3);
  }
  rename_first(first_name);
  // Restoring the old name is a change as well. Both titles are fetched again in one statement,
  // the fourth, and the two calls after it need none.
  EXPECT_EQ(titles_of({first, second}).at(first), first_name);
  EXPECT_EQ(reads, 4) << "the table changed";
  EXPECT_EQ(titles_of({first}).at(first), first_name);
  EXPECT_EQ(titles_of({second}).at(second), second_name);
  EXPECT_EQ(reads, 4) << "the table is unchanged: its titles are kept";
  // Any change of the table has its titles read again.
  auto c = hostkit::db::get_engine()->connect();
  // Changes the second customer, so the count below goes from 4 to 5.
  c->execute("UPDATE customer SET customer_name = 'Other name' WHERE eid = :e", {{"e", Value(second)}});
  c->commit();
  c->close();
  EXPECT_EQ(titles_of({second}).at(second), "Other name");
  EXPECT_EQ(reads, 5);
  // The observer refers to a local counter and has to be removed before the test returns.
  hostkit::db::set_statement_observer({});
}

// Titles found among those kept across scopes are kept in the open scope as
// well: a second look-up of the same records in the scope (the links of rows
// just titled) sends no statement at all, not even the change counts' read.
TEST_F(EntityTitles, AScopeKeepsTheTitlesFoundAmongThoseKeptAcrossScopes) {
  int statements = 0, reads = 0;
  hostkit::db::set_statement_observer([&](const hostkit::db::SentStatement& s) {
    ++statements;
    if (s.text.find(" IN (") != std::string::npos) ++reads;
  });
  // The first reads put the table's change counting in place and keep its titles.
  titles_of({first, second});
  titles_of({first, second});
  // Taken after the warm-up reads, so the checks below count differences and do not depend on how
  // many reads the warm-up took.
  const int reads_before = reads;
  EXPECT_EQ(titles_of({first, second}).at(second), second_name);
  ASSERT_EQ(reads, reads_before) << "the titles are kept across reads while the table is unchanged";
  {
    ReadConnectionScope scope;
    // The two customers come from the titles kept across scopes. The third id was never asked for,
    // so it accounts for the single read.
    const auto titles = titles_of({first, second, 99999999});
    EXPECT_EQ(titles.at(first), first_name);
    EXPECT_EQ(titles.at(second), second_name);
    EXPECT_EQ(titles.at(99999999), std::nullopt);
    EXPECT_EQ(reads, reads_before + 1) << "only the id never looked up is read";
    // Counts every statement, not just title look-ups, so even a check whether the table changed
    // would show.
    const int statements_before = statements;
    EXPECT_EQ(titles_of({second, first}), titles_of({first, second}));
    EXPECT_EQ(titles_of({first, second, 99999999}), titles);
    EXPECT_EQ(statements, statements_before) << "found in the scope: nothing is sent";
  }
  hostkit::db::set_statement_observer({});
}

TEST_F(EntityTitles, WholeRealsResolveAndGapsStay) {
  // A whole real such as 12.0 counts as an id. NaN, null, 2.5 and "abc" do not, and each keeps its
  // cell.
  Frame df = Frame::from_columns({{"customer_id", {static_cast<double>(first), std::nan(""), 2.5}},
                                  {"customer__eid", {second, Value(), "abc"}}});
  auto result = replace_df_values_with_rset_entity_names(&df);
  const auto& t = *result.table;
  EXPECT_EQ(t.column_names(), (std::vector<std::string>{"Customer", "Customer"})) << "both columns relabelled";
  // Both columns are now called "Customer", so they are told apart by position.
  EXPECT_EQ(t.column_at(0)[0], Value(first_name));
  // NaN is not equal to itself, so it needs its own test instead of a comparison.
  EXPECT_TRUE(std::isnan(t.column_at(0)[1].as_real()));
  EXPECT_EQ(t.column_at(0)[2], Value(2.5));
  EXPECT_EQ(t.column_at(1)[0], Value(second_name));
  EXPECT_EQ(result.entity_type_map.size(), 1u) << "two columns of one model give one entry";
}

TEST_F(EntityTitles, TablesWithoutEntityColumnsNullAndEmpty) {
  // "unicorn_id" has the form of an entity column, but no model has that name, so the column is
  // treated like any other.
  Frame plain = Frame::from_columns({{"unicorn_id", {1}}, {"total", {2}}});
  auto r1 = replace_df_values_with_rset_entity_names(&plain);
  EXPECT_EQ(*r1.table, plain);
  EXPECT_TRUE(r1.entity_type_map.empty());
  auto owned = titled_entity_columns(plain);
  EXPECT_EQ(*owned.table, plain);
  EXPECT_TRUE(owned.entity_type_map.empty());
  auto r2 = replace_df_values_with_rset_entity_names(nullptr);
  // No table in gives no table out, while an empty table comes back as an empty one.
  EXPECT_FALSE(r2.table);
  Frame empty;
  EXPECT_TRUE(replace_df_values_with_rset_entity_names(&empty).table->empty());
}

TEST_F(EntityTitles, AnUnreachableDatabaseIsLoggedAndNothingIsRelabelled) {
  // The folder does not exist, so the database cannot be opened. The failure is logged once and
  // the table keeps its labels and ids.
  hostkit::db::configure_host_database("sqlite:////no/such/folder/x.db");
  Frame df = Frame::from_columns({{"customer_id", {first}}});
  auto result = replace_df_values_with_rset_entity_names(&df);
  EXPECT_EQ(result.table->column_names()[0], "customer_id");
  EXPECT_EQ(result.table->column_at(0)[0], Value(first));
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].rfind("replace_df_values_with_rset_entity_names: could not resolve entity eids: ", 0), 0u);
}

TEST_F(EntityTitles, OrmEntityColumnsBecomeEscapedLinks) {
  {
    auto c = hostkit::db::get_engine()->connect();
    // A name full of markup characters shows whether titles are escaped before they are placed in
    // a link.
    c->execute("UPDATE customer SET customer_name = '<b>Bold & Co</b>' WHERE eid = :e", {{"e", second}});
    c->commit();
  }
  // One cell for each outcome: a number and digit text that both have a record, an id without a
  // record, and text that is no id. The last two stay as they are.
  Frame df = Frame::from_columns({{"Customer_entity", {first, std::to_string(second), 99999999, "x"}}, {"n", {1, 2, 3, 4}}});
  Frame out = replace_df_values_with_entity_names(df);
  const auto& cells = out.column("Customer_entity");
  EXPECT_EQ(cells[0], Value("<a href=\"/customer/show/" + std::to_string(first) + "\">" + first_name + "</a>"));
  EXPECT_EQ(cells[1], Value("<a href=\"/customer/show/" + std::to_string(second) + "\">&lt;b&gt;Bold &amp; Co&lt;/b&gt;</a>"));
  EXPECT_EQ(cells[2], Value(99999999));
  EXPECT_EQ(cells[3], Value("x"));
  EXPECT_EQ(df.column("Customer_entity")[0], Value(first)) << "the input is not changed";
  Frame none = Frame::from_columns({{"a", {1}}});
  EXPECT_EQ(replace_df_values_with_entity_names(none), none);
}

TEST(RowsHandBack, GivesTheRowsBack) {
  std::vector<std::vector<hostkit::Value>> rows = {{1, "a"}};
  // The rows come back unchanged, and with no arguments the result is empty.
  EXPECT_EQ(replace_query_results_with_object_labels("SELECT 1", std::nullopt, rows), rows);
  EXPECT_TRUE(replace_query_results_with_object_labels().empty());
}
