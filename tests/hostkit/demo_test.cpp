#include <gtest/gtest.h>

#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/models.h"
#include "support/test_support.h"

using namespace hostkit;

namespace {
long long count(db::Engine& e, const std::string& sql) { return e.connect()->execute(sql).rows.at(0).at(0).as_int(); }
}  // namespace

TEST(DemoDatabase, CreatedOnceWithDeterministicData) {
  testsupport::TempDir dir;
  db::Engine engine(db::Url::parse("sqlite:///" + (dir.path() / "demo.db").string()));
  auto first = demo::ensure_demo_database(engine);
  EXPECT_TRUE(first.created);
  EXPECT_GE(first.order_lines, 10000);
  EXPECT_EQ(count(engine, "SELECT COUNT(DISTINCT strftime('%Y', order_date)) FROM \"order\""), 5);
  // Every line belongs to an order and a product; totals add up.
  EXPECT_EQ(count(engine, "SELECT COUNT(*) FROM order_line l LEFT JOIN \"order\" o ON o.eid = l.order_id "
                          "LEFT JOIN product p ON p.eid = l.product_id WHERE o.eid IS NULL OR p.eid IS NULL"),
            0);
  EXPECT_EQ(count(engine, "SELECT COUNT(*) FROM \"order\" o WHERE abs(o.total_amount - (SELECT SUM(line_total) "
                          "FROM order_line l WHERE l.order_id = o.eid)) > 0.02"),
            0);
  EXPECT_GT(count(engine, "SELECT COUNT(*) FROM customer c JOIN city ON city.eid = c.city_id WHERE city_name = 'Madrid'"), 20);
  // Global ids: each record is registered once with its type.
  EXPECT_EQ(count(engine, "SELECT COUNT(*) FROM entities WHERE type = 'Customer'"), count(engine, "SELECT COUNT(*) FROM customer"));

  // A second run keeps the data as it is.
  engine.connect()->execute("DELETE FROM payment");  // not committed: rolled back on close
  auto c = engine.connect();
  c->execute("UPDATE customer SET customer_name = 'Renamed' WHERE eid = (SELECT MIN(eid) FROM customer)");
  c->commit();
  auto second = demo::ensure_demo_database(engine);
  EXPECT_FALSE(second.created);
  EXPECT_EQ(second.order_lines, first.order_lines);
  EXPECT_EQ(count(engine, "SELECT COUNT(*) FROM customer WHERE customer_name = 'Renamed'"), 1);

  // The same seed gives the same data elsewhere.
  db::Engine other(db::Url::parse("sqlite:///" + (dir.path() / "other.db").string()));
  demo::ensure_demo_database(other);
  EXPECT_EQ(count(other, "SELECT CAST(SUM(line_total) * 100 AS INTEGER) FROM order_line"),
            count(engine, "SELECT CAST(SUM(line_total) * 100 AS INTEGER) FROM order_line"));
}

TEST(DemoDatabase, NeverFillsADatabaseOfAnotherApplication) {
  testsupport::TempDir dir;
  db::Engine engine(db::Url::parse("sqlite:///" + (dir.path() / "foreign.db").string()));
  {
    auto c = engine.connect();
    c->execute("CREATE TABLE invoices_legacy (id INTEGER)");
    c->commit();
  }
  auto summary = demo::ensure_demo_database(engine);
  EXPECT_FALSE(summary.created);
  EXPECT_EQ(count(engine, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'order_line'"), 0);
  EXPECT_EQ(count(engine, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'pn_nlchat'"), 1) << "host tables are created";
}

// Chats' sentences and sentences' answers are found through the link tables;
// without an index on their ends each look-up read the whole link table,
// and every ask added a row to it: a server's asks got slower as it served.
TEST(DemoDatabase, LinkTablesAreLookedUpThroughIndexesAlsoInOlderDatabases) {
  testsupport::TempDir dir;
  db::Engine engine(db::Url::parse("sqlite:///" + (dir.path() / "demo.db").string()));
  demo::ensure_demo_database(engine);
  auto plan_of = [&](const std::string& sql) {
    std::string plan;
    for (const auto& row : engine.connect()->execute("EXPLAIN QUERY PLAN " + sql).rows) plan += row.back().to_text() + "; ";
    return plan;
  };
  const std::vector<std::string> lookups = {
      "SELECT eid_to FROM has_nl_sentence WHERE eid_from = 1",
      "SELECT eid_from FROM has_nl_sentence WHERE eid_to = 1",
      "SELECT eid_to FROM is_interpreted_as WHERE eid_from = 1",
      "SELECT eid_from FROM is_interpreted_as WHERE eid_to = 1",
  };
  for (const auto& sql : lookups) EXPECT_NE(plan_of(sql).find("INDEX"), std::string::npos) << sql << ": " << plan_of(sql);

  // A database made before the indexes existed gets them at the next start.
  const std::string link_indexes =
      "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name IN ('has_nl_sentence', 'is_interpreted_as') "
      "AND sql LIKE '%(\"eid\\_%' ESCAPE '\\'";
  EXPECT_EQ(count(engine, link_indexes), 4);
  {
    auto c = engine.connect();
    for (const auto& row : c->execute("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL").rows)
      c->execute("DROP INDEX \"" + row.front().to_text() + "\"");
    c->commit();
  }
  ASSERT_EQ(count(engine, link_indexes), 0);
  demo::ensure_demo_database(engine);
  EXPECT_EQ(count(engine, link_indexes), 4);
  // The demo's own tables are left as they are: their row order is what
  // answers without an ORDER BY show.
  EXPECT_EQ(count(engine, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'order_line'"), 0);
}

// A chat deleted and a new one made: the new one never takes the old one's
// id, or an old link would open another chat. Databases made before the
// ids were kept unique are rebuilt at their next start, rows and links kept.
TEST(DemoDatabase, ADeletedRecordsIdIsNeverGivenAgainAlsoInOlderDatabases) {
  testsupport::TempDir dir;
  auto new_chat = [](db::Engine& engine, const std::string& name) {
    auto c = engine.connect();
    const auto eid = c->execute("INSERT INTO pn_nlchat (nl_chat_name) VALUES (:n) RETURNING eid", {{"n", Value(name)}})
                         .rows.at(0)
                         .at(0)
                         .as_int();
    c->commit();
    return eid;
  };
  auto remove_chat = [](db::Engine& engine, long long eid) {
    auto c = engine.connect();
    c->execute("DELETE FROM pn_nlchat WHERE eid = :e", {{"e", Value(eid)}});
    c->commit();
  };

  db::Engine fresh(db::Url::parse("sqlite:///" + (dir.path() / "fresh.db").string()));
  demo::ensure_demo_database(fresh);
  new_chat(fresh, "first");
  const long long last = new_chat(fresh, "second");
  remove_chat(fresh, last);
  EXPECT_GT(new_chat(fresh, "third"), last);

  // An older database: the host tables as they were made before.
  db::Engine older(db::Url::parse("sqlite:///" + (dir.path() / "older.db").string()));
  {
    auto c = older.connect();
    for (std::string sql : create_table_statements("sqlite")) {
      const auto at = sql.find(" AUTOINCREMENT");
      if (at != std::string::npos) sql.erase(at, 14);
      c->execute(sql);
    }
    c->execute("INSERT INTO pn_nlchat (eid, nl_chat_name) VALUES (1, 'kept'), (2, 'also kept')");
    c->execute("INSERT INTO pn_nlsentence (eid, nl_sentence) VALUES (7, 'how many orders?')");
    c->execute("INSERT INTO has_nl_sentence (eid_from, eid_to) VALUES (2, 7)");
    c->commit();
  }
  demo::ensure_demo_database(older);
  EXPECT_EQ(count(older, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'pn_nlchat' AND sql LIKE '%AUTOINCREMENT%'"), 1);
  EXPECT_EQ(count(older, "SELECT COUNT(*) FROM pn_nlchat WHERE (eid = 1 AND nl_chat_name = 'kept') OR "
                         "(eid = 2 AND nl_chat_name = 'also kept')"),
            2);
  EXPECT_EQ(count(older, "SELECT COUNT(*) FROM has_nl_sentence l JOIN pn_nlchat c ON c.eid = l.eid_from "
                         "JOIN pn_nlsentence s ON s.eid = l.eid_to"),
            1);
  remove_chat(older, new_chat(older, "made after the rebuild"));  // eid 3
  EXPECT_EQ(new_chat(older, "next"), 4);
  // Foreign keys are enforced again, and the link tables keep their indexes.
  auto c = older.connect();
  EXPECT_EQ(c->execute("PRAGMA foreign_keys").rows.at(0).at(0).as_int(), 1);
  EXPECT_THROW(c->execute("INSERT INTO has_nl_sentence (eid_from, eid_to) VALUES (999, 7)"), std::exception);
  c->rollback();
  EXPECT_EQ(count(older, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'has_nl_sentence'"), 2);
  // A second start has nothing to rebuild.
  demo::ensure_demo_database(older);
  EXPECT_EQ(count(older, "SELECT COUNT(*) FROM pn_nlchat"), 3);
}
