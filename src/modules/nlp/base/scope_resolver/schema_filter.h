// Narrowing the host database's schema to the modules a chat scope allows:
// every entity type, attribute and relation of a data model outside the
// allowed modules is dropped before an ask is matched against the schema.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "hostkit/models.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::scope_resolver {

// Module id (canonical_module_id of a model's module_path) -> the names under which that module's non-junction models stand
// in the schema: class name, table name, and the table name without "cw_".
using ModuleToModelsMap = std::map<std::string, std::vector<std::string>>;
// Built from the registered models at most once a minute (or when forced).
std::shared_ptr<const ModuleToModelsMap> build_module_to_models_map(bool force_refresh = false);

struct FilteredSchema {
  Frame schema_entity_types;
  Frame schema_entity_attributes;
  Frame schema_relations;
};
// The three tables without the rows of models outside the allowed modules; a
// relation stays only when both its ends are allowed. The inputs are not changed.
FilteredSchema filter_schema_by_modules(const Frame& schema_entity_types, const Frame& schema_entity_attributes,
                                        const Frame& schema_relations,
                                        const std::set<std::string>& allowed_module_ids);

// The class names of a module's non-junction models, sorted, each once (for
// the scope picker); read afresh on every call.
std::vector<std::string> list_model_names_for_module(const std::string& module_id);

}  // namespace zembrota::scope_resolver
