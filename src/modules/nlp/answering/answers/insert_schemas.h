// Insert asks ("insert" and "prepare"): the entity type to insert, the
// relations that link a new entity of that type to existing ones, the ids of
// those entities taken from the results already seen in the answering pass
// (the data lake), and the RQL insert command.
//
// The insert command is composed, never executed: RQL commands do not run in
// this system, and commands exist only for the command type "RQL". The driver
// therefore says, besides the command, whether the insert can be carried out
// and why not, so that no caller reports an insert as done that cannot be.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "modules/nlp/answering/answers/data_lake.h"
#include "modules/nlp/native_road/sro_query_builder/module_state.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/native_road/svo_reader/svo_record.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::sro_query_builder {

// The data schema tables and the synonyms table, shared with the conversion.
using SchemaTableRef = std::shared_ptr<const Frame>;

// The candidate relations of one entity to insert. `table` holds every column
// of the relations table, then RELATION_DIRECTION ("to": the new entity is the
// relation's subject; "from": its object) and, once values are looked up,
// VALUES_TO_INSERT, shown as Python prints the tuple ("(5, 7)", "()").
// `values_to_insert` holds the same values per row position (none before the
// lookup). Row labels run 0..n-1, "to" rows first.
struct RequiredRelations {
  Frame table;
  std::vector<std::optional<std::vector<Value>>> values_to_insert;
};

// Every relation of `schema_relations` in which the entity type takes part:
// as subject ("to") then as object ("from"), each in table order; a relation of
// the type with itself appears once, as "from"; the excluded system types
// ("CWSource", "CWEType", "CWUser", "is", "Querydefinition") give no rows.
// Type names are compared without regard to letter case.
RequiredRelations determine_required_possible_relations_for_composing_insert_command(
    const schema_entity_type_class& schema_SO_to_insert, const Frame& schema_relations);

// Which existing records of a related entity type the answering pass has
// already brought up: the distinct values of the column named like the type
// (or its locale twin) in the latest data lake entry with rows that has one,
// as stored and as display labels; cut to the first value when the
// cardinality character is "1" or "?".
std::pair<std::vector<Value>, std::vector<Value>> obtain_values_for_required_relation_from_Data_Lake(
    const std::string& schema_object_entity_type_name_required,
    const std::string& schema_object_entity_type_name_locale_required,
    const std::optional<std::string>& schema_object_relation_cardinality, const DataLake& DF_DataLake);

// Fills VALUES_TO_INSERT of every row from the data lake; returns the relations
// with ids and an independent copy with display labels.
std::pair<RequiredRelations, RequiredRelations> determine_values_for_required_relation(
    RequiredRelations required_possible_relations, const DataLake& DF_DataLake);

// The RQL insert command of one entity and its relations that received ids;
// the empty text for every command type other than exactly "RQL".
std::string compose_executable_insert_command(const schema_entity_type_class& schema_SO_to_insert,
                                              const RequiredRelations& required_possible_relations,
                                              std::string_view sentence_executable_command_type =
                                                  native_data_access_dialect);

// ---- the insert driver

// What the driver needs of the query conversion: the sentence schemas of the
// sub-sentences (one per sub-sentence that yields a query) and the connector
// of the best match.
struct InsertConversionRequest {
  const void* self = nullptr;
  const hostkit::Record* entity = nullptr;
  // The caller's records: the conversion writes the segmented terms back.
  std::vector<svo_reader::SVO_sub_sentence_class>* SVO_sub_sentences_structures_in_a_sentence = nullptr;
  SchemaTableRef schema_entity_types;
  SchemaTableRef schema_entity_attributes;
  SchemaTableRef schema_relations;
  SchemaTableRef synonyms_df;
  std::string locale;
  std::string sentence_text;
  std::string sentence_action_to_execute;
  const hostkit::Record* DbConnector_entity = nullptr;
  // The connector is the one database the ask is read on: no other
  // (nor the list of registered ones) is tried.
  bool only_this_connector = false;
};
struct InsertConversionResult {
  std::vector<SRO_sentence_schema_class> schemas;
  std::optional<hostkit::Record> DbConnector_entity;
};
using InsertQueryConversion = std::function<InsertConversionResult(const InsertConversionRequest&)>;

// The conversion the driver uses when none is given: the sentence-to-SRO
// conversion driver at the level "by sub sentence", without enforced relations
// among entity types, with the command type of the host's own database.
const InsertQueryConversion& default_insert_query_conversion();

struct InsertDriverOptions {
  // The connector handed to the conversion; the sub-sentence queries run on
  // the connector of the conversion's best match.
  const hostkit::Record* DbConnector_entity = nullptr;
  // The ask names its database (`DbConnector_entity`): the sentence is read
  // on it alone.
  bool only_this_connector = false;
  std::string sentence_action_to_execute = " ";
  std::string sentence_text = "";
  bool execute_pn_commands = true;
  // Where the sub-sentence queries publish their result tables (may be empty).
  dataset_pool::DatasetSink ROZ_UraveDozoViza = {};
  // The answering pass's data lake, extended in place; null: a lake of this call.
  DataLake* DF_DataLake = nullptr;
  // The query conversion; empty: the sentence-to-SRO conversion driver.
  InsertQueryConversion convert = {};
  // The runner of the sub-sentence queries; empty: execute_query_type_commands.
  QueryCommandRunner run_query = {};
};

struct InsertSchemasResult {
  // At most one record: the entity type to insert.
  std::vector<EntityTypeRecord> schema_SOs_to_insert;
  // The composed command; none when there is nothing to insert, the empty text
  // when the command type has no insert command.
  std::optional<std::string> executable_insert_command;
  RequiredRelations required_possible_relations;
  RequiredRelations required_possible_relations_with_entity_names;
  // Whether this system can carry the insert out; when false the reason, in
  // English, for the answer (an insert that cannot run is never "done").
  bool insert_can_be_executed = false;
  std::string insert_not_executable_reason;
};

// The reason texts of InsertSchemasResult.
inline constexpr std::string_view kNoEntityToInsert = "No entity type to insert was recognised in the request.";
inline constexpr std::string_view kNoInsertCommandForDialect =
    "Insert commands are not available for this database dialect.";
inline constexpr std::string_view kInsertCommandsNotExecuted = "Insert commands are composed but not executed here.";

InsertSchemasResult parse_SVO_structures_into_insert_SRO_sentence_schemas_for_one_sentence(
    const void* self, const hostkit::Record& entity,
    std::vector<svo_reader::SVO_sub_sentence_class>& SVO_sub_sentences_structures_in_a_sentence,
    const SchemaTableRef& schema_entity_types, const SchemaTableRef& schema_entity_attributes,
    const SchemaTableRef& schema_relations, const SchemaTableRef& synonyms_df, const InsertDriverOptions& options = {});

}  // namespace zembrota::sro_query_builder
