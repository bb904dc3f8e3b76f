/*
 * Maps tool names to the functions that run them and supplies the current time. The table is
 * filled on first use and read-only afterwards; lookups are plain scans in registration order. The
 * clock is a replaceable function shared by the whole process: set_clock stores it and detail::now
 * reads it, both under one mutex. The detail helpers turn JSON arguments and results into text.
 */
#include <mutex>

#include "modules/nlp/nlp_agentic_logic/builtin_tools/builtin_detail.h"
#include "modules/nlp/nlp_agentic_logic/builtin_tools/builtin_tools.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::builtin_tools {
namespace {

std::mutex& clock_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<std::chrono::system_clock::time_point()>& clock_slot() {
  static std::function<std::chrono::system_clock::time_point()> clock;
  return clock;
}

}  // namespace

const BuiltinExecutor& ExecutorTable::_register(const std::string& key, BuiltinExecutor executor) {
  // A key already present has its executor replaced in place, so keys stay unique and keep their
  // first position.
  for (auto& [k, e] : entries_)
    if (k == key) return e = std::move(executor);
  entries_.emplace_back(key, std::move(executor));
  return entries_.back().second;
}

const BuiltinExecutor* ExecutorTable::find(std::string_view key) const {
  for (const auto& [k, e] : entries_)
    if (k == key) return &e;
  return nullptr;
}

std::vector<std::string> ExecutorTable::keys() const {
  std::vector<std::string> out;
  for (const auto& [k, e] : entries_) out.push_back(k);
  return out;
}

const ExecutorTable& BUILTIN_EXECUTORS() {
  static const ExecutorTable table = [] {
    ExecutorTable t;
    t._register("regex_extract_emails", builtin_extract_emails);
    t._register("regex_extract_domains", builtin_extract_domains);
    t._register("regex_extract_tracking_numbers", builtin_extract_tracking_numbers);
    t._register("datetime_normalize_iso8601", builtin_normalize_datetime);
    return t;
  }();
  return table;
}

void set_clock(std::function<std::chrono::system_clock::time_point()> clock) {
  std::lock_guard lock(clock_mutex());
  clock_slot() = std::move(clock);
}

namespace detail {

std::string argument_text(const nlohmann::ordered_json& value) {
  if (value.is_string()) return value.get<std::string>();
  return compat::py_str(value);
}

std::string result_text(const nlohmann::ordered_json& result) { return compat::json_dumps(result); }

std::chrono::system_clock::time_point now() {
  // The clock is copied under the lock and called after its release: a clock that itself calls
  // set_clock would otherwise lock the same non-recursive mutex twice. An empty function, the
  // state before the first set_clock, selects the system clock.
  std::function<std::chrono::system_clock::time_point()> clock;
  {
    std::lock_guard lock(clock_mutex());
    clock = clock_slot();
  }
  return clock ? clock() : std::chrono::system_clock::now();
}

}  // namespace detail
}  // namespace zembrota::builtin_tools
