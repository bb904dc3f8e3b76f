// The "explain" and "play" actions: a text about the concept asked for.
//
// - An object term that names an entity type of the data schema is
//   described: its row of entity types, its attributes and its relations,
//   written as tables through the page's writer when it has one.
// - Otherwise the chat LLM explains the words after "explain"; optional
//   DBpedia and Wikipedia lookups of the same words (off unless asked for)
//   run on cpp-httplib at DBPEDIA_SPARQL_ENDPOINT / WIKIPEDIA_API_URL (each
//   overridable by the environment variable of that name), 10 s at most.
// - "play" (the whole word) would play a song by title; this system plays
//   nothing, so the answer says the song could not be found.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hostkit/view.h"
#include "modules/nlp/native_road/sro_query_builder/ask/ask.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::action_executor {

using SchemaFrame = std::shared_ptr<const Frame>;

// The text when nothing answered.
inline constexpr const char* kNoInfoFound = "No results found.";

struct InfoOptions {
  // "RQL", "SQL" or "ORM SQL": every one describes an entity type alike.
  std::string sentence_executable_command_type = "ORM SQL";
  bool execute_pn_commands = true;
  bool search_dbpedia = false;
  bool search_wikipedia = false;
  bool ask_llm = true;
};

// The information about the concept of `command`: "" when commands are not
// executed, "No results found." when nothing answered.
std::string execute_info_type_commands(const hostkit::View& self, const std::string& command,
                                       const std::vector<std::string>& objects, const SchemaFrame& schema_entity_types,
                                       const SchemaFrame& schema_relations, const SchemaFrame& schema_entity_attributes,
                                       const SchemaFrame& synonyms_df, const InfoOptions& options = {});

// The entity types of the data schema that the object terms name, each
// term matched as the info action matches it (at least 80), in term order,
// each type once.
std::vector<std::string> entity_types_named_by(const std::vector<std::string>& objects,
                                               const SchemaFrame& schema_entity_types,
                                               const SchemaFrame& schema_relations, const SchemaFrame& synonyms_df);

// What the data schema holds about the entity type `name`: its rows of the
// entity types and attributes tables and the relations whose subject or
// object it is (missing tables give empty ones).
sro_query_builder::EntityTypeDescription describe_entity_type_in_schema(const std::string& name,
                                                                        const SchemaFrame& schema_entity_types,
                                                                        const SchemaFrame& schema_entity_attributes,
                                                                        const SchemaFrame& schema_relations);

// The description of `name` as tables written through the page's writer
// (nothing without one), and the info text that goes with it.
void write_entity_type_description(const hostkit::View& self, const std::string& name,
                                   const SchemaFrame& schema_entity_types, const SchemaFrame& schema_entity_attributes,
                                   const SchemaFrame& schema_relations);
std::string entity_type_info_text(const std::string& name);

// DBpedia's SPARQL endpoint: DBPEDIA_SPARQL_ENDPOINT from the environment,
// else the public one.
std::string dbpedia_sparql_endpoint();
// The MediaWiki API of Wikipedia: WIKIPEDIA_API_URL, else the English one.
std::string wikipedia_api_url();
// The SPARQL query for countries labelled with `term` (its quotes and
// backslashes escaped inside the SPARQL text literal).
std::string dbpedia_country_query(const std::string& term);

}  // namespace zembrota::action_executor
