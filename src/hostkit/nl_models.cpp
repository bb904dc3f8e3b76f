#include "hostkit/nl_models.h"

namespace hostkit {
namespace {

ColumnDef col(std::string name, ColumnKind kind, std::string comment = {}) {
  ColumnDef c;
  c.name = std::move(name);
  c.kind = kind;
  c.comment = std::move(comment);
  switch (kind) {
    case ColumnKind::Integer: c.type_name = "Integer"; break;
    case ColumnKind::Real: c.type_name = "Float"; break;
    case ColumnKind::Boolean: c.type_name = "Boolean"; break;
    case ColumnKind::Date: c.type_name = "Date"; break;
    case ColumnKind::DateTime: c.type_name = "DateTime"; break;
    // Unbounded text: asks run to 4,000 characters and answers hold whole
    // queries and rendered content, past any VARCHAR(255) of a server.
    case ColumnKind::Text: c.type_name = "TEXT"; break;
  }
  return c;
}

ColumnDef with_default(ColumnDef c, Value v) {
  c.default_value = std::move(v);
  return c;
}

ColumnDef secret(ColumnDef c) {
  c.secret = true;
  return c;
}

// A connector is reached through its server type: without one it names no
// database at all.
ColumnDef required(ColumnDef c) {
  c.required = true;
  return c;
}

ColumnDef foreign(ColumnDef c, std::string target) {
  c.foreign_key = std::move(target);
  return c;
}

Model link_model(std::string name, std::string from_table, std::string to_table, std::string doc) {
  Model m;
  m.class_name = name;
  m.table_name = name;
  m.description = std::move(doc);
  m.columns = {eid_column(), foreign(col("eid_from", ColumnKind::Integer), from_table + ".eid"),
               foreign(col("eid_to", ColumnKind::Integer), to_table + ".eid")};
  return m;
}

// A link the system alone writes: a chat's sentence (added by the chat's
// sentence route) and a sentence's answer and connector (written when the
// sentence is answered). A link made by hand would hand a record to another
// chat, or make the answers of one sentence those of another.
Model system_link_model(std::string name, std::string from_table, std::string to_table, std::string doc) {
  Model m = link_model(std::move(name), std::move(from_table), std::move(to_table), std::move(doc));
  for (auto& c : m.columns)
    if (!c.primary_key) c.system_written = true;
  m.created_elsewhere = "Links between chats, sentences, answers and connectors are written by the system alone.";
  return m;
}

// The NL data model is defined with the NL module's own code; the users with
// the host's authentication. All of them are the system's own tables.
const Model& nl_model(Model m) {
  if (m.module_path.empty()) m.module_path = "zembrota.modules.nlp.models";
  m.system_table = true;
  return register_model(std::move(m));
}

HostModels register_all() {
  Model user;
  user.class_name = "User";
  user.table_name = "pn_user";
  user.description = "A person who signs in to the application.";
  user.module_path = "hostkit.modules.auth.models";
  user.columns = {eid_column(), col("login", ColumnKind::Text), col("full_name", ColumnKind::Text),
                  secret(col("password_hash", ColumnKind::Text)), with_default(col("role", ColumnKind::Text), "User")};
  user.columns.back().declared_values = {"Admin", "User"};
  const Model& User = nl_model(user);

  Model chat;
  chat.class_name = "NLChat";
  chat.table_name = "pn_nlchat";
  chat.description = "A natural-language chat: a sequence of asks and their answers.";
  chat.columns = {eid_column(),
                  col("nl_chat_name", ColumnKind::Text),
                  with_default(col("nl_chat_language", ColumnKind::Text), "en"),
                  with_default(col("show_nl_chat_composition", ColumnKind::Boolean), false),
                  with_default(col("show_results_context", ColumnKind::Boolean), false),
                  with_default(col("nl_chat_view_type", ColumnKind::Text), "table"),
                  with_default(col("large_row_threshold", ColumnKind::Integer), 100),
                  with_default(col("nl_chat_large_results_view_type", ColumnKind::Text), "table"),
                  with_default(col("maximum_chart_columns", ColumnKind::Integer), 2),
                  with_default(col("row_limit", ColumnKind::Integer), 1000),
                  col("scope_modules", ColumnKind::Text),
                  col("scope_db_connector_eids", ColumnKind::Text),
                  col("scope_document_urls", ColumnKind::Text),
                  col("created_by", ColumnKind::Text),
                  col("creation_date", ColumnKind::DateTime)};
  // The languages asks are answered in: another value (a path, markup)
  // would reach the pipelines and the pages that name it.
  for (auto& c : chat.columns)
    if (c.name == "nl_chat_language") c.declared_values = {"en", "es"};
  const Model& NLChat = nl_model(chat);

  Model sentence;
  sentence.class_name = "NLSentence";
  sentence.table_name = "pn_nlsentence";
  sentence.label_es = "Frase";
  sentence.description = "One ask of a chat, in English or Spanish.";
  sentence.columns = {eid_column(),
                      col("nl_sentence", ColumnKind::Text, "The text of the ask"),
                      col("nl_asks_sentence", ColumnKind::Text),
                      col("nl_sentence_name", ColumnKind::Text),
                      col("nl_sentence_description", ColumnKind::Text),
                      with_default(col("nl_sentence_language", ColumnKind::Text), "en"),
                      with_default(col("show_nl_sentence_composition", ColumnKind::Boolean), false),
                      with_default(col("show_results_context", ColumnKind::Boolean), false),
                      with_default(col("nl_sentence_view_type", ColumnKind::Text), "table"),
                      with_default(col("large_row_threshold", ColumnKind::Integer), 100),
                      with_default(col("nl_sentence_large_results_view_type", ColumnKind::Text), "table"),
                      with_default(col("maximum_chart_columns", ColumnKind::Integer), 2),
                      with_default(col("row_limit", ColumnKind::Integer), 1000),
                      col("pn_user_who_asked", ColumnKind::Text),
                      col("creation_date", ColumnKind::DateTime)};
  sentence.relationships = {{"nl_answers", "NLAnswer", "eid", "eid", true, "is_interpreted_as", "eid_from", "eid_to"}};
  sentence.created_elsewhere = "A sentence is added to its chat: POST /api/nlchat/{nl_chat_eid}/nlsentence.";
  for (auto& c : sentence.columns)
    if (c.name == "nl_sentence_language") c.declared_values = {"en", "es"};
  const Model& NLSentence = nl_model(sentence);

  Model answer;
  answer.class_name = "NLAnswer";
  answer.table_name = "pn_nlanswer";
  answer.description = "A stored answer of a sentence: the generated query or the rendered content.";
  answer.columns = {eid_column(),
                    col("nl_answer_name", ColumnKind::Text),
                    col("nl_sentence", ColumnKind::Text),
                    col("nl_answer_description", ColumnKind::Text),
                    col("nl_sentence_language", ColumnKind::Text),
                    col("db_query_dialect", ColumnKind::Text),
                    col("db_query_string", ColumnKind::Text),
                    // "Query string not yet created" while a stored RQL query
                    // waits for its conversion.
                    col("db_query_string_creation_status", ColumnKind::Text),
                    // The values of the query's named parameters, a JSON object.
                    col("db_query_parameters", ColumnKind::Text),
                    col("action_to_execute", ColumnKind::Text),
                    col("nl_answer_labels", ColumnKind::Text),
                    col("nl_answer_content_json", ColumnKind::Text),
                    col("creation_date", ColumnKind::DateTime),
                    // How the answer was produced (stamped after it is stored).
                    col("pn_answer_confidence", ColumnKind::Real, "Confidence of the answer, 0.0 to 1.0"),
                    col("pn_answering_method_type", ColumnKind::Text),
                    col("pn_answering_method", ColumnKind::Text),
                    col("pn_answer_retries", ColumnKind::Integer),
                    // What the answer spent and saved in model tokens, against
                    // what a fully agentic run would have spent (stamped after
                    // it is stored).
                    col("pn_executed_plan_name", ColumnKind::Text),
                    col("pn_execution_mode", ColumnKind::Text),
                    col("pn_agentic_baseline_input_tokens", ColumnKind::Integer),
                    col("pn_agentic_baseline_output_tokens", ColumnKind::Integer),
                    col("pn_saved_input_tokens", ColumnKind::Integer),
                    col("pn_saved_output_tokens", ColumnKind::Integer),
                    col("pn_baseline_source", ColumnKind::Text),
                    col("pn_consumed_input_tokens", ColumnKind::Integer),
                    col("pn_consumed_output_tokens", ColumnKind::Integer)};
  answer.relationships = {
      {"nl_sentences", "NLSentence", "eid", "eid", true, "is_interpreted_as", "eid_to", "eid_from"},
      {"db_connectors", "DbConnector", "eid", "eid", true, "connects_via_db_connection", "eid_from", "eid_to"}};
  for (auto& c : answer.columns) {
    if (c.name == "db_query_dialect") c.declared_values = {"RQL", "SQL", "ORM SQL", "ORM"};
    // Every field of an answer is what answering the sentence produced: the
    // stored query is run again and the content shown again as the system's.
    if (!c.primary_key) c.system_written = true;
  }
  answer.created_elsewhere = "Answers are written by the system when it answers a sentence.";
  const Model& NLAnswer = nl_model(answer);

  Model connector;
  connector.class_name = "DbConnector";
  connector.table_name = "pn_dbconnector";
  connector.description = "A registered external database that asks can run against.";
  connector.columns = {eid_column(),
                       col("database_alias", ColumnKind::Text),
                       col("database_name", ColumnKind::Text),
                       required(col("database_server_type", ColumnKind::Text)),
                       col("host_name", ColumnKind::Text),
                       with_default(col("database_host_port", ColumnKind::Integer), 0),
                       col("database_user_name", ColumnKind::Text),
                       secret(col("database_password", ColumnKind::Text)),
                       with_default(col("database_analytical_db_id", ColumnKind::Integer), 0),
                       with_default(col("database_priority", ColumnKind::Real), 0.0)};
  const Model& DbConnector = nl_model(connector);

  const Model& has_nl_sentence =
      nl_model(system_link_model("has_nl_sentence", "pn_nlchat", "pn_nlsentence", "A chat has a sentence."));
  const Model& is_interpreted_as = nl_model(
      system_link_model("is_interpreted_as", "pn_nlsentence", "pn_nlanswer", "A sentence is answered by an answer."));
  const Model& connects_via_db_connection = nl_model(system_link_model(
      "connects_via_db_connection", "pn_nlanswer", "pn_dbconnector", "An answer ran on a database connector."));
  // The entity types a sentence is limited to have no table of their own:
  // eid_to names one without a foreign key.
  Model limited_to = link_model("nlsentence_is_limited_to", "pn_nlsentence", "pn_nlsentence",
                                "A sentence is limited to an entity type.");
  limited_to.columns.back().foreign_key.clear();
  const Model& nlsentence_is_limited_to = nl_model(std::move(limited_to));
  return {User,           NLChat,          NLSentence, NLAnswer, DbConnector, has_nl_sentence, is_interpreted_as,
          connects_via_db_connection, nlsentence_is_limited_to};
}

}  // namespace

const HostModels& host_models() {
  static const HostModels models = register_all();
  return models;
}

}  // namespace hostkit
