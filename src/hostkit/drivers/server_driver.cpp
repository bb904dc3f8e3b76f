// Server databases (PostgreSQL, MySQL/MariaDB, ODBC), whose drivers are
// loaded on first use (server_drivers.cpp), and the helpers the three drivers
// share (parameter placement, temporal and decimal parsing, scrubbing).
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

#include <fmt/format.h>

#include "hostkit/drivers/drivers.h"
#include "hostkit/drivers/soci_common.h"
#include "hostkit/plugins.h"

namespace hostkit::db::drivers {

// Opens server connections through a library entry that is looked up on the first call and then
// kept, and converts between the drivers' text and hostkit's values. On the way in, to_positional
// swaps named parameters for a driver's placeholders and lists the values in matching order. On
// the way out, the parse functions build typed values, and input they do not recognise comes back
// as a text value instead of an error. civil and the two make functions translate between calendar
// parts and date values.
std::unique_ptr<Connection> open_server(const Url& url, bool keep_sessions) {
  static ServerDriversEntry* const open = plugin_function<ServerDriversEntry>(
      kServerDriversLibrary, kServerDriversEntry, reinterpret_cast<const void*>(&open_server));
  std::unique_ptr<Connection> connection;
  open(url, keep_sessions, connection);
  return connection;
}

namespace detail {
namespace {

// The whole text has to be digits, with an optional minus: "07" gives 7, while an empty text, "7 "
// and "+7" fail.
bool parse_int(std::string_view s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Checks the real calendar: 2024-02-29 passes, 2023-02-29 does not, and neither does a zero month
// or day such as MySQL's 0000-00-00.
bool valid_ymd(int y, int m, int d) {
  using namespace std::chrono;
  return year_month_day{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}}.ok();
}

}  // namespace

std::string scrub_password(std::string text, const Url& url) {
  return scrub_credentials(std::move(text), url.password.value_or(""));
}

void require_allowed_options(const Url& url, std::initializer_list<std::string_view> allowed) {
  for (const auto& [key, value] : url.query) {
    std::string lower = key;
    // Only the URL's key is lowered, so the names in `allowed` must be given in lower case. The
    // cast is needed because tolower is undefined for negative char values.
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool known = false;
    for (std::string_view a : allowed) known = known || lower == a;
    if (!known) throw DatabaseError(fmt::format("The database URL option '{}' is not accepted for {}", key, url.dialect()));
  }
}

// The name must match exactly, case included. An option that is present but empty returns its
// empty value, not the fallback.
std::string query_value(const Url& url, std::string_view key, std::string_view fallback) {
  for (const auto& [k, v] : url.query)
    if (k == key) return v;
  return std::string(fallback);
}

// For "a = :x OR b = :y OR c = :x", reusing positions gives 1, 2, 1 and two values; otherwise 1,
// 2, 3 and three values, with x listed twice.
PositionalSql to_positional(std::string_view sql, const Params& flat_params, bool reuse_positions,
                            std::string (*placeholder)(std::size_t position)) {
  PositionalSql out;
  // Looked up by name rather than scanned: a multi-row INSERT binds
  // thousands of values, and a scan per placeholder made building its text
  // take longer than the server took to run it. The last value of a name
  // wins, as it always has.
  std::unordered_map<std::string_view, const Param*> by_name;
  by_name.reserve(flat_params.size());
  for (const auto& p : flat_params) by_name[p.name] = &p;
  std::unordered_map<std::string, size_t> positions;
  out.text = rewrite_named_parameters(sql, [&](const std::string& name) {
    const auto found = by_name.find(name);
    if (found == by_name.end()) throw DatabaseError(fmt::format("A value is required for bind parameter '{}'", name));
    if (reuse_positions) {
      const auto known = positions.find(name);
      if (known != positions.end()) return placeholder(known->second);
    }
    // Pointers into flat_params are stored, not copies, so the caller has to keep that list alive
    // and unchanged until the values are bound.
    out.values.push_back(&found->second->value);
    // The size after the push is the 1-based position. emplace keeps an existing entry, so a name
    // stays at its first position.
    positions.emplace(name, out.values.size());
    return placeholder(out.values.size());
  });
  return out;
}

Value parse_date(std::string_view text) {
  int y, m, d;
  // The length is tested first, which keeps the fixed indexes after it in bounds.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !parse_int(text.substr(0, 4), y) ||
      !parse_int(text.substr(5, 2), m) || !parse_int(text.substr(8, 2), d) || !valid_ymd(y, m, d))
    return Value(text);
  return make_date(y, m, d);
}

Value parse_datetime(std::string_view text) {
  CivilTime t;
  if (text.size() < 19 || text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') ||
      text[13] != ':' || text[16] != ':' || !parse_int(text.substr(0, 4), t.year) ||
      !parse_int(text.substr(5, 2), t.month) || !parse_int(text.substr(8, 2), t.day) ||
      !parse_int(text.substr(11, 2), t.hour) || !parse_int(text.substr(14, 2), t.minute) ||
      !parse_int(text.substr(17, 2), t.second) || !valid_ymd(t.year, t.month, t.day))
    return Value(text);
  // Index 19 is just past the seconds; from here i marks how much of the text has been understood.
  size_t i = 19;
  if (i < text.size() && text[i] == '.') {
    int digits = 0;
    // Digits past the sixth are read but dropped, so ".1234567" gives 123456 microseconds. Shorter
    // fractions are padded below: ".5" becomes 500000.
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
      if (digits < 6) {
        t.microsecond = t.microsecond * 10 + (text[i] - '0');
        ++digits;
      }
    for (; digits < 6; ++digits) t.microsecond *= 10;
  }
  int offset_minutes = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    int sign = text[i] == '-' ? -1 : 1, hh = 0, mm = 0;
    auto rest = text.substr(i + 1);
    if (rest.size() < 2 || !parse_int(rest.substr(0, 2), hh)) return Value(text);
    rest.remove_prefix(2);
    // The colon is optional, so "+0530" and "+05:30" both give 330 minutes, and "+05" alone gives
    // 300.
    if (!rest.empty() && rest.front() == ':') rest.remove_prefix(1);
    if (rest.size() >= 2 && !parse_int(rest.substr(0, 2), mm)) return Value(text);
    offset_minutes = sign * (hh * 60 + mm);
    i = text.size();
  }
  // Leftover characters, such as a trailing Z, turn the whole input back into text.
  if (i != text.size()) return Value(text);
  Value local = make_datetime(t);
  if (offset_minutes == 0) return local;
  // An offset says how far local time is ahead of UTC, so it is subtracted: 12:00 at +02:00
  // becomes 10:00.
  return Value(local.as_datetime() - std::chrono::minutes(offset_minutes));
}

Value parse_decimal(std::string_view text) {
  bool integral = !text.empty() && text.find_first_of(".eE") == std::string_view::npos;
  if (integral) {
    long long v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // An integer too large for long long fails here and goes on to become a real, with the
    // rounding that brings.
    if (r.ec == std::errc() && r.ptr == text.data() + text.size()) return Value(v);
  }
  // strtod needs a terminated string, which a string_view does not promise.
  std::string s(text);
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  if (end == s.c_str()) return Value(text);
  return Value(d);
}

// A date leaves the time at midnight, and a value that is neither date nor date-time gives the
// defaults, 1970-01-01 00:00.
CivilTime civil(const Value& v) {
  using namespace std::chrono;
  CivilTime t;
  if (v.is_date()) {
    auto d = v.as_date();
    t.year = static_cast<int>(d.year());
    t.month = static_cast<int>(static_cast<unsigned>(d.month()));
    t.day = static_cast<int>(static_cast<unsigned>(d.day()));
  } else if (v.is_datetime()) {
    auto tp = v.as_datetime();
    // Rounds down, not towards zero, so times before 1970 work: one microsecond before the epoch
    // is 1969-12-31 23:59:59.999999, not a negative time on 1970-01-01.
    auto days = floor<std::chrono::days>(tp);
    year_month_day ymd{days};
    hh_mm_ss<microseconds> hms{tp - days};
    t.year = static_cast<int>(ymd.year());
    t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    t.hour = static_cast<int>(hms.hours().count());
    t.minute = static_cast<int>(hms.minutes().count());
    t.second = static_cast<int>(hms.seconds().count());
    t.microsecond = static_cast<long>(hms.subseconds().count());
  }
  return t;
}

// Does not check the parts; parse_date does so with valid_ymd before calling.
Value make_date(int y, int m, int d) {
  using namespace std::chrono;
  return Value(year_month_day{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}});
}

Value make_datetime(const CivilTime& t) {
  using namespace std::chrono;
  year_month_day ymd{year{t.year}, month{static_cast<unsigned>(t.month)}, day{static_cast<unsigned>(t.day)}};
  // The parts are simply added up, so a second of 60 carries over: 23:59:60 becomes midnight of
  // the next day. No time zone is applied.
  DateTime at = local_days{ymd} + hours{t.hour} + minutes{t.minute} + seconds{t.second} + microseconds{t.microsecond};
  return Value(at);
}

}  // namespace detail
}  // namespace hostkit::db::drivers
