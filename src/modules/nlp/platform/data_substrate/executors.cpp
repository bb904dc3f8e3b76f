// pn_execute_sql and the small executor services around it.
#include "modules/nlp/platform/data_substrate/executors.h"

#include <algorithm>
#include <cmath>

#include "hostkit/log.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/connections.h"
#include "modules/nlp/platform/data_substrate/connector_secrets.h"
#include "modules/nlp/platform/data_substrate/mutation.h"
#include "modules/nlp/platform/data_substrate/orm_rows.h"
#include "modules/nlp/platform/data_substrate/read_statements.h"
#include "modules/nlp/platform/data_substrate/result_tables.h"

namespace zembrota::data_substrate {
namespace {

// The frame of fetched rows under `names`, or under positional labels when the
// names do not fit the rows (or could not be found).
Frame frame_of(const std::vector<hostkit::db::Row>& rows, const std::optional<std::vector<std::string>>& names) {
  size_t width = rows.empty() ? (names ? names->size() : 0) : rows.front().size();
  bool named = names && names->size() == width;
  std::vector<std::vector<Value>> columns(width);
  for (auto& c : columns) c.reserve(rows.size());
  for (const auto& row : rows) {
    if (row.size() != width) throw std::invalid_argument("Rows of different widths");
    for (size_t i = 0; i < width; ++i) columns[i].push_back(row[i]);
  }
  std::vector<std::pair<std::string, std::vector<Value>>> named_columns;
  named_columns.reserve(width);
  for (size_t i = 0; i < width; ++i)
    named_columns.emplace_back(named ? (*names)[i] : std::to_string(i), std::move(columns[i]));
  return Frame::from_columns(std::move(named_columns));
}

std::optional<std::vector<std::string>> column_names(const hostkit::db::Result& result, std::string_view sql) {
  if (!result.columns.empty()) return result.columns;
  try {
    return pn_extract_column_names_from_SQL(sql);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string password_of(const DbConnector* c) {
  if (!c) return {};
  const hostkit::Value& v = c->get("database_password");
  return v.is_text() ? v.as_text() : std::string();
}

}  // namespace

QueryResult pn_execute_sql(std::string_view sql_query_command, const ExecuteSqlOptions& options) {
  std::vector<hostkit::db::Row> rows;
  Frame df;
  std::optional<SqlCursor> cursor;
  std::shared_ptr<hostkit::db::Connection> connection;
  long long rowcount = 0;
  bool success = false;
  bool scoped_timeout = false;  // this command's time-out set on a shared connection
  std::string password = password_of(options.DbConnector_entity);
  try {
    std::optional<DbConnector> own;
    const DbConnector* target = options.DbConnector_entity;
    if (!target) {
      own = _app_db_connector();
      target = &*own;
    }
    // A read of the own database inside a read scope runs on the scope's
    // read-only connection; everything else gets a connection of its own.
    if (!options.execute_mutable_command && _is_local_connector(target)) connection = pn_scoped_read_connection();
    if (connection) scoped_timeout = options.timeout_ms && *options.timeout_ms != 0;
    else connection = pn_connect_to_db(target, {.log_level = options.log_level, .for_writing = options.execute_mutable_command});
    cursor = SqlCursor{};
    const auto [mutating, kind] = executable_command_is_mutable(sql_query_command);
    if (options.execute_command && (!mutating || options.execute_mutable_command)) {
      if (!options.execute_mutable_command) {
        // A read is one SELECT (or WITH ... SELECT) statement, and it runs only
        // where the database itself refuses writes: either check failing
        // means nothing runs.
        if (auto refusal = refused_read_statement(sql_query_command, connection->dialect()))
          throw std::invalid_argument("the command was refused: " + *refusal);
        pn_require_read_only(*connection);
      }
      // A driver without a time-out still runs the command (the ask's own
      // deadline bounds the work around it); the log says so.
      if (options.timeout_ms && *options.timeout_ms != 0 && !pn_set_statement_timeout(*connection, *options.timeout_ms))
        hostkit::pn_log(2, "pn_execute_sql: the database refused the statement time-out; the command runs without one");
      // A read with a row limit stops reading at the limit: the rest of a
      // large result is never fetched (nor, mostly, made).
      const bool limited = options.results_row_limit && *options.results_row_limit > 0;
      hostkit::db::Result result =
          limited && !mutating ? connection->execute_at_most(sql_query_command, options.sql_command_parameters,
                                                             static_cast<std::size_t>(*options.results_row_limit))
                               : connection->execute(sql_query_command, options.sql_command_parameters);
      cursor->description = result.columns;
      cursor->rowcount = result.rowcount;
      rowcount = result.rowcount;
      rows = std::move(result.rows);
      if (limited && rows.size() > static_cast<size_t>(*options.results_row_limit))
        rows.resize(static_cast<size_t>(*options.results_row_limit));
      auto names = column_names(result, sql_query_command);
      try {
        df = frame_of(rows, names);
      } catch (const std::exception&) {
        df = frame_of(rows, std::nullopt);
      }
      if (rowcount < 0) rowcount = static_cast<long long>(rows.size());
      success = true;
      if (mutating) connection->commit();
    }
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"pn_execute_sql error:", scrub_credentials(e.what(), password)});
    success = false;
    // Never hand back a connection inside a failed transaction.
    if (connection && !connection->closed()) {
      try {
        connection->rollback();
      } catch (...) {
      }
    }
  }
  // The command's time-out does not stay with the scope's later reads (ended
  // outside the read's transaction, whose end would undo it on some servers).
  if (scoped_timeout) {
    try {
      connection->rollback();
      connection->set_statement_timeout(0);
    } catch (const std::exception&) {
    }
  }
  RsetRows rset_rows;
  rset_rows.reserve(rows.size());
  for (auto& row : rows) rset_rows.emplace_back(std::move(row));
  return QueryResult{PN_Rset(std::move(rset_rows), std::move(df), std::string(sql_query_command), rowcount),
                     std::move(cursor), std::move(connection), success};
}

std::optional<long long> pn_statement_timeout_ms() {
  constexpr double kDefaultSeconds = 30.0;
  double seconds = kDefaultSeconds;
  try {
    seconds = pn_obtain_config()->getfloat("nlp", "sql_statement_timeout_seconds", kDefaultSeconds);
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"[nlp] sql_statement_timeout_seconds could not be read, the default applies:", e.what()});
  }
  // 0 is "no limit"; a negative or unreadable number (a file edited by hand)
  // must not switch the limit off, so the default holds for it.
  if (seconds == 0) return std::nullopt;
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    hostkit::pn_log(1, {"[nlp] sql_statement_timeout_seconds is not a number of seconds from 0 on, the default applies:",
                        std::to_string(seconds)});
    seconds = kDefaultSeconds;
  }
  return static_cast<long long>(std::min(seconds, 86400.0) * 1000.0 + 0.5);
}

std::tuple<std::optional<RsetRows>, Frame, bool> pn_execute_query_from_db_query(
    std::string_view, const std::optional<std::vector<std::string>>&, const hostkit::db::Params&) {
  return {std::nullopt, Frame(), false};
}

bool orm_execution_supported() { return true; }

void pn_execute_rql() { throw NotImplementedError("RQL execution is disabled in the Hadrelle NLP port (SQL-only branch)."); }

void create_entity_instance() { throw NotImplementedError("Entity creation is not supported in the Hadrelle NLP port."); }

void obtain_entity_instance() {
  throw NotImplementedError("Entity instance lookup is not supported in the Hadrelle NLP port.");
}

}  // namespace zembrota::data_substrate
