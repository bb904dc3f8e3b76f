// Reading a user's SQLite file without leaving anything beside it.
//
// A database in write-ahead-log mode opened read-only makes the library
// create its "-wal" and "-shm" files when no connection has them yet, and a
// read-only connection cannot remove them again on closing: a connector
// "opened read-only" would leave two files beside the user's database. When
// no log is there (so no connection is open on the database), nothing is
// waiting in a log either, and the file is read as immutable, which needs
// neither file. While a log is there, it is read through it as usual (the
// files exist already).
#pragma once

#include <string>

struct sqlite3;

namespace hostkit::db {

// sqlite3_open_v2 of `path` for reading only (SQLITE_OPEN_READONLY, plus
// `extra_flags` such as SQLITE_OPEN_NOMUTEX): a missing file is an error,
// never a new database, and no file is created beside it. Returns the
// library's result code; `*db` is set as sqlite3_open_v2 sets it (close it
// also on failure). `*immutable` (when given) tells whether the file was
// opened as immutable: such a handle sees no later change of the file.
int open_sqlite_read_only(const std::string& path, sqlite3** db, int extra_flags = 0, bool* immutable = nullptr);

}  // namespace hostkit::db
