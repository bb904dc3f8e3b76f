/*
 * Answers a database question in three stages: correct the database name, try up to two ways of
 * answering, and pack the result. run_database_tool_with does the work through the callbacks in
 * DatabaseToolSteps, so the control flow does not depend on which engines stand behind them;
 * database_tool_steps binds those callbacks to a calling record. The name is resolved first, since
 * both attempts need it. The answer, query and retry count left by the attempts then decide
 * between JSON and bare text.
 */
#include "modules/nlp/answering/ask_answerer/database_tool.h"

#include <algorithm>
#include <tuple>

#include <nlohmann/json.hpp>

#include "hostkit/log.h"
#include "modules/nlp/answering/ask_answerer/database_names.h"
#include "modules/nlp/answering/ask_answerer/model_sql_tool.h"
#include "modules/nlp/answering/ask_answerer/native_tool.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::ask_answerer {
namespace {

using hostkit::pn_log;

// The name lowered, with every character but a-z and 0-9 removed.
std::string normalized(const std::string& name) {
  // "Sales-DB 2" becomes "salesdb2". Non-ASCII letters are dropped too, so a name written wholly
  // in them comes out empty.
  std::string out;
  for (char c : similarity_core::text::lower(name))
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
  return out;
}

// Used in the notes only: a missing name is shown as None there.
std::string requested_text(const std::optional<std::string>& requested_name) {
  return requested_name ? *requested_name : "None";
}

std::string names_list_text(const std::vector<std::string>& names) {
  compat::PyValue::Items items;
  for (const auto& name : names) items.push_back(compat::PyValue::str(name));
  return compat::py_repr(compat::PyValue::list(std::move(items)));
}

void log_query_command(const std::string& query_command) {
  pn_log(2, "query_command:");
  pn_log(2, query_command);
}

}  // namespace

// Tries the rules from the surest to the loosest and returns at the first that holds. A note is
// set only when the name was changed, so an exact match passes without a log line.
DatabaseNameResolution _resolve_database_name(const std::optional<std::string>& requested_name,
                                              const std::vector<std::string>& available,
                                              const std::function<std::optional<std::string>()>& current_database_name) {
  if (available.empty()) return {};
  if (requested_name && std::find(available.begin(), available.end(), *requested_name) != available.end())
    return {requested_name, std::nullopt};
  const std::string requested = requested_text(requested_name);
  if (available.size() == 1)
    return {available.front(), "database_name '" + requested + "' not recognized — only one valid database available ('" +
                                   available.front() + "'), using it automatically."};
  if (requested_name && !requested_name->empty()) {
    const std::string wanted = normalized(*requested_name);
    // An empty string is contained in any string, so without this check a request such as "--"
    // would match the first candidate.
    if (!wanted.empty())
      for (const std::string& candidate : available) {
        const std::string have = normalized(candidate);
        // Containment counts in both directions: "sales" finds "sales_db" because "salesdb"
        // contains it, and "the sales_db database" finds it because "thesalesdbdatabase" contains
        // "salesdb". The first match in list order wins, even if a later one is closer.
        if (have.find(wanted) != std::string::npos || wanted.find(have) != std::string::npos)
          return {candidate, "database_name '" + requested + "' not recognized — matched to '" + candidate +
                                 "' by name similarity."};
      }
  }
  const std::optional<std::string> current = current_database_name();
  // The current name is taken only if it is in the valid list as well, which keeps the rule that a
  // resolved name is one of the available ones.
  if (current && std::find(available.begin(), available.end(), *current) != available.end())
    return {current, "database_name '" + requested + "' not recognized and no close match among " +
                         names_list_text(available) + " — defaulting to the host app's own database '" + *current + "'."};
  return {};
}

// The callbacks hold a pointer to the record, not a copy, so calling_class must outlive the
// returned steps.
DatabaseToolSteps database_tool_steps(const hostkit::Record& calling_class) {
  const hostkit::Record* self = &calling_class;
  return {
      .all_database_names = [self] { return get_all_database_names(self); },
      .current_database_name = [self] { return get_current_database_name(self); },
      .native =
          [self](const std::string& asks, const std::string& name) {
            NativeToolAnswer answer = ask_to_answer_query_requests_via_pn_nl(*self, asks, hostkit::Value(name), std::nullopt);
            return std::pair{answer.query_command, answer.tool_response};
          },
      .model_sql =
          [self](const std::string& asks, const std::string& name) {
            ModelSqlAnswer answer = ask_to_answer_query_requests_via_llm_via_QuerySQLDataBaseTool(self, asks, hostkit::Value(name));
            return std::tuple{answer.query_command, answer.answer, answer.no_results_attempts};
          },
  };
}

std::optional<std::string> run_database_tool_with(const DatabaseToolSteps& steps, const std::string& database_asks,
                                                  const std::optional<std::string>& database_name) {
  // The name list, the settings and the resolution are read outside the try blocks below, so an
  // exception from any of them reaches the caller.
  const std::vector<std::string> available = steps.all_database_names();
  auto config = data_substrate::pn_obtain_config();
  const bool native_first = config->getboolean("nlp", "answer_asks_via_pn_when_used_as_agent_tool");
  const bool text_to_sql = config->getboolean("nlp", "answer_asks_via_llm");
  const DatabaseNameResolution resolution = _resolve_database_name(database_name, available, steps.current_database_name);
  if (resolution.note) pn_log(1, "🛠️  " + *resolution.note);

  std::optional<std::string> answer;
  std::string query_command;
  int retries = 0;
  if (resolution.name) {
    // Stays true when the native step throws or returns an empty text; either way the
    // model-written SQL gets its turn.
    bool fallback_needed = true;
    if (native_first) {
      try {
        auto [command, text] = steps.native(database_asks, *resolution.name);
        log_query_command(command);
        query_command = command;
        if (!text.empty()) {
          answer = text;
          fallback_needed = false;
        }
      } catch (const std::exception& e) {
        pn_log(1, std::string("Error calling ask_to_answer_query_requests_via_pn_nl: ") + e.what());
      }
    }
    // With the native engine on, a failed native attempt leads here whatever answer_asks_via_llm
    // says; that setting counts only when the native engine is off.
    if ((native_first && fallback_needed) || (!native_first && text_to_sql)) {
      try {
        auto [command, text, regenerations] = steps.model_sql(database_asks, *resolution.name);
        // Replaces a query left by a native attempt without text, so the reported query belongs to
        // the answer beside it.
        query_command = command;
        // Set even when the text is empty, so the caller can get an empty string here; none is
        // returned only if no attempt delivered a value.
        answer = text;
        retries = regenerations;
        log_query_command(command);
      } catch (const std::exception& e) {
        pn_log(1, std::string("Error with QuerySQLDataBaseTool: ") + e.what());
      }
    }
  } else {
    answer = kNoValidDatabaseText;
  }

  // JSON is built only when answer, query and database name are all non-empty. The no-database
  // text therefore goes out bare, as does an answer from a connector whose name is empty.
  if (!answer || answer->empty() || query_command.empty() || !resolution.name || resolution.name->empty()) return answer;
  // ordered_json keeps the keys in insertion order, so the optional ones below come after these
  // three.
  nlohmann::ordered_json result = {{"llm_response", *answer}, {"database_name", *resolution.name}, {"sql_query", query_command}};
  if (retries != 0) result["sql_retries"] = retries;
  // The key appears only for the fixed no-results text; a reader must take its absence as having
  // an answer.
  if (*answer == SQL_TOOL_NO_RESULTS_ANSWER_TEXT) result["has_answer"] = false;
  return compat::json_dumps(result);
}

std::optional<std::string> run_ask_to_answer_query_requests_via_llm_tool_impl(
    const hostkit::Record& calling_class, const std::string& database_asks, const std::optional<std::string>& database_name) {
  return run_database_tool_with(database_tool_steps(calling_class), database_asks, database_name);
}

}  // namespace zembrota::ask_answerer
