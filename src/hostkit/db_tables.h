// The tables a database holds, for the code that creates what is missing,
// and the rebuild that keeps a SQLite table from giving an id twice.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hostkit {

// The change counts per table that the value search of an SQLite host keeps
// beside the application's tables (triggers count each table's changes): a
// table without a model that is no other application's.
inline constexpr std::string_view kChangeCountsTable = "pn_value_search_changes";

struct Model;
class Session;

// The tables of the session's database (of its current schema), in the
// catalogue's order; SQLite's own tables (sqlite_sequence, ...) are not
// listed.
std::vector<std::string> table_names(Session& session);

// SQLite gives a new row of a table made without AUTOINCREMENT the highest
// id plus one, so the id of the last record deleted is given again and an old
// link opens another record. Rebuilds each table of the models `include`
// picks that was made so (single integer key), with AUTOINCREMENT, keeping
// its rows and their ids, in one transaction (a failure is logged and leaves
// every table as it was). A table whose columns are not exactly its model's
// is left as it is. Indexes go with the rebuilt table: create them
// afterwards. Other databases never give an id twice: nothing to do. Returns
// the tables rebuilt.
std::vector<std::string> rebuild_tables_reusing_ids(Session& session, const std::function<bool(const Model&)>& include);

}  // namespace hostkit
