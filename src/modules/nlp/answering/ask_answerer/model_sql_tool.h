// The database tool in which the chat LLM writes the SQL: the model gets the
// database's dialect, the tables of the schema its asks are matched against
// (CREATE TABLE text with three sample rows each; never the host's own
// tables) and the question; its first statement runs through the model-SQL
// runner (one read-only SELECT over those tables alone, time-out, secret
// columns refused). An empty
// result or an error is fed back for a new SQL text while the retry budget
// lasts (the whole-answer retry setting), then an empty result answers
// SQL_TOOL_NO_RESULTS_ANSWER_TEXT and an error the fallback run's text, which
// names the error's class ("Error: (OperationalError) ...", a refused
// statement "Error: (ProgrammingError) ...").
#pragma once

#include <string>
#include <string_view>

#include "hostkit/models.h"
#include "hostkit/value.h"
#include "modules/nlp/base/provider_catalog/llm_client.h"

namespace zembrota::ask_answerer {

inline constexpr const char* SQL_TOOL_NO_RESULTS_ANSWER_TEXT = "No results were found.";

// The first SQL statement of a model's output, ending with ";" (see the
// tests for the shapes it reads).
std::string _first_sql_statement(std::string_view query_text);

struct ModelSqlAnswer {
  std::string query_command;  // the last SQL text written
  std::string answer;         // Markdown rows, the no-results text, or the fallback's text
  int no_results_attempts = 0;
};

// `self` is the calling record (passed to the connector lookup); the database
// is the connector that `database_name` designates (the host's own when none
// matches). A failure of the LLM call, of reading the tables or of the
// fallback reaches the caller.
ModelSqlAnswer ask_to_answer_query_requests_via_llm_via_QuerySQLDataBaseTool(const hostkit::Record* self,
                                                                              const std::string& llm_request,
                                                                              const hostkit::Value& database_name);

// The same with a given client (tests and the benchmark).
ModelSqlAnswer answer_with_model_sql(const provider_catalog::LlmClient& client, const hostkit::Value& database_name,
                                     const std::string& llm_request);

// [nlp] too_low_answering_confidence_retries, 1 when missing or unreadable.
int get_too_low_answering_confidence_retries();
// [nlp] llm_answer_default_confidence, 0.6 when missing or unreadable.
double get_llm_default_confidence();

}  // namespace zembrota::ask_answerer
