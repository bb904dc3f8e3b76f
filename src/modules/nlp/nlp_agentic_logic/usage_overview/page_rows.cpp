// The stamped answers of one report page. The page's summary and its three
// charts are four requests that each need every answer of the six modes;
// reading them into a frame is most of each request's time. One read serves
// the calls that follow it while the answers are as they were, and for a few
// seconds at most:
// - on SQLite, while no other connection committed to the database file
//   (PRAGMA data_version on a connection of our own that never writes) and
//   the file at the path is still the same file;
// - elsewhere, while the answers keep their count, last id, token sums, text
//   lengths and date range (one aggregate query, cheaper than the read).
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

#include "hostkit/db.h"
#include "hostkit/models.h"
#include "hostkit/nl_models.h"
#include "hostkit/sql/sql.h"
#include "modules/nlp/nlp_agentic_logic/usage_overview/overview_report.h"

namespace zembrota::usage_overview {
namespace {

namespace sql = hostkit::sql;
using Clock = std::chrono::steady_clock;
using Fingerprint = std::vector<hostkit::Value>;

constexpr auto kLongestReuse = std::chrono::seconds(5);

struct KeptRows {
  std::shared_ptr<const Frame> rows;
  Fingerprint fingerprint;
  Clock::time_point read_at;
};

// The connection that asks SQLite for its data version, kept for one engine
// and one file.
struct SqliteWatch {
  const hostkit::db::Engine* engine = nullptr;
  Fingerprint file;
  std::unique_ptr<hostkit::db::Connection> connection;
};

std::mutex& kept_mutex() {
  static std::mutex mutex;
  return mutex;
}

KeptRows& kept() {
  static KeptRows rows;
  return rows;
}

SqliteWatch& watch() {
  static SqliteWatch w;
  return w;
}

hostkit::Value engine_identity(const hostkit::db::Engine& engine) {
  return hostkit::Value(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(&engine)));
}

// Device and inode of the database file: a file replaced at the same path is
// another database.
std::optional<Fingerprint> file_identity(const hostkit::db::Engine& engine) {
  const auto& path = engine.url().database;
  if (!path || path->empty() || *path == ":memory:") return std::nullopt;
  struct stat st {};
  if (::stat(path->c_str(), &st) != 0) return std::nullopt;
  return Fingerprint{hostkit::Value(static_cast<std::int64_t>(st.st_dev)), hostkit::Value(static_cast<std::int64_t>(st.st_ino))};
}

// Caller holds kept_mutex().
std::optional<Fingerprint> sqlite_fingerprint(const hostkit::db::Engine& engine) {
  const auto file = file_identity(engine);
  if (!file) return std::nullopt;
  SqliteWatch& w = watch();
  if (w.engine != &engine || w.file != *file || !w.connection || w.connection->closed()) {
    w = {};
    w.connection = engine.connect();
    w.engine = &engine;
    w.file = *file;
  }
  const auto result = w.connection->execute("PRAGMA data_version");
  if (result.rows.size() != 1 || result.rows.front().size() != 1) return std::nullopt;
  Fingerprint print = *file;
  print.push_back(result.rows.front().front());
  print.push_back(engine_identity(engine));
  return print;
}

std::optional<Fingerprint> aggregate_fingerprint(const hostkit::db::Engine& engine) {
  const sql::Entity answer(hostkit::host_models().NLAnswer);
  std::vector<sql::Select::Item> items = {sql::func("count", {sql::raw("*")}), sql::func("max", {*answer.column("eid")})};
  for (const char* column : {"pn_agentic_baseline_input_tokens", "pn_agentic_baseline_output_tokens",
                             "pn_saved_input_tokens", "pn_saved_output_tokens"})
    items.push_back(sql::func("sum", {*answer.column(column)}));
  // Texts and dates that decide the groups: a plan renamed or a source
  // changed shows in their lengths, a date moved in the range's ends.
  for (const char* column : {"pn_execution_mode", "pn_executed_plan_name", "pn_baseline_source"})
    items.push_back(sql::func("sum", {sql::func("length", {*answer.column(column)})}));
  items.push_back(sql::func("min", {*answer.column("creation_date")}));
  items.push_back(sql::func("max", {*answer.column("creation_date")}));
  sql::Select select(items);
  select.select_from(answer);
  auto connection = engine.connect();
  const auto compiled = sql::compile(select, connection->dialect());
  auto result = connection->execute(compiled.sql, compiled.params);
  connection->close();
  if (result.rows.size() != 1) return std::nullopt;
  result.rows.front().push_back(engine_identity(engine));
  return result.rows.front();
}

// None when it cannot be had: the rows are then read afresh.
std::optional<Fingerprint> fingerprint() {
  try {
    const auto engine = hostkit::db::get_engine();
    if (engine->dialect() == "sqlite") return sqlite_fingerprint(*engine);
    return aggregate_fingerprint(*engine);
  } catch (const std::exception&) {
    watch() = {};
    return std::nullopt;
  }
}

}  // namespace

std::shared_ptr<const Frame> page_rows() {
  std::optional<Fingerprint> now_print;
  {
    std::lock_guard lock(kept_mutex());
    now_print = fingerprint();
    const KeptRows& last = kept();
    if (now_print && last.rows && last.fingerprint == *now_print && Clock::now() - last.read_at < kLongestReuse)
      return last.rows;
  }
  auto rows = std::make_shared<const Frame>(_query_execution_overview_dataframe());
  std::lock_guard lock(kept_mutex());
  if (now_print)
    kept() = {rows, *now_print, Clock::now()};
  else
    kept() = {};
  return rows;
}

void forget_page_rows() {
  std::lock_guard lock(kept_mutex());
  kept() = {};
  watch() = {};
}

}  // namespace zembrota::usage_overview
