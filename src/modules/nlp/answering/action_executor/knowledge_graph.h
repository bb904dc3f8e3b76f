// The knowledge graph on the back of a native answer card: what a
// sentence's schemas matched in the data schema (entity types, the relations
// between them with their names, the attributes with their entity types), as
// a network chart in an open collapsible section, with the executed query
// above it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/view.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"

namespace zembrota::action_executor {

// The host's entity-type record of that name, for its page link; no such
// records exist here, so always none.
std::optional<hostkit::Record> obtain_entity_type(const hostkit::View& self, const hostkit::Record& entity,
                                                  const std::string& schema_entity_type_name);

struct KnowledgeGraphOptions {
  // False: no graph (the empty text).
  bool execute_pn_commands = true;
  // Also write the section and chart through `self.w`.
  bool render_plot = true;
  // Shown escaped above the graph when not empty.
  std::optional<std::string> database_query_text = std::nullopt;
};

// The HTML fragment; "" without schemas. Entity types and relation objects
// stand on level 1, attributes on level 2, left to right. The default
// progress of the nodes is seeded on every call, so the same schemas give the
// same chart. Missing element lists throw std::invalid_argument.
std::string show_knowledge_graph(const hostkit::View& self, const hostkit::Record& entity,
                                 const std::vector<sro_query_builder::SRO_sentence_schema_class>& SRO_sentence_schemas_to_plot,
                                 const std::string& sentence_text, const KnowledgeGraphOptions& options = {});

}  // namespace zembrota::action_executor
