/*
 * Runs an agent's request against one connector after another and turns the accepted run into a
 * command text and a response text. The answering entry sits in a global under a mutex; while none
 * is set, a fallback here calls the native engine directly. Each attempt writes its own temporary
 * answer rows: the loop stops at the first run with a populated schema and leaves that run's rows
 * in the database, while the rows of other attempts are removed. The texts are built after the
 * loop from the last run made.
 */
#include "modules/nlp/answering/ask_answerer/native_tool.h"

#include <mutex>

#include "hostkit/db.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/answers/answers.h"
#include "modules/nlp/answering/ask_answerer/display_frames.h"
#include "modules/nlp/answering/ask_answerer/native_ask.h"
#include "modules/nlp/native_road/sro_query_builder/sro_metadata.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/data_substrate/utilities.h"

namespace zembrota::ask_answerer {
namespace {

namespace sqb = sro_query_builder;

// Guards g_entry. Readers copy the entry under the lock and call the copy after releasing it, so a
// long run blocks no other caller.
std::mutex g_entry_mutex;
AnsweringEntry g_entry;

// The native road as the answering entry: the request text answered on the
// one connector, its sentence schemas and result rows.
AnsweringRun native_road(const hostkit::Record&, const hostkit::Record& answer_record, const DisplayOverlay& overlay,
                         const std::optional<hostkit::Record>& connector, const std::string&) {
  const hostkit::Value& text = answer_record.get("nl_sentence");
  const hostkit::Value& language = answer_record.get("nl_sentence_language");
  // A connector that is set restricts the search to itself; with none, the restriction is off as
  // well. A language that is not text falls back to "en".
  NativeAskOptions options{.locale = language.is_text() ? language.as_text() : "en",
                           .connector = connector,
                           .only_this_connector = connector.has_value(),
                           .results_row_limit = overlay.row_limit};
  sqb::NativeAskAnswer answer = answer_ask_natively(text.is_text() ? text.as_text() : "", options);
  AnsweringRun run;
  for (const auto& sentence : answer.sentences) {
    // The list is pushed even when the sentence has no schema, so position n in the outer list
    // stays sentence n.
    std::vector<sqb::SRO_sentence_schema_class> schemas;
    if (!sentence.sentence_schema_json.empty()) schemas.push_back(sqb::SRO_sentence_schema_class::from_json_str(sentence.sentence_schema_json));
    run.SRO_sentence_schemas_in_all_ask_sentences.push_back(std::move(schemas));
    if (sentence.answered() && !sentence.columns.empty()) run.result_tables.push_back(Frame::from_rows(sentence.columns, sentence.rows));
  }
  return run;
}

AnsweringEntry answering_entry() {
  std::lock_guard lock(g_entry_mutex);
  return g_entry ? g_entry : AnsweringEntry(&native_road);
}

// Removes the link rows before the answer row they refer to, in one transaction. A failure is
// logged and swallowed: the caller may be inside a catch block, and an exception from here would
// replace the one it is about to rethrow.
void delete_temporary_answer(const hostkit::Value& eid) {
  try {
    auto connection = hostkit::db::get_engine()->connect();
    const hostkit::db::Params id{{"eid", eid}};
    connection->execute("DELETE FROM is_interpreted_as WHERE eid_to = :eid", id);
    connection->execute("DELETE FROM connects_via_db_connection WHERE eid_from = :eid", id);
    connection->execute("DELETE FROM pn_nlanswer WHERE eid = :eid", id);
    connection->commit();
    connection->close();
  } catch (const std::exception& e) {
    hostkit::pn_log(1, std::string("Could not delete the temporary NLAnswer used for this ask: ") + e.what());
  }
}

}  // namespace

hostkit::ContextVar<bool>& _inside_agentic_tool_call_var() {
  static hostkit::ContextVar<bool> var("zembrota_inside_agentic_tool_call", false);
  return var;
}

void set_answering_entry(AnsweringEntry entry) {
  std::lock_guard lock(g_entry_mutex);
  g_entry = std::move(entry);
}

NativeToolAnswer ask_to_answer_query_requests_via_pn_nl(const hostkit::Record& self, const std::string& llm_request,
                                                        const std::optional<hostkit::Value>& database_name,
                                                        const std::optional<hostkit::Value>& response_size_limit) {
  // An element without a record stands for the host's own database; the loop then passes the
  // native dialect instead of "SQL" as command type.
  std::vector<std::optional<hostkit::Record>> connectors;
  if (!database_name) {
    for (auto& c : data_substrate::pn_get_db_connectors_plus_app_own_db(&self)) connectors.emplace_back(std::move(c));
  } else {
    connectors.emplace_back(data_substrate::pn_obtain_db_connector(*database_name).first);
  }
  AnsweringRun run;
  const AnsweringEntry entry = answering_entry();
  for (const auto& connector : connectors) {
    const std::string command_type = connector ? "SQL" : std::string(sqb::native_data_access_dialect);
    std::string language = data_substrate::detect_language(llm_request);
    if (language != "en" && language != "es") language = "en";
    std::optional<hostkit::Record> answer_record = sqb::insert_nl_answer_and_associate_connector(
        &self, self, llm_request, language,
        {.db_query_dialect = command_type, .DbConnector_entity = connector ? &*connector : nullptr});
    // Without a temporary record there is nothing to run or delete, and `run` keeps what an
    // earlier connector gave.
    if (!answer_record) continue;
    const DisplayOverlay overlay;
    try {
      // Lives in the try block, so the flag has its earlier value again before the catch block
      // deletes the rows.
      InsideAgenticToolCall flag;
      run = entry(self, *answer_record, overlay, connector, command_type);
    } catch (...) {
      // A failed attempt leaves no temporary answer behind.
      delete_temporary_answer(answer_record->get("eid"));
      throw;
    }
    bool populated = false;
    for (const auto& schemas : run.SRO_sentence_schemas_in_all_ask_sentences)
      if ((populated = sqb::identify_a_populated_SRO_sentence_schema(schemas))) break;
    if (populated) break;
    delete_temporary_answer(answer_record->get("eid"));
  }
  NativeToolAnswer out;
  std::string answer_content;
  for (const Frame& table : run.result_tables) {
    std::string text;
    try {
      text = markdown_table(_humanize_dataframe_for_display(table));
    } catch (const std::exception&) {
      text = table.to_markdown({.index = false});
    }
    answer_content += "\n\n" + text + "\n\n";
  }
  // The commands as plain text, a blank line between two: the agent reads
  // them and its card shows them as text, so no markup goes in.
  for (const auto& schemas : run.SRO_sentence_schemas_in_all_ask_sentences)
    for (const auto& schema : schemas) {
      const std::string command = schema.sentence_executable_command.value_or("");
      if (command.empty()) continue;
      out.query_command += (out.query_command.empty() ? "" : "\n\n") + command;
    }
  // The size is counted in bytes: 10,000 still returns the tables, 10,001 the commands. Without a
  // limit the tables are returned whatever their size.
  out.tool_response = response_size_limit && answer_content.size() > 10000 ? out.query_command : answer_content;
  return out;
}

}  // namespace zembrota::ask_answerer
