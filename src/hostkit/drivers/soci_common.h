// Shared pieces of the server drivers (PostgreSQL, MySQL/MariaDB, ODBC), which
// open their sessions through SOCI. Internal to hostkit/drivers.
#pragma once

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/db.h"

namespace hostkit::db::drivers {

std::unique_ptr<Connection> open_postgresql(const Url& url, bool keep_sessions = false);
// How many PostgreSQL sessions are kept idle (tests).
std::size_t idle_postgresql_sessions();
std::unique_ptr<Connection> open_mysql(const Url& url);
std::unique_ptr<Connection> open_odbc(const Url& url);

// The three drivers are the library kServerDriversLibrary (beside hostkit's),
// loaded when a process first opens a server database; its entry opens the
// connection of a URL by its dialect into `out` (PostgreSQL sessions kept
// between connections where `keep_sessions`).
inline constexpr const char* kServerDriversLibrary = "libhostkit_server_drivers.so";
inline constexpr const char* kServerDriversEntry = "hostkit_open_server_database";
using ServerDriversEntry = void(const Url& url, bool keep_sessions, std::unique_ptr<Connection>& out);

namespace detail {

// Seconds a connection attempt may take when the URL sets no connect_timeout.
inline constexpr int kDefaultConnectTimeoutSeconds = 10;

// `text` scrubbed of the URL's password and of anything credential-shaped
// (scrub_credentials), so a driver message never carries it.
std::string scrub_password(std::string text, const Url& url);

// Throws DatabaseError naming the first query option of the URL that is not
// in `allowed` (compared without regard to case): a URL passes on to its
// driver only options known to be harmless, never ones that would redirect
// the connection or widen what it may do.
void require_allowed_options(const Url& url, std::initializer_list<std::string_view> allowed);

// The value of a query parameter of the URL, or `fallback`.
std::string query_value(const Url& url, std::string_view key, std::string_view fallback = {});

// Named parameters of `sql` in order of appearance, rewritten by `placeholder`
// (called with the 1-based position among distinct names and the name), and
// the values in that positional order. A name may appear several times; with
// `reuse_positions` it keeps its first position ($1 ... $1), otherwise each
// occurrence takes a new one (? ... ?). Throws DatabaseError for a name that
// has no value.
struct PositionalSql {
  std::string text;
  std::vector<const Value*> values;
};
PositionalSql to_positional(std::string_view sql, const Params& flat_params, bool reuse_positions,
                            std::string (*placeholder)(std::size_t position));

// "YYYY-MM-DD" to a Date, "YYYY-MM-DD HH:MM:SS[.ffffff][+HH[:MM]]" to a
// DateTime (an offset is folded into UTC); anything else stays text.
Value parse_date(std::string_view text);
Value parse_datetime(std::string_view text);
// A decimal number as the drivers print it: an integer when it has no
// fraction or exponent and fits, else a real.
Value parse_decimal(std::string_view text);

// Calendar parts of a date or date-time value.
struct CivilTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  long microsecond = 0;
};
CivilTime civil(const Value& v);
Value make_date(int year, int month, int day);
Value make_datetime(const CivilTime& t);

}  // namespace detail
}  // namespace hostkit::db::drivers
