#include "modules/nlp/platform/data_substrate/rql_run.h"

#include <mutex>

#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::data_substrate {
namespace {

std::mutex runner_mutex;
RqlRunner& runner_slot() {
  static RqlRunner runner;
  return runner;
}

}  // namespace

RqlRun pn_execute_rql(const void*, const hostkit::Record* entity, const std::string& rql_command,
                      const hostkit::db::Params& parameters, const std::string& pn_action, const std::string& pn_log_message,
                      bool get_rql_column_names_from_rset) {
  RqlRunner runner;
  {
    std::lock_guard lock(runner_mutex);
    runner = runner_slot();
  }
  if (!runner) pn_execute_rql();
  return runner(entity, rql_command, parameters, pn_action, pn_log_message, get_rql_column_names_from_rset);
}

namespace testing {

void set_rql_runner(RqlRunner runner) {
  std::lock_guard lock(runner_mutex);
  runner_slot() = std::move(runner);
}

}  // namespace testing
}  // namespace zembrota::data_substrate
