// Inside a read scope the reads of the own database share one connection,
// which stays read-only; writes, other connectors and code outside the scope
// keep connections of their own.
#include <gtest/gtest.h>

#include "connectors/host_fixture.h"
#include "connectors/no_read_only_connection.h"
#include "hostkit/drivers/drivers.h"
#include "hostkit/session.h"
#include "modules/nlp/platform/data_substrate/connections.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "support/servers.h"

using namespace zembrota::data_substrate;
using hostkit::Value;

namespace {

// Counts the SQLite connections opened while it lives.
class OpenedConnections {
 public:
  OpenedConnections() {
    hostkit::db::register_driver("sqlite", [this](const hostkit::db::Url& url) {
      ++opened_;
      return hostkit::db::drivers::open_sqlite(url);
    });
  }
  ~OpenedConnections() { hostkit::db::register_driver("sqlite", {}); }
  int count() const { return opened_; }

 private:
  int opened_ = 0;
};

class ReadScope : public ::testing::Test {
 protected:
  void SetUp() override {
    auto c = hostkit::db::get_engine()->connect();
    c->execute("CREATE TABLE t (x INTEGER)");
    c->execute("INSERT INTO t VALUES (1)");
    c->commit();
  }
  long long rows_of_t() {
    return hostkit::db::get_engine()->connect()->execute("SELECT COUNT(*) FROM t").rows.at(0).at(0).as_int();
  }
  conntest::HostDatabase host{false};
};

TEST_F(ReadScope, TheOwnDatabaseReadsShareOneReadOnlyConnection) {
  OpenedConnections opened;
  {
    ReadConnectionScope scope;
    EXPECT_TRUE(pn_execute_sql("SELECT x FROM t").success);
    EXPECT_TRUE(pn_execute_sql("SELECT x + 1 FROM t").success);
    EXPECT_EQ(pn_read_session()->execute("SELECT x FROM t").rows.size(), 1u);
    EXPECT_EQ(opened.count(), 1);

    // The shared connection refuses writes in the database itself, also when
    // a statement reaches it directly.
    auto handle = pn_scoped_read_connection();
    ASSERT_TRUE(handle);
    EXPECT_THROW(handle->execute("INSERT INTO t VALUES (2)"), hostkit::db::DatabaseError);
    EXPECT_FALSE(pn_execute_sql("DELETE FROM t").success);
    EXPECT_EQ(opened.count(), 1);

    // A write the caller allows runs on a connection of its own.
    EXPECT_TRUE(pn_execute_sql("INSERT INTO t VALUES (3)", {.execute_mutable_command = true}).success);
    EXPECT_EQ(opened.count(), 2);
    EXPECT_EQ(pn_execute_sql("SELECT x FROM t").rset.rowcount, 2) << "the shared connection sees the committed row";
  }
  EXPECT_EQ(rows_of_t(), 2);

  // Outside a scope every read opens its own connection again.
  const int before = opened.count();
  EXPECT_FALSE(pn_scoped_read_connection());
  EXPECT_TRUE(pn_execute_sql("SELECT x FROM t").success);
  EXPECT_TRUE(pn_execute_sql("SELECT x FROM t").success);
  EXPECT_EQ(opened.count(), before + 2);
}

// A connector of its own database, even a file of the same kind, is never
// served by the host's shared connection.
TEST_F(ReadScope, AnotherConnectorKeepsItsOwnConnection) {
  const std::string other = (host.dir().path() / "other.db").string();
  {
    auto c = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + other)).connect();
    c->execute("CREATE TABLE t (x INTEGER)");
    c->execute("INSERT INTO t VALUES (7), (8)");
    c->commit();
  }
  DbConnector connector(hostkit::host_models().DbConnector);
  connector.set("database_alias", Value("other"));
  connector.set("database_server_type", Value("sqlite"));
  connector.set("database_name", Value(other));
  OpenedConnections opened;
  ReadConnectionScope scope;
  EXPECT_EQ(pn_execute_sql("SELECT x FROM t").rset.rowcount, 1);
  EXPECT_EQ(pn_execute_sql("SELECT x FROM t", {.DbConnector_entity = &connector}).rset.rowcount, 2);
  EXPECT_EQ(pn_execute_sql("SELECT x FROM t", {.DbConnector_entity = &connector}).rset.rowcount, 2);
  EXPECT_EQ(pn_execute_sql("SELECT x FROM t").rset.rowcount, 1);
  EXPECT_EQ(opened.count(), 3) << "one shared for the host, one per read of the connector";
}

TEST_F(ReadScope, AnInnerScopeLeavesTheOuterServingAndHandlesDoNotOutliveIt) {
  OpenedConnections opened;
  std::unique_ptr<hostkit::db::Connection> kept;
  {
    ReadConnectionScope outer;
    kept = pn_scoped_read_connection();
    {
      ReadConnectionScope inner;
      EXPECT_TRUE(pn_execute_sql("SELECT x FROM t").success);
    }
    EXPECT_TRUE(pn_execute_sql("SELECT x FROM t").success);
    EXPECT_FALSE(kept->closed());
    // Closing a handle leaves the shared connection open for the next read.
    pn_scoped_read_connection()->close();
    EXPECT_EQ(kept->execute("SELECT x FROM t").rows.size(), 1u);
    EXPECT_EQ(opened.count(), 1);
  }
  EXPECT_TRUE(kept->closed());
  EXPECT_THROW(kept->execute("SELECT x FROM t"), hostkit::db::DatabaseError);
}

// A host database whose connections cannot be made read-only: the scope
// serves nothing and each read meets the refusal as it does without a scope.
TEST_F(ReadScope, WithoutAReadOnlyModeTheScopeServesNothing) {
  hostkit::db::register_driver("sqlite", [](const hostkit::db::Url& url) -> std::unique_ptr<hostkit::db::Connection> {
    return std::make_unique<NoReadOnlyConnection>(hostkit::db::drivers::open_sqlite(url));
  });
  ReadConnectionScope scope;
  EXPECT_FALSE(pn_scoped_read_connection());
  EXPECT_FALSE(pn_execute_sql("SELECT x FROM t").success);
  EXPECT_EQ(pn_read_session()->execute("SELECT x FROM t").rows.size(), 1u) << "record look-ups run as before";
  hostkit::db::register_driver("sqlite", {});
}

// On a server the shared connection keeps its read-only session across a
// failed statement, and a command's time-out ends with the command.
TEST(ReadScopeOnPostgres, ReadOnlyStaysAndTimeOutsDoNotCarryOver) {
  testsupport::TempDir dir;
  std::string why_absent;
  auto schema = conntest::PostgresSchema::create(dir, "read_scope", why_absent);
  if (!schema) GTEST_SKIP() << "*** PostgreSQL is not available: " << why_absent << " (run scripts/test-services start) ***";
  hostkit::db::configure_host_database(schema->url());
  struct Reset {
    ~Reset() { hostkit::db::configure_host_database(""); }
  } reset;
  {
    auto c = hostkit::db::get_engine()->connect();
    c->execute("CREATE TABLE t (x INTEGER)");
    c->execute("INSERT INTO t VALUES (1)");
    c->commit();
  }
  auto setting = [](const char* name, std::optional<long long> timeout_ms = std::nullopt) {
    auto r = pn_execute_sql(std::string("SELECT current_setting('") + name + "')", {.timeout_ms = timeout_ms});
    EXPECT_TRUE(r.success) << name;
    return r.success ? r.rset.rset_df.column_at(0).at(0).to_text() : std::string();
  };
  ReadConnectionScope scope;
  EXPECT_EQ(setting("statement_timeout", 4321), "4321ms");
  EXPECT_EQ(setting("statement_timeout"), "0");
  EXPECT_FALSE(pn_execute_sql("SELECT no_such_column FROM t").success);
  EXPECT_EQ(setting("transaction_read_only"), "on");
  auto handle = pn_scoped_read_connection();
  ASSERT_TRUE(handle);
  EXPECT_THROW(handle->execute("INSERT INTO t VALUES (2)"), hostkit::db::DatabaseError);
  handle->close();
  EXPECT_EQ(pn_execute_sql("SELECT x FROM t").rset.rowcount, 1);
}

}  // namespace
