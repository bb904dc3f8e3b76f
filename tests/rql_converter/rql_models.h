// The models of the RQL fixture (see rql_fixture.h), registered in the
// process's model registry, and their data schema; no database involved (the
// benchmark of the conversions uses them too).
#pragma once

#include "modules/nlp/base/schema_loader/schema_tables.h"

namespace rqltest {

// Registers the four entity models and the three link models (once).
void register_rql_models();

// The data schema of the registered models (the NL system's own left out).
const zembrota::schema_loader::DataSchema& rql_schema();

}  // namespace rqltest
