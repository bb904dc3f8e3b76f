// The SQL dialect of the database a composed query will run on, and the few
// text forms that differ between dialects: identifier quoting, literals, row
// limits and the current date. Every value that comes from an ask is written
// through these functions, so no value can leave its literal on any dialect.
#pragma once

#include <string>
#include <string_view>

#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/data_substrate/dates.h"

namespace zembrota::sro_query_builder {

enum class SqlDialect { Sqlite, Postgres, Mysql, Mssql, Ansi };

// "sqlite", "postgresql", "mysql", "mssql", "ansi".
std::string_view sql_dialect_name(SqlDialect dialect);

// The dialect of a connector's database_server_type word ("Postgres",
// "Mysql", "Mariadb", "Mssql", "Sqlite"; "odbc" and "odbc+SQLite..." reach an
// SQLite file, so SQLite; anything else is ANSI). No
// connector, or the host's own one, gives the dialect of the host engine.
SqlDialect sql_dialect_of_connector(const data_substrate::DbConnector* connector);
SqlDialect sql_dialect_of_server_type(std::string_view database_server_type);

// The identifier always quoted by the dialect's rule, embedded quote
// characters doubled: "name" (SQLite, PostgreSQL, SQL Server, ANSI), `name`
// (MySQL/MariaDB).
std::string quote_identifier_always(SqlDialect dialect, std::string_view name);

// A text literal: single quotes doubled; on MySQL/MariaDB backslashes are
// doubled as well (they escape there by default).
std::string text_literal(SqlDialect dialect, std::string_view text);

// A LIKE pattern literal matching `text` literally inside the given wildcard
// frame: `%` and `_` and the escape character (on SQL Server `[` and `]`
// too) are escaped, and the pattern is
// followed by its ESCAPE clause. Example: like_literal(d, "50%", "%", "%")
// gives '%50\%%' ESCAPE '\'.
std::string like_literal(SqlDialect dialect, std::string_view text, std::string_view before = "%",
                         std::string_view after = "%");
// The pattern itself, unquoted: the text escaped inside its wildcard frame
// (%50\%% of "50%"), and the literal of its escape character.
std::string like_pattern(SqlDialect dialect, std::string_view text, std::string_view before = "%",
                         std::string_view after = "%");
std::string like_escape_literal(SqlDialect dialect);

// A number literal: accepted only in plain decimal form (optional sign,
// digits, optional fraction; thousands separators are not accepted) and
// written normalised (no leading zeros, no trailing fraction zeros, no "-0").
// Returns false when the text is not such a number.
bool number_literal(std::string_view text, std::string& out);

// An expression for the current date, shifted by whole days (0 = today).
std::string current_date_expression(SqlDialect dialect, int day_offset = 0);

// A date literal for an ISO date "YYYY-MM-DD" (checked; throws
// std::invalid_argument otherwise).
std::string date_literal(SqlDialect dialect, std::string_view iso_date);

// The expression that reduces a column to its date part, for comparing a
// timestamp column with a date.
std::string date_part_expression(SqlDialect dialect, std::string_view column_expression);

// The period a date column's value falls in, written the same on every
// dialect so that answers compare across servers: the year as a whole number
// (2024), a month as "2024-03", a quarter as "2024-Q1", a week as the date of
// its Monday and a day as its date ("2024-03-18"). Strings of the dialect's
// own date functions (strftime, to_char/EXTRACT, DATE_FORMAT/YEAR, FORMAT).
std::string period_expression(SqlDialect dialect, data_substrate::PeriodUnit unit, std::string_view column_expression);

// The number a text column's value writes, for comparing, summing and
// ordering it as a number: CAST(x AS REAL) on SQLite, NUMERIC on PostgreSQL,
// DECIMAL(38, 10) on MySQL/MariaDB and ANSI targets, FLOAT on SQL Server.
std::string numeric_cast_expression(SqlDialect dialect, std::string_view expression);
// How a row limit is written. SQL Server has no LIMIT: its limit goes after
// SELECT as "TOP n"; ANSI targets use "FETCH FIRST n ROWS ONLY" at the end.
enum class RowLimitForm { Limit, Top, FetchFirst };
RowLimitForm row_limit_form(SqlDialect dialect);

}  // namespace zembrota::sro_query_builder
