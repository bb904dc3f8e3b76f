// The insert driver's view of the sentence-to-SRO conversion: one sentence
// schema per sub-sentence, relations among entity types not enforced, the
// command type of the host's own database.
#include "modules/nlp/answering/answers/insert_schemas.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/conversion.h"

namespace zembrota::sro_query_builder {
namespace {

InsertConversionResult convert_for_insert(const InsertConversionRequest& request) {
  QueryDriverOptions options;
  options.locale = request.locale;
  options.sentence_text = request.sentence_text;
  options.sentence_executable_command_type = std::string(native_data_access_dialect);
  options.sentence_action_to_execute = request.sentence_action_to_execute;
  options.sentence_action_specifics = PyValue::list();
  if (request.DbConnector_entity) options.DbConnector_entity = *request.DbConnector_entity;
  // Listing the sentence's own action keeps the reading on that database.
  if (request.DbConnector_entity && request.only_this_connector)
    options.actions_to_execute_able_to_reuse_previous_SRO_when_empty.push_back(options.sentence_action_to_execute);
  options.executable_commands_creation_level = "by sub sentence";
  options.enforce_schema_relations_among_entity_types = false;
  SvoStructures own_copy;
  SvoStructures& structures =
      request.SVO_sub_sentences_structures_in_a_sentence ? *request.SVO_sub_sentences_structures_in_a_sentence : own_copy;
  auto result = parse_SVO_structures_into_query_SRO_sentence_schemas_for_one_sentence(
      request.self, request.entity, structures, request.schema_entity_types, request.schema_entity_attributes,
      request.schema_relations, request.synonyms_df, options);
  return {std::move(result.SRO_sentence_schemas), std::move(result.DbConnector_entity_element)};
}

}  // namespace

const InsertQueryConversion& default_insert_query_conversion() {
  static const InsertQueryConversion conversion = convert_for_insert;
  return conversion;
}

}  // namespace zembrota::sro_query_builder
