// The record step of the answering pass: replay of a stored answer, reuse of
// a stored query after reconnecting to its database, or the cascade.
#include <exception>

#include "hostkit/log.h"
#include "modules/nlp/nlp_chat_logic/action_executor/agent_steps.h"
#include "modules/nlp/nlp_chat_logic/action_executor/query_actions_detail.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/answering_schema.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/cascade_call.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/cascade_methods.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/pass_state.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/stored_figures.h"
#include "modules/nlp/nlp_chat_logic/schema_loader/answering.h"
#include "modules/nlp/nlp_chat_logic/schema_loader/host_schema.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/module_state.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/connectors.h"

namespace zembrota::ask_answerer {
namespace {

using sro_query_builder::SRO_sentence_schema_class;

// The stored answer's figures; a row that cannot be read shows a card
// without them rather than no card.
StoredAnswerFigures replayed_figures(const hostkit::Value& eid) {
  // Without an integer eid there is no row to look up, so the database is not asked.
  if (!eid.is_int()) return {};
  try {
    // A missing row gives the same empty figures as a failed read, so the replay goes on in both
    // cases.
    return stored_answer_figures(eid.as_int()).value_or(StoredAnswerFigures{});
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"The figures of the stored NLAnswer " + eid.to_text() + " could not be read:", e.what()});
    return {};
  }
}

// Shows a stored answer again without running its query. It returns false before adding a card,
// schema entry or answer to the pass, so the caller can go on to the cascade as if no replay had
// been tried.
bool replay(PassState& pass, const ask_answerer::SentenceRecord& record) {
  const hostkit::Record& stored = *record.existing_NLAnswer_entity;
  auto [content, extracted] = action_executor::extract_answer_from_NLAnswer(stored);
  if (!extracted) return false;
  const hostkit::Value& eid = stored.get("eid");
  const StoredAnswerFigures figures = replayed_figures(eid);
  hostkit::pn_log(1,
                  "Replaying the stored NLAnswer " + eid.to_text() + " (" + figures.answering_method.value_or("") +
                      ") for: " + record.sentence_text,
                  "GREEN");
  result_views::AppendViewContentOptions card;
  // The user's own wording is preferred for the card; the record's sentence text stands in when
  // that is empty.
  card.sentence_ask_text =
      card_ask_text(pass.entity, record.user_sentence_text.empty() ? record.sentence_text : record.user_sentence_text);
  // An absent key and a non-string value both read as empty text, so older or partial content
  // still gives a card.
  auto text_of = [&](const char* key) {
    return content.contains(key) && content[key].is_string() ? content[key].get<std::string>() : std::string();
  };
  card.element_to_render_as_view = text_of("answer_view_content");
  card.element_support_content = text_of("steps_view_content");
  card.maximum_columns_per_row = maximum_chart_columns(pass.entity);
  card.answer_confidence = figures.answer_confidence;
  card.saved_input_tokens = figures.saved_input_tokens;
  card.saved_output_tokens = figures.saved_output_tokens;
  card.consumed_input_tokens = figures.consumed_input_tokens;
  card.consumed_output_tokens = figures.consumed_output_tokens;
  result_views::pn_append_view_content(pass.pn_render_views_content, std::move(card));
  // The rephrasing offered when the sentence was answered is offered again.
  if (const std::string alternative = text_of(kNativeSyntaxAlternativeKey); !alternative.empty()) {
    // Methods set in the pass options take precedence over the installed ones.
    const CascadeMethods& methods = pass.options.methods ? *pass.options.methods : installed_cascade_methods();
    result_views::pn_append_view_content(
        pass.pn_render_views_content,
        native_syntax_alternative_card(pass.entity, alternative, methods.render_native_syntax_alternative));
  }
  // A replay runs no query, so an empty entry stands for this sentence in the list of schemas.
  pass.SRO_sentence_schemas_in_all_ask_sentences->push_back({});
  // What was shown when no method answered is replayed, and still is no answer.
  RecordAnswer answer{.sentence_text = record.sentence_text, .replayed = true, .answered = !marked_unanswered(content)};
  answer.answering_method = figures.answering_method;
  answer.answering_method_type = figures.answering_method_type;
  answer.answer_confidence = figures.answer_confidence;
  pass.record_answers.push_back(std::move(answer));
  return true;
}

// The stored answer's query as a sentence schema: its stored schema JSON, or
// one built from its command, action and labels.
SRO_sentence_schema_class rebuilt_schema(const PassState& pass, const hostkit::Record& stored) {
  // Stored schema JSON wins and returns at once; the separate fields are read only when it is
  // empty. The second way throws if the action has the wrong shape, and the caller does not catch
  // it here.
  const std::string schema_json = action_executor::detail::text_field(stored, "nl_answer_content_json");
  if (!schema_json.empty()) return SRO_sentence_schema_class::from_json_str(schema_json);
  const compat::PyValue action = compat::from_json(compat::json_loads(action_executor::detail::text_field(stored, "action_to_execute")));
  // Two elements are needed because both are read by index below: a list holding only the action
  // word throws, while elements after the second are ignored.
  if (action.kind() != compat::PyValue::Kind::List || action.items().size() < 2)
    throw std::invalid_argument("the stored answer's action is not a list of the action and its specifics");
  SRO_sentence_schema_class schema;
  schema.nl_sentence_text = action_executor::detail::text_field(stored, "nl_sentence");
  const compat::PyValue& word = action.items()[0];
  // An action word that is not a string leaves the schema's own default in place.
  if (word.kind() == compat::PyValue::Kind::Str) schema.sentence_action_to_execute = word.as_str();
  schema.sentence_action_specifics = action.items()[1];
  schema.sentence_executable_command_type = action_executor::detail::text_field(stored, "db_query_dialect");
  schema.sentence_executable_command = action_executor::detail::text_field(stored, "db_query_string");
  schema.sentence_executable_command_parameters = action_executor::detail::text_field(stored, "db_query_parameters");
  schema.sentence_executable_command_any_clause_labels =
      compat::from_json(compat::json_loads(action_executor::detail::text_field(stored, "nl_answer_labels")));
  // The fields carry no connector, so the pass's current one is taken. The list gets exactly one
  // element even without a connector, a none, which makes the caller run reconnect() and so choose
  // the host schema.
  const hostkit::Value connector_eid = pass.DbConnector_entity ? pass.DbConnector_entity->get("eid") : hostkit::Value();
  schema.sentence_db_connector_entities = compat::PyValue::list(
      {connector_eid.is_int() ? compat::PyValue::integer(connector_eid.as_int()) : compat::PyValue::none()});
  return schema;
}

// Schema, command type and connector describe one database and are changed together. Clearing the
// connector also matters for rebuilt_schema(), which would otherwise tie a later query to the
// database just left.
void use_host_schema(PassState& pass) {
  pass.schema = schema_loader::schema_loader_data_model_in_memory_db(pass.self, &pass.entity, nullptr);
  pass.sentence_executable_command_type = std::string(sro_query_builder::native_data_access_dialect);
  pass.DbConnector_entity = std::nullopt;
}

// Reconnects to the database the reused query was built against; the
// schema, command type and connector stay for the rest of the pass.
void reconnect(PassState& pass, const compat::PyValue& connector_eid) {
  // A none, a non-integer and an eid of 0 all mean no external connector; the lookup is skipped
  // and the host schema is used.
  const bool usable = connector_eid.kind() == compat::PyValue::Kind::Int && connector_eid.as_int() != 0;
  std::optional<hostkit::Record> connector =
      usable ? data_substrate::pn_obtain_db_connector_by_eid(hostkit::Value(connector_eid.as_int())).first : std::nullopt;
  // Stored before the schema is loaded; if loading throws, use_host_schema() below clears it
  // again.
  pass.DbConnector_entity = connector;
  if (!connector) return use_host_schema(pass);
  try {
    pass.schema = schema_loader::schema_loader_data_model_for_answering(*connector, sentence_language(pass.entity));
    // Reached only once the schema has loaded, so a failed load does not mark the pass as SQL.
    pass.sentence_executable_command_type = "SQL";
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"Schema introspection failed for reused connector \"" + connector_log_name(*connector) +
                            "\" — falling back to in-memory schema:",
                        e.what()});
    // Resets all three fields, including the connector set above, so the pass does not pair the
    // host schema with an external database.
    use_host_schema(pass);
  }
}

void trace_record(const ask_answerer::SentenceRecord& record) {
  const std::string rule(64, '_');
  hostkit::pn_log(1, rule);
  hostkit::pn_log(1, "Preparing to Schema level parse and execute: ");
  hostkit::pn_log(1, record.SVO_structure_text);
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, {"SVO_sub_sentences_structures_in_a_sentence :",
                      std::to_string(record.SVO_sub_sentences_structures_in_a_sentence.size())});
  // The listing is built only when level 2 is logged, which spares the repr() calls otherwise.
  if (hostkit::pn_log_enabled(2)) {
    std::string listed;
    for (const auto& sub : record.SVO_sub_sentences_structures_in_a_sentence) listed += (listed.empty() ? "" : ", ") + sub.repr();
    hostkit::pn_log(2, "[" + listed + "]");
  }
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, rule);
}

}  // namespace

// Answers one record by the cheapest way open to it. A successful replay ends the work; otherwise
// a stored query is rebuilt and the pass moved to its database, and the cascade receives that
// schema as a candidate, or an empty list when there is none.
void answer_sentence_record(PassState& pass, const ask_answerer::SentenceRecord& record,
                            std::size_t SVO_structure_sequence) {
  // Done before the replay is tried, so that replayed sentences are listed as well.
  pass.SVO_sub_sentences_structures_in_all_ask_sentences.push_back(record.SVO_sub_sentences_structures_in_a_sentence);
  // The order of the tests matters: replay() dereferences the stored entity without checking it. A
  // false result falls through to the code below.
  if (record.replay_existing_NLAnswer && record.existing_NLAnswer_entity && replay(pass, record)) return;

  // Stays empty when no answer is stored or its query string is empty; the pass then keeps its
  // present schema and connector.
  std::vector<SRO_sentence_schema_class> existing_SRO_sentence_schemas_in_one_sentence;
  if (record.existing_NLAnswer_entity &&
      !action_executor::detail::text_field(*record.existing_NLAnswer_entity, "db_query_string").empty()) {
    SRO_sentence_schema_class schema = rebuilt_schema(pass, *record.existing_NLAnswer_entity);
    // Copied out first, because the schema is moved into the vector on the next line.
    const compat::PyValue reused_connector_eids = schema.sentence_db_connector_entities;
    existing_SRO_sentence_schemas_in_one_sentence.push_back(std::move(schema));
    // Only the first connector is used. An empty list leaves the pass on the database it already
    // has.
    if (reused_connector_eids.kind() == compat::PyValue::Kind::List && !reused_connector_eids.items().empty())
      reconnect(pass, reused_connector_eids.items().front());
  }
  trace_record(record);
  // Set once and kept, so later records of the same pass use the same language.
  if (!pass.locale) pass.locale = sentence_language(pass.entity);
  // Must come after the reconnection, since the cascade works with the schema and command type
  // held in the pass.
  answer_record_through_cascade(pass, record, SVO_structure_sequence, std::move(existing_SRO_sentence_schemas_in_one_sentence));
}

}  // namespace zembrota::ask_answerer
