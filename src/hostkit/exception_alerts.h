// The host's exception-alert module: alerts raised against records, the
// exception definitions behind them, the actions a definition may apply, the
// mechanisms implementing an action and the NL sentences that define a
// mechanism.
//
//   Exceptionalert --exception_def--> Exceptiondef --applicable_actions--> Action
//     --action_implements_mechanism--> Mechanism (the mechanism store's model)
//     --mechanism_is_defined_using_mechanism_to_nlsentence--> NLSentence
//
// An alert applies to records through the link alert_applies_to_object
// (eid_from: the alert, eid_to: the record's key). Keys are numbered per
// table here, so each link row also names the model of its record
// (eid_to_model, a class name): a key alone may belong to several tables.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"

namespace hostkit {
class Session;
}

namespace hostkit::exception_alerts {

struct Models {
  const Model& Exceptionalert;
  const Model& Exceptiondef;
  const Model& Action;
  const Model& Mechanism;
  const Model& alert_applies_to_object;
  const Model& exceptiondef_applicable_action;  // definition -> action
  const Model& action_implements_mechanism;     // action -> mechanism
  const Model& mechanism_to_nlsentence;         // mechanism -> NL sentence (the mechanism store's link)
};

// Registers the models once (thread-safe; the NL models first) and returns them.
const Models& models();

// The status that closes an alert.
inline constexpr const char* kSolved = "Solved";

// Creates the module's tables a database lacks and adds to the alert table
// the columns its model declares and the table lacks (a table made before the
// alert had its definition); cheap after the first call per database in a
// process.
void ensure_exception_alert_columns(Session& session);

// The steps of the chain from an alert to the sentences of its mechanisms,
// each in the order the links were made. An alert without a definition (or
// whose definition is gone) has none.
std::optional<Record> exception_def(Session& session, const Record& alert);
std::vector<Record> applicable_actions(Session& session, const Record& exceptiondef);
std::vector<Record> action_implements_mechanism(Session& session, const Record& action);
std::vector<Record> mechanism_is_defined_using_mechanism_to_nlsentence(Session& session, const Record& mechanism);

}  // namespace hostkit::exception_alerts
