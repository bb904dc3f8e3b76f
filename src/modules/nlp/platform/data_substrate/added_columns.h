// Columns the module adds to a host table at first use. The host's schema
// creation makes missing tables but never alters existing ones, so a table
// made before a column existed lacks it; the module adds it, additively.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zembrota::data_substrate {

// (column name, SQL type), in the order they are added.
using ColumnSpecs = std::vector<std::pair<std::string, std::string>>;

struct AddedColumnsLog {
  // Logged (GREEN) before the names of the columns added, joined by ", ".
  std::string added_prefix;
  // Logged (YELLOW) before the failure's text.
  std::string failure_prefix;
  // True: only a check that succeeded counts as done, so a failed one (the
  // additions rolled back) is tried again at the next call.
  bool retry_after_failure = false;
};

// Adds the columns of `specs` missing from `table` of the host database, in
// one transaction, at most once per set name and host database (a process
// that switches its host database checks the new one too; a failed check is
// not repeated unless the log asks for it). Never throws: a failure is logged.
// True when the table has the columns (this call or an earlier one saw to it).
bool pn_add_missing_columns(const std::string& set_name, const std::string& table, const ColumnSpecs& specs,
                            const AddedColumnsLog& log);

}  // namespace zembrota::data_substrate
