// An ask confined to one database named by URL (zembrota ask --db): answered
// there alone, never on the host's own database, even when only the host's
// own database could answer it.
#include <gtest/gtest.h>

#include "ask_fixture.h"
#include "hostkit/log.h"

namespace {

namespace sqb = zembrota::sro_query_builder;
namespace aa = zembrota::ask_answerer;

// A small stock-keeping database of its own, next to the demo host.
std::string make_stock_database(const testsupport::TempDir& dir) {
  const std::string url = "sqlite:///" + (dir.path() / "stock_keeping.db").string();
  auto c = hostkit::db::Engine(hostkit::db::Url::parse(url)).connect();
  c->execute("CREATE TABLE warehouse (eid INTEGER PRIMARY KEY, warehouse_name TEXT, capacity INTEGER)");
  c->execute("INSERT INTO warehouse VALUES (1, 'North Depot', 1200), (2, 'South Depot', 800), (3, 'Harbour Store', 3000)");
  c->commit();
  return url;
}

class AskOnOneDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
    host_ = asktest::DemoHost::sqlite();
    stock_url_ = make_stock_database(dir_);
  }
  void TearDown() override { hostkit::set_log_sink({}); }
  aa::NativeAskOptions on_stock(const std::string& locale = "en") {
    return {.locale = locale, .connector = sqb::transient_connector_for_url(stock_url_), .only_this_connector = true};
  }
  testsupport::TempDir dir_;
  std::unique_ptr<asktest::DemoHost> host_;
  std::string stock_url_;
};

TEST_F(AskOnOneDatabase, AnswersFromThatDatabaseAndNamesIt) {
  auto answer = aa::answer_ask_natively("list the warehouses", on_stock());
  ASSERT_TRUE(answer.answered()) << asktest::describe(answer);
  const auto& s = answer.sentences.front();
  EXPECT_EQ(s.connector, "stock_keeping");
  ASSERT_TRUE(s.connector_record.has_value());
  hostkit::db::Result expected;
  expected.columns = {"warehouse_name"};
  expected.rows = {{hostkit::Value("North Depot")}, {hostkit::Value("South Depot")}, {hostkit::Value("Harbour Store")}};
  EXPECT_EQ(asktest::compare_rows(expected, s, false), "") << asktest::describe(answer);
}

TEST_F(AskOnOneDatabase, NeverFallsBackToTheHostsOwnDatabase) {
  auto answer = aa::answer_ask_natively("how many customers are there?", on_stock());
  EXPECT_FALSE(answer.answered()) << asktest::describe(answer);
  for (const auto& s : answer.sentences) EXPECT_NE(s.connector, "local_app_db") << asktest::describe(answer);
}

// A statement the database fails to run (a sum beyond 64 bits) is an error
// of the answer, never an answer with no rows.
TEST_F(AskOnOneDatabase, AStatementTheDatabaseCannotRunIsAnErrorNotAnAnswer) {
  {
    auto c = hostkit::db::Engine(hostkit::db::Url::parse(stock_url_)).connect();
    c->execute("CREATE TABLE shipment (eid INTEGER PRIMARY KEY, weight INTEGER)");
    c->execute("INSERT INTO shipment (weight) VALUES (9223372036854775807), (9223372036854775807)");
    c->commit();
  }
  auto answer = aa::answer_ask_natively("what is the total weight of the shipments?", on_stock());
  EXPECT_FALSE(answer.answered()) << asktest::describe(answer);
  ASSERT_EQ(answer.sentences.size(), 1u);
  const auto& s = answer.sentences.front();
  EXPECT_NE(s.sql.find("SUM("), std::string::npos) << s.sql;
  EXPECT_EQ(s.failed_stage, sqb::NativeAskStage::Execute);
  EXPECT_TRUE(s.broken);
  EXPECT_NE(s.error.value_or("").find("could not be run"), std::string::npos) << s.error.value_or("");
}

// The demo company's own file asked as a connector: its reflected entity
// types are spelled as its tables ("customer") while the shared vocabulary
// names them as the host's models do ("Customer"); the ask still counts and
// joins on the tables it names. A Spanish term reaches the vocabulary only
// nearly ("productos" -> "Product"); it too takes the table's spelling, or the
// select names the same table twice.
TEST_F(AskOnOneDatabase, TheSharedVocabularyNamesTheReflectedEntityTypes) {
  struct Case {
    const char* ask;
    const char* locale;
    const char* expected_sql;
  };
  const Case cases[] = {
      {"how many customers are there?", "en", "SELECT COUNT(*) FROM customer"},
      {"list the customers from Madrid or Barcelona", "en",
       "SELECT c.customer_name FROM customer c JOIN city ci ON ci.eid = c.city_id "
       "WHERE ci.city_name IN ('Madrid', 'Barcelona')"},
      {"cuenta los productos por categoría", "es",
       "SELECT COUNT(p.eid), c.eid, c.category_name FROM product p JOIN category c ON c.eid = p.category_id "
       "GROUP BY c.eid, c.category_name"},
      {"lista los productos", "es", "SELECT product_name FROM product"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask);
    const aa::NativeAskOptions on_demo_file{.locale = c.locale,
                                            .connector = sqb::transient_connector_for_url(host_->url()),
                                            .only_this_connector = true};
    auto answer = aa::answer_ask_natively(c.ask, on_demo_file);
    ASSERT_TRUE(answer.answered()) << asktest::describe(answer);
    const auto& s = answer.sentences.front();
    EXPECT_NE(s.connector, "local_app_db");
    EXPECT_EQ(asktest::compare_rows(host_->query(c.expected_sql), s, false), "") << asktest::describe(answer);
  }
}

}  // namespace
