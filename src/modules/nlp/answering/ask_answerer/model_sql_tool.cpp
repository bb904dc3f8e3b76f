/*
 * Lets a chat model answer a question by writing SQL, and turns the outcome into text. The
 * connector's readable tables are described once, with sample rows, and that description goes into
 * every prompt. Each reply is cut down to one statement and run through the model-SQL runner; zero
 * rows or an exception become feedback for the next prompt while retries remain. After that, zero
 * rows give a fixed text, while an exception leads to a second run of the same statement, whose
 * rows or error text become the answer. Sample queries and model queries pass the same table list
 * to the runner.
 */
#include "modules/nlp/answering/ask_answerer/model_sql_tool.h"

#include <algorithm>
#include <map>

#include "hostkit/db.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/answering/ask_answerer/display_frames.h"
#include "modules/nlp/answering/ask_answerer/model_sql_runner.h"
#include "modules/nlp/base/schema_loader/answering.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/connections.h"
#include "modules/nlp/platform/data_substrate/connector_secrets.h"
#include "modules/nlp/platform/regex.h"

namespace zembrota::ask_answerer {
namespace {

namespace sl = schema_loader;

// Rows the model is told to return when the question names no number.
constexpr int kTopK = 5;
// Used as the LIMIT of the sample query. The heading above the samples prints the number of rows
// really read, so a table with two rows says 2.
constexpr int kSampleRows = 3;

// Wording for the prompt only; quoting and the runner's calls do not use it. An engine without an
// entry here is named to the model by its raw dialect string.
std::string dialect_name(const std::string& dialect) {
  if (dialect == "sqlite") return "SQLite";
  if (dialect == "postgresql") return "PostgreSQL";
  if (dialect == "mysql") return "MySQL/MariaDB";
  return dialect;
}

std::string column_list(const std::vector<std::string>& columns, const std::string& dialect) {
  std::string out;
  for (const auto& c : columns) out += (out.empty() ? "" : ", ") + hostkit::db::quote_identifier(c, dialect);
  return out;
}

// The tables a model may read on the connector and is shown: those of the
// schema its asks are matched against.
struct ReadableSchema {
  // Must not be null: the table names are derived from it, and table_info reads its frames through
  // it.
  sl::SchemaPtr schema;
  // Limits both what the prompt describes and what the runner accepts, so the model is not shown a
  // table that its statement would then be refused for.
  std::vector<std::string> tables;
};

ReadableSchema readable_schema(const data_substrate::DbConnector& connector) {
  ReadableSchema readable{sl::schema_loader_data_model_for_answering(connector), {}};
  readable.tables = sl::answering_table_names(*readable.schema);
  return readable;
}

// CREATE TABLE text of each table the model may read, with three sample rows.
std::string table_info(const data_substrate::DbConnector& connector, const ReadableSchema& readable,
                       const std::string& dialect) {
  const sl::DataSchema& schema = *readable.schema;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> tables;  // db name -> (column, type)
  std::vector<std::string> order;
  const Frame& attributes = schema.entity_attributes;
  const Frame& types = schema.entity_types;
  // Attribute rows name only their entity type, so this lookup leads from the type to its database
  // table. If a type name occurs twice, the later row wins.
  std::map<std::string, std::string> db_name_of;
  for (std::size_t r = 0; r < types.rows(); ++r)
    db_name_of[compat::py_str(types.at(r, sl::col::ENTITY_TYPE_NAME))] = compat::py_str(types.at(r, sl::col::ENTITY_TYPE_DB_NAME));
  for (std::size_t r = 0; r < attributes.rows(); ++r) {
    const std::string type_name = compat::py_str(attributes.at(r, sl::col::ATTR_TYPE_ENTITY_TYPE_NAME));
    auto it = db_name_of.find(type_name);
    // A type with no row in entity_types is taken to be its own table name; it must still pass the
    // readable-table test below.
    const std::string table = it == db_name_of.end() ? type_name : it->second;
    if (std::find(readable.tables.begin(), readable.tables.end(), table) == readable.tables.end()) continue;
    // This test has to come before the line below, because tables[table] creates the entry.
    // `order` keeps the tables in the order the schema first mentions them, whereas the map would
    // list them by name.
    if (!tables.count(table)) order.push_back(table);
    tables[table].emplace_back(compat::py_str(attributes.at(r, sl::col::ENTITY_ATTR_DB_NAME)),
                               compat::py_str(attributes.at(r, sl::col::ATTRIBUTE_TYPE_NAME)));
  }
  std::string out;
  for (const auto& table : order) {
    // A table enters `order` together with its first column, so `names` ends up with at least one
    // entry and the sample SELECT always has a column list.
    const auto& columns = tables[table];
    std::vector<std::string> names;
    out += "CREATE TABLE " + hostkit::db::quote_identifier(table, dialect) + " (\n";
    for (std::size_t i = 0; i < columns.size(); ++i) {
      names.push_back(columns[i].first);
      out += "\t" + hostkit::db::quote_identifier(columns[i].first, dialect) +
             (columns[i].second.empty() ? "" : " " + columns[i].second) + (i + 1 < columns.size() ? ",\n" : "\n");
    }
    out += ")\n";
    try {
      ModelSqlRows sample = run_model_sql(connector, "SELECT " + column_list(names, dialect) + " FROM " +
                                                         hostkit::db::quote_identifier(table, dialect) + " LIMIT " +
                                                         std::to_string(kSampleRows),
                                          readable.tables);
      // Appended only after the run has returned: if the runner throws, the text keeps the
      // finished CREATE TABLE part and no opened comment block.
      out += "/*\n" + std::to_string(sample.rows.size()) + " rows from " + table + " table:\n";
      std::string header;
      for (const auto& c : sample.columns) header += (header.empty() ? "" : "\t") + c;
      out += header + "\n";
      for (const auto& row : sample.rows) {
        std::string line;
        for (const auto& cell : row) line += (line.empty() ? "" : "\t") + compat::py_str(cell).substr(0, 100);
        out += line + "\n";
      }
      out += "*/\n";
    } catch (const std::exception&) {
      // A table whose rows cannot be read is described without samples.
    }
    out += "\n";
  }
  return out;
}

// The row limit in this text is a request to the model and is not enforced here; what bounds the
// rows read is the text budget of the runner.
std::string sql_prompt(const std::string& dialect, const std::string& tables, const std::string& question) {
  const std::string name = dialect_name(dialect);
  return "You write one " + name + " SQL query that answers a question about the database described below.\n"
         "Use only the tables and columns shown, and quote a name the way " + name + " quotes names when it needs it.\n"
         "Unless the question asks for a particular number of rows, return at most " + std::to_string(kTopK) +
         " rows with LIMIT.\n"
         "Select only the columns the question needs, never every column, and order the rows when that makes the "
         "answer clearer.\n"
         "Answer with the SQL query alone: no explanation and no Markdown.\n\n"
         "Tables:\n" + tables + "Question: " + question + "\nSQL query:";
}

std::string question_for_chain(const std::string& llm_request, const std::optional<std::string>& feedback) {
  // The first attempt has no feedback and sends the request unchanged.
  if (!feedback || feedback->empty()) return llm_request;
  return llm_request + "\n\nIMPORTANT: a previous attempt generated this SQL query, which failed:\n" + *feedback +
         "\nGenerate a different, corrected SQL query. If a column name (e.g. 'id') is ambiguous because more than one "
         "joined table has it, qualify it with its table alias. If a needed column already exists directly on the main "
         "table, do not add an unnecessary join to reach it via a foreign key -- that foreign key may be NULL and an "
         "INNER JOIN through it would silently drop matching rows.";
}

// Gives scrub_credentials the value to look for in error texts; a password that is missing or not
// text counts as empty.
std::string connector_password(const data_substrate::DbConnector& connector) {
  const hostkit::Value& v = connector.get("database_password");
  return v.is_text() ? v.as_text() : std::string();
}

// The error class of the common database interface that a failure of model
// SQL belongs to: a statement refused before it ran is the caller's
// programming error, anything the database itself raised an operational one.
// The class stays in the text so that readers of the tool's output (the
// failure markers of the agent answers) see a failure, not an answer.
std::string error_class_of(const std::exception& e) {
  // The pointer form of the cast yields null on a mismatch instead of throwing. A time-out is not
  // a ModelSqlRefused, so it is reported as an OperationalError.
  return dynamic_cast<const ModelSqlRefused*>(&e) ? "ProgrammingError" : "OperationalError";
}

// What the fallback run answers: the rows as a list of tuples, or the error
// with its class ("Error: (OperationalError) no such column: x"); none when
// there were more rows than an answer may show.
std::optional<std::string> fallback_text(const data_substrate::DbConnector& connector, const std::string& sql,
                                         const std::vector<std::string>& readable_tables) {
  try {
    ModelSqlRows rows = run_model_sql(connector, sql, readable_tables);
    // None is kept apart from the empty string below: none means too many rows, the empty string
    // means the statement ran and found nothing.
    if (rows.cut) return std::nullopt;
    compat::PyValue::Items tuples;
    for (const auto& row : rows.rows) {
      compat::PyValue::Items cells;
      for (const auto& cell : row) {
        // Null, integers, reals and booleans keep their kind in the tuple; every other kind of
        // cell is turned into text first.
        if (cell.is_null()) cells.push_back(compat::PyValue());
        else if (cell.is_int()) cells.push_back(compat::PyValue::integer(cell.as_int()));
        else if (cell.is_real()) cells.push_back(compat::PyValue::real(cell.as_real()));
        else if (cell.is_bool()) cells.push_back(compat::PyValue::boolean(cell.as_bool()));
        else cells.push_back(compat::PyValue::str(compat::py_str(cell)));
      }
      tuples.push_back(compat::PyValue::tuple(std::move(cells)));
    }
    return tuples.empty() ? std::string() : compat::py_repr(compat::PyValue::list(std::move(tuples)));
  } catch (const std::exception& e) {
    // The failure is returned as text, not thrown on, so it becomes the tool's answer; the
    // connector's password is scrubbed because that text leaves this function.
    return "Error: (" + error_class_of(e) + ") " + data_substrate::scrub_credentials(e.what(), connector_password(connector));
  }
}

}  // namespace

int get_too_low_answering_confidence_retries() {
  // Zero or a negative setting means no retry, since the loop compares with >=. With 1 the model
  // is asked at most twice.
  try {
    return static_cast<int>(data_substrate::pn_obtain_config()->getint("nlp", "too_low_answering_confidence_retries", 1));
  } catch (...) {
    return 1;
  }
}

double get_llm_default_confidence() {
  try {
    return data_substrate::pn_obtain_config()->getfloat("nlp", "llm_answer_default_confidence", 0.6);
  } catch (...) {
    return 0.6;
  }
}

// A fenced block wins, then a keyword that starts a line, then a keyword anywhere. "Here it
// is:\nSELECT 1; SELECT 2" has no fence, so the text is cut to begin at SELECT, then ended at the
// first semicolon: "SELECT 1;".
std::string _first_sql_statement(std::string_view query_text) {
  // The lazy group ends at the first closing fence, so of several blocks only the first is read;
  // dotall lets the statement span lines.
  static const Regex fenced(R"(```(?:sql)?\s*(.*?)```)", {.ignore_case = true, .dotall = true});
  // Tried before any_keyword because prose may contain such words: in "A query with a
  // join:\nSELECT ..." the looser pattern would begin at "with". The data-changing keywords are
  // listed so that a DELETE with an inner SELECT is passed on whole and refused, not cut down to
  // the inner SELECT.
  static const Regex line_keyword(R"(^\s*(SELECT|WITH|INSERT|UPDATE|DELETE)\b)", {.ignore_case = true, .multiline = true});
  static const Regex any_keyword(R"(\b(SELECT|WITH|INSERT|UPDATE|DELETE)\b)", {.ignore_case = true});
  std::string text = similarity_core::text::strip(query_text);
  if (auto m = fenced.search(text)) {
    text = similarity_core::text::strip(m->group(1));
  } else {
    std::optional<RegexMatch> keyword = line_keyword.search(text);
    if (!keyword) keyword = any_keyword.search(text);
    // The match may begin with the blanks or line breaks that \s* took in, hence the strip.
    // Without any keyword the whole text is kept.
    if (keyword) text = similarity_core::text::strip(std::string_view(text).substr(keyword->start()));
  }
  // Without a semicolon find gives npos, and substr then takes the whole text.
  const std::string first = similarity_core::text::strip(std::string_view(text).substr(0, text.find(';')));
  // An empty reply stays empty instead of becoming a lone semicolon.
  return first.empty() ? text : first + ";";
}

// Zero rows and errors draw on one retry counter. With a maximum of 1, a failing first statement
// raises it to 1 and the model writes a second; if that throws too, 1 >= 1 holds and the fallback
// runs it again without asking the model.
ModelSqlAnswer answer_with_model_sql(const provider_catalog::LlmClient& client, const hostkit::Value& database_name,
                                     const std::string& llm_request) {
  const data_substrate::DbConnector connector = data_substrate::pn_obtain_db_connector(database_name).first;
  const auto engine = data_substrate::pn_obtain_db(&connector);
  if (!engine) return {};  // no database: nothing to ask the model about
  std::string dialect = engine->dialect();
  // Folded before the first use, so quoting, table text and prompt all see the one name that
  // dialect_name knows.
  if (dialect == "mariadb") dialect = "mysql";
  const ReadableSchema readable = readable_schema(connector);
  const std::string tables = table_info(connector, readable, dialect);
  const int max_no_results_retries = get_too_low_answering_confidence_retries();
  ModelSqlAnswer out;
  std::optional<std::string> feedback;
  // Rows were left unread: the whole answer would be too long to hand back.
  bool too_long = false;
  for (;;) {
    const std::string prompt = sql_prompt(dialect, tables, question_for_chain(llm_request, feedback));
    // Outside the try on purpose of control flow: a failing LLM call leaves the function at once
    // and uses up no retry.
    out.query_command = _first_sql_statement(client.invoke({provider_catalog::ChatMessage::human(prompt)}).content);
    try {
      ModelSqlRows rows = run_model_sql(connector, out.query_command, readable.tables);
      if (!rows.rows.empty()) {
        Frame frame = Frame::from_rows(rows.columns, rows.rows);
        out.answer = markdown_table(_humanize_dataframe_for_display(frame));
        too_long = rows.cut;
        break;
      }
      // Set before the budget test, so the text is already in place when the loop ends here; a
      // later attempt overwrites it.
      out.answer = SQL_TOOL_NO_RESULTS_ANSWER_TEXT;
      if (out.no_results_attempts >= max_no_results_retries) break;
      ++out.no_results_attempts;
      hostkit::pn_log(1,
                      "  🔁 Query returned 0 rows (attempt " + std::to_string(out.no_results_attempts) + "/" +
                          std::to_string(max_no_results_retries) +
                          ") -- regenerating SQL and retrying, treating an empty result as suspicious-but-possibly-correct.",
                      "YELLOW");
      feedback = out.query_command + "\nThis query executed successfully but returned 0 rows.";
    } catch (const std::exception& raw) {
      // Scrubbed once, ahead of both uses: the text goes to the log and, as feedback, into the
      // next prompt to the model.
      const std::string error = data_substrate::scrub_credentials(raw.what(), connector_password(connector));
      if (out.no_results_attempts >= max_no_results_retries) {
        hostkit::pn_log(1, "Direct pandas execution failed after " + std::to_string(out.no_results_attempts) +
                               " retries, falling back to QuerySQLDataBaseTool: " + error);
        std::optional<std::string> text = fallback_text(connector, out.query_command, readable.tables);
        too_long = !text;
        out.answer = text.value_or("");
        break;
      }
      ++out.no_results_attempts;
      hostkit::pn_log(1,
                      "  🔁 Query raised an error (attempt " + std::to_string(out.no_results_attempts) + "/" +
                          std::to_string(max_no_results_retries) + ") -- regenerating SQL and retrying. Error: " + error,
                      "YELLOW");
      // Replaces the earlier feedback, so a prompt carries only the latest failed statement and
      // its error.
      feedback = out.query_command + "\nThis query raised this error: " + error;
    }
  }
  // The size is tested again because the runner measured its own table, not the humanized one or
  // the fallback's tuples. In either case the caller gets the SQL text as the answer, equal to
  // query_command.
  if (too_long || out.answer.size() > 10000) out.answer = out.query_command;
  return out;
}

ModelSqlAnswer ask_to_answer_query_requests_via_llm_via_QuerySQLDataBaseTool(const hostkit::Record*,
                                                                              const std::string& llm_request,
                                                                              const hostkit::Value& database_name) {
  const action_executor::ChatLlm chat = action_executor::obtain_chat_llm();
  // A missing client throws, which keeps it distinct from a missing database, where the result is
  // an empty answer.
  if (!chat.client)
    throw provider_catalog::LlmError(provider_catalog::LlmErrorKind::NoCredential, chat.llm_type, "", 0,
                                     "no chat LLM client is configured");
  return answer_with_model_sql(*chat.client, database_name, llm_request);
}

}  // namespace zembrota::ask_answerer
