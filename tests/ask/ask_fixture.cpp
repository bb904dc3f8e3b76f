/*
 * Gives each test a private copy of the demo company on SQLite, PostgreSQL or MariaDB, and judges
 * an answer's rows against those of a hand-written query. Making a host fills in its URL, then
 * configures it as the host's database, and only then asks for the engine, which is looked up
 * without a URL. Hand-written SQL goes through query(), which opens a connection of its own; the
 * table digests and the filter check are built on it. The comparison works on results already
 * fetched and reduces every cell to one canonical text, so that servers returning different types
 * for one value still agree.
 */
#include "ask_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "hostkit/demo/demo.h"
#include "hostkit/nl_models.h"
#include "support/demo_database.h"
#include "support/servers.h"

namespace asktest {
namespace {

namespace sqb = zembrota::sro_query_builder;

// The quotes around order are part of the name, since it is an SQL keyword; these names are pasted
// into the SELECT as they stand.
const char* const kDemoTables[] = {"country", "city",    "customer",   "category", "supplier", "product",
                                   "employee", "\"order\"", "order_line", "invoice",  "payment"};

// Numbers to six significant digits (sums may be added up in another order,
// averages rounded by the composed query), the rest by its text.
std::string canonical(const hostkit::Value& v) {
  // The bare NULL cannot be mistaken for a stored text "NULL", which comes out as "t:NULL".
  if (v.is_null()) return "NULL";
  if (v.is_number()) {
    char buffer[64];
    // Six digits make 1234567 and 1234570 equal: both print as 1.23457e+06.
    std::snprintf(buffer, sizeof buffer, "%.6g", v.number());
    return std::string("n:") + buffer;
  }
  std::string text = v.to_text();
  char* end = nullptr;
  const double d = std::strtod(text.c_str(), &end);
  // A number that arrives as text joins the numbers: "12.50" becomes "n:12.5", while "2024-03"
  // stops parsing at the dash and stays text. The empty check matters because strtod leaves `end`
  // on the terminator of an empty text, which would otherwise count as 0.
  if (!text.empty() && end && *end == '\0') return canonical(hostkit::Value(d));
  return "t:" + text;
}

using Column = std::vector<std::string>;

Column column_of(const std::vector<std::vector<hostkit::Value>>& rows, std::size_t c) {
  Column out;
  // A row too short to have this column counts as holding NULL there.
  for (const auto& row : rows) out.push_back(c < row.size() ? canonical(row[c]) : "NULL");
  return out;
}

Column sorted(Column c) {
  std::sort(c.begin(), c.end());
  return c;
}

std::string head(const Column& c) {
  std::string out;
  for (std::size_t i = 0; i < c.size() && i < 5; ++i) out += (i ? ", " : "") + c[i];
  return out + (c.size() > 5 ? ", ..." : "");
}

}  // namespace

std::unique_ptr<DemoHost> DemoHost::sqlite() {
  std::unique_ptr<DemoHost> host(new DemoHost());
  host->dir_ = std::make_unique<testsupport::TempDir>();
  host->url_ = "sqlite:///" + (host->dir_->path() / "demo.db").string();
  // A copy of the demo file made once per run (generating it took a second
  // or more per test).
  std::filesystem::copy_file(testsupport::demo_database_file(), host->dir_->path() / "demo.db");
  host->use_as_host();
  hostkit::demo::ensure_demo_database(*hostkit::db::get_engine());
  return host;
}

namespace {

// The URL of a test server's shared database; none, with the reason in
// `why_absent`, when the server is absent.
std::optional<std::string> test_server_url(conntest::Server kind, std::string& why_absent) {
  // The call needs a folder whatever the kind. This one is gone on return, so the function suits
  // only kinds whose URL does not point into it.
  testsupport::TempDir unused;
  const conntest::TestDatabase database = conntest::test_database(kind, unused);
  if (!database.url) why_absent = database.why_absent;
  return database.url;
}

}  // namespace

std::unique_ptr<DemoHost> DemoHost::postgres(std::string& why_absent) {
  const std::optional<std::string> server = test_server_url(conntest::Server::Postgres, why_absent);
  if (!server) return nullptr;
  std::unique_ptr<DemoHost> host(new DemoHost());
  host->admin_url_ = *server;
  // A copy of the demo made once per run: loading it row by row took
  // seconds per test. Each host made in a process has a database of its own.
  static std::atomic<int> made{0};
  // The counter tells apart the hosts of one process ("..._1", "..._2"). The name is stored before
  // the copy is made, so a failed copy is still followed by the destructor's DROP IF EXISTS.
  host->pg_database_ = conntest::unique_name("zembrota_ask") + "_" + std::to_string(++made);
  const auto url = testsupport::postgres_demo_copy(host->admin_url_, host->pg_database_, why_absent);
  if (!url) return nullptr;
  host->url_ = *url;
  host->use_as_host();
  hostkit::demo::ensure_demo_database(*hostkit::db::get_engine());
  return host;
}

std::unique_ptr<DemoHost> DemoHost::mariadb(std::string& why_absent) {
  const std::optional<std::string> server_url = test_server_url(conntest::Server::MariaDB, why_absent);
  if (!server_url) return nullptr;
  // A database named after the shared test database, which the test user may create.
  const std::string& server = *server_url;
  // The search starts after "://" so that it finds the slash before the database name; the URL
  // must have one.
  const std::size_t slash = server.find('/', server.find("://") + 3);
  const std::string shared_database = server.substr(slash + 1, server.find('?', slash) - slash - 1);
  std::unique_ptr<DemoHost> host(new DemoHost());
  host->admin_url_ = server;
  // Set before anything is created, so that the destructor also cleans up when a later statement
  // throws.
  host->mariadb_database_ = conntest::unique_name(shared_database + "_ask");
  try {
    auto admin = hostkit::db::Engine(hostkit::db::Url::parse(server)).connect();
    admin->execute("DROP DATABASE IF EXISTS " + host->mariadb_database_);
    admin->execute("CREATE DATABASE " + host->mariadb_database_ + " CHARACTER SET utf8mb4");
    admin->commit();
  } catch (const std::exception& e) {
    why_absent = e.what();
    return nullptr;
  }
  host->url_ = server.substr(0, slash + 1) + host->mariadb_database_;
  host->use_as_host();
  hostkit::demo::ensure_demo_database(*hostkit::db::get_engine());
  return host;
}

DemoHost::~DemoHost() {
  // An exception leaving a destructor would end the program, so a failed clean-up is swallowed. A
  // SQLite host has both names empty and drops nothing here.
  try {
    if (!pg_database_.empty()) {
      auto admin = hostkit::db::Engine(hostkit::db::Url::parse(admin_url_)).connect();
      // The connection goes to the admin URL because PostgreSQL refuses to drop the database a
      // session is connected to; FORCE ends other sessions still open on it.
      admin->execute("DROP DATABASE IF EXISTS " + pg_database_ + " WITH (FORCE)");
    }
    if (!mariadb_database_.empty()) {
      auto admin = hostkit::db::Engine(hostkit::db::Url::parse(admin_url_)).connect();
      admin->execute("DROP DATABASE IF EXISTS " + mariadb_database_);
      admin->commit();
    }
  } catch (...) {
  }
}

std::string DemoHost::dialect() const { return hostkit::db::Url::parse(url_).dialect(); }

void DemoHost::use_as_host() const {
  hostkit::host_models();
  hostkit::demo::register_demo_models();
  hostkit::db::configure_host_database(url_);
}

namespace {

// The period of a date column, hand-written in each server's date functions:
// "2024-03" for a month, "2024-Q1" for a quarter, the year as a number.
std::string with_period_functions(std::string sql, const std::string& dialect) {
  // A prefix test, so "postgresql" counts too. A dialect matching neither flag gets the SQLite
  // forms.
  const bool pg = dialect.rfind("postgres", 0) == 0;
  const bool my = dialect == "mysql" || dialect == "mariadb";
  struct Form {
    const char* name;
    std::string sqlite, postgres, mysql;  // $ stands for the column
  } forms[] = {
      {"MONTH_OF", "strftime('%Y-%m', $)", "to_char($, 'YYYY-MM')", "DATE_FORMAT($, '%Y-%m')"},
      {"QUARTER_OF", "(strftime('%Y', $) || '-Q' || ((CAST(strftime('%m', $) AS INTEGER) + 2) / 3))",
       "(to_char($, 'YYYY') || '-Q' || EXTRACT(QUARTER FROM $))", "CONCAT(YEAR($), '-Q', QUARTER($))"},
      {"YEAR_OF", "CAST(strftime('%Y', $) AS INTEGER)", "EXTRACT(YEAR FROM $)", "YEAR($)"},
  };
  // On PostgreSQL, MONTH_OF(d) becomes to_char(d, 'YYYY-MM'). SQLite's quarter is (month + 2) / 3
  // in whole numbers: March gives 5 / 3 = 1, April 6 / 3 = 2, December 14 / 3 = 4.
  for (const Form& form : forms) {
    const std::string opening = std::string(form.name) + "(";
    for (auto at = sql.find(opening); at != std::string::npos; at = sql.find(opening, at)) {
      // The first closing parenthesis ends the argument, so it must be a plain column, not an
      // expression with parentheses of its own.
      const auto close = sql.find(')', at);
      const std::string column = sql.substr(at + opening.size(), close - at - opening.size());
      std::string written = pg ? form.postgres : my ? form.mysql : form.sqlite;
      // A form may use the column more than once. The search resumes after the inserted name, so a
      // "$" within it is not replaced again.
      for (auto dollar = written.find('$'); dollar != std::string::npos; dollar = written.find('$', dollar + column.size()))
        written.replace(dollar, 1, column);
      sql.replace(at, close + 1 - at, written);
      at += written.size();
    }
  }
  return sql;
}

}  // namespace

hostkit::db::Result DemoHost::query(const std::string& sql) const {
  // With a new connection per query, the sql_mode set below does not carry over to later ones.
  auto connection = hostkit::db::Engine(hostkit::db::Url::parse(url_)).connect();
  // The hand-written queries quote identifiers the standard way ("order").
  if (!mariadb_database_.empty()) connection->execute("SET SESSION sql_mode = CONCAT(@@sql_mode, ',ANSI_QUOTES')");
  auto result = connection->execute(with_period_functions(sql, dialect()));
  connection->rollback();
  return result;
}

std::vector<std::string> DemoHost::table_contents() const {
  std::vector<std::string> out;
  for (const char* table : kDemoTables) {
    // The fixed order is needed for the digest: without it a server may return the same rows in
    // another order.
    const auto r = query(std::string("SELECT * FROM ") + table + " ORDER BY eid");
    std::string text;
    for (const auto& row : r.rows) {
      // The separator keeps cell borders in the digest: "ab", "c" differs from "a", "bc".
      for (const auto& cell : row) text += cell.to_text() + '\x1f';
      text += '\n';
    }
    // std::hash promises equal results only within one run of the program, so digests are for
    // comparing before and after in one process, not for storing.
    out.push_back(std::string(table) + ": " + std::to_string(r.rows.size()) + " rows, digest " +
                  std::to_string(std::hash<std::string>{}(text)));
  }
  return out;
}

std::string compare_rows(const hostkit::db::Result& expected, const sqb::NativeSentenceAnswer& answer, bool ordered,
                         bool empty_expected) {
  std::ostringstream why;
  // When emptiness is expected and both sides are empty, the check goes on: each expected column
  // then matches any free answer column, so the answer still needs at least as many columns.
  if (expected.rows.empty() && !empty_expected) return "the expected result is empty: it cannot tell a filter applied";
  if (expected.rows.size() != answer.rows.size()) {
    why << "expected " << expected.rows.size() << " rows, the answer has " << answer.rows.size();
    return why.str();
  }
  // Each expected column is matched to an answer column holding the same values.
  std::vector<std::size_t> matched;
  // An answer column serves one expected column only, so two expected columns with equal values
  // need two in the answer.
  std::vector<bool> used(answer.columns.size(), false);
  for (std::size_t e = 0; e < expected.columns.size(); ++e) {
    const Column want = column_of(expected.rows, e);
    bool found = false;
    for (std::size_t a = 0; a < answer.columns.size() && !found; ++a) {
      if (used[a]) continue;
      const Column have = column_of(answer.rows, a);
      // Unordered columns are compared as sorted lists, so repeated values count: 1, 1, 2 does not
      // match 1, 2, 2.
      if (ordered ? have == want : sorted(have) == sorted(want)) {
        used[a] = found = true;
        matched.push_back(a);
      }
    }
    if (!found) {
      why << "no answer column holds the values of expected column '" << expected.columns[e] << "' ("
          << head(want) << ")";
      return why.str();
    }
  }
  // The rows, seen through the matched columns, must be the expected rows.
  std::vector<std::string> want_rows, have_rows;
  for (std::size_t r = 0; r < expected.rows.size(); ++r) {
    std::string w, h;
    for (std::size_t e = 0; e < matched.size(); ++e) {
      w += canonical(expected.rows[r][e]) + "|";
      h += canonical(answer.rows[r][matched[e]]) + "|";
    }
    want_rows.push_back(w);
    have_rows.push_back(h);
  }
  // Whole rows are sorted here, not single columns, which keeps each row's values together.
  // Expected (1, a), (2, b) against (1, b), (2, a) passes the column matching and fails here.
  if (!ordered) {
    std::sort(want_rows.begin(), want_rows.end());
    std::sort(have_rows.begin(), have_rows.end());
  }
  if (want_rows != have_rows) return "the columns hold the expected values but not in the expected rows";
  return "";
}

namespace {

// The position of a keyword of the query's outer level, or npos.
std::size_t clause_at(const std::string& sql, const std::string& keyword, std::size_t from = 0) {
  // Depth counts from `from`, which must therefore lie at the outer level; a WHERE inside a
  // parenthesized subquery is passed over. The match is exact, so queries must write these
  // keywords in capitals with single spaces.
  int depth = 0;
  for (std::size_t i = from; i < sql.size(); ++i) {
    if (sql[i] == '(') ++depth;
    if (sql[i] == ')') --depth;
    if (depth == 0 && sql.compare(i, keyword.size(), keyword) == 0) return i;
  }
  return std::string::npos;
}

long long count_of(const DemoHost& host, const std::string& from_part) {
  const auto r = host.query("SELECT COUNT(*) FROM " + from_part);
  // No row at all gives -1, which the caller treats like a filter that keeps nothing.
  return r.rows.empty() ? -1 : static_cast<long long>(r.rows[0][0].number());
}

}  // namespace

std::string filter_is_shown(const DemoHost& host, const std::string& expected_sql) {
  const std::size_t from = clause_at(expected_sql, " FROM ");
  const std::size_t where = clause_at(expected_sql, " WHERE ", from == std::string::npos ? 0 : from);
  if (from == std::string::npos || where == std::string::npos) return "";
  std::size_t end = expected_sql.size();
  // npos is the largest size_t, so an absent clause never lowers `end`.
  for (const char* clause : {" GROUP BY ", " ORDER BY ", " LIMIT "})
    end = std::min(end, clause_at(expected_sql, clause, where));
  // 6 is the length of " FROM ". For "SELECT eid FROM product WHERE color = 'Red'" the two parts
  // are "product" and "product WHERE color = 'Red'". Joins are in both, so rows lost to a join are
  // not credited to the filter.
  const std::string tables = expected_sql.substr(from + 6, where - from - 6);
  const std::string filtered = expected_sql.substr(from + 6, end - from - 6);
  const long long all = count_of(host, tables);
  const long long kept = count_of(host, filtered);
  if (kept <= 0) return "its WHERE keeps no row of " + tables;
  if (kept >= all) return "its WHERE keeps every row of " + tables;
  return "";
}

// The error of the whole ask comes first, then each sentence with its SQL and, if it failed, the
// stage where it stopped.
std::string describe(const sqb::NativeAskAnswer& answer) {
  std::ostringstream out;
  if (answer.error) out << "error: " << *answer.error << "\n";
  for (const auto& s : answer.sentences) {
    out << "sentence: " << s.text << "\n  sql: " << s.sql << "\n  connector: " << s.connector
        << "  match: " << s.match_probability << "  rows: " << s.rows.size();
    for (const auto& word : s.unused_words) out << "  unused: " << word;
    if (s.error) out << "\n  stopped at " << sqb::native_ask_stage_name(s.failed_stage) << ": " << *s.error;
    out << "\n";
  }
  return out.str();
}

}  // namespace asktest
