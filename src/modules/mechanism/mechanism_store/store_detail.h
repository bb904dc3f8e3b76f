// What the store's sources share: relationship reads and the model of a
// result's entity type.
#pragma once

#include <string>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/session.h"

namespace zembrota::mechanism_store {

// The records a many-to-many relationship of `record` reaches, read through
// its link table now (so rows the session added since are seen), in the order
// the links were made.
std::vector<hostkit::Record> related_records(hostkit::Session& session, const hostkit::Record& record,
                                             const std::string& relationship);

// The table model of a data-schema entity type name, or null (also for the
// users, whose records a mechanism never holds).
const hostkit::Model* entity_model_named(const std::string& entity_type_name);

}  // namespace zembrota::mechanism_store
