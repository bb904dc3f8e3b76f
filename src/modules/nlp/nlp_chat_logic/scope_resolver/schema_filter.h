// Narrowing the host database's schema to the modules a chat scope allows:
// every entity type, attribute and relation of a data model outside the
// allowed modules is dropped before an ask is matched against the schema.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "hostkit/models.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::scope_resolver {

// The module id of a dotted module path: its first three segments
// ("app.modules.sales.models" -> "app.modules.sales").
std::string canonical_module_id(std::string_view module_path);

// The dotted module path that defines a host model. The host stand-in keeps
// no module per model, so models are assigned explicitly; every other model
// belongs to "hostkit.modules.app".
void set_model_module_path(const std::string& class_name, const std::string& module_path);
std::string model_module_path(const hostkit::Model& model);

// Module id -> the names under which that module's non-junction models stand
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
                                        const std::vector<std::string>& allowed_module_ids);

}  // namespace zembrota::scope_resolver
