// The body of the agents' database-question tool (a return-direct tool): the
// database name the agent gave is corrected to one the tools may query, the
// question is answered there by the native engine first (when
// [nlp] answer_asks_via_pn_when_used_as_agent_tool is on) and by model-written
// SQL when the native engine is off or gives nothing (and, with the native
// engine off, only when [nlp] answer_asks_via_llm is on), and the answer comes
// back as the database tool result: the JSON text
//   {"llm_response": ..., "database_name": ..., "sql_query": ...
//    [, "sql_retries": n][, "has_answer": false]}
// on one line, non-ASCII characters as \u escapes; or a bare text when there
// is no query to show.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hostkit/models.h"

namespace zembrota::ask_answerer {

// The plain answer when no database can be used.
inline constexpr const char* kNoValidDatabaseText =
    "No valid database is currently available to answer this request (no DbConnector is configured and the host "
    "app's own database could not be resolved). Call get_all_database_names_tool to check again once a database "
    "connection has been configured, then retry with one of the names it returns.";

struct DatabaseNameResolution {
  std::optional<std::string> name;  // one of the valid names, or none
  std::optional<std::string> note;  // how the name was corrected, or none
};

// The first rule that applies: no valid names (none); the name itself when
// valid; the only valid name; the first valid name whose letters and digits
// contain the request's, or are contained in them; the current database;
// none. `current_database_name` is asked only for the fifth rule.
DatabaseNameResolution _resolve_database_name(const std::optional<std::string>& requested_name,
                                              const std::vector<std::string>& available_database_names,
                                              const std::function<std::optional<std::string>()>& current_database_name);

// The steps the tool takes, each of its neighbours (tests hand in stand-ins).
struct DatabaseToolSteps {
  std::function<std::vector<std::string>()> all_database_names;
  std::function<std::optional<std::string>()> current_database_name;
  // (query command, answer text)
  std::function<std::pair<std::string, std::string>(const std::string& asks, const std::string& name)> native;
  // (query command, answer text, regenerations)
  std::function<std::tuple<std::string, std::string, int>(const std::string& asks, const std::string& name)> model_sql;
};
// The real steps for the calling answerer.
DatabaseToolSteps database_tool_steps(const hostkit::Record& calling_class);

// The tool's answer: a database tool result, a bare answer text, the
// no-database text, or none when no attempt produced an answer. Failures of
// the two attempts are logged and caught; everything else reaches the caller.
std::optional<std::string> run_ask_to_answer_query_requests_via_llm_tool_impl(
    const hostkit::Record& calling_class, const std::string& database_asks, const std::optional<std::string>& database_name);
std::optional<std::string> run_database_tool_with(const DatabaseToolSteps& steps, const std::string& database_asks,
                                                  const std::optional<std::string>& database_name);

}  // namespace zembrota::ask_answerer
