// The RQL command form of an answer's own actions (insert, goal seeking).
// RQL is converted and shown, never run here: the runner refuses with the
// fixed message of pn_execute_rql until an RQL runner exists.
#pragma once

#include <functional>
#include <string>

#include "hostkit/db.h"
#include "hostkit/models.h"
#include "modules/nlp/platform/data_substrate/rset.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::data_substrate {

// A run's result set and its rows as a frame (row labels those get_entity accepts).
struct RqlRun {
  PN_Rset rset;
  Frame df;
};

// Runs `rql_command` with its named values for the sentence record `entity`
// on behalf of the answerer `self` (not read here); `pn_action` and
// `pn_log_message` label the run as pn_execute_sql's do. Throws
// NotImplementedError (RQL does not run here) unless an RQL runner is
// installed.
RqlRun pn_execute_rql(const void* self, const hostkit::Record* entity, const std::string& rql_command,
                      const hostkit::db::Params& parameters, const std::string& pn_action, const std::string& pn_log_message,
                      bool get_rql_column_names_from_rset = false);

// What runs an RQL command once a runner exists: the same arguments, the
// same result. The callers' code for a run that returned (the created record
// of an insert, the found rows of goal seeking) is written against it.
using RqlRunner = std::function<RqlRun(const hostkit::Record* entity, const std::string& rql_command,
                                       const hostkit::db::Params& parameters, const std::string& pn_action,
                                       const std::string& pn_log_message, bool get_rql_column_names_from_rset)>;

namespace testing {
// Installs `runner` for pn_execute_rql (empty: RQL is refused again). Tests
// only: nothing in the application installs one.
void set_rql_runner(RqlRunner runner);
}  // namespace testing

}  // namespace zembrota::data_substrate
