// PostgreSQL: the session is opened by SOCI's postgresql backend; statements run
// on its libpq connection with typed, server-side bound parameters
// (PQexecParams), which also refuses more than one statement per call, and
// cells are read by their column type (int, real, numeric, bool, date,
// timestamp, text), keeping sub-second precision.
#include <libpq-fe.h>
#include <soci/postgresql/soci-postgresql.h>
#include <soci/soci.h>

#include <poll.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "hostkit/drivers/drivers.h"
#include "hostkit/drivers/idle_pool.h"
#include "hostkit/drivers/soci_common.h"

namespace hostkit::db::drivers {
namespace {

// Type oids of the built-in types we read or send.
enum PgType : unsigned {
  kBool = 16,
  kInt8 = 20,
  kInt2 = 21,
  kInt4 = 23,
  kOid = 26,
  kFloat4 = 700,
  kFloat8 = 701,
  kNumeric = 1700,
  kDate = 1082,
  kTimestamp = 1114,
  kTimestampTz = 1184,
};

std::string conninfo_quote(std::string_view v) {
  std::string out = "'";
  for (char c : v) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  return out + "'";
}

std::string build_conninfo(const Url& url) {
  detail::require_allowed_options(url, {"connect_timeout", "client_encoding", "options", "sslmode", "sslrootcert",
                                        "sslcert", "sslkey", "sslcrl", "application_name", "target_session_attrs",
                                        "keepalives", "keepalives_idle", "keepalives_interval", "keepalives_count"});
  std::string info;
  auto add = [&](std::string_view key, std::string_view value) {
    info += fmt::format("{}{}={}", info.empty() ? "" : " ", key, conninfo_quote(value));
  };
  if (url.host) add("host", *url.host);
  if (url.port) add("port", std::to_string(*url.port));
  if (url.database) add("dbname", *url.database);
  if (url.username) add("user", *url.username);
  if (url.password) add("password", *url.password);
  add("connect_timeout", detail::query_value(url, "connect_timeout",
                                              std::to_string(detail::kDefaultConnectTimeoutSeconds)));
  add("client_encoding", "UTF8");
  for (const auto& [key, value] : url.query)
    if (key != "connect_timeout" && key != "client_encoding") add(key, value);
  return info;
}

std::string lower_head(std::string_view sql, size_t n) {
  size_t i = 0;
  while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
  std::string out;
  for (; i < sql.size() && out.size() < n; ++i) out += static_cast<char>(std::tolower(static_cast<unsigned char>(sql[i])));
  return out;
}

// A statement a cursor can read: SELECT, WITH (a data-changing one is
// refused by the cursor), VALUES or TABLE, possibly in parentheses.
bool is_query(std::string_view sql) {
  size_t i = 0;
  while (i < sql.size() && (std::isspace(static_cast<unsigned char>(sql[i])) || sql[i] == '(')) ++i;
  const std::string head = lower_head(sql.substr(i), 7);
  for (const char* word : {"select", "with", "values", "table"}) {
    const std::string w(word);
    if (head.rfind(w, 0) == 0 && (head.size() == w.size() || !std::isalnum(static_cast<unsigned char>(head[w.size()]))))
      return true;
  }
  return false;
}

// Statements that manage transactions themselves or cannot run inside one.
bool runs_outside_transaction(std::string_view sql) {
  std::string head = lower_head(sql, 24);
  for (const char* word : {"begin", "start", "commit", "rollback", "end", "abort", "vacuum", "create database",
                           "drop database", "prepare transaction", "savepoint", "release"})
    if (head.rfind(word, 0) == 0) return true;
  return head.find("concurrently") != std::string::npos;
}

std::string real_text(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  return fmt::format("{:.17g}", d);
}

// Text form and type oid of one parameter (oid 0 lets the server infer the
// type from the context, which is what a text value should do).
std::pair<std::string, unsigned> param_text(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return {"", 0};
    case Value::Kind::Bool: return {v.as_bool() ? "t" : "f", kBool};
    case Value::Kind::Int: return {std::to_string(v.as_int()), kInt8};
    case Value::Kind::Real: return {real_text(v.as_real()), kFloat8};
    case Value::Kind::Date: return {v.to_text(), kDate};
    case Value::Kind::DateTime: return {v.to_text(), kTimestamp};
    case Value::Kind::Text: return {v.as_text(), 0};
  }
  return {v.to_text(), 0};
}

Value read_cell(const PGresult* res, int row, int col, unsigned type) {
  if (PQgetisnull(res, row, col)) return Value();
  std::string_view text(PQgetvalue(res, row, col), static_cast<size_t>(PQgetlength(res, row, col)));
  switch (type) {
    case kBool: return Value(text == "t");
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid: return detail::parse_decimal(text);
    case kFloat4:
    case kFloat8: {
      if (text == "NaN") return Value(std::nan(""));
      if (text == "Infinity") return Value(HUGE_VAL);
      if (text == "-Infinity") return Value(-HUGE_VAL);
      return Value(std::strtod(std::string(text).c_str(), nullptr));
    }
    case kNumeric: return text == "NaN" ? Value(std::nan("")) : detail::parse_decimal(text);
    case kDate: return detail::parse_date(text);
    case kTimestamp:
    case kTimestampTz: return detail::parse_datetime(text);
    default: return Value(text);
  }
}

PGconn* conn_of(soci::session& session) {
  return static_cast<soci::postgresql_session_backend*>(session.get_backend())->conn_;
}

// A server or role may default to the old string syntax, where a backslash
// escapes a quote; every text we send assumes the standard one.
constexpr const char* kSessionSetting = "SET standard_conforming_strings = on";

// What DISCARD ALL does (which cannot share a round trip with anything),
// then the session's own setting: a kept session is handed on as a new one
// would be, whatever the last user set, prepared, declared, locked or made.
constexpr const char* kSessionReset =
    "CLOSE ALL; SET SESSION AUTHORIZATION DEFAULT; RESET ALL; DEALLOCATE ALL; UNLISTEN *; "
    "SELECT pg_advisory_unlock_all(); DISCARD PLANS; DISCARD TEMP; DISCARD SEQUENCES; "
    "SET standard_conforming_strings = on";

// An idle session has nothing to read unless the server ended it (or said
// something, which is rare): then it is given up for a new one.
bool still_open(soci::session& session) {
  PGconn* conn = conn_of(session);
  if (!conn || PQstatus(conn) != CONNECTION_OK) return false;
  pollfd fd{PQsocket(conn), POLLIN, 0};
  return ::poll(&fd, 1, 0) == 0;
}

// Sessions of connectors' servers kept between connections: opening one
// (a new server process, the authentication, the first settings) costs more
// than most of the statements an ask sends, and an ask opens several. Keyed
// by the whole connection text (server, database, role, options), held in
// memory only.
IdlePool<soci::session>& idle_sessions() {
  static IdlePool<soci::session> sessions(4, 16, std::chrono::seconds(60));
  return sessions;
}

class PostgresConnection final : public Connection {
 public:
  // `pool_key`: the session is kept under it when the connection closes in a
  // clean state; `kept`: it was taken from there (its setting is made).
  PostgresConnection(std::unique_ptr<soci::session> session, Url url, std::optional<std::string> pool_key, bool kept)
      : session_(std::move(session)), url_(std::move(url)), pool_key_(std::move(pool_key)) {
    conn_ = conn_of(*session_);
    if (kept) return;
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    run(kSessionSetting);
  }
  ~PostgresConnection() override { close(); }

  std::string dialect() const override { return "postgresql"; }

  Result execute(std::string_view sql, const Params& params) override {
    ensure_open();
    const RunningStatement running = cancellable();
    auto [text, flat] = expand_list_params(sql, params);
    auto positional = detail::to_positional(text, flat, true, [](size_t i) { return "$" + std::to_string(i); });
    if (PQtransactionStatus(conn_) == PQTRANS_IDLE && !runs_outside_transaction(positional.text)) run("BEGIN");
    Cleared res{send_with_values(positional.text, positional.values)};
    return to_result(res.r);
  }

  // A query is read through a cursor, FETCH taking only the rows wanted: the
  // server never sends the others (nor, for most plans, makes them).
  Result execute_at_most(std::string_view sql, const Params& params, std::size_t max_rows) override {
    if (!is_query(sql)) return execute(sql, params);
    ensure_open();
    const RunningStatement running = cancellable();
    auto [text, flat] = expand_list_params(sql, params);
    auto positional = detail::to_positional(text, flat, true, [](size_t i) { return "$" + std::to_string(i); });
    if (PQtransactionStatus(conn_) == PQTRANS_IDLE) run("BEGIN");
    std::string query = std::move(positional.text);
    while (!query.empty() && (query.back() == ';' || std::isspace(static_cast<unsigned char>(query.back())))) query.pop_back();
    {
      Cleared declared{send_with_values("DECLARE " + std::string(kCursor) + " NO SCROLL CURSOR FOR " + query,
                                        positional.values)};
      if (PQresultStatus(declared.r) != PGRES_COMMAND_OK) fail(PQresultErrorMessage(declared.r));
    }
    const std::string fetch = fmt::format("FETCH FORWARD {} FROM {}", max_rows, kCursor);
    Cleared fetched{PQexec(conn_, fetch.c_str())};
    Result result = to_result(fetched.r);
    run(fmt::format("CLOSE {}", kCursor).c_str());
    return result;
  }

  void commit() override {
    ensure_open();
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) run("COMMIT");
  }
  void rollback() override {
    ensure_open();
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) run("ROLLBACK");
  }
  // A session left in a clean state, not stopped by a stopping process, goes
  // back to the kept ones (reset); any other closes.
  void close() override {
    if (!session_) return;
    std::unique_ptr<soci::session> closing;  // a session not kept, closed on leaving
    try {
      if (conn_ && PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE)
        PQclear(PQexec(conn_, "ROLLBACK"));
      if (pool_key_ && !statements_interrupted() && reset_for_next_user())
        closing = idle_sessions().keep(*pool_key_, std::move(session_));
      else
        session_->close();
    } catch (...) {
    }
    session_.reset();
    conn_ = nullptr;
    if (cancel_) PQfreeCancel(cancel_);
    cancel_ = nullptr;
  }
  bool closed() const override { return !session_; }

  void enter_read_only() override {
    ensure_open();
    run("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
    if (PQtransactionStatus(conn_) == PQTRANS_INTRANS) run("SET TRANSACTION READ ONLY");
  }

  void set_statement_timeout(long long ms) override {
    ensure_open();
    run(fmt::format("SET statement_timeout = {}", ms < 0 ? 0 : ms).c_str());
  }

 private:
  void ensure_open() const {
    if (!session_) throw DatabaseError("Cannot operate on a closed database.");
  }

  static constexpr std::string_view kCursor = "pn_rows_at_most";

  bool reset_for_next_user() {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK || PQtransactionStatus(conn_) != PQTRANS_IDLE) return false;
    PGresult* res = PQexec(conn_, kSessionReset);
    const bool done = PQresultStatus(res) == PGRES_COMMAND_OK;
    PQclear(res);
    return done && PQtransactionStatus(conn_) == PQTRANS_IDLE;
  }

  // The statements of this call, interruptible by a cancel request: the
  // server stops the statement and it fails with "canceling statement due
  // to user request". The request's handle is made once per connection.
  RunningStatement cancellable() {
    if (!cancel_) cancel_ = PQgetCancel(conn_);
    return RunningStatement([cancel = cancel_] {
      char error[256];
      if (cancel) PQcancel(cancel, error, sizeof error);
    });
  }

  struct Cleared {
    PGresult* r;
    ~Cleared() { PQclear(r); }
  };

  // Sends `text` with its values bound as typed, server-side parameters.
  PGresult* send_with_values(const std::string& text, const std::vector<const Value*>& bound) {
    std::vector<std::string> texts;
    std::vector<unsigned> types;
    std::vector<const char*> values;
    texts.reserve(bound.size());
    for (const Value* v : bound) {
      auto [t, oid] = param_text(*v);
      texts.push_back(std::move(t));
      types.push_back(oid);
    }
    for (size_t i = 0; i < texts.size(); ++i) values.push_back(bound[i]->is_null() ? nullptr : texts[i].c_str());
    notify_statement_sent("postgresql", text, values.size());
    return PQexecParams(conn_, text.c_str(), static_cast<int>(values.size()), reinterpret_cast<const ::Oid*>(types.data()),
                        values.data(), nullptr, nullptr, 0);
  }

  [[noreturn]] void fail(const char* message) const {
    if (statements_interrupted()) throw DatabaseError(kStatementStoppedMessage);
    std::string text = message && *message ? message : PQerrorMessage(conn_);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    throw DatabaseError(detail::scrub_password(text, url_));
  }

  void run(const char* sql) {
    PGresult* res = PQexec(conn_, sql);
    auto status = PQresultStatus(res);
    std::string message = PQresultErrorMessage(res);
    PQclear(res);
    if (status != PGRES_COMMAND_OK) fail(message.c_str());
  }

  Result to_result(PGresult* res) const {
    Result result;
    switch (PQresultStatus(res)) {
      case PGRES_EMPTY_QUERY: return result;
      case PGRES_COMMAND_OK: {
        const char* tuples = PQcmdTuples(res);
        result.rowcount = tuples && *tuples ? std::atoll(tuples) : -1;
        return result;
      }
      case PGRES_TUPLES_OK: break;
      default: fail(res ? PQresultErrorMessage(res) : nullptr);
    }
    const int ncols = PQnfields(res), nrows = PQntuples(res);
    result.has_result_set = true;
    std::vector<unsigned> types(static_cast<size_t>(ncols));
    for (int c = 0; c < ncols; ++c) {
      result.columns.emplace_back(PQfname(res, c));
      types[static_cast<size_t>(c)] = PQftype(res, c);
    }
    result.rows.reserve(static_cast<size_t>(nrows));
    for (int r = 0; r < nrows; ++r) {
      Row row;
      row.reserve(static_cast<size_t>(ncols));
      for (int c = 0; c < ncols; ++c) row.push_back(read_cell(res, r, c, types[static_cast<size_t>(c)]));
      result.rows.push_back(std::move(row));
    }
    result.rowcount = nrows;
    count_rows_fetched(static_cast<std::size_t>(nrows));
    return result;
  }

  std::unique_ptr<soci::session> session_;
  Url url_;
  std::optional<std::string> pool_key_;
  PGconn* conn_ = nullptr;
  PGcancel* cancel_ = nullptr;
};

}  // namespace

std::unique_ptr<Connection> open_postgresql(const Url& url, bool keep_sessions) {
  try {
    const std::string conninfo = build_conninfo(url);
    std::optional<std::string> key;
    if (keep_sessions) {
      key = conninfo;
      if (auto kept = idle_sessions().take(conninfo, still_open))
        return std::make_unique<PostgresConnection>(std::move(kept), url, key, true);
    }
    auto session = std::make_unique<soci::session>(*soci::factory_postgresql(), conninfo);
    return std::make_unique<PostgresConnection>(std::move(session), url, std::move(key), false);
  } catch (const soci::soci_error& e) {
    throw DatabaseError(detail::scrub_password(e.what(), url));
  }
}

std::size_t idle_postgresql_sessions() { return idle_sessions().size(); }

}  // namespace hostkit::db::drivers
