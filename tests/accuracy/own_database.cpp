/*
 * Builds the small databases that tests describe and turns the scores of their asks into text,
 * where an empty string means nothing to report. The functions that score go through make_ask_set,
 * which writes the SQLite file with run_statements and the asks file beside it, then hand the set
 * to aa::score_ask_set. For PostgreSQL that SQLite file is copied; for MariaDB the statements run
 * again in a database that MariadbDatabase creates and drops. A server that can't be used is told
 * through `absent`, apart from the failures.
 */
#include "own_database.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

#include "hostkit/db.h"
#include "support/database_copy.h"
#include "support/servers.h"

namespace own_database {
namespace {

std::string sqlite_url(const std::filesystem::path& file) { return "sqlite:///" + file.string(); }

// The statements run on a database of their own on the MariaDB test server
// (dropped with the object).
class MariadbDatabase {
 public:
  // Returns null with the reason in why_absent when there is no server or a statement throws. The
  // caller must keep the object while it uses url(), since its destructor drops the database.
  static std::unique_ptr<MariadbDatabase> of(const OwnDatabase& db, const testsupport::TempDir& dir,
                                             std::string& why_absent) {
    const auto server = conntest::test_database(conntest::Server::MariaDB, dir);
    if (!server.url) {
      why_absent = server.why_absent;
      return nullptr;
    }
    const std::string& url = *server.url;
    const std::size_t slash = url.find('/', url.find("://") + 3);
    const std::string shared = url.substr(slash + 1, url.find('?', slash) - slash - 1);
    std::unique_ptr<MariadbDatabase> out(new MariadbDatabase());
    // Set before any statement runs: if one throws below, the destructor needs both to drop what
    // was already created.
    out->admin_url_ = url;
    out->name_ = conntest::unique_name(shared + "_" + db.name);
    try {
      run_statements(url, {("DROP DATABASE IF EXISTS " + out->name_).c_str()});
      const std::string create = "CREATE DATABASE " + out->name_ + " CHARACTER SET utf8mb4";
      run_statements(url, {create.c_str()});
      out->url_ = url.substr(0, slash + 1) + out->name_;
      run_statements(out->url_, db.statements);
    } catch (const std::exception& e) {
      // A statement of db.statements that the server rejects also ends here, so it counts as a
      // reason for absence.
      why_absent = e.what();
      return nullptr;
    }
    return out;
  }
  ~MariadbDatabase() {
    // A destructor is noexcept by default, so an exception leaving it would end the whole test
    // program.
    try {
      const std::string drop = "DROP DATABASE IF EXISTS " + name_;
      run_statements(admin_url_, {drop.c_str()});
    } catch (...) {
    }
  }
  const std::string& url() const { return url_; }

 private:
  MariadbDatabase() = default;
  std::string admin_url_, name_, url_;
};

}  // namespace

void run_statements(const std::string& url, const std::vector<const char*>& statements) {
  auto connection = hostkit::db::Engine(hostkit::db::Url::parse(url)).connect();
  for (const char* sql : statements) connection->execute(sql);
  connection->commit();
  connection->close();
}

// Both file names come from db.name, so two sets in one folder need different names; otherwise the
// CREATE TABLE statements would meet the tables of the first.
aa::AskSet make_ask_set(const OwnDatabase& db, const std::filesystem::path& dir) {
  aa::AskSet set{db.name, dir / (std::string(db.name) + ".tsv"), dir / (std::string(db.name) + ".sqlite")};
  run_statements(sqlite_url(set.reference_sqlite), db.statements);
  // The unnamed stream closes at the end of this statement, so the asks are on disk before the
  // file is copied or scored.
  std::ofstream(set.tsv) << db.asks;
  // A developer's copy of the database and its asks, to ask them again by
  // hand (`zembrota ask --db`, `ask_accuracy FOLDER`).
  if (const char* keep = std::getenv("ZEMBROTA_KEEP_OWN_DATABASES"); keep && *keep) {
    std::error_code ec;
    std::filesystem::create_directories(keep, ec);
    // With its log: what was written may still be there.
    for (const char* suffix : {"", "-wal"}) {
      const std::filesystem::path from = set.reference_sqlite.string() + suffix;
      const std::filesystem::path to = std::filesystem::path(keep) / (set.reference_sqlite.filename().string() + suffix);
      // An older copy goes first, since copy_file without an overwrite option refuses an existing
      // target. It also keeps a log of an earlier run from staying beside a newer database.
      std::filesystem::remove(to, ec);
      if (std::filesystem::exists(from)) std::filesystem::copy_file(from, to, ec);
    }
    std::filesystem::copy_file(set.tsv, std::filesystem::path(keep) / set.tsv.filename(),
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
  return set;
}

std::string failures(const aa::Score& score) {
  std::string out;
  for (const auto& a : score.asks)
    if (a.outcome() != aa::Outcome::ClaimedRight)
      out += "  [" + a.ask.lang + "] " + a.ask.ask + "  -- " + aa::outcome_name(a.outcome()) +
             (a.why.empty() ? "" : ": " + a.why) + "\n       SQL: " + a.sql + "\n";
  return out;
}

std::string claimed_wrong_among(const OwnDatabase& asks, const testsupport::TempDir& dir) {
  std::string out;
  const aa::Score score = aa::score_ask_set(make_ask_set(asks, dir.path()), {});
  const std::string_view lines = asks.asks;
  // Counts line ends, so the last ask needs its '\n' too. Two asks give 2; a score with fewer
  // means a line was not read, which would otherwise pass unnoticed.
  const auto written = static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
  if (score.asks.size() != written)
    out += "  " + std::to_string(score.asks.size()) + " asks read of " + std::to_string(written) + "\n";
  for (const aa::ScoredAsk& a : score.asks)
    if (a.claimed && !a.passed) out += "  [" + a.ask.lang + "] " + a.ask.ask + "  -- " + a.why + "\n       SQL: " + a.sql + "\n";
  return out;
}

std::string claimed_among(const std::vector<OwnDatabase>& databases, const std::vector<DeclinedAsk>& asks,
                          const testsupport::TempDir& dir) {
  std::string out;
  int made = 0;
  for (const DeclinedAsk& declined : asks) {
    const OwnDatabase& db = databases.at(declined.database);
    // A database file of its own per ask: several asks read one database.
    const std::string name = std::string(db.name) + "_declined_" + std::to_string(++made);
    // No rows are compared: any gold statement that runs will do.
    const std::string line = std::string(declined.ask) + "\t" + declined.lang + "\tSELECT 1\n";
    // The OwnDatabase made here holds only pointers into name and line, which live until the end
    // of this turn of the loop.
    const aa::Score score = aa::score_ask_set(make_ask_set({name.c_str(), db.statements, line.c_str()}, dir.path()), {});
    if (score.asks.size() != 1) {
      out += "  [" + std::string(declined.lang) + "] " + declined.ask + "  -- not read as one ask\n";
      continue;
    }
    const aa::ScoredAsk& a = score.asks.front();
    // The word must equal an entry of a.unread exactly. If "fee" is expected and only "total" is
    // listed, the ask is reported as declined, with "total" as the word not understood.
    const bool named = !declined.unread_word ||
                       std::find(a.unread.begin(), a.unread.end(), std::string(declined.unread_word)) != a.unread.end();
    if (!a.claimed && named) continue;
    std::string unread;
    for (const std::string& word : a.unread) unread += (unread.empty() ? "" : ", ") + word;
    out += "  [" + a.ask.lang + "] " + a.ask.ask + "  -- " + (a.claimed ? "claimed" : "declined") +
           (unread.empty() ? "" : ", not understood: " + unread) + "\n       SQL: " + a.sql + "\n";
  }
  return out;
}

std::string failures_on(Server server, const std::vector<OwnDatabase>& databases, const testsupport::TempDir& dir,
                        std::string& absent) {
  std::string out;
  for (const auto& db : databases) {
    const aa::AskSet set = make_ask_set(db, dir.path());
    aa::ScoreOptions options{.order_where_the_gold_orders = true};
    std::string why_absent, found;
    if (server == Server::Sqlite) {
      const aa::Score score = aa::score_ask_set(set, options);
      // failures() gives "" for a score without asks, which would look like success, so that case
      // has its own text.
      found = score.asks.empty() ? "  no ask read\n" : failures(score);
    } else if (server == Server::Postgres) {
      auto copy = conntest::PostgresCopy::of(set.reference_sqlite, why_absent);
      if (!copy) {
        absent = "PostgreSQL (" + why_absent + "); ";
        // Stops at the first database without a copy; failures found on earlier ones are still
        // returned.
        return out;
      }
      options.ask_database_url = copy->url();
      found = failures(aa::score_ask_set(set, options));
    } else {
      auto copy = MariadbDatabase::of(db, dir, why_absent);
      if (!copy) {
        absent = "MariaDB (" + why_absent + "); ";
        return out;
      }
      // The copy lives until this block ends, so its database is still there while the asks are
      // scored.
      options.ask_database_url = copy->url();
      found = failures(aa::score_ask_set(set, options));
    }
    if (!found.empty()) out += std::string(db.name) + ":\n" + found;
  }
  return out;
}

}  // namespace own_database
