// The value search's columns of the host's own SQLite database held in
// memory. Searching a text among the stored values of a column is otherwise
// one `LIKE '%text%'` scan of its table per search, and an ask that names a
// value (a city, a status) sends a dozen of them. Here a column is read once
// into memory (its distinct texts, in the order the search's scan meets them)
// and searched there with the same rules: the first value equal to the text
// (ASCII letter case aside, as SQLite's lower() folds), else the first that
// contains it (as SQLite's LIKE matches).
//
// The host's data changes all the time (every ask records itself): a column
// is answered from memory only while its table's change count (see
// table_changes.h) is the one it was read with. Otherwise the caller queries
// the database as before, and the table's changes are counted from then on.
//
// Only SQLite hosts use it; a column of more rows than
// [nlp] value_index_scan_rows is always queried; [nlp] value_index = False
// switches it off.
#pragma once

#include <optional>
#include <string>

#include "hostkit/models.h"
#include "hostkit/session.h"
#include "hostkit/value.h"
#include "modules/nlp/platform/data_substrate/table_changes.h"

namespace zembrota::sro_query_builder {

// What one ask read of the change counts (once, at its first search).
class HostValueIndexAsk {
 public:
  // Null when the counts could not be read (or the index is off): the ask
  // queries the database.
  const data_substrate::TableChangeCounts* counts(hostkit::Session& session);

 private:
  bool read_ = false;
  std::optional<data_substrate::TableChangeCounts> counts_;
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

namespace testing {
// Columns read into memory so far (all databases), and forgetting them.
std::size_t host_value_index_columns_read();
void clear_host_value_index();
}  // namespace testing

}  // namespace zembrota::sro_query_builder
