// The entity types one relation away from a given one, for the suggestion
// builders: light enough to run each time a suggestions panel opens (no schema
// tables are built for the host models).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hostkit/models.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::schema_loader {

// Host models directly related to `model_cls`, each once and never itself, in
// order of discovery: the models its foreign keys refer to, then the models
// whose foreign keys refer to its table (junction models left out), then the
// models at the other end of a junction model that refers to its table.
std::vector<const hostkit::Model*> find_directly_related_models(const hostkit::Model& model_cls);
// The same over a given list of models (in discovery order).
std::vector<const hostkit::Model*> find_directly_related_models(const hostkit::Model& model_cls,
                                                               const std::vector<const hostkit::Model*>& all_models);

// Entity type names related to `entity_type_name` in a connector's relations
// table: the objects of its rows as subject, then the subjects of its rows as
// object, each once, in row order, without the name itself. A null or empty
// table gives none.
std::vector<std::string> find_directly_related_db_entities(std::string_view entity_type_name,
                                                           const Frame* db_schema_relations);

}  // namespace zembrota::schema_loader
