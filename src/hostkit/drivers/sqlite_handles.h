// Open SQLite handles of database files, kept between the sessions of this
// process (internal to the SQLite driver).
//
// Opening a handle costs far more than most statements a session runs: the
// file is opened, its schema read and parsed, the log mode set. A session that
// ends in a clean state gives its handle back here instead of closing it, and
// the next session on the same file takes it, with the statements it already
// prepared. A handle is kept only while its file is the one it opened (a file
// removed or replaced drops the idle handles of that path; within an ask the
// path is looked at once, see hostkit/sqlite_file_looks.h).
//
// Handles of files opened for reading only (a connector's database, which
// this process never writes) are kept apart and fewer: a server reads many
// such files, each handle holds its file's parsed schema, and a handle kept
// open also holds the file's log open for its writers. At most
// kIdleReadOnlyPerFile of a file and kIdleReadOnly in all are kept; one idle
// for longer than kReadOnlyIdleFor is closed at the next connection. A handle
// that read the file as immutable (no log beside it, see
// hostkit/sqlite_files.h) sees no later change of the file, so it is kept
// only while the file is exactly as it was when opened and still has no log
// beside it.
#pragma once

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <ctime>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hostkit::db::drivers::sqlite_handles {

// A statement prepared on a handle, and the names of its parameters (without
// their ':'), read from the library once: it finds a name by walking the list
// of all of them, which for a long id list costs far more than the statement.
struct Prepared {
  sqlite3_stmt* stmt = nullptr;
  std::vector<std::string> parameter_names;
  bool names_read = false;
  // It leaves something on the connection itself (a setting, an attached
  // database, a temporary object); worked out once, when prepared.
  bool changes_connection = false;
  // Its result columns and how their declared types read (the driver's own
  // codes), as of the `columns_at`-th time the library prepared it again
  // after a schema change; -1: not read yet.
  std::vector<std::string> column_names;
  std::vector<int> column_kinds;
  int columns_at = -1;
};

// Prepared statements of one handle by their text, the least recently used
// finalized first once `capacity` are kept.
class StatementCache {
 public:
  explicit StatementCache(std::size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}
  ~StatementCache() { clear(); }
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The statement prepared for `sql`, or null.
  Prepared* find(std::string_view sql);
  // Keeps `stmt` (prepared for `sql`, not yet kept) and owns it from now on.
  Prepared& add(std::string_view sql, sqlite3_stmt* stmt);
  void clear();
  std::size_t size() const { return order_.size(); }

 private:
  using Order = std::list<std::pair<std::string, Prepared>>;
  std::size_t capacity_;
  Order order_;  // most recently used first
  std::unordered_map<std::string_view, Order::iterator> by_text_;
};

// One open connection to a file (or to memory) and what it prepared.
struct Handle {
  explicit Handle(sqlite3* opened) : db(opened) {}
  ~Handle();
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  sqlite3* db;
  StatementCache statements{128};
  // The file it opened; an empty path (memory, a URI, a file that could not be
  // examined) is never kept for another session.
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  // The process that opened it: a child made by fork() never uses a handle of
  // its parent (nor closes it, which could fold the parent's log).
  pid_t owner = 0;
  // Made read-only (query_only) for good: it serves only read-only sessions.
  // Switching the setting back and forth would throw away every prepared
  // statement of the handle each time.
  bool read_only = false;
  // Opened with the file read-only (SQLITE_OPEN_READONLY), kept with the
  // others of its kind (see the head of this file).
  bool opened_read_only = false;
  // Opened as immutable; then the file's size and times at the opening.
  bool immutable = false;
  off_t size = 0;
  timespec modified{}, changed{};
};

inline constexpr std::size_t kIdleReadOnlyPerFile = 8;
inline constexpr std::size_t kIdleReadOnly = 32;
inline constexpr std::chrono::seconds kReadOnlyIdleFor{60};

// An idle handle of the file now at `path` in the given mode, or null.
std::unique_ptr<Handle> take(const std::string& path, bool read_only = false);
// An idle handle in the given mode of the very file `current` opened, or
// null: for a session that already holds `current` and changes mode, whatever
// is at the path by now.
std::unique_ptr<Handle> take_like(const Handle& current, bool read_only);
// An idle handle opened read-only of the file now at `path`, or null.
std::unique_ptr<Handle> take_opened_read_only(const std::string& path);
// How many handles opened read-only are kept idle (tests).
std::size_t idle_opened_read_only();
// Keeps `handle` (which must be outside any transaction, with its
// connection-wide settings at their defaults) for a later take(), or closes it
// when enough idle ones are kept.
void give_back(std::unique_ptr<Handle> handle);
// Records which file `handle` opened at `path` (nothing when it cannot tell).
void identify(Handle& handle, const std::string& path);
// The same from the file's state `st`, read before it was opened.
void identify(Handle& handle, const std::string& path, const struct stat& st);

}  // namespace hostkit::db::drivers::sqlite_handles
