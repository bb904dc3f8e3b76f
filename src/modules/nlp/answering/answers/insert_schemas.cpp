// The RQL insert command and the insert driver.
#include "modules/nlp/answering/answers/insert_schemas.h"

#include <stdexcept>

#include "hostkit/log.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::sro_query_builder {
namespace {

// Turns the sub-sentences of an insert ask into one RQL insert command. The driver converts them
// to schemas, runs the queries of the schemas after the first so that their results reach the data
// lake, picks one entity type, and fills that type's relations with ids from the lake before
// composing the text. The order matters: ids are looked up only once those queries have run. When
// the options bring no lake, a local one serves and is dropped on return.
const std::string kRule(83, '_');

std::string cell_text(const Value& v) { return v.is_text() ? v.as_text() : compat::py_str(v); }

// Ids 5 and 7 give "5,7", with no blank after the comma; an empty list gives the empty text.
std::string joined_ids(const std::vector<Value>& ids) {
  std::string out;
  for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + compat::py_str(ids[i]);
  return out;
}

// The first candidate of a schema's first inner list of subjects or objects.
const Element* first_candidate(const std::optional<ElementList>& lists) {
  // Only the first inner list counts: when it is empty the result is null, even if a later one
  // holds candidates. The pointer refers into the caller's schema and lives no longer than it
  // does.
  if (!lists || lists->empty()) return nullptr;
  const Element& first = lists->front();
  const ElementList* inner = first.items();
  if (!inner || inner->empty()) return nullptr;
  return &inner->front();
}

// Null passes through as "no record", so a schema without candidates is no error. An element that
// is neither subject nor object throws instead of being skipped.
std::optional<EntityTypeRecord> entity_record(const Element* element) {
  if (!element) return std::nullopt;
  if (const auto* s = element->subject()) return EntityTypeRecord(*s);
  if (const auto* o = element->object()) return EntityTypeRecord(*o);
  throw std::invalid_argument("an entity candidate of a sentence schema is not an entity type record");
}

void log_choice(const std::vector<EntityTypeRecord>& picks) {
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, kRule);
  hostkit::pn_log(1, "schema_SOs_to_insert:");
  if (!picks.empty()) hostkit::pn_log(1, {"schema_SO_to_insert:", entity_type_fields(picks.front()).str()});
  hostkit::pn_log(1, kRule);
  hostkit::pn_log(1, "");
}

// The entity type to insert: from the first schema that has an object or a
// subject candidate, its first object candidate, else its first subject one.
std::vector<EntityTypeRecord> choose_entity_to_insert(const std::vector<SRO_sentence_schema_class>& schemas) {
  std::vector<EntityTypeRecord> picks;
  // The loop does not stop at the first pick, so every schema gets logged and later object
  // candidates are still appended. A subject candidate counts only while nothing is picked. With
  // subject A in the first schema and object B in the second, picks becomes A, B and the cut below
  // leaves A.
  for (const auto& schema : schemas) {
    hostkit::pn_log(1, {schema.str(), "\n"});
    if (auto object = entity_record(first_candidate(schema.sentence_schema_objects))) {
      picks.push_back(*object);
    } else if (picks.empty()) {
      if (auto subject = entity_record(first_candidate(schema.sentence_schema_subjects))) picks.push_back(*subject);
    }
  }
  if (picks.size() > 1) picks.resize(1);
  return picks;
}

// Wraps the single schema in a list for execute_query_type_commands, so that the driver can run
// and replace queries one schema at a time.
void run_one_schema(const void* self, const hostkit::Record& entity, const std::string& action,
                    const SRO_sentence_schema_class& schema, DataLake& lake, const QueryCommandOptions& options) {
  execute_query_type_commands(self, entity, action, {schema}, lake, options);
}

}  // namespace

// Example: type "Person" with a "to" row "works_for" to "Company" and ids 5 and 7 gives the
// relation "PERSON works_for COMPANY" and the conditions "COMPANY  is Company" and "COMPANY  eid
// IN (5,7)". The upper-cased type name serves as the variable.
std::string compose_executable_insert_command(const schema_entity_type_class& schema_SO_to_insert,
                                              const RequiredRelations& required_possible_relations,
                                              std::string_view sentence_executable_command_type) {
  const std::string& type_name = schema_SO_to_insert.schema_entity_type_name;
  const std::string variable = ascii_upper(type_name);
  const Frame& table = required_possible_relations.table;
  // The column's presence shows that the value lookup has run. This is checked before the command
  // type, so a table without it throws for every dialect.
  if (!table.has_column("VALUES_TO_INSERT")) throw std::out_of_range("VALUES_TO_INSERT");
  std::vector<std::size_t> rows;
  // Keeps the positions of rows that received ids; a row with no lookup or an empty list would
  // otherwise yield "IN ()". The positions index both the table and values_to_insert, so the two
  // must stay aligned. The dereference further down relies on this filter.
  for (std::size_t r = 0; r < required_possible_relations.values_to_insert.size(); ++r) {
    const auto& ids = required_possible_relations.values_to_insert[r];
    if (ids && !ids->empty()) rows.push_back(r);
  }
  if (sentence_executable_command_type != "RQL") return "";

  std::string relations_part;
  std::string where_part = "\n\n WHERE ";
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const std::size_t r = rows[k];
    // Any direction other than "to" is handled as "from". The related type is read from the
    // opposite side of the relation, and the new entity's variable changes sides with it.
    const bool to = cell_text(table.at(r, "RELATION_DIRECTION")) == "to";
    const std::string relation = cell_text(table.at(r, "ENTITY_RELATION_NAME"));
    const std::string related_type = cell_text(table.at(r, to ? "OBJECT_ENTITY_TYPE_NAME" : "SUBJECT_ENTITY_TYPE_NAME"));
    const std::string related_variable = ascii_upper(related_type);
    // The separator depends on k, the count of kept rows, not on the table row r: if rows 0 and 1
    // were dropped, row 2 still opens the list without a comma.
    relations_part += k == 0 ? "\n " : "\n  , ";
    relations_part += to ? variable + " " + relation + " " + related_variable
                         : related_variable + " " + relation + " " + variable;
    where_part += k == 0 ? "\n\n " : "\n\n  , ";
    where_part += related_variable + " " + " is " + related_type;
    where_part += "\n  , ";
    where_part += related_variable + " " + " eid IN " + "(" + joined_ids(*required_possible_relations.values_to_insert[r]) + ")";
  }
  relations_part += "\n";
  where_part += "\n";
  return "INSERT " + type_name + " " + variable + " :" + relations_part + where_part;
}

InsertSchemasResult parse_SVO_structures_into_insert_SRO_sentence_schemas_for_one_sentence(
    const void* self, const hostkit::Record& entity,
    std::vector<svo_reader::SVO_sub_sentence_class>& SVO_sub_sentences_structures_in_a_sentence,
    const SchemaTableRef& schema_entity_types, const SchemaTableRef& schema_entity_attributes,
    const SchemaTableRef& schema_relations, const SchemaTableRef& synonyms_df, const InsertDriverOptions& options) {
  DataLake own_lake;
  DataLake& lake = options.DF_DataLake ? *options.DF_DataLake : own_lake;

  // 1. The sub-sentences as sentence schemas, one per sub-sentence with a query.
  InsertConversionRequest request;
  request.self = self;
  request.entity = &entity;
  request.SVO_sub_sentences_structures_in_a_sentence = &SVO_sub_sentences_structures_in_a_sentence;
  request.schema_entity_types = schema_entity_types;
  request.schema_entity_attributes = schema_entity_attributes;
  request.schema_relations = schema_relations;
  request.synonyms_df = synonyms_df;
  const Value& language = entity.get("nl_sentence_language");
  request.locale = language.is_text() ? language.as_text() : compat::py_str(language);
  request.sentence_text = options.sentence_text;
  request.sentence_action_to_execute = options.sentence_action_to_execute;
  request.DbConnector_entity = options.DbConnector_entity;
  request.only_this_connector = options.only_this_connector;
  const InsertQueryConversion& convert = options.convert ? options.convert : default_insert_query_conversion();
  const InsertConversionResult conversion = convert(request);

  // 2. The queries of the later sub-sentences feed the data lake, on the
  // database their commands were composed for.
  QueryCommandOptions run_options;
  // Points into `conversion`, which therefore has to outlive the runs below; null when the
  // conversion names no connector.
  run_options.DbConnector_entity = conversion.DbConnector_entity ? &*conversion.DbConnector_entity : nullptr;
  run_options.execute_pn_commands = options.execute_pn_commands;
  run_options.ROZ_UraveDozoViza = options.ROZ_UraveDozoViza;
  const QueryCommandRunner run = options.run_query ? options.run_query : QueryCommandRunner(run_one_schema);
  // Starts at 1, so the first schema's query is not run here, and a single schema runs none. The
  // options object is reused, which is why the action specifics are set anew before each run.
  for (std::size_t position = 1; position < conversion.schemas.size(); ++position) {
    const auto& schema = conversion.schemas[position];
    run_options.action_specifics = schema.sentence_action_specifics;
    run(self, entity, options.sentence_action_to_execute, schema, lake, run_options);
  }

  // 3-4. The entity type to insert.
  InsertSchemasResult result;
  // All schemas are candidates here, including the first one that the loop above passed over.
  result.schema_SOs_to_insert = choose_entity_to_insert(conversion.schemas);
  log_choice(result.schema_SOs_to_insert);

  // 5-6. Its relations, their values and the command.
  if (result.schema_SOs_to_insert.empty()) {
    // The command stays unset here, which callers can tell apart from the empty text of a dialect
    // without insert commands. The queries above have already run by now.
    result.insert_not_executable_reason = std::string(kNoEntityToInsert);
    return result;
  }
  const schema_entity_type_class& pick = entity_type_fields(result.schema_SOs_to_insert.front());
  // The relations table is dereferenced without a null check, so a caller must supply it whenever
  // an entity type can be picked.
  auto relations = determine_required_possible_relations_for_composing_insert_command(pick, *schema_relations);
  std::tie(result.required_possible_relations, result.required_possible_relations_with_entity_names) =
      determine_values_for_required_relation(std::move(relations), lake);
  result.executable_insert_command =
      compose_executable_insert_command(pick, result.required_possible_relations, native_data_access_dialect);
  // Insert commands are RQL, and RQL is composed and shown, never executed.
  result.insert_can_be_executed = false;
  // An empty command can only come from the command type, since an RQL command starts with "INSERT
  // " even when no relation received ids.
  result.insert_not_executable_reason = std::string(
      result.executable_insert_command->empty() ? kNoInsertCommandForDialect : kInsertCommandsNotExecuted);
  return result;
}

}  // namespace zembrota::sro_query_builder
