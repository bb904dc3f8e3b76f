// A connector's reflected schema as the model definitions the host's metadata
// view renders for its own models: one {"name", "label", "description",
// "fields", "relations"} per table, so that a connector's tables can be
// browsed with their columns and relations in the same view.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "modules/nlp/platform/frame.h"

namespace zembrota::suggestion_entities {

// The field type of a reflected column type (the database's declaration, as
// the reflection stores it): "boolean", "datetime", "date", "time", "number"
// or "string" (every other type, a missing one included).
std::string _map_connector_field_type(const Value& column_type);

// One ModelDef per row of the entity types table, in its order (a repeated
// name gives a repeated model). Fields: every attribute row of the table,
// keys included, as {"key", "label", "type", "isPk", "description"};
// relations: the rows where the table is the subject (forward), then those
// where it is the object of another table (reverse, "_reverse" added to the
// relation name), as {"resource", "otherResource", "targetKey", "otherKey",
// "relationName", "label"}. Null or empty tables give no models, fields or
// relations; a table lacking a column read by subscript throws
// std::out_of_range.
nlohmann::ordered_json build_connector_model_defs(const Frame* db_schema_entity_types,
                                                  const Frame* db_schema_entity_attributes,
                                                  const Frame* db_schema_relations);

}  // namespace zembrota::suggestion_entities
