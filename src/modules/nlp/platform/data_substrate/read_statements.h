// Is a command text one plain read? Asks, the query actions and the model's
// SQL run only texts that are a single SELECT, or WITH ... SELECT whose every
// part is a SELECT: no second statement, no INTO (SELECT INTO and INTO
// OUTFILE write), no word that writes or commands the engine (a data-changing
// CTE, FOR UPDATE, PRAGMA, ATTACH) and no comment the engine would execute,
// found outside string literals, quoted names and comments. The check comes
// before execution; the read-only connection stays the second guard.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zembrota::data_substrate {

// Why the text is not a single read statement ("a second statement follows
// the query", "DELETE is not a query (a query starts with SELECT or WITH)",
// ...), or none when it is one. The text is read as `dialect` ("sqlite",
// "postgresql", "mysql", "mariadb", "mssql") reads quotes and comments ('#'
// starts a comment on MySQL and is an operator on PostgreSQL; PostgreSQL and
// SQL Server nest block comments; E'...' takes backslash escapes). Any other
// dialect, or none, gets every such reading, and a text one of them reads
// otherwise is refused. So MERGE, TRUNCATE, REPLACE, CALL, EXEC, GRANT, COPY,
// ATTACH, VACUUM INTO, PRAGMA and a second statement never pass for a read.
std::optional<std::string> refused_read_statement(std::string_view sql, std::string_view dialect = {});

// Why a stored statement (one kept with an answer, to be run again) or one a
// language model wrote may not run over `allowed_tables`, the tables of the
// schema its database serves to asks (compared without regard to case), or
// none. Beyond being one plain
// read (above), it names after FROM and JOIN only those tables or the WITH
// parts it defines, each by its bare name (no schema or database in front,
// no table function), and calls only the functions composed queries are made
// of (aggregates; text, number, null and date functions; row numbering):
// never one that reads a table, a file or a setting named by an argument
// (query_to_xml, pg_read_file, LOAD_FILE, pragma_table_info, ...). Anything
// it cannot read this way is refused: refusing costs the answer being
// worked out again, running it could show what no ask may read.
std::optional<std::string> refused_stored_read(std::string_view sql, std::string_view dialect,
                                               const std::vector<std::string>& allowed_tables);

}  // namespace zembrota::data_substrate
