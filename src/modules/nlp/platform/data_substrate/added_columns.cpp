#include "modules/nlp/platform/data_substrate/added_columns.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "hostkit/db.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::data_substrate {

bool pn_add_missing_columns(const std::string& set_name, const std::string& table, const ColumnSpecs& specs,
                            const AddedColumnsLog& log) {
  static std::mutex m;
  static std::set<std::string> ensured;
  // Checks whose failure is not tried again: later calls report the failure.
  static std::set<std::string> failed;
  std::lock_guard lock(m);
  try {
    auto engine = hostkit::db::get_engine();
    const std::string key = set_name + "|" + table + "|" + engine->url().render(false);
    if (ensured.count(key)) return !failed.count(key);
    if (!log.retry_after_failure) {
      ensured.insert(key);
      failed.insert(key);
    }
    // The ALTER below needs the file's write lock: a transaction this thread
    // holds open for its stamps would make it wait out the busy time-out.
    if (auto* joined = StampsInSession::joined()) joined->commit();
    auto conn = engine->connect();
    const auto present = conn->execute("SELECT * FROM " + table + " WHERE 1 = 0").columns;
    std::string added;
    try {
      for (const auto& [name, type] : specs) {
        if (std::find(present.begin(), present.end(), name) != present.end()) continue;
        conn->execute("ALTER TABLE " + table + " ADD COLUMN " + name + " " + type);
        added += (added.empty() ? "" : ", ") + name;
      }
      if (!added.empty()) conn->commit();
    } catch (...) {
      conn->rollback();
      throw;
    }
    ensured.insert(key);
    failed.erase(key);
    if (!added.empty()) hostkit::pn_log(1, log.added_prefix + added, "GREEN");
    return true;
  } catch (const std::exception& e) {
    hostkit::pn_log(1, log.failure_prefix + e.what(), "YELLOW");
    return false;
  }
}

}  // namespace zembrota::data_substrate
