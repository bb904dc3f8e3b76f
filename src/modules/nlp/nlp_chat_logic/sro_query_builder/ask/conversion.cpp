// The query driver's call for one sentence of the ask: the caller's schema is
// the host's own (or, with a connector, that connector's), the candidates are
// the driver's own choice unless the ask is confined to one connector.
#include <exception>

#include "modules/nlp/nlp_chat_logic/schema_loader/answering.h"
#include "modules/nlp/nlp_chat_logic/schema_loader/host_schema.h"
#include "modules/nlp/nlp_chat_logic/schema_loader/schema_vocabulary.h"
#include "modules/nlp/nlp_chat_logic/schema_loader/synonyms.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/ask/detail.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/conversion/conversion.h"

namespace zembrota::sro_query_builder::ask_detail {
namespace {

bool has_text(const std::optional<std::string>& s) {
  return s && s->find_first_not_of(" \t\r\n") != std::string::npos;
}

// The schema that goes with the caller's connector.
schema_loader::SchemaPtr callers_schema(const hostkit::Record& sentence, const std::optional<data_substrate::DbConnector>& connector,
                                        const std::string& locale) {
  if (connector && !data_substrate::_is_local_connector(connector))
    return schema_loader::schema_loader_data_model_for_answering(*connector, locale);
  return schema_loader::schema_loader_data_model_in_memory_db(nullptr, &sentence, nullptr);
}

SentenceCommand command_of(const SRO_sentence_schema_class& schema, const ReadSentence& read) {
  SentenceCommand c;
  c.text = has_text(schema.nl_sentence_text) ? *schema.nl_sentence_text : read.text;
  c.sql = *schema.sentence_executable_command;
  c.command_type = schema.sentence_executable_command_type.value_or("SQL");
  c.labels = schema.sentence_executable_command_any_clause_labels;
  if (has_text(schema.sentence_action_to_execute)) c.action_to_execute = *schema.sentence_action_to_execute;
  try {
    c.schema_json = schema.to_json_str();
  } catch (const std::exception&) {
    c.schema_json.clear();  // a schema without a JSON form is recorded without it
  }
  return c;
}

}  // namespace

ConvertedSentence convert_sentence(const hostkit::Record& sentence, const ReadSentence& read,
                                   const NativeAskOptions& options, const SentenceConversion& how) {
  ConvertedSentence out;
  // An apply option stays on the database of the sentence it changes.
  const std::optional<data_substrate::DbConnector> connector = how.connector ? *how.connector : options.connector;
  schema_loader::SchemaPtr schema;
  try {
    schema = callers_schema(sentence, connector, options.locale);
  } catch (const std::exception& e) {
    out.error = std::string("the schema of the database could not be read: ") + e.what();
    return out;
  }
  QueryDriverOptions driver{
      .locale = options.locale,
      .sentence_text = read.text,
      .sentence_executable_command_type = "SQL",
      .SRO_sentence_schema_for_one_sentence_to_start_this_sentence_with = how.start_schemas,
      .sentence_action_to_execute = how.action_to_execute,
      .DbConnector_entity = connector,
      .main_sub_sentence_applies = how.main_sub_sentence_applies,
      .now = options.now,
  };
  if (!how.colloquial_SVO_structures.empty()) driver.colloquial_SVO_structures_for_this_sentence = how.colloquial_SVO_structures;
  // The driver keeps the asks of the listed actions on the caller's external
  // connector; listing the ask's own action confines it to that connector.
  if (options.only_this_connector)
    driver.actions_to_execute_able_to_reuse_previous_SRO_when_empty = {driver.sentence_action_to_execute};
  SvoStructures sub_sentences = read.sub_sentences;
  QueryDriverResult result = parse_SVO_structures_into_query_SRO_sentence_schemas_for_one_sentence(
      nullptr, &sentence, sub_sentences, TableRef(schema, &schema->entity_types),
      AttributeTable(schema, &schema->entity_attributes), TableRef(schema, &schema->relations),
      schema_loader::synonyms_with_schema_vocabulary(schema_loader::initialize_synonyms(options.locale, nullptr), schema,
                                                     options.locale),
      driver);
  out.match_probability = result.SRO_to_SVO_match_probability.value();
  out.matched = out.match_probability > 0 && !result.SRO_sentence_schemas.empty();
  out.connector = result.DbConnector_entity_element;
  out.unused_words = result.unused_words;
  for (const auto& s : result.SRO_sentence_schemas) {
    if (!has_text(s.sentence_executable_command)) continue;
    out.commands.push_back(command_of(s, read));
    if (how.action_of_commands) out.commands.back().action_to_execute = *how.action_of_commands;
  }
  out.chosen = std::move(result.SRO_sentence_schemas);
  return out;
}

}  // namespace zembrota::sro_query_builder::ask_detail
