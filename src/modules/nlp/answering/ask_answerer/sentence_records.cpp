// The record step of the answering pass: replay of a stored answer, reuse of
// a stored query (approved while the ask was read) on its database, or the
// cascade.
#include <exception>

#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/agent_steps.h"
#include "modules/nlp/answering/action_executor/query_actions_detail.h"
#include "modules/nlp/answering/ask_answerer/answering_schema.h"
#include "modules/nlp/answering/ask_answerer/cascade_call.h"
#include "modules/nlp/answering/ask_answerer/cascade_methods.h"
#include "modules/nlp/answering/ask_answerer/pass_state.h"
#include "modules/nlp/answering/ask_answerer/stored_figures.h"
#include "modules/nlp/base/schema_loader/answering.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/base/scope_resolver/scope_resolver.h"
#include "modules/nlp/native_road/sro_query_builder/module_state.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/connections.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/data_substrate/read_statements.h"

namespace zembrota::ask_answerer {
namespace {

using sro_query_builder::SRO_sentence_schema_class;

// The stored answer's figures; a row that cannot be read shows a card
// without them rather than no card.
StoredAnswerFigures replayed_figures(const hostkit::Value& eid) {
  if (!eid.is_int()) return {};
  try {
    return stored_answer_figures(eid.as_int()).value_or(StoredAnswerFigures{});
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"The figures of the stored NLAnswer " + eid.to_text() + " could not be read:", e.what()});
    return {};
  }
}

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
  card.sentence_ask_text =
      card_ask_text(pass.entity, record.user_sentence_text.empty() ? record.sentence_text : record.user_sentence_text);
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
    const CascadeMethods& methods = pass.options.methods ? *pass.options.methods : installed_cascade_methods();
    result_views::pn_append_view_content(
        pass.pn_render_views_content,
        native_syntax_alternative_card(pass.entity, alternative, methods.render_native_syntax_alternative));
  }
  pass.SRO_sentence_schemas_in_all_ask_sentences->push_back({});
  // What was shown when no method answered is replayed, and still is no answer.
  RecordAnswer answer{.sentence_text = record.sentence_text,
                      .user_sentence_text = users_words_if_reworded(record),
                      .replayed = true, .answered = !marked_unanswered(content)};
  answer.answering_method = figures.answering_method;
  answer.answering_method_type = figures.answering_method_type;
  answer.answer_confidence = figures.answer_confidence;
  pass.record_answers.push_back(std::move(answer));
  return true;
}

// The stored answer's query as a sentence schema: its stored schema JSON, or
// one built from its command, action and labels.
SRO_sentence_schema_class rebuilt_schema(const PassState& pass, const hostkit::Record& stored) {
  const std::string schema_json = action_executor::detail::text_field(stored, "nl_answer_content_json");
  if (!schema_json.empty()) return SRO_sentence_schema_class::from_json_str(schema_json);
  const compat::PyValue action = compat::from_json(compat::json_loads(action_executor::detail::text_field(stored, "action_to_execute")));
  if (action.kind() != compat::PyValue::Kind::List || action.items().size() < 2)
    throw std::invalid_argument("the stored answer's action is not a list of the action and its specifics");
  SRO_sentence_schema_class schema;
  schema.nl_sentence_text = action_executor::detail::text_field(stored, "nl_sentence");
  const compat::PyValue& word = action.items()[0];
  if (word.kind() == compat::PyValue::Kind::Str) schema.sentence_action_to_execute = word.as_str();
  schema.sentence_action_specifics = action.items()[1];
  schema.sentence_executable_command_type = action_executor::detail::text_field(stored, "db_query_dialect");
  schema.sentence_executable_command = action_executor::detail::text_field(stored, "db_query_string");
  schema.sentence_executable_command_parameters = action_executor::detail::text_field(stored, "db_query_parameters");
  schema.sentence_executable_command_any_clause_labels =
      compat::from_json(compat::json_loads(action_executor::detail::text_field(stored, "nl_answer_labels")));
  const hostkit::Value connector_eid = pass.DbConnector_entity ? pass.DbConnector_entity->get("eid") : hostkit::Value();
  schema.sentence_db_connector_entities = compat::PyValue::list(
      {connector_eid.is_int() ? compat::PyValue::integer(connector_eid.as_int()) : compat::PyValue::none()});
  return schema;
}

// The database a reused query runs on again, and the schema its asks are
// matched against there.
struct ReusedDatabase {
  schema_loader::SchemaPtr schema;
  std::string sentence_executable_command_type;
  std::optional<hostkit::Record> DbConnector_entity;
};

ReusedDatabase host_database(PassState& pass) {
  return {schema_loader::schema_loader_data_model_in_memory_db(pass.self, &pass.entity, nullptr),
          std::string(sro_query_builder::native_data_access_dialect), std::nullopt};
}

// Whether the chat's scope leaves the connector `eid` to its asks (every
// connector while the scope delimits none).
bool in_chat_scope(const PassState& pass, long long eid) {
  const auto scope = scope_resolver::resolve_chat_scope(pass.entity);
  return !scope.db_connector_eids || scope.db_connector_eids->count(eid);
}

// The database the reused query was built against: the connector it names,
// or the host's own database when it names none, none that exists, or one
// whose schema cannot be read. None for a connector the chat's scope leaves out.
std::optional<ReusedDatabase> database_of_reused_query(PassState& pass, const compat::PyValue& connector_eid) {
  const bool usable = connector_eid.kind() == compat::PyValue::Kind::Int && connector_eid.as_int() != 0;
  if (usable && !in_chat_scope(pass, connector_eid.as_int())) return std::nullopt;
  std::optional<hostkit::Record> connector =
      usable ? data_substrate::pn_obtain_db_connector_by_eid(hostkit::Value(connector_eid.as_int())).first : std::nullopt;
  if (!connector) return host_database(pass);
  try {
    return ReusedDatabase{schema_loader::schema_loader_data_model_for_answering(*connector, sentence_language(pass.entity)),
                          "SQL", connector};
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"Schema introspection failed for reused connector \"" + connector_log_name(*connector) +
                            "\" — falling back to in-memory schema:",
                        e.what()});
    return host_database(pass);
  }
}

std::string dialect_of(const std::optional<hostkit::Record>& connector) {
  try {
    return data_substrate::pn_obtain_db(connector ? &*connector : nullptr)->dialect();
  } catch (const std::exception&) {
    return {};  // read under every dialect's rules
  }
}

// Why the stored query may not run again on `database`, or none. What was
// stored is checked again, not trusted: it runs only when it reads tables of
// the schema that database serves to asks, however it came to be stored.
std::optional<std::string> refused_reuse(const SRO_sentence_schema_class& schema, const ReusedDatabase& database) {
  // An RQL command never runs: its execution ends in the error of the
  // disabled RQL execution.
  if (schema.sentence_executable_command_type == std::optional<std::string>("RQL")) return std::nullopt;
  if (!database.schema) return std::string("the database's schema cannot be read");
  return data_substrate::refused_stored_read(schema.sentence_executable_command.value_or(""),
                                             dialect_of(database.DbConnector_entity),
                                             schema_loader::answering_table_names(*database.schema));
}

std::optional<long long> eid_of(const hostkit::Record& record) {
  const hostkit::Value& eid = record.get("eid");
  return eid.is_int() ? std::optional<long long>(eid.as_int()) : std::nullopt;
}

void trace_record(const ask_answerer::SentenceRecord& record) {
  const std::string rule(64, '_');
  hostkit::pn_log(1, rule);
  hostkit::pn_log(1, "Preparing to Schema level parse and execute: ");
  hostkit::pn_log(1, record.SVO_structure_text);
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, {"SVO_sub_sentences_structures_in_a_sentence :",
                      std::to_string(record.SVO_sub_sentences_structures_in_a_sentence.size())});
  if (hostkit::pn_log_enabled(2)) {
    std::string listed;
    for (const auto& sub : record.SVO_sub_sentences_structures_in_a_sentence) listed += (listed.empty() ? "" : ", ") + sub.repr();
    hostkit::pn_log(2, "[" + listed + "]");
  }
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, rule);
}

}  // namespace

bool approve_stored_query(PassState& pass, const hostkit::Record& NLAnswer_entity) {
  const std::optional<long long> eid = eid_of(NLAnswer_entity);
  if (!eid) return false;
  if (pass.reused_queries.count(*eid)) return true;
  const auto refuse = [&](const std::string& why) {
    hostkit::pn_log(1, "The stored query of NLAnswer " + std::to_string(*eid) + " is not run again (" + why +
                           "); the sentence is answered anew.",
                    "YELLOW");
    return false;
  };
  ReusedQuery reused;
  try {
    reused.schema = rebuilt_schema(pass, NLAnswer_entity);
  } catch (const std::exception& e) {
    return refuse(std::string("it cannot be read: ") + e.what());
  }
  const compat::PyValue& connector_eids = reused.schema.sentence_db_connector_entities;
  reused.names_database = connector_eids.kind() == compat::PyValue::Kind::List && !connector_eids.items().empty();
  std::optional<ReusedDatabase> found =
      reused.names_database ? database_of_reused_query(pass, connector_eids.items().front())
                            : ReusedDatabase{pass.schema, pass.sentence_executable_command_type, pass.DbConnector_entity};
  if (!found) return refuse("its database is none the chat's scope allows");
  ReusedDatabase& database = *found;
  if (auto why = refused_reuse(reused.schema, database)) return refuse(*why);
  reused.database_schema = std::move(database.schema);
  reused.sentence_executable_command_type = std::move(database.sentence_executable_command_type);
  reused.DbConnector_entity = std::move(database.DbConnector_entity);
  pass.reused_queries.emplace(*eid, std::move(reused));
  return true;
}

void answer_sentence_record(PassState& pass, const ask_answerer::SentenceRecord& record,
                            std::size_t SVO_structure_sequence) {
  pass.SVO_sub_sentences_structures_in_all_ask_sentences.push_back(record.SVO_sub_sentences_structures_in_a_sentence);
  if (record.replay_existing_NLAnswer && record.existing_NLAnswer_entity && replay(pass, record)) return;

  std::vector<SRO_sentence_schema_class> existing_SRO_sentence_schemas_in_one_sentence;
  // Only a query approved while the ask was read runs again.
  const std::optional<long long> eid = record.existing_NLAnswer_entity ? eid_of(*record.existing_NLAnswer_entity) : std::nullopt;
  if (const auto reused = eid ? pass.reused_queries.find(*eid) : pass.reused_queries.end();
      reused != pass.reused_queries.end()) {
    existing_SRO_sentence_schemas_in_one_sentence.push_back(reused->second.schema);
    // The reused query's database, schema and command type stay for the rest of the pass.
    if (reused->second.names_database) {
      pass.schema = reused->second.database_schema;
      pass.sentence_executable_command_type = reused->second.sentence_executable_command_type;
      pass.DbConnector_entity = reused->second.DbConnector_entity;
    }
  }
  trace_record(record);
  if (!pass.locale) pass.locale = sentence_language(pass.entity);
  answer_record_through_cascade(pass, record, SVO_structure_sequence, std::move(existing_SRO_sentence_schemas_in_one_sentence));
}

}  // namespace zembrota::ask_answerer
