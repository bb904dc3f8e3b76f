#include "modules/nlp/platform/data_substrate/rql_run.h"

#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::data_substrate {

RqlRun pn_execute_rql(const std::string&, const hostkit::db::Params&, const std::string&, const std::string&, bool) {
  pn_execute_rql();
}

}  // namespace zembrota::data_substrate
