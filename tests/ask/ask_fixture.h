// Shared pieces of the end-to-end ask tests: the demo company as the host's
// own database (SQLite file, or a database of its own on the PostgreSQL test
// server), the rows a hand-written query gives, and the comparison of an
// answer's rows with them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/db.h"
#include "modules/nlp/answering/ask_answerer/native_ask.h"
#include "support/test_support.h"

namespace asktest {

// The demo company's data in a database of its own, configured as the host's
// own database while the object lives.
class DemoHost {
 public:
  // A new SQLite file in a temporary folder.
  static std::unique_ptr<DemoHost> sqlite();
  // A database of its own on the PostgreSQL test server, copied from the
  // demo made once per run (dropped at the end);
  // no value, with the reason in `why_absent`, when the server is absent.
  static std::unique_ptr<DemoHost> postgres(std::string& why_absent);
  // A database of its own on the MariaDB test server (dropped at the end);
  // no value, with the reason in `why_absent`, when the server is absent.
  static std::unique_ptr<DemoHost> mariadb(std::string& why_absent);
  ~DemoHost();
  DemoHost(const DemoHost&) = delete;
  DemoHost& operator=(const DemoHost&) = delete;

  const std::string& url() const { return url_; }
  std::string dialect() const;
  // Rows of a hand-written query on this database.
  hostkit::db::Result query(const std::string& sql) const;
  // One line per demo table: its row count and a digest of every row in key
  // order, so that any insert, update or delete shows.
  std::vector<std::string> table_contents() const;
  // Makes this database the host's own database again (tests of one suite share it).
  void use_as_host() const;

 private:
  DemoHost() = default;
  std::unique_ptr<testsupport::TempDir> dir_;
  std::string url_;
  std::string admin_url_;   // the server URL without the private schema or database
  std::string pg_database_;
  std::string mariadb_database_;
};

// The rows of an answer compared with the rows a hand-written query gives:
// every expected column must be one of the answer's columns (found by its
// values; the answer may show more columns), the row counts must be equal,
// and the rows must hold the same values (in the same order when `ordered`).
// Numbers compare to six significant digits; dates and texts by their text.
// Two empty results agree only when `empty_expected`: an empty expectation
// proves nothing about the ask's filter unless emptiness is the point.
// Returns "" when they agree, else what differs.
std::string compare_rows(const hostkit::db::Result& expected, const zembrota::sro_query_builder::NativeSentenceAnswer& answer,
                         bool ordered, bool empty_expected = false);

// What a filtered expectation shows of its filter: "" when the hand-written
// query's WHERE keeps some rows of its FROM part and leaves out others, else
// why it proves nothing about the filter. A query without WHERE passes.
std::string filter_is_shown(const DemoHost& host, const std::string& expected_sql);

// A short description of an answer for failure messages.
std::string describe(const zembrota::sro_query_builder::NativeAskAnswer& answer);

}  // namespace asktest
