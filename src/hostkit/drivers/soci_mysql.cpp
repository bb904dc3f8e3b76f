// MySQL and MariaDB: the session is opened by SOCI's mysql backend; statements
// run as server-side prepared statements on its connection, so parameter values
// travel separately from the SQL text (never escaped into it) and only one
// statement is accepted per call. Cells are read by their column type.
#include <mysql.h>
#include <mysqld_error.h>
#include <soci/mysql/soci-mysql.h>
#include <soci/soci.h>

#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "hostkit/drivers/drivers.h"
#include "hostkit/drivers/soci_common.h"

namespace hostkit::db::drivers {
namespace {

std::string soci_quote(std::string_view v) {
  std::string out = "'";
  for (char c : v) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  return out + "'";
}

std::string build_connect_string(const Url& url) {
  detail::require_allowed_options(url, {"charset", "connect_timeout", "sslca", "sslcapath", "sslcert", "sslkey",
                                        "sslcipher"});
  std::string text;
  auto add = [&](std::string_view key, std::string_view value) {
    text += fmt::format("{}{}={}", text.empty() ? "" : " ", key, soci_quote(value));
  };
  add("host", url.host.value_or("127.0.0.1"));
  if (url.port) add("port", std::to_string(*url.port));
  if (url.database) add("db", *url.database);
  if (url.username) add("user", *url.username);
  if (url.password) add("password", *url.password);
  add("charset", detail::query_value(url, "charset", "utf8mb4"));
  add("connect_timeout",
      detail::query_value(url, "connect_timeout", std::to_string(detail::kDefaultConnectTimeoutSeconds)));
  for (const auto& [key, value] : url.query)
    if (key != "charset" && key != "connect_timeout") add(key, value);
  return text;
}

MYSQL_TIME to_mysql_time(const Value& v) {
  MYSQL_TIME t;
  std::memset(&t, 0, sizeof t);
  auto c = detail::civil(v);
  t.year = static_cast<unsigned>(c.year);
  t.month = static_cast<unsigned>(c.month);
  t.day = static_cast<unsigned>(c.day);
  t.hour = static_cast<unsigned>(c.hour);
  t.minute = static_cast<unsigned>(c.minute);
  t.second = static_cast<unsigned>(c.second);
  t.second_part = static_cast<unsigned long>(c.microsecond);
  t.time_type = v.is_date() ? MYSQL_TIMESTAMP_DATE : MYSQL_TIMESTAMP_DATETIME;
  return t;
}

// Storage for the bound parameters; sized once so the pointers stay valid.
struct ParamBuffers {
  explicit ParamBuffers(const std::vector<const Value*>& values)
      : binds(values.size()), ints(values.size()), reals(values.size()), texts(values.size()),
        times(values.size()), nulls(values.size()) {
    for (size_t i = 0; i < values.size(); ++i) bind(i, *values[i]);
  }
  void bind(size_t i, const Value& v) {
    MYSQL_BIND& b = binds[i];
    std::memset(&b, 0, sizeof b);
    switch (v.kind()) {
      case Value::Kind::Null:
        b.buffer_type = MYSQL_TYPE_NULL;
        nulls[i] = 1;
        b.is_null = &nulls[i];
        break;
      case Value::Kind::Bool:
      case Value::Kind::Int:
        ints[i] = v.is_bool() ? (v.as_bool() ? 1 : 0) : v.as_int();
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &ints[i];
        break;
      case Value::Kind::Real:
        reals[i] = v.as_real();
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &reals[i];
        break;
      case Value::Kind::Date:
      case Value::Kind::DateTime:
        times[i] = to_mysql_time(v);
        b.buffer_type = v.is_date() ? MYSQL_TYPE_DATE : MYSQL_TYPE_DATETIME;
        b.buffer = &times[i];
        break;
      case Value::Kind::Text:
        texts[i] = v.as_text();
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = texts[i].data();
        b.buffer_length = texts[i].size();
        break;
    }
  }
  std::vector<MYSQL_BIND> binds;
  std::vector<long long> ints;
  std::vector<double> reals;
  std::vector<std::string> texts;
  std::vector<MYSQL_TIME> times;
  std::vector<my_bool> nulls;
};

enum class CellKind { Null, Bool, Int, Real, Decimal, Date, DateTime, Text };

CellKind kind_of(const MYSQL_FIELD& f) {
  switch (f.type) {
    case MYSQL_TYPE_NULL: return CellKind::Null;
    case MYSQL_TYPE_TINY: return f.length == 1 ? CellKind::Bool : CellKind::Int;
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR: return CellKind::Int;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE: return CellKind::Real;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: return CellKind::Decimal;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE: return CellKind::Date;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP: return CellKind::DateTime;
    default: return CellKind::Text;
  }
}

// Result buffers of one fetched row.
struct ResultBuffers {
  ResultBuffers(const MYSQL_FIELD* fields, unsigned n)
      : binds(n), kinds(n), ints(n), reals(n), times(n), texts(n), lengths(n), nulls(n), errors(n) {
    for (unsigned i = 0; i < n; ++i) {
      MYSQL_BIND& b = binds[i];
      std::memset(&b, 0, sizeof b);
      kinds[i] = kind_of(fields[i]);
      b.is_null = &nulls[i];
      b.length = &lengths[i];
      b.error = &errors[i];
      switch (kinds[i]) {
        case CellKind::Bool:
        case CellKind::Int:
          b.buffer_type = MYSQL_TYPE_LONGLONG;
          b.buffer = &ints[i];
          b.is_unsigned = (fields[i].flags & UNSIGNED_FLAG) ? 1 : 0;
          break;
        case CellKind::Real:
          b.buffer_type = MYSQL_TYPE_DOUBLE;
          b.buffer = &reals[i];
          break;
        case CellKind::Date:
        case CellKind::DateTime:
          b.buffer_type = kinds[i] == CellKind::Date ? MYSQL_TYPE_DATE : MYSQL_TYPE_DATETIME;
          b.buffer = &times[i];
          break;
        case CellKind::Null:
        case CellKind::Decimal:
        case CellKind::Text:
          texts[i].resize(std::max<unsigned long>(fields[i].max_length, 1));
          b.buffer_type = MYSQL_TYPE_STRING;
          b.buffer = texts[i].data();
          b.buffer_length = texts[i].size();
          break;
      }
    }
  }

  Value cell(unsigned i) const {
    if (nulls[i]) return Value();
    switch (kinds[i]) {
      case CellKind::Null: return Value();
      case CellKind::Bool: return Value(ints[i] != 0);
      case CellKind::Int:
        if (binds[i].is_unsigned && static_cast<unsigned long long>(ints[i]) >
                                        static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
          return Value(static_cast<double>(static_cast<unsigned long long>(ints[i])));
        return Value(ints[i]);
      case CellKind::Real: return Value(reals[i]);
      case CellKind::Decimal: return detail::parse_decimal(text(i));
      case CellKind::Date: {
        const MYSQL_TIME& t = times[i];
        if (t.year == 0 || t.month == 0 || t.day == 0) return Value();  // the "zero date"
        return detail::make_date(static_cast<int>(t.year), static_cast<int>(t.month), static_cast<int>(t.day));
      }
      case CellKind::DateTime: {
        const MYSQL_TIME& t = times[i];
        if (t.year == 0 || t.month == 0 || t.day == 0) return Value();
        detail::CivilTime c{static_cast<int>(t.year),   static_cast<int>(t.month),  static_cast<int>(t.day),
                            static_cast<int>(t.hour),   static_cast<int>(t.minute), static_cast<int>(t.second),
                            static_cast<long>(t.second_part)};
        return detail::make_datetime(c);
      }
      case CellKind::Text: return Value(text(i));
    }
    return Value();
  }

  std::string_view text(unsigned i) const { return std::string_view(texts[i].data(), std::min<size_t>(lengths[i], texts[i].size())); }

  std::vector<MYSQL_BIND> binds;
  std::vector<CellKind> kinds;
  std::vector<long long> ints;
  std::vector<double> reals;
  std::vector<MYSQL_TIME> times;
  std::vector<std::string> texts;
  std::vector<unsigned long> lengths;
  std::vector<my_bool> nulls;
  std::vector<my_bool> errors;
};

class MysqlConnection final : public Connection {
 public:
  MysqlConnection(std::unique_ptr<soci::session> session, Url url) : session_(std::move(session)), url_(std::move(url)) {
    conn_ = static_cast<soci::mysql_session_backend*>(session_->get_backend())->conn_;
    // Like a DB-API driver: statements run in a transaction until commit().
    if (mysql_autocommit(conn_, 0)) fail(mysql_error(conn_));
  }
  ~MysqlConnection() override { close(); }

  std::string dialect() const override { return "mysql"; }

  Result execute(std::string_view sql, const Params& params) override { return run_statement(sql, params, std::nullopt); }

  // The server itself stops at the limit (sql_select_limit, which a query's
  // own LIMIT overrides): it sends no more rows, and for most plans makes
  // no more.
  Result execute_at_most(std::string_view sql, const Params& params, std::size_t max_rows) override {
    ensure_open();
    if (mysql_query(conn_, fmt::format("SET SESSION sql_select_limit = {}", max_rows).c_str())) fail(mysql_error(conn_));
    struct Unlimit {
      MYSQL* c;
      ~Unlimit() { mysql_query(c, "SET SESSION sql_select_limit = DEFAULT"); }
    } unlimit{conn_};
    return run_statement(sql, params, max_rows);
  }

 private:
  Result run_statement(std::string_view sql, const Params& params, std::optional<std::size_t> max_rows) {
    ensure_open();
    auto [text, flat] = expand_list_params(sql, params);
    auto positional = detail::to_positional(text, flat, false, [](size_t) { return std::string("?"); });
    if (positional.text.find_first_not_of(" \t\r\n;") == std::string::npos) return Result{};

    const RunningStatement running = killable();
    MYSQL_STMT* stmt = mysql_stmt_init(conn_);
    if (!stmt) fail(mysql_error(conn_));
    struct CloseStmt {
      MYSQL_STMT* s;
      ~CloseStmt() { mysql_stmt_close(s); }
    } close_stmt{stmt};

    notify_statement_sent("mysql", positional.text, positional.values.size());
    if (mysql_stmt_prepare(stmt, positional.text.data(), positional.text.size())) {
      if (mysql_stmt_errno(stmt) == ER_UNSUPPORTED_PS && positional.values.empty()) return run_text(positional.text);
      fail(mysql_stmt_error(stmt));
    }
    if (mysql_stmt_param_count(stmt) != positional.values.size())
      fail("The number of parameter markers does not match the parameters given");
    ParamBuffers in(positional.values);
    if (!in.binds.empty() && mysql_stmt_bind_param(stmt, in.binds.data())) fail(mysql_stmt_error(stmt));
    if (mysql_stmt_execute(stmt)) fail(mysql_stmt_error(stmt));

    Result result;
    MYSQL_RES* meta = mysql_stmt_result_metadata(stmt);
    if (!meta) {
      result.rowcount = static_cast<long long>(mysql_stmt_affected_rows(stmt));
      return result;
    }
    struct FreeMeta {
      MYSQL_RES* m;
      ~FreeMeta() { mysql_free_result(m); }
    } free_meta{meta};
    my_bool update_max = 1;
    mysql_stmt_attr_set(stmt, STMT_ATTR_UPDATE_MAX_LENGTH, &update_max);
    if (mysql_stmt_store_result(stmt)) fail(mysql_stmt_error(stmt));

    const unsigned ncols = mysql_num_fields(meta);
    const MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    result.has_result_set = true;
    for (unsigned i = 0; i < ncols; ++i) result.columns.emplace_back(fields[i].name);
    ResultBuffers out(fields, ncols);
    if (mysql_stmt_bind_result(stmt, out.binds.data())) fail(mysql_stmt_error(stmt));
    result.rows.reserve(static_cast<size_t>(mysql_stmt_num_rows(stmt)));
    for (;;) {
      if (max_rows && result.rows.size() >= *max_rows) break;
      int rc = mysql_stmt_fetch(stmt);
      if (rc == MYSQL_NO_DATA) break;
      if (rc == 1) fail(mysql_stmt_error(stmt));
      Row row;
      row.reserve(ncols);
      for (unsigned i = 0; i < ncols; ++i) row.push_back(out.cell(i));
      result.rows.push_back(std::move(row));
    }
    result.rowcount = static_cast<long long>(result.rows.size());
    count_rows_fetched(result.rows.size());
    return result;
  }

 public:
  void commit() override {
    ensure_open();
    if (mysql_commit(conn_)) fail(mysql_error(conn_));
  }
  void rollback() override {
    ensure_open();
    if (mysql_rollback(conn_)) fail(mysql_error(conn_));
  }
  void close() override {
    if (!session_) return;
    try {
      mysql_rollback(conn_);
      session_->close();
    } catch (...) {
    }
    session_.reset();
    conn_ = nullptr;
  }
  bool closed() const override { return !session_; }

  void enter_read_only() override {
    ensure_open();
    // For every transaction this session starts from now on; one already
    // open keeps its mode, so the read-only mode must come first.
    if (mysql_query(conn_, "SET SESSION TRANSACTION READ ONLY")) fail(mysql_error(conn_));
  }

  void set_statement_timeout(long long ms) override {
    ensure_open();
    // MariaDB counts seconds (with fractions), MySQL milliseconds of SELECTs.
    const std::string mariadb = fmt::format("SET SESSION max_statement_time = {:.3f}", ms / 1000.0);
    if (mysql_query(conn_, mariadb.c_str()) == 0) return;
    const std::string mysql = fmt::format("SET SESSION max_execution_time = {}", ms);
    if (mysql_query(conn_, mysql.c_str())) fail(mysql_error(conn_));
  }

 private:
  void ensure_open() const {
    if (!session_) throw DatabaseError("Cannot operate on a closed database.");
  }
  [[noreturn]] void fail(const char* message) const {
    if (statements_interrupted()) throw DatabaseError(kStatementStoppedMessage);
    throw DatabaseError(detail::scrub_password(message ? message : "unknown MySQL error", url_));
  }

  // The server stops a statement of this connection when another connection
  // asks it to (KILL QUERY with this connection's id); the statement then
  // fails with "Query execution was interrupted".
  RunningStatement killable() {
    return RunningStatement([url = url_, id = mysql_thread_id(conn_)] {
      soci::session killer(*soci::factory_mysql(), build_connect_string(url));
      killer << ("KILL QUERY " + std::to_string(id));
    });
  }

  // A statement the server cannot prepare (a few administrative ones), sent as
  // text; only ever without parameters.
  Result run_text(const std::string& sql) {
    if (mysql_real_query(conn_, sql.data(), sql.size())) fail(mysql_error(conn_));
    Result result;
    MYSQL_RES* res = mysql_store_result(conn_);
    if (!res) {
      if (mysql_field_count(conn_) != 0) fail(mysql_error(conn_));
      result.rowcount = static_cast<long long>(mysql_affected_rows(conn_));
      return result;
    }
    const unsigned ncols = mysql_num_fields(res);
    const MYSQL_FIELD* fields = mysql_fetch_fields(res);
    result.has_result_set = true;
    for (unsigned i = 0; i < ncols; ++i) result.columns.emplace_back(fields[i].name);
    while (MYSQL_ROW r = mysql_fetch_row(res)) {
      unsigned long* lengths = mysql_fetch_lengths(res);
      Row row;
      for (unsigned i = 0; i < ncols; ++i)
        row.push_back(r[i] ? Value(std::string_view(r[i], lengths[i])) : Value());
      result.rows.push_back(std::move(row));
    }
    mysql_free_result(res);
    result.rowcount = static_cast<long long>(result.rows.size());
    count_rows_fetched(result.rows.size());
    return result;
  }

  std::unique_ptr<soci::session> session_;
  Url url_;
  MYSQL* conn_ = nullptr;
};

}  // namespace

std::unique_ptr<Connection> open_mysql(const Url& url) {
  try {
    auto session = std::make_unique<soci::session>(*soci::factory_mysql(), build_connect_string(url));
    return std::make_unique<MysqlConnection>(std::move(session), url);
  } catch (const soci::soci_error& e) {
    throw DatabaseError(detail::scrub_password(e.what(), url));
  }
}

}  // namespace hostkit::db::drivers
