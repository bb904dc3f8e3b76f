/*
 * Runs one read-only SQL statement on a connector's database and returns its column names and as
 * many rows as a text budget allows. run_model_sql first checks the statement's text, then takes
 * the SQLite or the server path. Which columns are read is judged by an authorizer on SQLite, by
 * the query plan on PostgreSQL and by the statement's words elsewhere, in each case against the
 * list in secret_columns. A refusal leaves as ModelSqlRefused and an expired time limit as
 * ModelSqlTimedOut; either way no rows are returned.
 */
#include "modules/nlp/answering/ask_answerer/model_sql_runner.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include <nlohmann/json.hpp>

#include "hostkit/sqlite_files.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/connections.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "modules/nlp/platform/data_substrate/read_statements.h"
#include "modules/nlp/platform/sqlite_cells.h"

namespace zembrota::ask_answerer {
namespace {

using Clock = std::chrono::steady_clock;

// Rows a server is asked for at most; a Markdown row takes at least a few
// characters, so this many always pass the text budget.
constexpr long long kServerRowCap = 2001;

// The kind keeps data apart from names: `"a"` becomes an Identifier on PostgreSQL but a Literal on
// MySQL, and the name checks pass over literals. Numbers count as literals too.
struct Token {
  enum class Kind { Word, Identifier, Literal, Punct };
  Kind kind;
  std::string text;  // words upper-cased; identifiers without their quotes
};

// `why` comes without a final period, which is added here. Being [[noreturn]], it may end a
// function that has to return a value, as in `quoted` below.
[[noreturn]] void refuse(const std::string& why) { throw ModelSqlRefused("The query was not run: " + why + "."); }

// Splits a statement into words, quoted identifiers, literals and punctuation,
// skipping comments, so that the checks below see the statement's structure
// and never the inside of a literal.
std::vector<Token> tokenize(std::string_view sql, std::string_view dialect) {
  // MariaDB must arrive here as "mysql"; check_model_sql_statement renames it first.
  const bool mysql = dialect == "mysql";
  std::vector<Token> tokens;
  std::size_t i = 0;
  // Enters with `i` on the opening quote and returns with `i` just past the closing one. A doubled
  // closing quote stands for one character, so 'it''s' gives it's and does not end early.
  auto quoted = [&](char close, bool backslash) {
    std::string text;
    for (++i; i < sql.size(); ++i) {
      // The character after a backslash is taken as it stands, so \' does not close the text.
      // Escapes are not decoded (\n gives n), since only where the literal ends matters here.
      if (backslash && sql[i] == '\\' && i + 1 < sql.size()) {
        text += sql[++i];
        continue;
      }
      if (sql[i] == close) {
        if (i + 1 < sql.size() && sql[i + 1] == close) {
          text += close;
          ++i;
          continue;
        }
        ++i;
        return text;
      }
      text += sql[i];
    }
    refuse("a quoted text or name is not closed");
  };
  while (i < sql.size()) {
    const char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      i = sql.find('\n', i);
      if (i == std::string_view::npos) i = sql.size();
    } else if (c == '#' && mysql) {
      i = sql.find('\n', i);
      if (i == std::string_view::npos) i = sql.size();
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const std::size_t end = sql.find("*/", i + 2);
      if (end == std::string_view::npos) refuse("a comment is not closed");
      i = end + 2;
    } else if (c == '\'') {
      tokens.push_back({Token::Kind::Literal, quoted('\'', mysql)});
    } else if (c == '"') {
      tokens.push_back({mysql ? Token::Kind::Literal : Token::Kind::Identifier, quoted('"', mysql)});
    } else if (c == '`') {
      tokens.push_back({Token::Kind::Identifier, quoted('`', false)});
    } else if (c == '[' && dialect != "postgresql" && !mysql) {
      // PostgreSQL uses brackets for array subscripts, so there they fall through to punctuation
      // and the words inside them stay visible to the checks.
      tokens.push_back({Token::Kind::Identifier, quoted(']', false)});
    } else if (c == '$' && dialect == "postgresql") {
      // $tag$ ... $tag$ literals.
      const std::size_t tag_end = sql.find('$', i + 1);
      // The tag includes both dollar signs: $q$it's$q$ has the tag "$q$" and gives the literal
      // it's, and "$$" is a tag with no name. A parameter such as $1 with no later dollar sign
      // leaves the tag empty.
      const std::string tag = tag_end == std::string_view::npos ? "" : std::string(sql.substr(i, tag_end - i + 1));
      // A tag that is not empty has at least its two dollar signs, so the range between them is
      // valid, if perhaps empty.
      if (tag.empty() || !std::all_of(tag.begin() + 1, tag.end() - 1, [](unsigned char ch) { return std::isalnum(ch) || ch == '_'; })) {
        tokens.push_back({Token::Kind::Punct, "$"});
        ++i;
        continue;
      }
      const std::size_t end = sql.find(tag, tag_end + 1);
      if (end == std::string_view::npos) refuse("a quoted text is not closed");
      tokens.push_back({Token::Kind::Literal, std::string(sql.substr(tag_end + 1, end - tag_end - 1))});
      i = end + tag.size();
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80) {
      // Bytes from 0x80 up count as letters, which keeps a UTF-8 name in one token. A dollar sign
      // may continue a word but not begin one.
      const std::size_t start = i;
      while (i < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_' || sql[i] == '$' ||
                                static_cast<unsigned char>(sql[i]) >= 0x80))
        ++i;
      tokens.push_back({Token::Kind::Word, ascii_upper(sql.substr(start, i - start))});
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      // Letters and dots are taken along, so 1.5 and 0x1F are one literal each. A sign is not:
      // 1e-5 gives "1e", "-" and "5".
      const std::size_t start = i;
      while (i < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '.')) ++i;
      tokens.push_back({Token::Kind::Literal, std::string(sql.substr(start, i - start))});
    } else {
      // One character per token: "<=" makes two. The checks below compare with single characters
      // such as ";" and "*".
      tokens.push_back({Token::Kind::Punct, std::string(1, c)});
      ++i;
    }
  }
  return tokens;
}

// `name` must be in lower case, because only the token is folded.
bool names(const Token& t, const std::string& name) {
  return (t.kind == Token::Kind::Word || t.kind == Token::Kind::Identifier) && ascii_lower(t.text) == name;
}

// PostgreSQL functions that run SQL handed to them as text (or dump a whole
// table named as text): what they read shows in no plan.
bool runs_text_as_sql(const Token& t) {
  // Quoted names count as well, since quoting a function's name still calls it. No parenthesis is
  // looked for, so a column or alias with one of these names is refused too.
  if (t.kind != Token::Kind::Word && t.kind != Token::Kind::Identifier) return false;
  static const std::vector<std::string> functions = {
      "query_to_xml",     "query_to_xmlschema",     "query_to_xml_and_xmlschema",
      "table_to_xml",     "table_to_xmlschema",     "table_to_xml_and_xmlschema",
      "cursor_to_xml",    "cursor_to_xmlschema",    "schema_to_xml",
      "schema_to_xmlschema", "schema_to_xml_and_xmlschema", "database_to_xml",
      "database_to_xmlschema", "database_to_xml_and_xmlschema", "ts_stat",
      "ts_rewrite"};
  const std::string name = ascii_lower(t.text);
  return name.starts_with("dblink") || std::find(functions.begin(), functions.end(), name) != functions.end();
}

// Words that may stand between SELECT and its first column ("SELECT
// SQL_NO_CACHE *"), SELECT included.
bool select_modifier(const std::string& word) {
  static const std::vector<std::string> words = {
      "SELECT", "DISTINCT", "ALL", "DISTINCTROW", "HIGH_PRIORITY", "STRAIGHT_JOIN", "SQL_SMALL_RESULT",
      "SQL_BIG_RESULT", "SQL_BUFFER_RESULT", "SQL_CACHE", "SQL_NO_CACHE", "SQL_CALC_FOUND_ROWS"};
  return std::find(words.begin(), words.end(), word) != words.end();
}

// The statement's own words name a secret column, or take every column of a
// table that holds one.
void check_secret_words(const std::vector<Token>& tokens) {
  for (const auto& [table, column] : secret_columns()) {
    // Both flags start anew for each secret column and are judged only after the last token,
    // because the star usually comes before the table's name.
    bool table_named = false, star = false;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
      // Words alone cannot tell whose column is meant, so the name is refused even when the table
      // is not mentioned.
      if (names(tokens[k], column)) refuse("the column " + table + "." + column + " may not be read");
      if (names(tokens[k], table)) table_named = true;
      // MySQL's "TABLE t" is "SELECT * FROM t", also after UNION.
      if (tokens[k].kind == Token::Kind::Word && tokens[k].text == "TABLE") star = true;
      // Tells "every column" from other stars by the token before it: "SELECT *", "u.*" and "x, *"
      // count, while COUNT(*) follows a parenthesis and a * b follows an ordinary word.
      if (tokens[k].kind == Token::Kind::Punct && tokens[k].text == "*" && k > 0) {
        const Token& before = tokens[k - 1];
        star = star || (before.kind == Token::Kind::Word && select_modifier(before.text)) ||
               (before.kind == Token::Kind::Punct && (before.text == "," || before.text == "."));
      }
    }
    if (table_named && star) refuse("every column of " + table + " may not be read (it holds " + column + ")");
  }
}

std::string sqlite_file_of(const data_substrate::DbConnector& connector) {
  auto engine = data_substrate::pn_obtain_db(&connector);
  return engine->url().database.value_or("");
}

// The size a row takes in a Markdown pipe table.
std::size_t row_text_size(const std::vector<hostkit::Value>& row) {
  // Two for the leading bar and the line break, then three a cell for two blanks and a bar. Cells
  // "ab" and "cde" take 2 + 5 + 6 = 13, the length of "| ab | cde |" with its line break.
  std::size_t size = 2;
  for (const auto& cell : row) size += compat::py_str(cell).size() + 3;
  return size;
}

// The limit is tested before the row is added, so the row that crosses it is still taken and the
// next one is refused. With a limit of 20 and rows of 13, `used` goes 0, 13, 26 and the third row
// is turned away; even a limit of 0 lets one row through.
struct Budget {
  std::size_t limit;
  std::size_t used = 0;
  // True while rows may still be taken.
  bool take(const std::vector<hostkit::Value>& row) {
    if (used > limit) return false;
    used += row_text_size(row);
    return true;
  }
};

// Handed to sqlite_progress through SQLite's untyped pointer, so it has to stay in place while the
// statement runs.
struct SqliteDeadline {
  Clock::time_point when;
};

// The options' time-out, else the setting's (none: no limit).
std::optional<std::chrono::milliseconds> timeout_of(const ModelSqlOptions& options) {
  // A time-out of zero or less in the options means no limit and also overrides the setting, which
  // is asked only when the options name none.
  if (options.timeout) return options.timeout->count() > 0 ? options.timeout : std::nullopt;
  if (auto ms = data_substrate::pn_statement_timeout_ms()) return std::chrono::milliseconds(*ms);
  return std::nullopt;
}

// Whole seconds are shown as such: 30000 ms reads "30 s", 1500 ms reads "1500 ms".
[[noreturn]] void timed_out(std::chrono::milliseconds timeout) {
  throw ModelSqlTimedOut("the query ran longer than its time-out of " +
                         (timeout.count() % 1000 == 0 ? std::to_string(timeout.count() / 1000) + " s"
                                                      : std::to_string(timeout.count()) + " ms") +
                         " and was stopped");
}

// Whether a server's error is its statement time-out stopping the query.
bool is_statement_timeout(std::string_view message) {
  // Matches parts of the message, case-sensitively; an error with none of these marks stays an
  // ordinary database error.
  for (std::string_view mark : {"statement timeout", "max_statement_time", "max_execution_time"})
    if (message.find(mark) != std::string_view::npos) return true;
  return false;
}

int sqlite_authorize(void*, int action, const char* a, const char* b, const char*, const char*) {
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    case SQLITE_READ:
      // For a read, `a` is the table and `b` the column. SQLite resolves aliases and expands "*"
      // before it asks, so SELECT u.* FROM pn_user u is denied as well.
      for (const auto& [table, column] : secret_columns())
        if (a && b && ascii_lower(a) == table && ascii_lower(b) == column) return SQLITE_DENY;
      return SQLITE_OK;
    default:
      return SQLITE_DENY;
  }
}

// A non-zero result makes SQLite abandon the running step with SQLITE_INTERRUPT, which
// run_on_sqlite reports as a time-out.
int sqlite_progress(void* data) { return Clock::now() > static_cast<SqliteDeadline*>(data)->when ? 1 : 0; }

ModelSqlRows run_on_sqlite(const std::string& file, std::string_view sql, const ModelSqlOptions& options) {
  sqlite3* raw = nullptr;
  const int opened = hostkit::db::open_sqlite_read_only(file, &raw, SQLITE_OPEN_NOMUTEX);
  // Takes ownership before the result is tested, because SQLite usually hands out a handle even
  // when opening fails, and that handle holds the message and must be closed.
  std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
  if (opened != SQLITE_OK) throw std::runtime_error(std::string("the database cannot be opened: ") + sqlite3_errmsg(raw));
  // Waits up to five seconds for another connection's lock instead of failing at once.
  sqlite3_busy_timeout(db.get(), 5000);
  const auto timeout = timeout_of(options);
  SqliteDeadline deadline{timeout ? Clock::now() + *timeout : Clock::time_point::max()};
  // Called about every 1000 steps of SQLite's virtual machine, so a query may run slightly past
  // its deadline.
  if (timeout) sqlite3_progress_handler(db.get(), 1000, &sqlite_progress, &deadline);
  // Must be set before the prepare below, since that is when SQLite asks for permission.
  sqlite3_set_authorizer(db.get(), &sqlite_authorize, nullptr);
  sqlite3_stmt* raw_stmt = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db.get(), sql.data(), static_cast<int>(sql.size()), &raw_stmt, &tail) != SQLITE_OK) {
    const std::string message = sqlite3_errmsg(db.get());
    // A denial by the authorizer arrives as an ordinary prepare error, and only its wording sets
    // it apart. It becomes a refusal; a syntax error or an unknown table stays a runtime_error.
    if (message.find("not authorized") != std::string::npos || message.find("prohibited") != std::string::npos)
      refuse("the statement reads what may not be read, or does more than read (" + message + ")");
    throw std::runtime_error(message);
  }
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw_stmt, &sqlite3_finalize);
  // SQLite prepares a text of blanks or comments without error but gives no statement.
  if (!stmt) refuse("there is no statement");
  if (!sqlite3_stmt_readonly(stmt.get())) refuse("the statement would change the database");
  ModelSqlRows out;
  // Read before the first step, so a result without rows still has its column names.
  for (int i = 0; i < sqlite3_column_count(stmt.get()); ++i) out.columns.emplace_back(sqlite3_column_name(stmt.get(), i));
  Budget budget{options.text_budget};
  for (;;) {
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      if (rc == SQLITE_INTERRUPT && timeout) timed_out(*timeout);
      throw std::runtime_error(sqlite3_errmsg(db.get()));
    }
    std::vector<hostkit::Value> row;
    for (int i = 0; i < sqlite3_column_count(stmt.get()); ++i) row.push_back(sqlite_cells::read(stmt.get(), i));
    // This row was fetched but found no room, so `cut` is set only when at least one more row
    // existed.
    if (!budget.take(row)) {
      out.cut = true;
      break;
    }
    out.rows.push_back(std::move(row));
  }
  return out;
}

bool identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// `text` takes the whole row of `alias` as a value ("u.*", "row_to_json(u.*)",
// "\"u\".*"): every column of it, the secret one included.
bool takes_whole_row(const std::string& text, const std::string& alias) {
  // The character before the match must not belong to a longer name: for the alias "u",
  // "row_to_json(u.*)" counts and "menu.*" does not. The caller passes both strings in lower case.
  const std::string plain = alias + ".*";
  for (std::size_t at = text.find(plain); at != std::string::npos; at = text.find(plain, at + 1))
    if (at == 0 || !identifier_char(text[at - 1])) return true;
  // The opening quote already marks where the name begins, so no look at the character before it
  // is needed.
  return text.find("\"" + alias + "\".*") != std::string::npos;
}

// The plan uses a secret column of a table it reads: in what a node returns
// or in a condition or key, by name or as part of a whole row. A scan below
// another node often returns every column of its table whether used or not;
// what it hands up shows in its parent's output, so only its own output list
// is passed over.
void check_postgresql_plan(hostkit::db::Connection& connection, std::string_view sql) {
  // Plain EXPLAIN plans the statement without running it, and VERBOSE adds each node's output
  // list. The prefix covers one statement only, so the check for a second statement has to come
  // first.
  hostkit::db::Result plan = connection.execute("EXPLAIN (VERBOSE, FORMAT JSON) " + std::string(sql));
  if (plan.rows.empty() || plan.rows[0].empty()) refuse("its plan cannot be read");
  const hostkit::Value& cell = plan.rows[0][0];
  const std::string text = cell.is_text() ? cell.as_text() : compat::py_str(cell);
  // With exceptions turned off, malformed JSON gives a discarded value, which is refused like an
  // empty plan.
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) refuse("its plan cannot be read");
  std::vector<std::string> used;
  // (table, the name the plan gives its rows) of every table read.
  std::vector<std::pair<std::string, std::string>> scanned;
  // Gathers strings at any depth in lower case, so outputs, conditions and sort keys are all
  // searched alike later.
  auto strings_of = [&](const auto& self, const nlohmann::json& value) -> void {
    if (value.is_string()) used.push_back(ascii_lower(value.get<std::string>()));
    else if (value.is_array() || value.is_object())
      for (const auto& item : value) self(self, item);
  };
  auto walk = [&](const auto& self, const nlohmann::json& node) -> void {
    if (node.is_array()) {
      for (const auto& item : node) self(self, item);
      return;
    }
    if (!node.is_object()) return;
    const std::string relationship = node.value("Parent Relationship", "");
    const std::string type = node.value("Node Type", "");
    // True for a scan that feeds a join or another node directly. The top node and subplans have
    // another relationship or none, so their output is still examined. The length test keeps
    // size() - 4 from wrapping around on a short type.
    const bool inner_scan = (relationship == "Outer" || relationship == "Inner" || relationship == "Member") &&
                            type.size() >= 4 && type.compare(type.size() - 4, 4, "Scan") == 0;
    if (node.contains("Relation Name") && node["Relation Name"].is_string()) {
      const std::string table = ascii_lower(node["Relation Name"].get<std::string>());
      const auto alias = node.find("Alias");
      // "FROM pn_user u" is stored as (pn_user, u); without an alias the table's own name serves.
      scanned.emplace_back(table, alias != node.end() && alias->is_string() ? ascii_lower(alias->get<std::string>()) : table);
    }
    for (auto it = node.begin(); it != node.end(); ++it) {
      if (it.key() == "Plan" || it.key() == "Plans") {
        // Child nodes go through `walk`, not `strings_of`, so that each one has its own output
        // list judged by the rule above.
        self(self, *it);
      } else if (!(it.key() == "Output" && inner_scan)) {
        strings_of(strings_of, *it);
      }
    }
  };
  walk(walk, parsed);
  for (const auto& [table, column] : secret_columns()) {
    // A table read twice stands here once for each alias, and each alias is tried. A secret
    // column's name does no harm in a plan that does not read its table.
    for (const auto& [scanned_table, alias] : scanned) {
      if (scanned_table != table) continue;
      for (const auto& s : used) {
        // The strings are whole expressions, such as "(u.password_hash = 'x'::text)", so the name
        // is searched for inside them; a longer name that contains it is refused too.
        if (s.find(column) != std::string::npos) refuse("the column " + table + "." + column + " may not be read");
        if (takes_whole_row(s, alias)) refuse("whole rows of " + table + " may not be read (they hold " + column + ")");
      }
    }
  }
}

// The order matters: the session is made read-only and given its time limit before the plan check
// and the query, so both run under them.
ModelSqlRows run_on_server(const data_substrate::DbConnector& connector, std::string_view sql, const std::string& dialect,
                           const ModelSqlOptions& options) {
  auto connection = data_substrate::pn_connect_to_db(&connector);
  // Closes the connection on every way out, refusals and database errors included.
  struct Closer {
    hostkit::db::Connection& c;
    ~Closer() { c.close(); }
  } closer{*connection};
  if (!data_substrate::pn_enter_read_only(*connection)) refuse("the connection cannot be made read-only");
  const auto timeout = timeout_of(options);
  // A limit that cannot be set is a refusal; the query is not run without it.
  if (timeout && !data_substrate::pn_set_statement_timeout(*connection, timeout->count()))
    refuse("the database offers no statement time-out");
  if (dialect == "postgresql") check_postgresql_plan(*connection, sql);
  // The server stops at the row cap: a cursor on PostgreSQL, its own select
  // limit on MySQL and MariaDB.
  hostkit::db::Result result;
  try {
    result = connection->execute_at_most(sql, {}, static_cast<std::size_t>(kServerRowCap));
  } catch (const hostkit::db::DatabaseError& e) {
    // Only a time-out that was asked for is reported as one; other errors go on unchanged.
    if (timeout && is_statement_timeout(e.what())) timed_out(*timeout);
    throw;
  }
  // The rows are already held in `result`, so the transaction can end before they are copied.
  connection->rollback();
  ModelSqlRows out;
  out.columns = result.columns;
  Budget budget{options.text_budget};
  for (auto& row : result.rows) {
    if (!budget.take(row)) {
      out.cut = true;
      break;
    }
    out.rows.push_back(std::move(row));
  }
  return out;
}

// Blanks and semicolons may alternate: "SELECT 1 ; ;" becomes "SELECT 1". A text of nothing else
// becomes empty.
std::string without_trailing_semicolons(std::string_view sql) {
  std::string text(sql);
  while (!text.empty() && (std::isspace(static_cast<unsigned char>(text.back())) || text.back() == ';')) text.pop_back();
  return text;
}

}  // namespace

// Pairs of table and column, in lower case, because the checks fold only the other side of the
// comparison. An entry added here takes effect in the authorizer, the plan check and the word
// check alike.
const std::vector<std::pair<std::string, std::string>>& secret_columns() {
  static const std::vector<std::pair<std::string, std::string>> columns = {{"pn_user", "password_hash"},
                                                                           {"pn_dbconnector", "database_password"}};
  return columns;
}

// Checks the text alone, without a connection, and throws on refusal. "SELECT 1;" passes, since
// closing semicolons are dropped; "SELECT 1; SELECT 2" does not. A semicolon inside a literal is
// part of that token and is not counted.
void check_model_sql_statement(std::string_view sql, std::string_view dialect) {
  if (dialect == "mariadb") dialect = "mysql";
  // One plain read: the rule every query action shares.
  if (auto why = data_substrate::refused_read_statement(sql, dialect)) refuse(*why);
  // The dialect's own reading of comments and quotes ('#' is an operator on
  // PostgreSQL) must not find a second statement either.
  std::vector<Token> tokens = tokenize(sql, dialect);
  while (!tokens.empty() && tokens.back().kind == Token::Kind::Punct && tokens.back().text == ";") tokens.pop_back();
  for (const Token& t : tokens) {
    if (t.kind == Token::Kind::Punct && t.text == ";") refuse("only one statement is run");
    if (runs_text_as_sql(t)) refuse("the function " + ascii_lower(t.text) + " runs SQL that no check sees");
  }
  // SQLite's authorizer and PostgreSQL's plan tell exactly which columns are
  // read; elsewhere the statement's words decide.
  if (dialect != "sqlite" && dialect != "postgresql") check_secret_words(tokens);
}

ModelSqlRows run_model_sql(const data_substrate::DbConnector& connector, std::string_view sql,
                           const std::vector<std::string>& readable_tables, const ModelSqlOptions& options) {
  std::string dialect = data_substrate::pn_obtain_db(&connector)->dialect();
  if (dialect == "mariadb") dialect = "mysql";
  // The same stripped text is checked and then run, so what the checks saw is what the database
  // gets.
  const std::string statement = without_trailing_semicolons(sql);
  check_model_sql_statement(statement, dialect);
  // Needs the caller's list of readable tables, which is why it stands here and not in
  // check_model_sql_statement.
  if (auto why = data_substrate::refused_stored_read(statement, dialect, readable_tables)) refuse(*why);
  if (dialect == "sqlite") return run_on_sqlite(sqlite_file_of(connector), statement, options);
  return run_on_server(connector, statement, dialect, options);
}

}  // namespace zembrota::ask_answerer
