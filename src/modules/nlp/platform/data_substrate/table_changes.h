// Per-table change counts of the host's own SQLite database, so that what is
// read from a table (its values for the value search, its records' titles)
// can be kept in memory across asks while the table is unchanged. The host's
// data changes all the time (every ask records itself), and SQLite tells only
// that the file changed, not which table.
//
// Each table a reader keeps gets three triggers that count its inserts,
// updates and deletes in the table pn_value_search_changes (hostkit's
// kChangeCountsTable). A reader reads the counts once per read transaction
// with the schema version; what it kept holds while the table's count, the
// schema version and the database's token (a random number written with the
// counts table, so that a new database file at the same path is never taken
// for the old one) are those it read with, and the table's triggers exist.
//
// Only SQLite databases in write-ahead-log mode take part (the triggers are
// written by a connection of their own while the reader's read is open).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "hostkit/session.h"

namespace zembrota::data_substrate {

struct TableChangeCounts {
  std::int64_t token = 0;  // 0: no counts kept yet
  std::int64_t schema_version = 0;
  // table name -> its change count, for the tables whose three triggers exist
  std::map<std::string, std::int64_t> tables;

  // The count of a table that is counted, else none.
  std::optional<std::int64_t> of(const std::string& table) const;
};

// The counts as `session` reads them now (inside its transaction, when one is
// open); none when its database is not an SQLite file in write-ahead-log mode
// or cannot be read. Statements only: a PRAGMA statement would keep the
// connection from serving another session.
std::optional<TableChangeCounts> read_table_change_counts(hostkit::Session& session);

// Puts the counts table and the triggers of `table` in place, on a connection
// of its own, committed at once; tried once per database, schema version and
// table (a failure is logged, and the table stays uncounted until the schema
// changes). `reader` names the caller in the log.
void count_changes_of(hostkit::Session& asking, const TableChangeCounts& counts, const std::string& table,
                      const char* reader);

// The identity of the session's database for keeping what is read from it
// (its URL, password masked).
std::string database_key(const hostkit::Session& session);

namespace testing {
void forget_table_change_attempts();
}  // namespace testing

}  // namespace zembrota::data_substrate
