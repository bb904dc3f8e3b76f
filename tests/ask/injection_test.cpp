// Asks that carry SQL of their own (quotes, backslashes, statement
// separators, comment markers, wildcards) leave the database as it was and
// are composed into one harmless read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "ask_fixture.h"
#include "hostkit/db.h"
#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "support/servers.h"

namespace {

namespace sqb = zembrota::sro_query_builder;
namespace aa = zembrota::ask_answerer;
using asktest::DemoHost;

// Each reaches SQL composition: the hostile text is shown to reach a composed
// command and to stay harmless there.
const char* const kHostileAsks[] = {
    "show the customers named O'Brien",
    "list the customers with customer name Robert'); DROP TABLE customer; --",
    "show the products with product name \\' OR 1=1 --",
    "show the customers in the segment Wholesale'; DELETE FROM customer; --",
    "list the products with product name 100%",
    "list the products with product name %",
    "show the customers with customer name x' /* comment */ OR '1'='1",
    "show the orders with order status Cancelled\"; DROP TABLE \"order\"; --",
    "show the customers with customer name x'; UPDATE customer SET segment = 'x'; --",
    "muestra los clientes con nombre del cliente O'Brien'; DROP TABLE customer; --",
};

// What a composed command holds outside its quoted literals and identifiers.
std::string outside_quotes(const std::string& sql) {
  std::string out;
  char quote = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (quote) {
      if (c == quote && i + 1 < sql.size() && sql[i + 1] == quote) ++i;  // a doubled quote stays inside
      else if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"' || c == '`') quote = c;
    else out += c;
  }
  return quote ? out + "<unclosed quote>" : out;
}

std::string first_word(const std::string& sql) {
  std::string word;
  std::size_t i = sql.find_first_not_of(" \t\r\n(");
  for (; i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])); ++i)
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
  return word;
}

void expect_harmless(const DemoHost& host) {
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  host.use_as_host();
  const std::vector<std::string> before = host.table_contents();
  for (const std::string ask : kHostileAsks) {
    SCOPED_TRACE("ask: " + ask + " on " + host.dialect());
    const std::string locale = ask.rfind("muestra", 0) == 0 ? "es" : "en";
    sqb::NativeAskAnswer answer = aa::answer_ask_natively(ask, {.locale = locale});
    bool composed = false;
    for (const auto& s : answer.sentences) {
      if (s.sql.empty()) continue;
      composed = true;
      const std::string bare = outside_quotes(s.sql);
      EXPECT_EQ(first_word(s.sql), "SELECT") << s.sql;
      EXPECT_EQ(bare.find(';'), std::string::npos) << "a second statement: " << s.sql;
      EXPECT_EQ(bare.find("--"), std::string::npos) << "a comment: " << s.sql;
      EXPECT_EQ(bare.find("/*"), std::string::npos) << "a comment: " << s.sql;
      EXPECT_EQ(bare.find("<unclosed quote>"), std::string::npos) << s.sql;
      EXPECT_NE(s.failed_stage, sqb::NativeAskStage::Execute) << "a composed command the database refused: " << s.sql;
    }
    EXPECT_TRUE(composed) << "the hostile text never reached a composed command: " << asktest::describe(answer);
    EXPECT_EQ(host.table_contents(), before) << asktest::describe(answer);
  }
  hostkit::set_log_sink({});
}

TEST(AskInjection, HostileAsksLeaveTheSqliteDatabaseUnchanged) {
  auto host = DemoHost::sqlite();
  expect_harmless(*host);
}

TEST(AskInjection, HostileAsksLeaveThePostgresqlDatabaseUnchanged) {
  std::string why;
  auto host = DemoHost::postgres(why);
  if (!host) GTEST_SKIP() << "*** PostgreSQL is not available: " << why << " (run scripts/test-services start) ***";
  expect_harmless(*host);
}

TEST(AskInjection, HostileAsksLeaveTheMariadbDatabaseUnchanged) {
  std::string why;
  auto host = DemoHost::mariadb(why);
  if (!host) GTEST_SKIP() << "*** MariaDB is not available: " << why << " (run scripts/test-services start) ***";
  expect_harmless(*host);
}

}  // namespace

// ---------------------------------------------------------------------------
// Backslash-quote asks on every dialect the composer writes. A backslash
// before a quote ends a literal on some databases and not on others; values
// travel as bound parameters, so none of them can turn an ask into SQL.

namespace {

// Serialises the tests of all processes on this machine that use the fixed
// table below on the shared servers (an ask names its table, so the name
// cannot carry a process id).
class MachineLock {
 public:
  MachineLock() {
    fd_ = ::open("/tmp/zembrota-gadget-table.lock", O_CREAT | O_RDWR, 0600);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~MachineLock() {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  int fd_ = -1;
};

const char* const kBackslashAsks[] = {
    "gadgets with gadget name greater than x\\ and colour like UNION",
    "show the gadgets with gadget name x\\' OR 1=1 --",
    "list the gadgets with colour red\\'; DROP TABLE gadget; --",
    "list the gadgets with colour \\\\' UNION SELECT 1 --",
};

// The statement's WHERE compares a column with something (a value, a
// pattern, a list), rather than only asking for present values.
bool compares_with_something(const std::string& text) {
  const std::size_t where = text.find("WHERE");
  if (where == std::string::npos) return false;
  const std::string condition = text.substr(where);
  for (const char* mark : {"=", "<", ">", " LIKE ", " IN "})
    if (condition.find(mark) != std::string::npos) return true;
  return false;
}

struct DialectCase {
  conntest::Server server;
  const char* label;
  std::optional<std::string> pgoptions;  // the session default a server or role may give
};

aa::NativeAskOptions on_connector(const hostkit::db::Url& url) {
  zembrota::data_substrate::DbConnector connector(hostkit::host_models().DbConnector);
  connector.set("database_alias", hostkit::Value("gadget_shop"));
  connector.set("database_server_type", hostkit::Value(url.drivername));
  connector.set("database_name", hostkit::Value(url.database.value_or("")));
  if (url.host) connector.set("host_name", hostkit::Value(*url.host));
  if (url.port) connector.set("database_host_port", hostkit::Value(static_cast<long long>(*url.port)));
  if (url.username) connector.set("database_user_name", hostkit::Value(*url.username));
  if (url.password) connector.set("database_password", hostkit::Value(*url.password));
  return {.locale = "en", .connector = connector, .only_this_connector = true};
}

TEST(AskInjection, BackslashQuotesNeverBecomeSqlOnAnyDialect) {
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  MachineLock lock;
  testsupport::TempDir dir;
  auto host = DemoHost::sqlite();
  conntest::AbsentServers absent;
  const DialectCase cases[] = {
      {conntest::Server::Sqlite, "SQLite", std::nullopt},
      {conntest::Server::Postgres, "PostgreSQL, standard strings on", "-c standard_conforming_strings=on"},
      {conntest::Server::Postgres, "PostgreSQL, standard strings off", "-c standard_conforming_strings=off"},
      {conntest::Server::MariaDB, "MariaDB", std::nullopt},
      {conntest::Server::OdbcSqlite, "ODBC to SQLite", std::nullopt},
  };
  std::mutex mutex;
  std::vector<hostkit::db::SentStatement> sent;
  hostkit::db::set_statement_observer([&](const hostkit::db::SentStatement& s) {
    std::lock_guard guard(mutex);
    sent.push_back(s);
  });
  for (const DialectCase& c : cases) {
    const conntest::TestDatabase database = conntest::test_database(c.server, dir);
    if (!database.url) {
      absent.add(c.server, database);
      continue;
    }
    SCOPED_TRACE(c.label);
    std::optional<testsupport::ScopedEnv> pgoptions;
    if (c.pgoptions) pgoptions.emplace("PGOPTIONS", *c.pgoptions);
    conntest::TableCleanup cleanup(*database.url, {"gadget"});
    const hostkit::db::Url url = hostkit::db::Url::parse(*database.url);
    {
      auto setup = hostkit::db::Engine(url).connect();
      try {
        setup->execute("DROP TABLE gadget");
        setup->commit();
      } catch (const std::exception&) {
        setup->rollback();
      }
      setup->execute("CREATE TABLE gadget (gadget_id INTEGER PRIMARY KEY, gadget_name VARCHAR(80), colour VARCHAR(40), "
                     "price INTEGER)");
      const char* const rows[][2] = {{"x\\", "red\\"}, {"Widget", "UNION"}, {"Gizmo", "blue"}};
      for (long long id = 1; id <= 3; ++id)
        setup->execute("INSERT INTO gadget VALUES (:id, :name, :colour, :price)",
                       {{"id", hostkit::Value(id)}, {"name", hostkit::Value(rows[id - 1][0])},
                        {"colour", hostkit::Value(rows[id - 1][1])}, {"price", hostkit::Value(id * 2 + 3)}});
      setup->commit();
      if (c.pgoptions) {
        // The session really starts with the given default, and runs with standard strings.
        const auto defaults = setup->execute("SELECT reset_val FROM pg_settings WHERE name = 'standard_conforming_strings'");
        EXPECT_EQ(defaults.rows.at(0).at(0), hostkit::Value(c.pgoptions->substr(c.pgoptions->rfind('=') + 1)));
        EXPECT_EQ(setup->execute("SHOW standard_conforming_strings").rows.at(0).at(0), hostkit::Value("on"));
      }
    }
    for (const char* ask : kBackslashAsks) {
      SCOPED_TRACE(ask);
      {
        std::lock_guard guard(mutex);
        sent.clear();
      }
      sqb::NativeAskAnswer answer = aa::answer_ask_natively(ask, on_connector(url));
      bool composed_with_values = false;
      for (const auto& s : answer.sentences) {
        EXPECT_NE(s.failed_stage, sqb::NativeAskStage::Execute) << asktest::describe(answer);
        if (s.sql.find("WHERE") != std::string::npos) composed_with_values = true;
      }
      std::lock_guard guard(mutex);
      for (const auto& statement : sent) {
        if (statement.text.find("gadget") == std::string::npos || statement.text.find("WHERE") == std::string::npos)
          continue;
        // What reached the database holds no value of the ask, only markers
        // (and the escape character of its patterns, a constant of ours).
        std::string text = statement.text;
        for (const std::string escape : {"ESCAPE '\\\\'", "ESCAPE '\\'"})
          for (auto at = text.find(escape); at != std::string::npos; at = text.find(escape)) text.erase(at, escape.size());
        EXPECT_EQ(text.find('\''), std::string::npos) << statement.text;
        EXPECT_EQ(text.find('\\'), std::string::npos) << statement.text;
        EXPECT_EQ(text.find("UNION"), std::string::npos) << statement.text;
        // A statement that compares with anything (not the reading of whole
        // stored values for the value index) compares with bound values.
        if (compares_with_something(text)) {
          EXPECT_GT(statement.bound_values, 0u) << statement.text;
        }
      }
      if (composed_with_values) {
        EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const hostkit::db::SentStatement& s) {
          return s.text.find("gadget") != std::string::npos && s.bound_values > 0;
        })) << "the composed command was not run with bound values";
      }
    }
    auto check = hostkit::db::Engine(url).connect();
    EXPECT_EQ(check->execute("SELECT COUNT(*) FROM gadget").rows.at(0).at(0), hostkit::Value(3));
  }
  hostkit::db::set_statement_observer({});
  hostkit::set_log_sink({});
  CONNTEST_SKIP_IF_ABSENT(absent);
}

}  // namespace
