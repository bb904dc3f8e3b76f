// The two statement executors: pn_execute_sql runs command text on the own
// database or on a connector's database; pn_execute_orm runs ORM commands on
// the own database. Both return the five-value query result and never throw
// for failures of the command, the driver or the database.
//
// Both read by default: a command that changes data runs only when the caller
// sets execute_mutable_command, and a read runs in the database's read-only
// mode where the dialect has one, so that a command that slips past the text
// test still cannot write.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "hostkit/db.h"
#include "hostkit/session.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/data_substrate/orm_command.h"
#include "modules/nlp/platform/data_substrate/rset.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::data_substrate {

// What the cursor that ran a command reports.
struct SqlCursor {
  std::vector<std::string> description;  // column names of the result, empty when there is none
  long long rowcount = -1;
};

// The query result: result set, frame, cursor, connection, success. The
// connection (none for ORM commands) passes to the caller, who may close it or
// drop it; it is never left inside a failed transaction.
struct QueryResult {
  PN_Rset rset;
  std::optional<SqlCursor> cursor;
  std::shared_ptr<hostkit::db::Connection> connection;
  bool success = false;

  // The frame of the rows: the result set's own (one object, not a copy).
  Frame& df() { return rset.rset_df; }
  const Frame& df() const { return rset.rset_df; }
};

struct ExecuteSqlOptions {
  // Named values for ":name" markers in the command (list_param for IN lists).
  hostkit::db::Params sql_command_parameters = {};
  std::string pn_action = "";
  std::string pn_log_message = "";
  std::optional<std::vector<std::string>> sql_column_names = std::nullopt;
  bool pretty_df_column_names = false;
  bool get_sql_column_names_from_rset = true;
  std::optional<int> max_retries = std::nullopt;
  std::optional<double> retries_sleep_seconds = std::nullopt;
  // Relevance level of the connection failure line.
  int log_level = 2;
  bool log_sql_command = false;
  bool log_rset = false;
  bool log_rset_df = false;
  std::string log_column_separator = "|";
  bool use_db_query_if_available = true;
  // Most rows kept; none or 0 keeps all.
  std::optional<long long> results_row_limit = std::nullopt;
  bool readable_df_values_with_entity_names = true;
  // False sends nothing.
  bool execute_command = true;
  // A data-changing command is sent only when this is true.
  bool execute_mutable_command = false;
  // The connector whose database receives the command; null: the own database.
  const DbConnector* DbConnector_entity = nullptr;
  // Statement time-out in milliseconds, where the dialect has one.
  std::optional<long long> timeout_ms = std::nullopt;
};

// Sends one command once, fetches its rows, builds the frame (column names
// from the cursor, else from the command's select list), commits a
// data-changing command; on failure logs "pn_execute_sql error:" with the
// error (credentials scrubbed), rolls the connection back and returns false.
QueryResult pn_execute_sql(std::string_view sql_query_command, const ExecuteSqlOptions& options = {});

struct ExecuteOrmOptions {
  // Values of the statement's named parameters (and of a callable's).
  hostkit::db::Params orm_command_parameters = {};
  std::string pn_action = "";
  std::string pn_log_message = "";
  std::optional<std::vector<std::string>> sql_column_names = std::nullopt;
  bool pretty_df_column_names = false;
  bool get_sql_column_names_from_rset = true;
  std::optional<int> max_retries = std::nullopt;
  std::optional<double> retries_sleep_seconds = std::nullopt;
  // Relevance level of the "ORM command:" line.
  int log_level = 2;
  bool log_sql_command = false;
  bool log_rset = false;
  bool log_rset_df = false;
  std::string log_column_separator = "|";
  bool use_db_query_if_available = true;
  // Most rows kept; a plain select gets it as its LIMIT.
  std::optional<long long> results_row_limit = std::nullopt;
  bool readable_df_values_with_entity_names = true;
  bool execute_command = true;
  // A data-changing command (a record to store, insert, update, delete) runs
  // only when this is true.
  bool execute_mutable_command = false;
  std::optional<long long> timeout_ms = std::nullopt;
  // The caller's session (never closed here); null: an own session.
  hostkit::Session* session = nullptr;
  bool commit_session = true;
  // Whether a failure rolls the caller's session back; a caller that undoes
  // its own part (a savepoint) keeps the rest of its transaction.
  bool rollback_on_failure = true;
};

// Runs one ORM command on the own database (see OrmCommand). A spec or
// callable that yields no statement gives an empty, unsuccessful result with
// no log line; any other failure rolls the session back and logs five lines
// ending "An error has occurred while executing an ORM command.". After a
// data-changing command the returned records are announced through pre_save.
QueryResult pn_execute_orm(const OrmCommand& orm_query_command, const ExecuteOrmOptions& options = {});

// Runs a data-changing ORM command (a stamp's update) in a session opened for
// it, committed and closed on every path, without stored-query reuse. The
// rows it changed; none when the executor reported a failure (which it has
// logged). Throws only for a failing commit.
std::optional<long long> pn_execute_orm_in_own_session(const OrmCommand& orm_query_command);

// While one lives, the stamps of its thread (pn_execute_orm_in_own_session)
// write in `session`'s open transaction instead of sessions of their own, each
// under a savepoint, so that a failed stamp is undone alone; the session's
// owner commits them with its own writes (one commit for a record and its
// stamps). A column added meanwhile (pn_add_missing_columns, on a connection
// of its own) first commits what the session wrote, so that it does not wait
// for a transaction of its own thread.
class StampsInSession {
 public:
  explicit StampsInSession(hostkit::Session& session);
  ~StampsInSession();
  StampsInSession(const StampsInSession&) = delete;
  StampsInSession& operator=(const StampsInSession&) = delete;
  // The session that this thread's stamps join; null outside a scope.
  static hostkit::Session* joined();

 private:
  hostkit::Session* previous_;
};

// [nlp] sql_statement_timeout_seconds in milliseconds (30 s when absent or
// unreadable): how long one statement that a language model wrote, or that
// a stored answer runs again, may run; none for 0 (no limit).
std::optional<long long> pn_statement_timeout_ms();

// The stored-query lookup: never finds one. (rows, frame, found).
std::tuple<std::optional<RsetRows>, Frame, bool> pn_execute_query_from_db_query(
    std::string_view nl_answer_name, const std::optional<std::vector<std::string>>& column_names,
    const hostkit::db::Params& variables_values = {});

// ORM commands can be executed.
bool orm_execution_supported();

class NotImplementedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// These always throw NotImplementedError with their fixed message.
[[noreturn]] void pn_execute_rql();
[[noreturn]] void create_entity_instance();
[[noreturn]] void obtain_entity_instance();

}  // namespace zembrota::data_substrate
