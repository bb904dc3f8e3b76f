// The value search's columns of the host's own SQLite database held in
// memory. Searching a text among the stored values of a column is otherwise
// one `LIKE '%text%'` scan of its table per search, and an ask that names a
// value (a city, a status) sends a dozen of them. Here a column is read once
// into memory (its distinct texts, in the order the search's scan meets them)
// and searched there with the same rules: the first value equal to the text
// (ASCII letter case aside, as SQLite's lower() folds), else the first that
// contains it (as SQLite's LIKE matches).
//
// The host's data changes all the time (every ask records itself), so a kept
// column must be known to be current. Each table the index reads gets three
// triggers that count its inserts, updates and deletes in a small table of
// change counts; every ask reads those counts once, in the read snapshot of
// its searches, with the schema version. A column is answered from memory
// only while its table's count, the schema version and the database's token
// (a random number written with the counts table, so that a new database file
// at the same path is never taken for the old one) are those it was read
// with, and its table's three triggers exist. Otherwise the caller queries the
// database as before, and the triggers are put in place for the next asks.
//
// Only SQLite hosts use it; a column of more rows than
// [nlp] value_index_scan_rows is always queried; [nlp] value_index = False
// switches it off.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "hostkit/models.h"
#include "hostkit/session.h"
#include "hostkit/value.h"

namespace zembrota::sro_query_builder {

// What one ask read of the change counts (once, at its first search).
class HostValueIndexAsk {
 public:
  // Null when the counts could not be read (or the index is off): the ask
  // queries the database.
  struct Counts {
    std::int64_t token = 0;
    std::int64_t schema_version = 0;
    // table name -> its change count, for tables whose three triggers exist
    std::map<std::string, std::int64_t> tables;
  };
  const Counts* counts(hostkit::Session& session);

 private:
  bool read_ = false;
  std::optional<Counts> counts_;
};

// The stored value of the column that the value search finds for `text`
// (none: no value matches), or nullopt when the index cannot answer for this
// ask and the caller must query the database. `session` is the ask's
// read-only session, inside its read snapshot.
std::optional<std::optional<hostkit::Value>> find_in_host_value_index(hostkit::Session& session,
                                                                      HostValueIndexAsk& ask,
                                                                      const hostkit::Model& model,
                                                                      const std::string& attribute_name,
                                                                      const std::string& text);

// ASCII letters lowered, every other byte kept (SQLite's lower()).
std::string ascii_lowered(std::string_view text);

namespace testing {
// Columns read into memory so far (all databases), and forgetting them.
std::size_t host_value_index_columns_read();
void clear_host_value_index();
}  // namespace testing

}  // namespace zembrota::sro_query_builder
