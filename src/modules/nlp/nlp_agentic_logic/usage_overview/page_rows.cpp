// The stamped answers of one report page. The page's summary and its three
// charts are four requests that each need every answer of the six modes;
// reading them into a frame is most of each request's time. One read serves
// the calls that follow it while the answers are as they were: the same
// number of rows, the same last id, token sums, text lengths and date range
// on the same host database (one aggregate query, far cheaper than the
// read), and for a few seconds at most.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

#include "hostkit/db.h"
#include "hostkit/models.h"
#include "hostkit/nl_models.h"
#include "hostkit/sql/sql.h"
#include "modules/nlp/nlp_agentic_logic/usage_overview/buckets.h"
#include "modules/nlp/nlp_agentic_logic/usage_overview/overview_report.h"

namespace zembrota::usage_overview {
namespace {

namespace sql = hostkit::sql;
using Clock = std::chrono::steady_clock;

constexpr auto kLongestReuse = std::chrono::seconds(5);

struct KeptRows {
  std::shared_ptr<const Frame> rows;
  std::vector<hostkit::Value> fingerprint;
  Clock::time_point read_at;
};

std::mutex& kept_mutex() {
  static std::mutex mutex;
  return mutex;
}

KeptRows& kept() {
  static KeptRows rows;
  return rows;
}

std::vector<hostkit::Value> bucket_modes() {
  std::vector<hostkit::Value> modes;
  for (const auto& [key, mode] : _BUCKET_KEY_TO_EXECUTION_MODE()) modes.emplace_back(mode);
  return modes;
}

// Count, last id and the four token sums of the answers of the six modes;
// none when they cannot be had (the rows are then always read afresh).
std::optional<std::vector<hostkit::Value>> fingerprint() {
  try {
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
    select.where(sql::in(*answer.column("pn_execution_mode"), bucket_modes()));
    const auto engine = hostkit::db::get_engine();
    auto connection = engine->connect();
    const auto compiled = sql::compile(select, connection->dialect());
    auto result = connection->execute(compiled.sql, compiled.params);
    connection->close();
    if (result.rows.size() != 1) return std::nullopt;
    // Another host database is another set of answers.
    result.rows.front().emplace_back(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(engine.get())));
    return result.rows.front();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::shared_ptr<const Frame> page_rows() {
  const auto now_print = fingerprint();
  if (now_print) {
    std::lock_guard lock(kept_mutex());
    const KeptRows& last = kept();
    if (last.rows && last.fingerprint == *now_print && Clock::now() - last.read_at < kLongestReuse) return last.rows;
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
}

}  // namespace zembrota::usage_overview
