/*
 * Copies the caller's frames into a private in-memory SQLite database and runs model-written
 * SELECTs on that copy. The constructor names the tables, derives column types, inserts the rows
 * and only then locks the connection, so every building statement has to come before the lock. A
 * query is checked as text, compiled by SQLite under the authorizer, then stepped under a deadline
 * and a row cap. The table list is filled along with the database, which keeps the schema text in
 * step with what a query can see.
 */
#include "modules/nlp/answering/ask_answerer/table_lake.h"

#include <sqlite3.h>

#include <cctype>
#include <set>

#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/read_statements.h"
#include "modules/nlp/platform/sqlite_cells.h"

namespace zembrota::ask_answerer {
namespace {

using Clock = std::chrono::steady_clock;
using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// The longest text or blob a statement may make (randomblob(1e12) and
// friends fail instead of filling the memory).
constexpr int kMaxValueBytes = 10 * 1000 * 1000;

// A quote inside the name is doubled, so a"b becomes "a""b". Names come from the data, and a lone
// quote would end the identifier early and turn the rest into SQL.
std::string quoted_identifier(std::string_view identifier) {
  std::string out = "\"";
  for (char c : identifier) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// `name` unless it is taken (SQLite compares names without regard to ASCII
// case), else name_2, name_3, ...
std::string unique_name(const std::string& name, std::set<std::string>& taken) {
  // The set holds lower-cased names while the result keeps its case: "a", "A", "a" become "a",
  // "A_2", "a_3". Suffixed candidates are checked too, so they cannot collide with a name taken
  // earlier.
  std::string candidate = name;
  for (int n = 2; taken.contains(ascii_lower(candidate)); ++n) candidate = name + "_" + std::to_string(n);
  taken.insert(ascii_lower(candidate));
  return candidate;
}

// The declared type of a column, from the kinds of its present cells.
std::string column_type(const std::vector<Value>& cells) {
  std::set<Value::Kind> kinds;
  for (const Value& v : cells)
    if (!is_missing(v)) kinds.insert(v.kind());
  if (kinds.empty()) return "TEXT";
  if (kinds == std::set{Value::Kind::Int}) return "INTEGER";
  if (kinds == std::set{Value::Kind::Bool}) return "BOOLEAN";
  // Whole and real numbers together count as REAL. Other mixtures, such as Int with Bool, fall
  // through to TEXT, whose affinity makes SQLite store numbers as text.
  if (kinds == std::set{Value::Kind::Real} || kinds == std::set{Value::Kind::Int, Value::Kind::Real}) return "REAL";
  if (kinds == std::set{Value::Kind::Date}) return "DATE";
  if (kinds == std::set{Value::Kind::DateTime}) return "DATETIME";
  return "TEXT";
}

// Reading, and functions other than load_extension; nothing else.
int authorize_reading(void*, int action, const char*, const char* function_name, const char*, const char*) {
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    case SQLITE_FUNCTION:
      // SQLite ignores case in function names, hence the lower-casing. A denial makes the prepare
      // fail, so the statement never starts to step.
      return function_name && ascii_lower(function_name) == "load_extension" ? SQLITE_DENY : SQLITE_OK;
    default:
      return SQLITE_DENY;
  }
}

struct Deadline {
  Clock::time_point when;
};

// A non-zero return makes SQLite abort the running statement with SQLITE_INTERRUPT, which run()
// reports as a time-out.
int past_deadline(void* data) { return Clock::now() > static_cast<Deadline*>(data)->when ? 1 : 0; }

// Turns "SELECT 1 ; " into "SELECT 1"; a text of blanks and semicolons alone becomes empty.
std::string without_trailing_semicolons(std::string_view sql) {
  std::string text(sql);
  while (!text.empty() && (std::isspace(static_cast<unsigned char>(text.back())) || text.back() == ';')) text.pop_back();
  return text;
}

// 10000 ms reads "10 s", while 1500 ms stays "1500 ms".
std::string seconds_text(std::chrono::milliseconds timeout) {
  return timeout.count() % 1000 == 0 ? std::to_string(timeout.count() / 1000) + " s"
                                     : std::to_string(timeout.count()) + " ms";
}

}  // namespace

// Owns the connection. The member is already built when the TableLake constructor body runs, so
// the handle is closed even if that body throws halfway.
struct TableLake::Database {
  sqlite3* handle = nullptr;
  ~Database() { sqlite3_close_v2(handle); }

  void execute(const std::string& sql) const {
    char* error = nullptr;
    if (sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      // The message is copied first because sqlite3_free releases the buffer it lives in.
      const std::string why = error ? error : "unknown error";
      sqlite3_free(error);
      throw std::runtime_error("table analysis: could not build the data lake: " + why);
    }
  }
  Statement prepare(const std::string& sql) const {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("table analysis: could not build the data lake: ") + sqlite3_errmsg(handle));
    return Statement(stmt, &sqlite3_finalize);
  }
};

namespace {

// (name, table) of every table handed in, in order.
std::vector<std::pair<std::string, const Frame*>> named_tables(const dataset_pool::DatasetSink& tables) {
  // The frame pointers are borrowed and hold only while the pool or list keeps its frames; the
  // constructor uses them up before it returns.
  std::vector<std::pair<std::string, const Frame*>> out;
  if (const auto* pool = std::get_if<dataset_pool::DatasetPool*>(&tables); pool && *pool) {
    std::size_t position = 0;
    for (const dataset_pool::FramePtr& df : **pool) {
      // Null entries advance the position too, so after a null in first place the next unnamed
      // table is "dataset_2".
      ++position;
      if (!df) continue;
      std::string name = "dataset_" + std::to_string(position);
      // The scan does not stop at a match, so a frame entered under several names gets the last
      // one.
      for (const auto& entry : (*pool)->items())
        if (entry.df == df) name = entry.name;
      out.emplace_back(std::move(name), df.get());
    }
  } else if (const auto* list = std::get_if<dataset_pool::FrameList*>(&tables); list && *list) {
    std::size_t position = 0;
    for (const dataset_pool::FramePtr& df : **list) {
      ++position;
      if (df) out.emplace_back("dataset_" + std::to_string(position), df.get());
    }
  }
  return out;
}

}  // namespace

TableLake::TableLake(const dataset_pool::DatasetSink& tables) : db_(std::make_unique<Database>()) {
  if (sqlite3_open_v2(":memory:", &db_->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK)
    throw std::runtime_error("table analysis: could not open an in-memory database");
  // Set before the copy, so it also bounds the rows inserted below, not just what a query builds.
  sqlite3_limit(db_->handle, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
  sqlite3_limit(db_->handle, SQLITE_LIMIT_ATTACHED, 0);
  sqlite3_db_config(db_->handle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_db_config(db_->handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);

  std::set<std::string> table_names;
  // One transaction spans the whole copy, which spares a commit for each inserted row.
  db_->execute("BEGIN");
  for (const auto& [dataset_name, df] : named_tables(tables)) {
    // The name is claimed before the columns are looked at, so a table skipped for having none
    // still uses it up.
    LakeTableInfo info{.name = unique_name(dataset_name.empty() ? "dataset" : dataset_name, table_names),
                       .rows = df->rows(),
                       .columns = {}};
    std::set<std::string> column_names;
    std::string definition, marks;
    // Builds the column list and the placeholders in parallel: an Int column id and an all-null
    // column note give "id" INTEGER, "note" TEXT and the marks ?, ?.
    for (std::size_t c = 0; c < df->cols(); ++c) {
      const std::string& given = df->column_names()[c];
      const std::string name = unique_name(given.empty() ? "column_" + std::to_string(c + 1) : given, column_names);
      info.columns.emplace_back(name, column_type(df->column_at(c)));
      definition += (c ? ", " : "") + quoted_identifier(name) + " " + info.columns.back().second;
      marks += c ? ", ?" : "?";
    }
    if (info.columns.empty()) continue;  // a table without columns holds nothing to ask about
    db_->execute("CREATE TABLE " + quoted_identifier(info.name) + " (" + definition + ")");
    Statement insert = db_->prepare("INSERT INTO " + quoted_identifier(info.name) + " VALUES (" + marks + ")");
    for (std::size_t r = 0; r < df->rows(); ++r) {
      // A statement that has been stepped must be reset before SQLite accepts new bindings. Old
      // bindings survive the reset, but the loop below binds each column again.
      sqlite3_reset(insert.get());
      for (std::size_t c = 0; c < df->cols(); ++c)
        sqlite_cells::bind(insert.get(), static_cast<int>(c) + 1, df->column_at(c)[r]);
      if (sqlite3_step(insert.get()) != SQLITE_DONE)
        throw std::runtime_error(std::string("table analysis: could not build the data lake: ") +
                                 sqlite3_errmsg(db_->handle));
    }
    // Listed only after its last row went in, so the model is not told of a half-copied table.
    tables_.push_back(std::move(info));
  }
  db_->execute("COMMIT");
  // From here on the database is only read.
  db_->execute("PRAGMA query_only = 1");
  sqlite3_set_authorizer(db_->handle, &authorize_reading, nullptr);
}

// Defined here because unique_ptr needs the complete Database type to delete it, and the header
// only declares that type.
TableLake::~TableLake() = default;

// A line reads: Table "sales" (3 rows): "id" INTEGER, "city" TEXT. Names appear quoted and with
// their suffixes, just as a statement has to spell them.
std::string TableLake::schema_description() const {
  std::string out;
  for (const LakeTableInfo& table : tables_) {
    out += "Table " + quoted_identifier(table.name) + " (" + std::to_string(table.rows) + (table.rows == 1 ? " row" : " rows") + "): ";
    for (std::size_t c = 0; c < table.columns.size(); ++c)
      out += (c ? ", " : "") + quoted_identifier(table.columns[c].first) + " " + table.columns[c].second;
    out += "\n";
  }
  return out;
}

Frame TableLake::run(std::string_view sql, const LakeLimits& limits) const {
  const std::string statement = without_trailing_semicolons(sql);
  if (auto why = data_substrate::refused_read_statement(statement, "sqlite")) throw LakeStatementRefused(*why);
  // The handler keeps a pointer to this local, so it must be taken off before the local goes away;
  // progress_off, declared later, is destroyed earlier and does that on throws as well.
  Deadline deadline{Clock::now() + limits.timeout};
  sqlite3_progress_handler(db_->handle, 1000, &past_deadline, &deadline);
  struct ProgressOff {
    sqlite3* db;
    ~ProgressOff() { sqlite3_progress_handler(db, 0, nullptr, nullptr); }
  } progress_off{db_->handle};

  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db_->handle, statement.data(), static_cast<int>(statement.size()), &raw, &tail) != SQLITE_OK) {
    // Copied at once, since a later call on the connection may overwrite SQLite's error text.
    const std::string message = sqlite3_errmsg(db_->handle);
    // Authorizer denials are told from ordinary SQL errors by their wording, which decides between
    // refused and failed.
    if (message.find("not authorized") != std::string::npos || message.find("prohibited") != std::string::npos)
      throw LakeStatementRefused("the statement does more than read (" + message + ")");
    throw LakeStatementFailed(message);
  }
  Statement stmt(raw, &sqlite3_finalize);
  // Preparing succeeds with a null statement when the text is empty or holds only comments.
  if (!stmt) throw LakeStatementRefused("there is no statement");
  // tail points into `statement` just past the first statement, so "SELECT 1; SELECT 2" leaves "
  // SELECT 2" here. A comment after the semicolon counts as leftover text too.
  for (const char* c = tail; c && *c; ++c)
    if (!std::isspace(static_cast<unsigned char>(*c))) throw LakeStatementRefused("only one statement is run");
  if (!sqlite3_stmt_readonly(stmt.get())) throw LakeStatementRefused("the statement would change the database");

  const int columns = sqlite3_column_count(stmt.get());
  std::vector<std::pair<std::string, std::vector<Value>>> out;
  // Columns are set up before the first step, so a result without rows still carries its column
  // names.
  for (int i = 0; i < columns; ++i) out.emplace_back(sqlite3_column_name(stmt.get(), i), std::vector<Value>{});
  std::size_t rows = 0;
  for (;;) {
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_DONE) break;
    if (rc == SQLITE_INTERRUPT)
      throw LakeStatementFailed("the statement ran longer than its time-out of " + seconds_text(limits.timeout) +
                                " and was stopped");
    if (rc != SQLITE_ROW) throw LakeStatementFailed(sqlite3_errmsg(db_->handle));
    // With a cap of 10000, exactly 10000 rows pass and the next one throws; the rows read so far
    // are dropped.
    if (++rows > limits.max_rows)
      throw LakeStatementFailed("the statement returns more than " + std::to_string(limits.max_rows) +
                                " rows; aggregate them or add a LIMIT");
    for (int i = 0; i < columns; ++i)
      out[static_cast<std::size_t>(i)].second.push_back(sqlite_cells::read(stmt.get(), i));
  }
  if (out.empty()) return Frame();
  return Frame::from_columns(std::move(out));
}

}  // namespace zembrota::ask_answerer
