// The host's mechanism records (module zembrota.modules.mechanism.models): a
// mechanism is defined by NL sentences; its runs keep one result per entity
// type they name, and a result links the host records it matched.
//
// Tables: pn_mechanism, pn_mechanismresult and three link tables, each row a
// pair (eid_from, eid_to) stored once (a unique constraint):
//   results_in                        mechanism -> result
//   mechanism_is_defined_using        mechanism -> NL sentence
//   mechanism_result_contains_entity  result -> a host record of the result's
//                                     entity type (eid_to: no foreign key, as
//                                     the record's table varies)
// Relationships run over the link rows: Mechanism.results_in and
// .mechanism_is_defined_using_mechanism_to_nlsentence, and
// MechanismResult.results_in_reverse.
#pragma once

#include "hostkit/models.h"

namespace hostkit {

struct MechanismModels {
  const Model& Mechanism;
  const Model& MechanismResult;
  const Model& results_in;
  const Model& mechanism_is_defined_using;
  const Model& mechanism_result_contains_entity;
};

// Registers the models once (after the NL models, whose sentences they link)
// and returns them.
const MechanismModels& mechanism_models();

}  // namespace hostkit
