// Every other server type through ODBC (SOCI's odbc backend), with a DSN-less
// connection string built from the URL:
//   mssql://user:pw@host:1433/db?driver=ODBC+Driver+18+for+SQL+Server
//     -> DRIVER={ODBC Driver 18 for SQL Server};SERVER=host,1433;DATABASE=db;UID=user;PWD=pw
//   odbc:////var/data/app.db?driver=SQLite3 -> DRIVER={SQLite3};DATABASE=/var/data/app.db
//   odbc+sqlite3:////var/data/app.db -> the same (the driver named in the scheme)
// "dsn" names a configured data source instead of a driver, and "odbc_connect"
// gives the whole connection string. Other query keys are passed on.
#include <soci/odbc/soci-odbc.h>
#include <soci/soci.h>
#include <sql.h>
#include <sqlext.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "hostkit/drivers/drivers.h"
#include "hostkit/drivers/soci_common.h"

namespace hostkit::db::drivers {
namespace {

// Cancels a running statement from another thread once its time is up.
// Some drivers (SQLite's among them) accept SQL_ATTR_QUERY_TIMEOUT and never
// act on it; ODBC lets another thread cancel a statement that is running, so
// the time-out holds on every driver. Ends (and joins) before the statement
// handle is freed.
class StatementWatchdog {
 public:
  StatementWatchdog(SQLHSTMT statement, long long timeout_ms) {
    if (timeout_ms <= 0) return;
    thread_ = std::thread([this, statement, timeout_ms] {
      std::unique_lock lock(mutex_);
      if (!ended_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return done_; })) SQLCancel(statement);
    });
  }
  ~StatementWatchdog() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    ended_.notify_one();
    thread_.join();
  }
  StatementWatchdog(const StatementWatchdog&) = delete;
  StatementWatchdog& operator=(const StatementWatchdog&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;
};

// The ODBC driver a server type uses when the URL names none.
std::string default_driver(const std::string& dialect) {
  static const std::pair<const char*, const char*> table[] = {
      {"mssql", "ODBC Driver 18 for SQL Server"},
      {"oracle", "Oracle"},
      {"snowflake", "SnowflakeDSIIDriver"},
      {"clickhouse", "ClickHouse ODBC Driver (Unicode)"},
      {"duckdb", "DuckDB Driver"},
      {"db2", "IBM DB2 ODBC DRIVER"},
      {"informix", "IBM INFORMIX ODBC DRIVER"},
      {"bigquery", "Simba ODBC Driver for Google BigQuery"},
      {"sqlite", "SQLite3"},
      {"odbc", "SQLite3"},
  };
  for (const auto& [name, driver] : table)
    if (dialect == name) return driver;
  return dialect;
}

// "odbc+<driver name>" names the ODBC driver in the URL's scheme (as a
// connector's server type can); otherwise the server type's usual driver.
std::string driver_of(const Url& url) {
  const std::string dialect = url.dialect();
  auto plus = url.drivername.find('+');
  if (dialect == "odbc" && plus != std::string::npos) return url.drivername.substr(plus + 1);
  return default_driver(dialect);
}

// An attribute value, braced when it holds characters that end or open one.
std::string attribute_value(std::string_view v) {
  if (v.find_first_of(";{}= ") == std::string_view::npos && !v.empty()) return std::string(v);
  std::string out = "{";
  for (char c : v) {
    out += c;
    if (c == '}') out += '}';
  }
  return out + "}";
}

std::string build_connect_string(const Url& url) {
  detail::require_allowed_options(url, {"driver", "dsn", "odbc_connect", "encrypt", "trustservercertificate",
                                        "timeout", "connect_timeout", "charset", "sslmode"});
  std::string raw = detail::query_value(url, "odbc_connect");
  if (!raw.empty()) return raw;
  const std::string dialect = url.dialect();
  std::string text;
  auto add = [&](std::string_view key, std::string_view value) {
    text += fmt::format("{}={};", key, attribute_value(value));
  };
  std::string dsn = detail::query_value(url, "dsn");
  if (!dsn.empty())
    add("DSN", dsn);
  else
    add("DRIVER", detail::query_value(url, "driver", driver_of(url)));
  if (url.host) {
    if (dialect == "mssql" && url.port)
      add("SERVER", fmt::format("{},{}", *url.host, *url.port));
    else
      add("SERVER", *url.host);
  }
  if (url.port && dialect != "mssql") add("PORT", std::to_string(*url.port));
  if (url.database) add("DATABASE", *url.database);
  if (url.username) add("UID", *url.username);
  if (url.password) add("PWD", *url.password);
  for (const auto& [key, value] : url.query)
    if (key != "driver" && key != "dsn") add(key, value);
  return text;
}

// Holds the bound values for the duration of one statement.
struct UseBuffers {
  std::deque<long long> ints;
  std::deque<double> reals;
  std::deque<std::string> texts;
  std::deque<std::tm> times;
  std::deque<soci::indicator> indicators;

  void bind(soci::statement& st, const Value& v) {
    switch (v.kind()) {
      case Value::Kind::Null:
        texts.emplace_back();
        indicators.push_back(soci::i_null);
        st.exchange(soci::use(texts.back(), indicators.back()));
        break;
      case Value::Kind::Bool:
      case Value::Kind::Int:
        ints.push_back(v.is_bool() ? (v.as_bool() ? 1 : 0) : v.as_int());
        st.exchange(soci::use(ints.back()));
        break;
      case Value::Kind::Real:
        reals.push_back(v.as_real());
        st.exchange(soci::use(reals.back()));
        break;
      case Value::Kind::Date:
      case Value::Kind::DateTime: {
        auto c = detail::civil(v);
        std::tm t{};
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        times.push_back(t);
        st.exchange(soci::use(times.back()));
        break;
      }
      case Value::Kind::Text:
        texts.push_back(v.as_text());
        st.exchange(soci::use(texts.back()));
        break;
    }
  }
};

SQLSMALLINT concise_type(soci::statement& st, int column) {
  auto* backend = static_cast<soci::odbc_statement_backend*>(st.get_backend());
  SQLLEN type = 0;
  SQLColAttribute(backend->hstmt_, static_cast<SQLUSMALLINT>(column + 1), SQL_DESC_CONCISE_TYPE, nullptr, 0, nullptr,
                  &type);
  return static_cast<SQLSMALLINT>(type);
}

// Drivers that hand every cell over as text still describe the column type.
Value from_text(std::string text, SQLSMALLINT sql_type) {
  switch (sql_type) {
    case SQL_TYPE_DATE:
    case SQL_DATE: return detail::parse_date(text);
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return detail::parse_datetime(text);
    case SQL_BIT: return text == "1" || text == "t" || text == "true" ? Value(true) : Value(false);
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: {
      Value v = detail::parse_decimal(text);
      if ((sql_type == SQL_REAL || sql_type == SQL_FLOAT || sql_type == SQL_DOUBLE) && v.is_int())
        return Value(static_cast<double>(v.as_int()));
      return v;
    }
    default: return Value(std::move(text));
  }
}

Value read_cell(const soci::row& r, size_t i, SQLSMALLINT sql_type) {
  if (r.get_indicator(i) == soci::i_null) return Value();
  switch (r.get_properties(i).get_data_type()) {
    case soci::dt_integer: {
      int v = r.get<int>(i);
      return sql_type == SQL_BIT ? Value(v != 0) : Value(v);
    }
    case soci::dt_long_long: return Value(r.get<long long>(i));
    case soci::dt_unsigned_long_long: return Value(static_cast<long long>(r.get<unsigned long long>(i)));
    case soci::dt_double:
      return sql_type == SQL_DECIMAL || sql_type == SQL_NUMERIC ? detail::parse_decimal(fmt::format("{}", r.get<double>(i)))
                                                                : Value(r.get<double>(i));
    case soci::dt_date: {
      std::tm t = r.get<std::tm>(i);
      if (sql_type == SQL_TYPE_DATE || sql_type == SQL_DATE) return detail::make_date(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
      detail::CivilTime c{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 0};
      return detail::make_datetime(c);
    }
    default: return from_text(r.get<std::string>(i), sql_type);
  }
}

class OdbcConnection final : public Connection {
 public:
  OdbcConnection(std::unique_ptr<soci::session> session, Url url) : session_(std::move(session)), url_(std::move(url)) {
    hdbc_ = static_cast<soci::odbc_session_backend*>(session_->get_backend())->hdbc_;
    // Like a DB-API driver: statements run in a transaction until commit().
    SQLSetConnectAttr(hdbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
  }
  ~OdbcConnection() override { close(); }

  std::string dialect() const override { return url_.dialect(); }

  Result execute(std::string_view sql, const Params& params) override { return run_statement(sql, params, std::nullopt); }

  // The statement's row maximum asks the driver (and through it the server)
  // for no more rows, and the fetching stops there in any case.
  Result execute_at_most(std::string_view sql, const Params& params, std::size_t max_rows) override {
    return run_statement(sql, params, max_rows);
  }

 private:
  Result run_statement(std::string_view sql, const Params& params, std::optional<std::size_t> max_rows) {
    ensure_open();
    auto [text, flat] = expand_list_params(sql, params);
    auto positional = detail::to_positional(text, flat, false, [](size_t) { return std::string("?"); });
    if (positional.text.find_first_not_of(" \t\r\n;") == std::string::npos) return Result{};
    try {
      soci::row row;
      UseBuffers uses;
      soci::statement st(*session_);
      st.alloc();
      apply_timeout(st);
      if (max_rows && *max_rows > 0)
        SQLSetStmtAttr(static_cast<soci::odbc_statement_backend*>(st.get_backend())->hstmt_, SQL_ATTR_MAX_ROWS,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(*max_rows)), 0);
      const SQLHSTMT handle = static_cast<soci::odbc_statement_backend*>(st.get_backend())->hstmt_;
      const StatementWatchdog watchdog(handle, timeout_ms_);
      const RunningStatement running([handle] { SQLCancel(handle); });
      notify_statement_sent(url_.dialect(), positional.text, positional.values.size());
      st.prepare(positional.text);
      for (const Value* v : positional.values) uses.bind(st, *v);
      st.exchange(soci::into(row));
      st.define_and_bind();
      bool has_data = st.execute(true);
      Result result;
      if (row.size() == 0) {
        result.rowcount = st.get_affected_rows();
        return result;
      }
      result.has_result_set = true;
      std::vector<SQLSMALLINT> types(row.size());
      for (size_t i = 0; i < row.size(); ++i) {
        result.columns.push_back(row.get_properties(i).get_name());
        types[i] = concise_type(st, static_cast<int>(i));
      }
      while (has_data && !(max_rows && result.rows.size() >= *max_rows)) {
        Row cells;
        cells.reserve(row.size());
        for (size_t i = 0; i < row.size(); ++i) cells.push_back(read_cell(row, i, types[i]));
        result.rows.push_back(std::move(cells));
        has_data = st.fetch();
      }
      result.rowcount = static_cast<long long>(result.rows.size());
      count_rows_fetched(result.rows.size());
      return result;
    } catch (const soci::soci_error& e) {
      throw DatabaseError(detail::scrub_password(e.what(), url_));
    }
  }

 public:

  void commit() override { end_transaction(SQL_COMMIT); }
  void rollback() override { end_transaction(SQL_ROLLBACK); }
  void close() override {
    if (!session_) return;
    try {
      SQLEndTran(SQL_HANDLE_DBC, hdbc_, SQL_ROLLBACK);
      session_->close();
    } catch (...) {
    }
    session_.reset();
  }
  bool closed() const override { return !session_; }

  void enter_read_only() override {
    ensure_open();
    SQLRETURN rc = SQLSetConnectAttr(hdbc_, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    SQLULEN mode = SQL_MODE_READ_WRITE;
    if (SQL_SUCCEEDED(rc)) rc = SQLGetConnectAttr(hdbc_, SQL_ATTR_ACCESS_MODE, &mode, 0, nullptr);
    if (SQL_SUCCEEDED(rc) && mode == SQL_MODE_READ_ONLY) return;
    // Some drivers accept the access mode as a mere hint and keep writing;
    // where the database behind them has a read-only mode of its own, that
    // mode is entered and checked instead. Otherwise nothing runs.
    const std::string why = diagnostics(SQL_HANDLE_DBC, hdbc_);
    const std::string dbms = dbms_name();
    if (dbms.find("sqlite") != std::string::npos) {
      execute("PRAGMA query_only = 1", {});
      const Result check = execute("PRAGMA query_only", {});
      if (!check.rows.empty() && !check.rows[0].empty() && check.rows[0][0].to_text() == "1") return;
    }
    throw DatabaseError("The ODBC driver refused the read-only access mode: " + why);
  }

  // Applied to every statement this connection prepares from now on.
  void set_statement_timeout(long long ms) override {
    ensure_open();
    timeout_ms_ = ms > 0 ? ms : 0;
    timeout_seconds_ = (timeout_ms_ + 999) / 1000;
  }

 private:
  std::string diagnostics(SQLSMALLINT type, SQLHANDLE handle) const {
    SQLCHAR state[6] = {0}, message[512] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length)))
      return "no diagnostics";
    return detail::scrub_password(reinterpret_cast<char*>(message), url_);
  }
  // The database product behind the driver, lower-cased ("sqlite", ...).
  std::string dbms_name() const {
    SQLCHAR name[128] = {0};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(hdbc_, SQL_DBMS_NAME, name, sizeof name, &length))) return {};
    std::string out(reinterpret_cast<char*>(name));
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  }
  void apply_timeout(soci::statement& st) {
    if (timeout_seconds_ == 0) return;
    auto* backend = static_cast<soci::odbc_statement_backend*>(st.get_backend());
    SQLRETURN rc = SQLSetStmtAttr(backend->hstmt_, SQL_ATTR_QUERY_TIMEOUT,
                                  reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeout_seconds_)), 0);
    if (!SQL_SUCCEEDED(rc))
      throw DatabaseError("The ODBC driver refused the statement time-out: " +
                          diagnostics(SQL_HANDLE_STMT, backend->hstmt_));
  }
  void ensure_open() const {
    if (!session_) throw DatabaseError("Cannot operate on a closed database.");
  }
  void end_transaction(SQLSMALLINT how) {
    ensure_open();
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, hdbc_, how);
    if (!SQL_SUCCEEDED(rc)) {
      SQLCHAR state[6] = {0}, message[512] = {0};
      SQLINTEGER native = 0;
      SQLSMALLINT length = 0;
      SQLGetDiagRec(SQL_HANDLE_DBC, hdbc_, 1, state, &native, message, sizeof message, &length);
      throw DatabaseError(detail::scrub_password(reinterpret_cast<char*>(message), url_));
    }
  }

  std::unique_ptr<soci::session> session_;
  Url url_;
  SQLHDBC hdbc_ = nullptr;
  long long timeout_ms_ = 0, timeout_seconds_ = 0;
};

}  // namespace

std::unique_ptr<Connection> open_odbc(const Url& url) {
  try {
    auto session = std::make_unique<soci::session>(*soci::factory_odbc(), build_connect_string(url));
    return std::make_unique<OdbcConnection>(std::move(session), url);
  } catch (const soci::soci_error& e) {
    throw DatabaseError(detail::scrub_password(e.what(), url));
  }
}

}  // namespace hostkit::db::drivers
