// The connectors' block of the chat panel's prompt over registered
// connectors of the host database: each connector's tables in priority
// order, at most 15 a connector, the alias else the database name else
// "unknown", a connector that cannot be read logged and left out, the cap
// counted on the priority order, and a connector edited to reach another
// database read anew.
#include <gtest/gtest.h>

#include <filesystem>

#include "hostkit/db.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/grounding.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "suggestions/suggestion_fixture.h"
#include "support/log_capture.h"

namespace zembrota::ask_suggester {
namespace {

namespace fs = std::filesystem;

class ConnectorGrounding : public suggestiontest::SuggestionHost {
 protected:
  void SetUp() override {
    SuggestionHost::SetUp();
    use_demo_database();
    ASSERT_TRUE(data_substrate::pn_get_db_connectors(nullptr).empty()) << "the demo registers no connector";
  }

  // A SQLite database file with the tables, made in their order.
  std::string database_with(const std::string& file, const std::vector<std::string>& tables) {
    const fs::path path = dir_.path() / file;
    auto db = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + path.string())).connect();
    for (const auto& table : tables) db->execute("CREATE TABLE " + table + " (id INTEGER PRIMARY KEY, label TEXT)");
    db->commit();
    return path.string();
  }

  void register_connector(const std::string& alias, const std::string& type, const std::string& name, double priority,
                          int port = 0) {
    hostkit::Record c(hostkit::host_models().DbConnector);
    c.set("database_alias", alias);
    c.set("database_server_type", type);
    c.set("database_name", name);
    c.set("database_priority", priority);
    if (port) {
      c.set("host_name", "127.0.0.1");
      c.set("database_host_port", port);
      c.set("database_user_name", "nobody");
    }
    data_substrate::pn_store_db_connector(c);
  }
};

TEST_F(ConnectorGrounding, TablesByPriorityCappedAndUnreadableConnectorsLeftOut) {
  std::vector<std::string> twenty;
  for (int i = 1; i <= 20; ++i) twenty.push_back("t" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  const std::string wide = database_with("wide.db", twenty);
  const std::string small = database_with("small.db", {"alpha", "beta"});
  // Registered out of priority order: the block follows the priority.
  register_connector("wide", "Sqlite", wide, 3.0);
  // Neither alias nor name, and a server that refuses: logged as "unknown".
  register_connector("", "Postgres", "", 2.0, 1);
  register_connector("", "Sqlite", small, 1.0);

  std::string first_fifteen;
  for (int i = 0; i < 15; ++i) first_fifteen += (i ? ", " : "") + twenty[static_cast<std::size_t>(i)];
  const std::string small_line = "- " + small + ": alpha, beta";
  const std::string wide_line = "- wide: " + first_fifteen;
  struct Case {
    std::optional<long long> cap;
    std::string block;
    std::size_t failures;
  };
  const std::vector<Case> cases = {{std::nullopt, small_line + "\n" + wide_line, 1},
                                   {3, small_line + "\n" + wide_line, 1},
                                   {2, small_line, 1},
                                   {1, small_line, 0},
                                   {0, "", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cap ? std::to_string(*c.cap) : std::string("no cap"));
    testsupport::LogCapture log;
    EXPECT_EQ(_connector_grounding_context(c.cap), c.block);
    EXPECT_EQ(log.count("ask_suggester._connector_grounding_context: could not introspect connector 'unknown': "), c.failures)
        << log.text();
  }
  // A connector edited to reach another database is read anew: the cache
  // keeps a schema per connector and database, never the one it reached before.
  const auto stored = data_substrate::pn_get_db_connectors(nullptr);
  ASSERT_EQ(stored.size(), 3u);
  const std::string other = database_with("other.db", {"gamma"});
  auto db = hostkit::db::get_engine()->connect();
  db->execute("UPDATE " + hostkit::host_models().DbConnector.table_name + " SET database_name = :name WHERE eid = :eid",
              {{"name", other}, {"eid", stored.front().get("eid")}});
  db->commit();
  EXPECT_EQ(_connector_grounding_context(1), "- " + other + ": gamma");
}

}  // namespace
}  // namespace zembrota::ask_suggester
