// The object-link step on the demo company, on SQLite and on PostgreSQL: each
// (model, id) fetched once, objects that do not exist keep their values, the
// key column of joined tables read by its qualifier, repeated names kept.
#include <unistd.h>

#include <map>

#include <gtest/gtest.h>

#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/i18n.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/platform/result_views/dashboard.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"
#include "modules/nlp/platform/result_views/widget_ids.h"
#include "support/demo_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace zembrota::result_views {
namespace {

// The demo company on a database of that kind, made the host database.
class DemoDatabase {
 public:
  static std::unique_ptr<DemoDatabase> make(conntest::Server server, std::string& why_absent) {
    std::unique_ptr<DemoDatabase> d(new DemoDatabase());
    // Copies of the demo made once per run.
    if (server == conntest::Server::Sqlite) {
      d->url_ = "sqlite:///" + (d->dir_.path() / "demo.db").string();
      testsupport::copy_demo_database(d->dir_.path() / "demo.db");
    } else {
      d->copy_ = testsupport::PostgresDemoCopy::create("zembrota_views", why_absent);
      if (!d->copy_) return nullptr;
      d->url_ = d->copy_->url();
    }
    hostkit::host_models();
    hostkit::demo::register_demo_models();
    hostkit::db::configure_host_database(d->url_);
    hostkit::demo::ensure_demo_database(*hostkit::db::get_engine());
    return d;
  }
  ~DemoDatabase() {
    set_entity_fetch_observer({});
  }
  hostkit::db::Result query(const std::string& sql) const {
    auto c = hostkit::db::get_engine()->connect();
    auto r = c->execute(sql);
    c->close();
    return r;
  }

 private:
  DemoDatabase() = default;
  testsupport::TempDir dir_;
  std::string url_;
  std::unique_ptr<testsupport::PostgresDemoCopy> copy_;
};

void check_links(conntest::Server server) {
  std::string why;
  auto db = DemoDatabase::make(server, why);
  if (!db) GTEST_SKIP() << "*** " << conntest::server_name(server) << " is not available: " << why
                        << " (run scripts/test-services start) ***";
  const auto customers = db->query("SELECT eid, customer_name FROM customer ORDER BY eid LIMIT 2");
  const auto city = db->query("SELECT eid, city_name FROM city ORDER BY eid LIMIT 1");
  const std::int64_t c1 = customers.rows[0][0].as_int(), c2 = customers.rows[1][0].as_int();
  const std::string name1 = customers.rows[0][1].as_text();

  std::map<std::pair<std::string, std::int64_t>, int> fetched;
  int queries = 0;
  set_entity_fetch_observer([&](const std::string& model, const std::vector<std::int64_t>& ids) {
    ++queries;
    for (auto id : ids) ++fetched[{model, id}];
  });
  // Two columns of the same model under the same name, the same object in
  // several rows and as text, and an id no object has.
  ResultRows r{{"customer_id", "customer_id", "city_id", "amount"},
               {{Value(c1), Value(c2), city.rows[0][0], Value(5)},
                {Value(std::to_string(c1)), Value(c1), Value(), Value(6)},
                {Value(999999999), Value(c2), city.rows[0][0], Value(7)}}};
  _resolve_entity_eid_cells(r, "");
  EXPECT_EQ(r.columns, (std::vector<std::string>{"Customer", "Customer", "City", "amount"}));
  const std::string link1 = entity_link_html("customer", c1, name1);
  EXPECT_EQ(r.rows[0][0], Value(link1));
  EXPECT_EQ(r.rows[1][0], Value(link1)) << "the id as text links alike";
  EXPECT_EQ(r.rows[1][1], Value(link1)) << "the second column keeps its own values";
  EXPECT_NE(r.rows[0][1], Value(link1));
  EXPECT_EQ(r.rows[2][0], Value(999999999)) << "a missing object keeps its value";
  EXPECT_EQ(r.rows[0][3], Value(5));
  EXPECT_EQ(queries, 2) << "one query per model";
  for (const auto& [key, times] : fetched) EXPECT_EQ(times, 1) << key.first << " " << key.second;
  EXPECT_EQ(fetched.size(), 4u);

  // The links the step wrote show in the table as the widget's own check
  // and reading of each cell would show them: the same page either way.
  EXPECT_FALSE(r.written_link_texts.empty());
  const auto table_of = [](const ResultRows& rows) {
    seed_widget_ids(11);
    return _render_searchable_paginated_table_html(rows, {});
  };
  ResultRows read_back = r;
  read_back.written_link_texts.clear();
  EXPECT_EQ(table_of(r), table_of(read_back));

  // The join of the orders of Madrid customers: eid is the order's.
  const std::string sql = "SELECT o.eid FROM \"order\" o JOIN customer c ON c.eid = o.customer_id "
                          "JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name = 'Madrid'";
  const auto orders = db->query(sql + " ORDER BY o.eid LIMIT 3");
  ResultRows joined{{"eid"}, {}};
  for (const auto& row : orders.rows) joined.rows.push_back({row[0]});
  _resolve_entity_eid_cells(joined, sql);
  EXPECT_EQ(joined.columns, (std::vector<std::string>{"Order"}));
  ASSERT_TRUE(joined.rows[0][0].is_text());
  EXPECT_NE(joined.rows[0][0].as_text().find("href=\"/order/show/" + orders.rows[0][0].to_text() + "\""), std::string::npos);

  // On a Spanish page the header names the model as Spanish does (its
  // suffix too), so that it does not stand in English beside Spanish labels.
  {
    hostkit::ScopedRequestLocale es("es");
    ResultRows counted{{"customer__eid", "n"}, {{Value(c1), Value(3)}}};
    _resolve_entity_eid_cells(counted, "SELECT MAX(customer.eid) AS \"customer__eid\", COUNT(*) AS n FROM customer");
    EXPECT_EQ(counted.columns, (std::vector<std::string>{"Cliente (máx)", "n"}));
  }

  // The single-object entry renders the object's embedded show page.
  const std::string primary = pn_render_entity_as_primary_view_html(Value(c1));
  EXPECT_NE(primary.find("src=\"/embedded/customer/show/" + std::to_string(c1) + "\""), std::string::npos);
  EXPECT_EQ(pn_render_entity_as_primary_view_html(Value(999999999)), "");
}

// Titles holding markup, character references, quotes and blanks at their
// ends: the table shows a written link's text as reading the link back gives it.
TEST(EntityLinks, WrittenLinkTextsAreThoseReadBack) {
  std::string why;
  auto db = DemoDatabase::make(conntest::Server::Sqlite, why);
  ASSERT_TRUE(db) << why;
  const auto customers = db->query("SELECT eid FROM customer ORDER BY eid LIMIT 5");
  ASSERT_EQ(customers.rows.size(), 5u);
  const char* titles[] = {"  <b>R&amp;D</b> & 'Co'  ", "\"quoted\" &lt;x&gt;", "caf\u00e9\u00a0", "&#39;&", "a <> b"};
  {
    auto c = hostkit::db::get_engine()->connect();
    for (std::size_t i = 0; i < 5; ++i)
      c->execute("UPDATE customer SET customer_name = :n WHERE eid = :e", {{"n", Value(titles[i])}, {"e", customers.rows[i][0]}});
    c->commit();
    c->close();
  }
  ResultRows r{{"customer_id", "note"}, {}};
  for (const auto& row : customers.rows) r.rows.push_back({row[0], Value("x")});
  _resolve_entity_eid_cells(r, "");
  ASSERT_EQ(r.written_link_texts.size(), 2u);
  ASSERT_EQ(r.written_link_texts[0].size(), 5u);
  ResultRows read_back = r;
  read_back.written_link_texts.clear();
  seed_widget_ids(3);
  const std::string written = _render_searchable_paginated_table_html(r, {});
  seed_widget_ids(3);
  EXPECT_EQ(written, _render_searchable_paginated_table_html(read_back, {}));
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(*r.written_link_texts[0][i], _extract_text_from_html(&r.rows[i][0])) << titles[i];
}

TEST(EntityLinks, SqliteDemo) { check_links(conntest::Server::Sqlite); }
TEST(EntityLinks, PostgresqlDemo) { check_links(conntest::Server::Postgres); }

TEST(EntityLinks, DemoPicturesFeedTheGallery) {
  std::string why;
  auto db = DemoDatabase::make(conntest::Server::Sqlite, why);
  ASSERT_TRUE(db) << why;
  const auto files = db->query("SELECT cw_eid, cw_description FROM cw_file ORDER BY cw_eid");
  ASSERT_GE(files.rows.size(), 5u);
  // A generic caption is replaced by the stored description.
  ResultRows r{{"eid", "title", "data_format"}, {}};
  for (const auto& f : files.rows) r.rows.push_back({f[0], Value("File " + f[0].to_text()), Value("image/svg+xml")});
  const auto items = _collect_dashboard_image_items(r);
  ASSERT_EQ(items.size(), files.rows.size());
  EXPECT_EQ(items[0].label, files.rows[0][1].as_text());
  EXPECT_EQ(items[0].show_url, "/file/show/" + files.rows[0][0].to_text());
}

}  // namespace
}  // namespace zembrota::result_views
