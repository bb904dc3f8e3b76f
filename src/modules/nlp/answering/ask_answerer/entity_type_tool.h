// The body of the agents' entity-type description tool: what the data schema
// says of one entity type, as text for the model.
#pragma once

#include <string>

#include "modules/nlp/platform/frame.h"

namespace zembrota::ask_answerer {

// The entity type whose name (or table name) is `entity_type_name`, ignoring
// case, else the closest name by fuzzy ratio (at least 80): its name, table,
// description, attributes with their types and descriptions, and relations.
// A name that matches no entity type gets the list of the names there are.
std::string describe_entity_type(const Frame& schema_entity_types, const Frame& schema_entity_attributes,
                                 const Frame& schema_relations, const std::string& entity_type_name);

}  // namespace zembrota::ask_answerer
