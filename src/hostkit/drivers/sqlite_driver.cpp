// SQLite connections through the native library, so every cell keeps the
// exact type SQLite stored (integer, real, text, null); columns declared as
// DATE, DATETIME/TIMESTAMP or BOOLEAN are read back as such.
#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>

#include <fmt/format.h>

#include "hostkit/drivers/drivers.h"
#include "hostkit/drivers/sqlite_handles.h"
#include "hostkit/drivers/sqlite_mutexes.h"
#include "hostkit/sqlite_files.h"
#include "hostkit/sqlite_log_folds.h"

namespace hostkit::db::drivers {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool parse_int(std::string_view s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// "YYYY-MM-DD" or "YYYY-MM-DD[ T]HH:MM[:SS[.ffffff]]"; anything else stays text.
Value parse_temporal(std::string_view text, bool want_datetime) {
  using namespace std::chrono;
  int y, m, d;
  if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !parse_int(text.substr(0, 4), y) ||
      !parse_int(text.substr(5, 2), m) || !parse_int(text.substr(8, 2), d))
    return Value(text);
  year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  if (!ymd.ok()) return Value(text);
  if (text.size() == 10) {
    if (!want_datetime) return Value(ymd);
    return Value(DateTime{local_days{ymd}});
  }
  if (text.size() < 16 || (text[10] != ' ' && text[10] != 'T') || text[13] != ':') return Value(text);
  int hh, mm, ss = 0;
  if (!parse_int(text.substr(11, 2), hh) || !parse_int(text.substr(14, 2), mm)) return Value(text);
  long long micros = 0;
  if (text.size() >= 19 && text[16] == ':') {
    if (!parse_int(text.substr(17, 2), ss)) return Value(text);
    if (text.size() > 20 && text[19] == '.') {
      auto frac = text.substr(20, 6);
      int digits = 0;
      for (char c : frac) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        micros = micros * 10 + (c - '0');
        ++digits;
      }
      for (; digits < 6; ++digits) micros *= 10;
    }
  }
  DateTime t = local_days{ymd} + hours{hh} + minutes{mm} + seconds{ss} + microseconds{micros};
  return Value(t);
}

// How a column's declared type changes the reading of its cells; worked out
// once per statement.
enum class Declared { Plain, Boolean, Date, DateTime };

Declared declared_kind(sqlite3_stmt* stmt, int i) {
  const char* decl = sqlite3_column_decltype(stmt, i);
  std::string declared = decl ? lower(decl) : std::string();
  if (declared.find("bool") != std::string::npos) return Declared::Boolean;
  if (declared.find("timestamp") != std::string::npos || declared.find("datetime") != std::string::npos)
    return Declared::DateTime;
  if (declared == "date") return Declared::Date;
  return Declared::Plain;
}

Value read_cell(sqlite3_stmt* stmt, int i, Declared declared) {
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL: return Value();
    case SQLITE_INTEGER: {
      auto v = static_cast<long long>(sqlite3_column_int64(stmt, i));
      if (declared == Declared::Boolean) return Value(v != 0);
      return Value(v);
    }
    case SQLITE_FLOAT: return Value(sqlite3_column_double(stmt, i));
    default: {
      std::string_view text(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                            static_cast<size_t>(sqlite3_column_bytes(stmt, i)));
      if (declared == Declared::DateTime) return parse_temporal(text, true);
      if (declared == Declared::Date) return parse_temporal(text, false);
      return Value(text);
    }
  }
}

void bind_value(sqlite3_stmt* stmt, int index, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: sqlite3_bind_null(stmt, index); break;
    case Value::Kind::Bool: sqlite3_bind_int(stmt, index, v.as_bool() ? 1 : 0); break;
    case Value::Kind::Int: sqlite3_bind_int64(stmt, index, v.as_int()); break;
    case Value::Kind::Real: sqlite3_bind_double(stmt, index, v.as_real()); break;
    case Value::Kind::Text: {
      // The library copies it: no copy of our own first.
      const std::string& text = v.as_text();
      sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      break;
    }
    default: {
      std::string text = v.to_text();
      sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
  }
}

bool only_blanks_or_comments(std::string_view rest) {
  size_t i = 0;
  while (i < rest.size()) {
    if (std::isspace(static_cast<unsigned char>(rest[i])) || rest[i] == ';') {
      ++i;
    } else if (rest.substr(i, 2) == "--") {
      auto nl = rest.find('\n', i);
      i = nl == std::string_view::npos ? rest.size() : nl + 1;
    } else {
      return false;
    }
  }
  return true;
}

// The first word of a statement, in lower case.
std::string head_word(std::string_view sql) {
  size_t i = 0;
  while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
  size_t end = i;
  while (end < sql.size() && std::isalpha(static_cast<unsigned char>(sql[end]))) ++end;
  return lower(sql.substr(i, end - i));
}

// Statements that leave something on the connection itself (a setting, an
// attached database, a temporary object): a handle that ran one is closed at
// the end of its session rather than handed to another.
bool changes_the_connection(sqlite3_stmt* stmt) {
  const std::string_view sql = sqlite3_sql(stmt);
  const std::string head = head_word(sql);
  if (head == "pragma" || head == "attach" || head == "detach") return true;
  if (head != "create") return false;
  const std::string rest = lower(sql.substr(0, std::min<size_t>(sql.size(), 64)));
  return rest.find("temp") != std::string::npos;
}

class SqliteConnection final : public Connection {
 public:
  SqliteConnection(std::unique_ptr<sqlite_handles::Handle> handle, bool reusable)
      : handle_(std::move(handle)), db_(handle_->db), reusable_(reusable) {}
  ~SqliteConnection() override { close(); }

  std::string dialect() const override { return "sqlite"; }

  Result execute(std::string_view sql, const Params& params) override { return run_statement(sql, params, std::nullopt); }

  Result execute_at_most(std::string_view sql, const Params& params, std::size_t max_rows) override {
    return run_statement(sql, params, max_rows);
  }

  void commit() override {
    ensure_open();
    if (!sqlite3_get_autocommit(db_)) run_kept("COMMIT");
  }

 private:
  // One statement, its rows read up to `max_rows` (none: all).
  Result run_statement(std::string_view sql, const Params& params, std::optional<std::size_t> max_rows) {
    ensure_open();
    // Only a list parameter needs the text rewritten; the others run as given.
    std::pair<std::string, Params> expanded;
    const bool any_list = std::any_of(params.begin(), params.end(), [](const Param& p) { return p.is_list; });
    if (any_list) expanded = expand_list_params(sql, params);
    const std::string_view text = any_list ? std::string_view(expanded.first) : sql;
    const Params& flat = any_list ? expanded.second : params;
    notify_statement_sent("sqlite", text, flat.size());
    // Set before the statement is prepared: preparing the first statement of
    // a connection reads the file's whole schema, and the time-out's handler
    // runs while it does (on a file of many tables, past a deadline not set).
    deadline_ = std::chrono::steady_clock::now() + timeout_;
    sqlite_handles::Prepared* kept = prepared(text);
    if (!kept) return Result{};  // blank text or only a comment
    sqlite3_stmt* stmt = kept->stmt;
    // The statement stays prepared for the next run of the same text; it only
    // has to be reset, whatever way this run ends.
    struct Reset {
      sqlite3_stmt* s;
      ~Reset() { sqlite3_reset(s); }
    } reset{stmt};
    if (kept->changes_connection) reusable_ = false;
    bind_all(*kept, flat);
    begin_if_needed(stmt);
    // A stopping process interrupts the statement from another thread, which
    // the library allows while the handle is open (it is, while this runs).
    const RunningStatement running([db = db_] { sqlite3_interrupt(db); });

    Result result;
    size_t ncols = 0;
    for (bool first = true;; first = false) {
      // The statement is reset without another step: no row past the limit is read.
      if (!first && max_rows && result.rows.size() >= *max_rows) break;
      int rc = sqlite3_step(stmt);
      // Only after the first step: a kept statement is prepared again there
      // when the schema changed since, and its columns may have changed with it.
      if (first) {
        const auto& kinds = columns_of(*kept);
        ncols = kinds.size();
        result.has_result_set = ncols > 0;
        result.columns = kept->column_names;
      }
      if (rc == SQLITE_ROW) {
        if (max_rows && result.rows.size() >= *max_rows) break;  // a limit of 0
        Row row;
        row.reserve(ncols);
        for (size_t i = 0; i < ncols; ++i)
          row.push_back(read_cell(stmt, static_cast<int>(i), static_cast<Declared>(kept->column_kinds[i])));
        result.rows.push_back(std::move(row));
      } else if (rc == SQLITE_DONE) {
        break;
      } else if (rc == SQLITE_INTERRUPT && running.interrupted()) {
        throw DatabaseError(kStatementStoppedMessage);
      } else if (rc == SQLITE_INTERRUPT && timeout_ != std::chrono::milliseconds::zero()) {
        throw DatabaseError(fmt::format("The statement was stopped after {} ms (statement time-out).", timeout_.count()));
      } else {
        throw DatabaseError(sqlite3_errmsg(db_));
      }
    }
    count_rows_fetched(result.rows.size());
    result.rowcount = result.has_result_set ? static_cast<long long>(result.rows.size())
                                            : static_cast<long long>(sqlite3_changes(db_));
    return result;
  }

 public:
  void rollback() override {
    ensure_open();
    if (!sqlite3_get_autocommit(db_)) run_kept("ROLLBACK");
  }
  // Rolls back what was not committed; a handle in a clean state then serves
  // a later session of this process, else it closes.
  void close() override {
    if (!db_) return;
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    db_ = nullptr;
    if (reusable_ && back_to_defaults()) sqlite_handles::give_back(std::move(handle_));
    handle_.reset();
  }
  bool closed() const override { return db_ == nullptr; }
  std::optional<bool> in_transaction() const override {
    if (!db_) return false;
    return !sqlite3_get_autocommit(db_);
  }

  // A handle turned read-only stays so and serves only read-only sessions
  // later. Outside a transaction, a session that has left nothing on its
  // handle swaps it for such an idle one, which keeps its prepared statements.
  void enter_read_only() override {
    ensure_open();
    if (handle_->read_only) return;
    if (reusable_ && sqlite3_get_autocommit(db_))
      if (auto idle = sqlite_handles::take_like(*handle_, true)) {
        swap_handle(std::move(idle));
        return;
      }
    run("PRAGMA query_only = ON");
    sqlite3_stmt* stmt = nullptr;
    bool on = false;
    if (sqlite3_prepare_v2(db_, "PRAGMA query_only", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
      on = sqlite3_column_int(stmt, 0) == 1;
    sqlite3_finalize(stmt);
    if (!on) throw DatabaseError("The SQLite connection could not be made read-only.");
    handle_->read_only = true;
  }

  // SQLite has no server to stop a statement: a progress handler, called
  // every few thousand steps of the statement, interrupts it past its deadline.
  void set_statement_timeout(long long ms) override {
    ensure_open();
    timeout_ = ms > 0 ? std::chrono::milliseconds(ms) : std::chrono::milliseconds::zero();
    if (timeout_ == std::chrono::milliseconds::zero()) {
      sqlite3_progress_handler(db_, 0, nullptr, nullptr);
      return;
    }
    sqlite3_progress_handler(db_, 4000, [](void* self) -> int {
      auto* connection = static_cast<SqliteConnection*>(self);
      return std::chrono::steady_clock::now() > connection->deadline_ ? 1 : 0;
    }, this);
  }

 private:
  void ensure_open() const {
    if (!db_) throw DatabaseError("Cannot operate on a closed database.");
  }
  void run(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : "unknown error";
      sqlite3_free(err);
      throw DatabaseError(msg);
    }
  }
  // BEGIN, COMMIT and ROLLBACK, run a few times per request on every handle:
  // kept prepared with the other statements rather than parsed again each time.
  void run_kept(std::string_view sql) {
    sqlite3_stmt* stmt = prepared(sql)->stmt;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
      sqlite3_reset(stmt);
      return;
    }
    std::string message = sqlite3_errmsg(db_);  // read before the reset, which may set another
    sqlite3_reset(stmt);
    throw DatabaseError(message);
  }
  // The statement for `text`, prepared once per handle; null for a text with
  // no statement in it.
  sqlite_handles::Prepared* prepared(std::string_view text) {
    if (sqlite_handles::Prepared* kept = handle_->statements.find(text)) return kept;
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(handle_->db, text.data(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           &tail) != SQLITE_OK) {
      sqlite3_finalize(stmt);
      throw DatabaseError(sqlite3_errmsg(handle_->db));
    }
    if (!stmt) return nullptr;
    // What follows the first statement, up to the end of the text or a NUL.
    const std::string_view rest =
        tail ? std::string_view(tail, strnlen(tail, static_cast<size_t>(text.data() + text.size() - tail))) : "";
    if (!only_blanks_or_comments(rest)) {
      sqlite3_finalize(stmt);
      throw DatabaseError("You can only execute one statement at a time.");
    }
    sqlite_handles::Prepared& kept = handle_->statements.add(text, stmt);
    kept.changes_connection = changes_the_connection(stmt);
    return &kept;
  }
  // The connection-wide settings a session may have changed, put back before
  // another session gets the handle; false when that failed.
  bool back_to_defaults() {
    if (!sqlite3_get_autocommit(handle_->db)) return false;
    if (timeout_ != std::chrono::milliseconds::zero()) sqlite3_progress_handler(handle_->db, 0, nullptr, nullptr);
    return true;
  }
  // Serves the rest of the session from `other` (same file, no transaction
  // open on either); the current handle goes back to the idle ones.
  void swap_handle(std::unique_ptr<sqlite_handles::Handle> other) {
    const auto timeout = timeout_;
    if (back_to_defaults()) sqlite_handles::give_back(std::move(handle_));
    handle_ = std::move(other);
    db_ = handle_->db;
    timeout_ = std::chrono::milliseconds::zero();
    if (timeout != std::chrono::milliseconds::zero()) set_statement_timeout(timeout.count());
  }
  // Like a DB-API driver, a statement that writes opens a transaction that
  // lasts until commit() or rollback(); reads run outside one.
  void begin_if_needed(sqlite3_stmt* stmt) {
    if (sqlite3_get_autocommit(db_) && !sqlite3_stmt_readonly(stmt)) {
      const std::string head = head_word(sqlite3_sql(stmt));
      if (head == "begin" || head == "commit" || head == "end" || head == "rollback" || head == "pragma" ||
          head == "vacuum")
        return;
      run_kept("BEGIN");
    }
  }
  // The result columns of a kept statement and the kinds of their declared
  // types, read again only when the library prepared it anew.
  static const std::vector<int>& columns_of(sqlite_handles::Prepared& kept) {
    const int at = sqlite3_stmt_status(kept.stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (kept.columns_at == at) return kept.column_kinds;
    const int count = sqlite3_column_count(kept.stmt);
    kept.column_names.clear();
    kept.column_kinds.clear();
    for (int i = 0; i < count; ++i) {
      kept.column_names.emplace_back(sqlite3_column_name(kept.stmt, i));
      kept.column_kinds.push_back(static_cast<int>(declared_kind(kept.stmt, i)));
    }
    kept.columns_at = at;
    return kept.column_kinds;
  }
  // The parameter names of a kept statement, read from the library once.
  static const std::vector<std::string>& parameter_names(sqlite_handles::Prepared& kept) {
    if (kept.names_read) return kept.parameter_names;
    const int count = sqlite3_bind_parameter_count(kept.stmt);
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i) {
      const char* name = sqlite3_bind_parameter_name(kept.stmt, i);
      if (!name) throw DatabaseError("Positional parameters are not supported; use :name");
      names.emplace_back(name + 1);
    }
    kept.parameter_names = std::move(names);
    kept.names_read = true;
    return kept.parameter_names;
  }
  void bind_all(sqlite_handles::Prepared& kept, const Params& params) {
    const auto& names = parameter_names(kept);
    // Given in the statement's own order (as an expanded id list is), each
    // value binds where it stands.
    bool in_order = names.size() == params.size();
    for (size_t i = 0; in_order && i < names.size(); ++i) in_order = names[i] == params[i].name;
    if (in_order) {
      for (size_t i = 0; i < names.size(); ++i) bind_value(kept.stmt, static_cast<int>(i + 1), params[i].value);
      return;
    }
    // Otherwise looked up by name once each: an id list of a few hundred
    // values would otherwise compare every name with every other. The last
    // value given for a name is the one bound.
    std::unordered_map<std::string_view, const Param*> by_name;
    by_name.reserve(params.size());
    for (const auto& p : params) by_name[p.name] = &p;
    for (size_t i = 0; i < names.size(); ++i) {
      const auto found = by_name.find(names[i]);
      if (found == by_name.end())
        throw DatabaseError(fmt::format("A value is required for bind parameter '{}'", names[i]));
      bind_value(kept.stmt, static_cast<int>(i + 1), found->second->value);
    }
  }

  std::unique_ptr<sqlite_handles::Handle> handle_;
  sqlite3* db_;  // null once closed
  bool reusable_;
  std::chrono::milliseconds timeout_{0};
  std::chrono::steady_clock::time_point deadline_{};
};

// When the last connection to a database in WAL mode closes, SQLite
// checkpoints the log into the database file and deletes it, with several
// fsyncs, each time a session of this process ends. One idle connection per
// database file, open while the process runs, keeps the log between the
// sessions; it checkpoints once, when it closes at exit. It never runs a
// statement for anyone, so no session's settings reach another. A few files
// are kept, the least recently used closing first.
class LogKeepers {
 public:
  ~LogKeepers() {
    for (auto& k : keepers_) sqlite3_close_v2(k.db);
  }
  // Before a connection opens `path`: a keeper of a file that is no longer
  // there closes first (its log must not meet a new file of that name).
  void drop_if_replaced(const std::string& path) {
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    std::lock_guard lock(mutex_);
    for (auto it = keepers_.begin(); it != keepers_.end();) {
      if (it->path == path && (!exists || it->dev != st.st_dev || it->ino != st.st_ino)) {
        sqlite3_close_v2(it->db);
        it = keepers_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // After a connection opened `path` in WAL mode.
  void keep(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return;
    std::lock_guard lock(mutex_);
    for (auto it = keepers_.begin(); it != keepers_.end(); ++it)
      if (it->dev == st.st_dev && it->ino == st.st_ino) {
        keepers_.splice(keepers_.begin(), keepers_, it);
        return;
      }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
      sqlite3_close_v2(db);
      return;
    }
    keepers_.push_front({path, st.st_dev, st.st_ino, db});
    if (keepers_.size() > kKept) {
      sqlite3_close_v2(keepers_.back().db);
      keepers_.pop_back();
    }
  }

 private:
  static constexpr size_t kKept = 8;
  struct Keeper {
    std::string path;
    dev_t dev;
    ino_t ino;
    sqlite3* db;
  };
  std::mutex mutex_;
  std::list<Keeper> keepers_;
};

LogKeepers& log_keepers() {
  static LogKeepers keepers;
  return keepers;
}

// Folding the log into the database file (a checkpoint) costs two fsyncs
// and a copy of every page it holds. The library folds after each commit
// that leaves the log at 1000 pages or more, and the log starts again from
// its beginning only after a fold that reached its end while no reader
// still used it: under load readers never stop, so the log stayed long and
// nearly every commit folded the few pages written since the previous one,
// on the committing ask's path. A file's connections in this process
// instead fold once each 1000 pages written to the log since the last fold.
// Those folds copy what no reader still needs and never wait; once the log
// is 4000 pages long, a fold also waits a moment for the readers, so that
// it reaches the end and the log starts again instead of growing.
constexpr int kFoldEveryFrames = 1000;
constexpr int kLongLogFrames = 4000;
// How long a fold of a long log holds up the file's writers at most.
constexpr std::chrono::milliseconds kLongestFoldWait{3};

class LogFolds {
 public:
  // The frame count of the last fold of the file (dev, ino), shared by all
  // of its connections in this process; never freed (a few per file ever
  // opened, and a handle may point at it until the process ends).
  std::atomic<int>* last_fold_of(dev_t dev, ino_t ino) {
    std::lock_guard lock(mutex_);
    auto& slot = by_file_[{dev, ino}];
    if (!slot) slot = std::make_unique<std::atomic<int>>(0);
    return slot.get();
  }

 private:
  std::mutex mutex_;
  std::map<std::pair<dev_t, ino_t>, std::unique_ptr<std::atomic<int>>> by_file_;
};

LogFolds& log_folds() {
  static auto* folds = new LogFolds;  // outlives the handles closed at exit
  return *folds;
}

// The busy handler while a long log is folded: short naps, and no longer
// than kLongestFoldWait in all.
int nap_while_folding(void* since, int tries) {
  using Clock = std::chrono::steady_clock;
  auto& waiting_since = *static_cast<Clock::time_point*>(since);
  const auto now = Clock::now();
  if (tries == 0) waiting_since = now;
  if (now - waiting_since >= kLongestFoldWait) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(20));
  return 1;
}

int nap_while_busy(void*, int tries);

void fold(sqlite3* db, const char* schema, bool long_log) {
  if (!long_log) {
    sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return;
  }
  std::chrono::steady_clock::time_point since;
  sqlite3_busy_handler(db, nap_while_folding, &since);
  sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
  sqlite3_busy_handler(db, nap_while_busy, nullptr);
}

// Called by the library after each commit, with the log's length in pages.
int fold_log_now_and_then(void* context, sqlite3* db, const char* schema, int frames) {
  if (std::strcmp(schema, "main") != 0) {
    // An attached file: the library's own rule, as it was.
    if (frames >= kFoldEveryFrames) fold(db, schema, /*long_log=*/false);
    return SQLITE_OK;
  }
  auto& last_fold = *static_cast<std::atomic<int>*>(context);
  int last = last_fold.load(std::memory_order_relaxed);
  if (frames < last) {
    // Shorter than at the last fold: the log started again from its beginning.
    last_fold.compare_exchange_strong(last, 0, std::memory_order_relaxed);
    return SQLITE_OK;
  }
  if (frames < kFoldEveryFrames || frames - last < kFoldEveryFrames) return SQLITE_OK;
  if (FoldsLeftToOthers::active() && frames - last < kLongLogFrames) return SQLITE_OK;
  // One connection folds; the others see the new mark and go on.
  if (!last_fold.compare_exchange_strong(last, frames, std::memory_order_relaxed)) return SQLITE_OK;
  fold(db, schema, frames >= kLongLogFrames);
  return SQLITE_OK;
}

void fold_log_now_and_then(sqlite_handles::Handle& handle) {
  if (handle.path.empty()) return;  // not identified: the library's own rule
  sqlite3_wal_hook(handle.db, fold_log_now_and_then, log_folds().last_fold_of(handle.device, handle.inode));
}

// The library's count of the memory it holds takes one process-wide lock on
// every allocation and release of every connection, which serialises the
// threads of a busy server; nothing here reads that count. It can only be
// switched off before the library starts, as its mutexes can only be chosen
// then.
void configure_library() {
  static std::once_flag once;
  std::call_once(once, [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    use_spinning_library_mutexes();
  });
}

// A connection that finds the file locked by another writer tries again
// after a short nap, for up to ten seconds. The library's own timed handler
// naps 1, 2, 5, 10 ... 100 ms, while our write transactions hold the lock for
// well under a millisecond: under load, writers slept long after the lock
// was free and the server's cores stood idle.
constexpr std::chrono::seconds kBusyTimeout{10};
int nap_while_busy(void*, int tries) {
  using Clock = std::chrono::steady_clock;
  // A handle serves one thread at a time and the library calls this on it.
  thread_local Clock::time_point waiting_since;
  const auto now = Clock::now();
  if (tries == 0) waiting_since = now;
  // A stopping process waits for no other writer.
  if (now - waiting_since >= kBusyTimeout || statements_interrupted()) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(tries < 10 ? 50 : 200));
  return 1;
}

// A new handle on `target` with the driver's busy handler; throws
// DatabaseError naming `path` when the library cannot open it.
std::unique_ptr<sqlite_handles::Handle> handle_of(sqlite3* db, int result, const std::string& path, std::string_view how) {
  if (result != SQLITE_OK) {
    std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
    throw DatabaseError(fmt::format("Cannot open SQLite database '{}'{}: {}", path, how, msg));
  }
  auto handle = std::make_unique<sqlite_handles::Handle>(db);
  sqlite3_busy_handler(db, nap_while_busy, nullptr);
  sqlite3_extended_result_codes(db, 0);
  return handle;
}

std::unique_ptr<sqlite_handles::Handle> opened(const char* target, const std::string& path, int flags,
                                               std::string_view how) {
  sqlite3* db = nullptr;
  const int result = sqlite3_open_v2(target, &db, flags, nullptr);
  return handle_of(db, result, path, how);
}

std::unique_ptr<sqlite_handles::Handle> open_handle(const std::string& path, bool memory) {
  if (!memory) log_keepers().drop_if_replaced(path);
  auto handle = opened(memory ? ":memory:" : path.c_str(), path,
                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, "");
  sqlite3* db = handle->db;
  if (!memory) {
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    log_keepers().keep(path);
    sqlite_handles::identify(*handle, path);
    fold_log_now_and_then(*handle);
  }
  sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
  return handle;
}

// "mode=ro": the file is opened for reading only; a missing file is an error
// rather than a new empty database, nothing (not even the log mode) is
// written to it and no file is created beside it (hostkit/sqlite_files.h).
// Other options are ignored, as they always were.
bool wants_read_only(const Url& url) {
  for (const auto& [key, value] : url.query)
    if (key == "mode" && value == "ro") return true;
  return false;
}

// Opening reads nothing yet, but the first statement on a new handle reads
// and parses the file's whole schema: on a database of a thousand tables
// that costs more than the ask. So a handle closed in a clean state is kept
// for the next reader of the same file (sqlite_handles.h).
std::unique_ptr<Connection> open_read_only(const std::string& path) {
  if (auto idle = sqlite_handles::take_opened_read_only(path)) return std::make_unique<SqliteConnection>(std::move(idle), true);
  struct stat before {};  // read before the opening: a change after it makes the handle look stale, never fresh
  const bool known = ::stat(path.c_str(), &before) == 0;
  sqlite3* db = nullptr;
  bool immutable = false;
  const int result = open_sqlite_read_only(path, &db, SQLITE_OPEN_NOMUTEX, &immutable);
  auto handle = handle_of(db, result, path, " for reading");
  handle->read_only = true;
  handle->opened_read_only = true;
  handle->immutable = immutable;
  if (known) sqlite_handles::identify(*handle, path, before);
  return std::make_unique<SqliteConnection>(std::move(handle), true);
}

}  // namespace

std::unique_ptr<Connection> open_sqlite(const Url& url) {
  configure_library();
  std::string path = url.database.value_or("");
  bool memory = path.empty() || path == ":memory:";
  if (wants_read_only(url)) {
    if (memory) throw DatabaseError("A read-only SQLite connection needs a database file");
    return open_read_only(path);
  }
  if (!memory) {
    if (auto idle = sqlite_handles::take(path)) return std::make_unique<SqliteConnection>(std::move(idle), true);
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty() && !std::filesystem::is_directory(parent))
      throw DatabaseError(fmt::format("Cannot open SQLite database '{}': the folder '{}' does not exist", path,
                                      parent.string()));
  }
  // A database in memory lives as long as its one connection: never shared.
  return std::make_unique<SqliteConnection>(open_handle(path, memory), !memory);
}

std::pair<std::string, Params> expand_list_params(std::string_view sql, const Params& params) {
  bool any_list = false;
  for (const auto& p : params) any_list = any_list || p.is_list;
  if (!any_list) return {std::string(sql), params};
  Params flat;
  size_t items = 0;
  for (const auto& p : params) items += p.is_list ? p.list.size() : 1;
  flat.reserve(items);
  for (const auto& p : params)
    if (!p.is_list) flat.push_back(p);
  std::string text = rewrite_named_parameters(sql, [&](const std::string& name) {
    for (const auto& p : params) {
      if (p.name != name || !p.is_list) continue;
      if (p.list.empty()) return std::string("NULL");  // IN (NULL) matches nothing
      std::string out;
      out.reserve(p.list.size() * (name.size() + 10));
      char number[24];
      for (size_t i = 0; i < p.list.size(); ++i) {
        const auto end = std::to_chars(number, number + sizeof number, i + 1).ptr;
        std::string item;
        item.reserve(name.size() + 2 + static_cast<size_t>(end - number));
        item.append(name).append("__").append(number, end);
        out.append(i ? ", :" : ":").append(item);
        flat.emplace_back(std::move(item), p.list[i]);
      }
      return out;
    }
    return ":" + name;
  });
  return {std::move(text), std::move(flat)};
}

}  // namespace hostkit::db::drivers

namespace hostkit::db {
namespace {
thread_local bool t_folds_left_to_others = false;
}  // namespace

FoldsLeftToOthers::FoldsLeftToOthers() : previous_(t_folds_left_to_others) { t_folds_left_to_others = true; }
FoldsLeftToOthers::~FoldsLeftToOthers() { t_folds_left_to_others = previous_; }
bool FoldsLeftToOthers::active() { return t_folds_left_to_others; }

}  // namespace hostkit::db
