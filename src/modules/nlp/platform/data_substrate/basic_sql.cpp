#include "modules/nlp/platform/data_substrate/basic_sql.h"

#include "modules/nlp/platform/data_substrate/connections.h"

namespace zembrota::data_substrate {

std::pair<std::shared_ptr<hostkit::Session>, bool> _get_session(hostkit::Session* session) {
  if (!session) return {std::shared_ptr<hostkit::Session>(hostkit::get_session()), true};
  // The caller's session, shared without ownership: it stays the caller's to close.
  return {std::shared_ptr<hostkit::Session>(std::shared_ptr<hostkit::Session>(), session), false};
}

std::string _normalize_sql_query(std::string_view sql, const hostkit::db::Params& params) {
  std::string out(sql);
  for (const auto& p : params) {
    const std::string from = "%(" + p.name + ")s";
    const std::string to = ":" + p.name;
    for (size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size()))
      out.replace(at, from.size(), to);
  }
  return out;
}

std::vector<hostkit::db::Row> pn_execute_basic_sql(std::string_view sql, const hostkit::db::Params& sql_params,
                                                   const BasicSqlOptions& options) {
  std::string text = _normalize_sql_query(sql, sql_params);
  auto connection = hostkit::db::get_engine()->connect();
  struct Close {
    hostkit::db::Connection& c;
    ~Close() { c.close(); }
  } close{*connection};
  // Where the dialect has no statement time-out (SQLite) the statement simply
  // runs without one, rather than failing on a time-out statement it does not know.
  if (options.timeout_ms && *options.timeout_ms != 0) pn_set_statement_timeout(*connection, *options.timeout_ms);
  auto result = connection->execute(text, sql_params);
  return std::move(result.rows);
}

}  // namespace zembrota::data_substrate
