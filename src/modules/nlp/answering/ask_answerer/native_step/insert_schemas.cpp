// Stage 3 of the native step, last part: an "insert" or "prepare" main
// sub-sentence finds the entity to insert and its relations; then every
// recordable sentence schema is held as a native answer (confidence from
// the parse, method "native_svo_sro", savings for analytical actions) and the
// main sub-sentence's action entry is appended. The answers held are stored
// once every main sub-sentence is read.
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/match_probabilities.h"
#include "modules/nlp/answering/answers/answers.h"
#include "modules/nlp/answering/ask_answerer/native_step/state.h"
#include "modules/nlp/native_road/query_refiner/apply_options.h"
#include "modules/nlp/native_road/sro_query_builder/sro_metadata.h"
#include "modules/nlp/nlp_agentic_logic/answering_plugins/answering_plugins.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/query_ledger/query_ledger.h"

namespace zembrota::ask_answerer {
namespace native_step {
namespace {

namespace sqb = sro_query_builder;

// The token-savings stamp of a recorded native answer for the analytical
// actions, which the usage ledger installs; none until then (native answers
// carry no savings).
answering_plugins::NativeSavingsStamp installed_savings_stamp() {
  return answering_plugins::installed_plugins().native_savings_stamp;
}

// A "card" answer is recorded: asked again, its stored answer says that its
// card exists, and the card is not saved on the reporting server again on
// every visit of the chat.
bool is_recordable_action(const std::optional<std::string>& action) {
  static const std::vector<std::string> not_recorded = {"goal_seeking", "include",   "prepare",
                                                        "insert",       "dashboard", "perform"};
  const std::string a = action.value_or("");
  for (const auto& n : not_recorded)
    if (a == n) return false;
  return !query_refiner::is_apply_option_action(a);
}

// Whether the sentence's own action answers with the queries of its schemas.
// A "perform" sentence answers with its plan (which records its own answer),
// an "explain" sentence with the description of the entity type, "play" with
// nothing, and a sentence handed on to the agents with theirs: the query the
// schema composed never ran, so storing it as the sentence's answer would
// have a reload run a query nobody asked for.
bool sentence_answers_with_its_queries(const std::optional<std::string>& sentence_action) {
  static const std::vector<std::string> not_query_answers = {"perform", "explain", "play", "agentic_action"};
  const std::string a = sentence_action.value_or("");
  for (const auto& n : not_query_answers)
    if (a == n) return false;
  return true;
}

// A stored answer answered again makes no new answer record.
bool answering_a_stored_answer(const hostkit::Record& entity) {
  return std::string("NLAnswer").find(entity.model().class_name) != std::string::npos;
}

std::vector<std::string> texts_of(const compat::PyValue& list) {
  std::vector<std::string> out;
  if (list.kind() != compat::PyValue::Kind::List && list.kind() != compat::PyValue::Kind::Tuple) return out;
  for (const auto& item : list.items())
    if (item.kind() == compat::PyValue::Kind::Str) out.push_back(item.as_str());
  return out;
}

// The answer, its confidence and its savings are written in one transaction.
void record_schema(State& s, const sqb::SRO_sentence_schema_class& schema, double confidence) {
  try {
    // Made before the transaction: other threads' recordings wait on it.
    const sqb::NLAnswerRecordingOptions options{
      .db_query_string = schema.sentence_executable_command.value_or(""),
      .db_query_dialect = schema.sentence_executable_command_type.value_or(""),
      .DbConnector_entity = s.database.DbConnector_entity ? &*s.database.DbConnector_entity : nullptr,
      .action_to_execute = schema.sentence_action_to_execute.value_or(""),
      .action_specifics = compat::PyValue::list([&] {
        compat::PyValue::Items items;
        for (auto& t : texts_of(schema.sentence_action_specifics)) items.push_back(compat::PyValue::str(t));
        return items;
      }()),
      .nl_answer_labels = schema.sentence_executable_command_any_clause_labels,
      .nl_answer_content_json = schema.to_json_str(),
      .answer_confidence = confidence,
      .answering_method_type = std::string(confidence_ledger::METHOD_TYPE_DETERMINISTIC),
      .answering_method = std::string(confidence_ledger::METHOD_NATIVE_SVO_SRO)};
    sqb::AnswerRecordingTransaction transaction;
    auto answer = sqb::insert_nl_answer_and_associate_connector(
        s.call.self, *s.call.entity, schema.nl_sentence_text.value_or(""), s.call.locale, options);
    const std::string action = schema.sentence_action_to_execute.value_or("");
    if (answer && query_ledger::SAVINGS_ELIGIBLE_ACTIONS().count(action)) {
      if (auto stamp = installed_savings_stamp()) {
        const hostkit::Value& eid = answer->get("eid");
        stamp(eid.is_int() ? std::optional<std::int64_t>(eid.as_int()) : std::nullopt, action);
      }
    }
    transaction.commit();
    s.answer_confidence = confidence;
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "An error occurred while inserting a NLAnswer entity: ");
    hostkit::pn_log(1, e.what());
  }
}

}  // namespace

void convert_insert_schemas(State& s, MainSubSentence& m) {
  // An ask that names its database is read on it alone, an insert too: the
  // host's registered connectors are not even listed.
  const bool only_the_named_database = s.call.settings.only_database_in_use && s.database.DbConnector_entity;
  auto insert = sqb::parse_SVO_structures_into_insert_SRO_sentence_schemas_for_one_sentence(
      s.call.self, *s.call.entity, m.SVO_sub_sentences, s.database.schema_entity_types,
      s.database.schema_entity_attributes, s.database.schema_relations, s.call.synonyms_df,
      {.DbConnector_entity = only_the_named_database ? &*s.database.DbConnector_entity : nullptr,
       .only_this_connector = only_the_named_database,
       .sentence_action_to_execute = s.sentence_action_to_execute.value_or(""),
       .sentence_text = s.call.sentence_text,
       .execute_pn_commands = s.call.execute_pn_commands,
       .ROZ_UraveDozoViza = s.pool ? dataset_pool::DatasetSink(s.pool) : dataset_pool::DatasetSink{},
       .DF_DataLake = s.lake});
  s.insert = std::move(insert);
}

void record_native_answer_and_entry(State& s, const MainSubSentence& m) {
  const bool populated = sqb::identify_a_populated_SRO_sentence_schema(s.SRO_sentence_schemas_for_one_sentence);
  if (!populated && s.sentence_action_to_execute != "perform") return;
  auto per_entity = action_executor::_extract_per_entity_probabilities(s.SRO_sentence_schemas_for_one_sentence);
  action_executor::add_unused_word_records(per_entity, s.unused_words);
  std::optional<double> confidence;
  try {
    confidence = confidence_ledger::compute_native_svo_sro_confidence(s.SRO_to_SVO_match_probability, &per_entity);
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "An error occurred while inserting a NLAnswer entity: ");
    hostkit::pn_log(1, e.what());
  }
  s.native_confidence = confidence;
  if (confidence && !answering_a_stored_answer(*s.call.entity) && sentence_answers_with_its_queries(s.sentence_action_to_execute))
    for (const auto& schema : s.SRO_sentence_schemas_for_one_sentence)
      if (is_recordable_action(schema.sentence_action_to_execute))
        s.pending_answers.push_back({s.SRO_sentence_schemas_for_all_sentences.size(), schema, *confidence});
  s.SRO_sentence_schemas_for_all_sentences.push_back({s.SRO_sentence_schemas_for_one_sentence, s.sentence_action_to_execute,
                                                      s.sentence_action_specifics, m.SVO_sub_sentences,
                                                      m.agentic_action_answered_deterministically_first});
}

void store_pending_answers(State& s) {
  for (const auto& pending : s.pending_answers) record_schema(s, pending.schema, pending.confidence);
  s.pending_answers.clear();
}

}  // namespace native_step
}  // namespace zembrota::ask_answerer
