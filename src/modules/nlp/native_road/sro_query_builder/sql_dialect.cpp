/*
 * Turns a server type word into a dialect and then writes SQL fragments as plain strings for that
 * dialect. Callers first get the dialect from a connector or a type word and pass it to each
 * writer; nothing is remembered between calls. Values such as texts, numbers and dates are escaped
 * or checked here, whereas column and other expressions are pasted in as they come and must
 * already be SQL. The period writers are split by dialect behind period_expression(), which only
 * picks one.
 */
#include "modules/nlp/native_road/sro_query_builder/sql_dialect.h"

#include <cctype>
#include <stdexcept>

#include "hostkit/db.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"

namespace zembrota::sro_query_builder {

namespace {

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Any standard exception on the way, from getting the engine to reading its driver name, ends in
// Sqlite, so callers get a dialect rather than an error.
SqlDialect dialect_of_host_engine() {
  try {
    return sql_dialect_of_server_type(data_substrate::server_type_of_driver(hostkit::db::get_engine()->url().drivername));
  } catch (const std::exception&) {
    return SqlDialect::Sqlite;
  }
}

// An empty text is not a number, so "-" alone or a bare sign fails in number_literal(). The cast
// is needed because isdigit() is undefined for negative char values, which non-ASCII bytes can be.
bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

std::string_view sql_dialect_name(SqlDialect dialect) {
  switch (dialect) {
    case SqlDialect::Sqlite: return "sqlite";
    case SqlDialect::Postgres: return "postgresql";
    case SqlDialect::Mysql: return "mysql";
    case SqlDialect::Mssql: return "mssql";
    case SqlDialect::Ansi: return "ansi";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // warn when a new dialect is left out.
  return "ansi";
}

// Matches on the start of the lowered word, so suffixes such as "postgresql+driver" still count.
// "odbc" alone must match in full: "odbc+other" passes it by, fits no later prefix and comes out
// as Ansi.
SqlDialect sql_dialect_of_server_type(std::string_view database_server_type) {
  const std::string type = detail::lower(database_server_type);
  if (type.empty() || starts_with(type, "sqlite")) return SqlDialect::Sqlite;
  // An SQLite file through its ODBC driver (the driver plain "odbc" uses) speaks SQLite's SQL.
  if (type == "odbc" || starts_with(type, "odbc+sqlite")) return SqlDialect::Sqlite;
  if (starts_with(type, "postgres")) return SqlDialect::Postgres;
  if (starts_with(type, "mysql") || starts_with(type, "mariadb")) return SqlDialect::Mysql;
  if (starts_with(type, "mssql") || starts_with(type, "sqlserver") || starts_with(type, "sql server"))
    return SqlDialect::Mssql;
  return SqlDialect::Ansi;
}

SqlDialect sql_dialect_of_connector(const data_substrate::DbConnector* connector) {
  if (data_substrate::_is_local_connector(connector)) return dialect_of_host_engine();
  const hostkit::Value type = connector->get("database_server_type");
  // A type that is not text is passed on as an empty word, which gives Sqlite and not Ansi.
  return sql_dialect_of_server_type(type.is_text() ? type.as_text() : std::string());
}

// Doubling keeps an embedded quote inside the name: a"b becomes "a""b" on Postgres, while on Mysql
// it stays "a"b" between backticks, since only the dialect's own quote character is doubled.
std::string quote_identifier_always(SqlDialect dialect, std::string_view name) {
  const char quote = dialect == SqlDialect::Mysql ? '`' : '"';
  std::string out(1, quote);
  for (char c : name) {
    if (c == quote) out += quote;
    out += c;
  }
  out += quote;
  return out;
}

// Without the doubled backslash on Mysql, a text ending in one would escape the closing quote and
// the literal would run on into the rest of the query.
std::string text_literal(SqlDialect dialect, std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    if (c == '\\' && dialect == SqlDialect::Mysql) out += '\\';
    out += c;
  }
  out += '\'';
  return out;
}

// Only `text` is escaped; `before` and `after` go in as they are so that their wildcards keep
// working, and must therefore not carry text from an ask. The backslash is escaped too, or one in
// the text would take the next character with it.
std::string like_pattern(SqlDialect dialect, std::string_view text, std::string_view before, std::string_view after) {
  std::string pattern(before);
  for (char c : text) {
    // SQL Server reads [ ] as a character class inside a pattern.
    const bool bracket = dialect == SqlDialect::Mssql && (c == '[' || c == ']');
    if (c == '%' || c == '_' || c == '\\' || bracket) pattern += '\\';
    pattern += c;
  }
  pattern += after;
  return pattern;
}

// Two layers in a fixed order: the pattern is escaped first, then the whole of it is written as a
// literal. On Mysql "50%" becomes the pattern %50\%% and then '%50\\%%' ESCAPE '\\', which the
// server's literal parser turns back into single backslashes before LIKE sees it.
std::string like_literal(SqlDialect dialect, std::string_view text, std::string_view before, std::string_view after) {
  return text_literal(dialect, like_pattern(dialect, text, before, after)) + " ESCAPE " + like_escape_literal(dialect);
}

std::string like_escape_literal(SqlDialect dialect) { return text_literal(dialect, "\\"); }

// Works on the characters and never converts to a number, so long inputs neither overflow nor lose
// digits. "-007.50" splits into 007 and 50, is trimmed to 7 and 5 and comes out as -7.5; ".5"
// gives 0.5 and "5." gives 5, while "." and "1.2.3" are refused. `out` is left untouched on
// failure.
bool number_literal(std::string_view text, std::string& out) {
  std::string_view body = text;
  bool negative = false;
  if (!body.empty() && (body.front() == '-' || body.front() == '+')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  std::string_view whole = body, fraction;
  if (const auto dot = body.find('.'); dot != std::string_view::npos) {
    whole = body.substr(0, dot);
    fraction = body.substr(dot + 1);
    if (!fraction.empty() && !all_digits(fraction)) return false;
    if (whole.empty() && fraction.empty()) return false;
    if (!whole.empty() && !all_digits(whole)) return false;
  } else if (!all_digits(whole)) {
    return false;
  }
  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  std::string normal = whole.empty() ? std::string("0") : std::string(whole);
  if (!fraction.empty()) normal += "." + std::string(fraction);
  // The sign goes on last, when zeros are already trimmed: "-0.00" has become "0" by now and stays
  // unsigned.
  if (negative && normal != "0") normal = "-" + normal;
  out = normal;
  return true;
}

std::string current_date_expression(SqlDialect dialect, int day_offset) {
  const std::string days = std::to_string(day_offset);
  switch (dialect) {
    case SqlDialect::Sqlite:
      // std::to_string() writes the minus itself but no plus, so only positive offsets get one:
      // '+3 days', '-3 days'.
      return day_offset == 0 ? "DATE('now')" : "DATE('now', '" + std::string(day_offset > 0 ? "+" : "") + days + " days')";
    case SqlDialect::Postgres:
      // The inner brackets hold a negative offset, as in (CURRENT_DATE + (-7)), and the outer ones
      // keep the sum whole inside a larger expression.
      return day_offset == 0 ? "CURRENT_DATE" : "(CURRENT_DATE + (" + days + "))";
    case SqlDialect::Mysql:
      return day_offset == 0 ? "CURRENT_DATE" : "(CURRENT_DATE + INTERVAL " + days + " DAY)";
    case SqlDialect::Mssql:
      return day_offset == 0 ? "CAST(GETDATE() AS DATE)" : "DATEADD(day, " + days + ", CAST(GETDATE() AS DATE))";
    case SqlDialect::Ansi:
      return day_offset == 0 ? "CURRENT_DATE" : "(CURRENT_DATE + INTERVAL '" + days + "' DAY)";
  }
  return "CURRENT_DATE";
}

std::string date_literal(SqlDialect dialect, std::string_view iso_date) {
  // The length test comes first because the index and substr calls after it rely on ten
  // characters. Only the shape is checked, not the calendar: 2024-13-45 passes and is left to the
  // server. What passes holds just digits and hyphens, so it can be quoted below without escaping.
  const bool shaped = iso_date.size() == 10 && iso_date[4] == '-' && iso_date[7] == '-' &&
                      all_digits(iso_date.substr(0, 4)) && all_digits(iso_date.substr(5, 2)) &&
                      all_digits(iso_date.substr(8, 2));
  if (!shaped) throw std::invalid_argument("not an ISO date: " + std::string(iso_date));
  const std::string quoted = "'" + std::string(iso_date) + "'";
  switch (dialect) {
    case SqlDialect::Sqlite: return quoted;
    case SqlDialect::Mssql: return "CAST(" + quoted + " AS DATE)";
    default: return "DATE " + quoted;
  }
}

std::string date_part_expression(SqlDialect dialect, std::string_view column_expression) {
  const std::string column(column_expression);
  switch (dialect) {
    // SQLite has no date type: DATE() gives the text YYYY-MM-DD, which compares with the plain
    // quoted text that date_literal() writes. CAST AS DATE would yield a number there, the leading
    // year.
    case SqlDialect::Sqlite: return "DATE(" + column + ")";
    case SqlDialect::Mysql: return "DATE(" + column + ")";
    default: return "CAST(" + column + " AS DATE)";
  }
}

namespace {

std::string sqlite_period(data_substrate::PeriodUnit unit, const std::string& c) {
  using U = data_substrate::PeriodUnit;
  switch (unit) {
    case U::year: return "CAST(strftime('%Y', " + c + ") AS INTEGER)";
    case U::quarter:
      // Integer division maps months to quarters: March gives (3 + 2) / 3 = 1, April (4 + 2) / 3 =
      // 2 and December (12 + 2) / 3 = 4.
      return "(strftime('%Y', " + c + ") || '-Q' || ((CAST(strftime('%m', " + c + ") AS INTEGER) + 2) / 3))";
    case U::month: return "strftime('%Y-%m', " + c + ")";
    // 'weekday 0' moves forward to Sunday, or stays if the day is one, and six days back from
    // there is the Monday. Wednesday 2024-03-20 goes to 03-24 and then to 03-18; Sunday 03-24 also
    // ends at 03-18.
    case U::week: return "date(" + c + ", 'weekday 0', '-6 days')";
    case U::day: return "date(" + c + ")";
  }
  return c;
}

std::string postgres_period(data_substrate::PeriodUnit unit, const std::string& c) {
  using U = data_substrate::PeriodUnit;
  switch (unit) {
    case U::year: return "CAST(EXTRACT(YEAR FROM " + c + ") AS INTEGER)";
    // In the to_char format the quoted "Q" is the letter and the bare Q the quarter number.
    case U::quarter: return "to_char(" + c + ", 'YYYY-\"Q\"Q')";
    case U::month: return "to_char(" + c + ", 'YYYY-MM')";
    case U::week: return "to_char(date_trunc('week', " + c + "), 'YYYY-MM-DD')";
    case U::day: return "to_char(" + c + ", 'YYYY-MM-DD')";
  }
  return c;
}

std::string mysql_period(data_substrate::PeriodUnit unit, const std::string& c) {
  using U = data_substrate::PeriodUnit;
  switch (unit) {
    case U::year: return "YEAR(" + c + ")";
    case U::quarter: return "CONCAT(YEAR(" + c + "), '-Q', QUARTER(" + c + "))";
    case U::month: return "DATE_FORMAT(" + c + ", '%Y-%m')";
    // WEEKDAY() counts from 0 for Monday to 6 for Sunday, so subtracting it lands on the Monday:
    // 2024-03-20 is a Wednesday, 2, and gives 03-18.
    case U::week: return "DATE_FORMAT(DATE_SUB(" + c + ", INTERVAL WEEKDAY(" + c + ") DAY), '%Y-%m-%d')";
    case U::day: return "DATE_FORMAT(" + c + ", '%Y-%m-%d')";
  }
  return c;
}

std::string mssql_period(data_substrate::PeriodUnit unit, const std::string& c) {
  using U = data_substrate::PeriodUnit;
  switch (unit) {
    case U::year: return "YEAR(" + c + ")";
    case U::quarter: return "CONCAT(YEAR(" + c + "), '-Q', DATEPART(QUARTER, " + c + "))";
    case U::month: return "FORMAT(" + c + ", 'yyyy-MM')";
    // DATEPART(WEEKDAY) depends on the session's DATEFIRST, and adding @@DATEFIRST cancels that. A
    // Monday is 2 under DATEFIRST 7, (2 + 7 - 2) % 7 = 0, and 1 under DATEFIRST 1, (1 + 1 - 2) % 7
    // = 0, so no days are taken off in either case.
    case U::week: return "FORMAT(DATEADD(DAY, -((DATEPART(WEEKDAY, " + c + ") + @@DATEFIRST - 2) % 7), " + c + "), 'yyyy-MM-dd')";
    case U::day: return "FORMAT(" + c + ", 'yyyy-MM-dd')";
  }
  return c;
}

// Standard SQL has no date formatting: numbers that order as the periods do
// (202403 for March 2024, 20241 for its first quarter).
std::string ansi_period(data_substrate::PeriodUnit unit, const std::string& c) {
  using U = data_substrate::PeriodUnit;
  const std::string year = "EXTRACT(YEAR FROM " + c + ")";
  switch (unit) {
    case U::year: return year;
    case U::quarter: return "(" + year + " * 10 + (EXTRACT(MONTH FROM " + c + ") + 2) / 3)";
    case U::month: return "(" + year + " * 100 + EXTRACT(MONTH FROM " + c + "))";
    case U::week: return "(" + year + " * 100 + EXTRACT(WEEK FROM " + c + "))";
    case U::day: return "CAST(" + c + " AS DATE)";
  }
  return c;
}

}  // namespace

// The column expression is pasted in unescaped, and more than once in some forms, so it should be
// something like a quoted column name whose repeated evaluation gives the same value.
std::string period_expression(SqlDialect dialect, data_substrate::PeriodUnit unit, std::string_view column_expression) {
  const std::string c(column_expression);
  switch (dialect) {
    case SqlDialect::Sqlite: return sqlite_period(unit, c);
    case SqlDialect::Postgres: return postgres_period(unit, c);
    case SqlDialect::Mysql: return mysql_period(unit, c);
    case SqlDialect::Mssql: return mssql_period(unit, c);
    case SqlDialect::Ansi: return ansi_period(unit, c);
  }
  return c;
}

RowLimitForm row_limit_form(SqlDialect dialect) {
  switch (dialect) {
    case SqlDialect::Mssql: return RowLimitForm::Top;
    case SqlDialect::Ansi: return RowLimitForm::FetchFirst;
    default: return RowLimitForm::Limit;
  }
}

std::string numeric_cast_expression(SqlDialect dialect, std::string_view expression) {
  // The starting type stands for Mysql and Ansi, whose cases below only break out.
  const char* type = "DECIMAL(38, 10)";
  switch (dialect) {
    case SqlDialect::Sqlite: type = "REAL"; break;
    case SqlDialect::Postgres: type = "NUMERIC"; break;
    case SqlDialect::Mssql: type = "FLOAT"; break;
    case SqlDialect::Mysql:
    case SqlDialect::Ansi: break;
  }
  return "CAST(" + std::string(expression) + " AS " + type + ")";
}

}  // namespace zembrota::sro_query_builder
