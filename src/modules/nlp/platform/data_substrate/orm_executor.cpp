// pn_execute_orm: ORM commands on the own database, in a session.
#include <nlohmann/json.hpp>

#include "hostkit/log.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/basic_sql.h"
#include "modules/nlp/platform/data_substrate/connections.h"
#include "modules/nlp/platform/data_substrate/connector_secrets.h"
#include "modules/nlp/platform/data_substrate/entity_titles.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "modules/nlp/platform/data_substrate/mutation.h"
#include "modules/nlp/platform/data_substrate/orm_rows.h"
#include "modules/nlp/platform/data_substrate/orm_spec.h"
#include "modules/nlp/platform/data_substrate/result_tables.h"
#include "modules/nlp/platform/data_substrate/signals.h"

namespace zembrota::data_substrate {
namespace {

namespace sql = hostkit::sql;

// The statement a command stands for: a spec is built, a callable is called.
OrmCommand resolve(const OrmCommand& command, hostkit::Session& session, const hostkit::db::Params& params) {
  // Only a spec that is a JSON object and a callable are replaced; statements, records, text and
  // other specs pass through unchanged. A callable is called here, before run looks at
  // execute_command, so it runs even when the command itself will not.
  OrmCommand statement = command;
  if (const auto* spec = command.spec_json(); spec && spec->is_object()) {
    auto built = pn_build_orm_query_from_spec(*spec);
    statement = built ? OrmCommand(std::move(*built)) : OrmCommand();
  } else if (const auto* callable = command.callable()) {
    auto built = (*callable)(session, params);
    statement = built ? OrmCommand(std::move(*built)) : OrmCommand();
  }
  // Reached by an empty command as well as by a spec or callable that built nothing.
  // pn_execute_orm catches this type apart from other errors and returns an empty, unsuccessful
  // result without logging.
  if (statement.kind() == OrmCommand::Kind::None) throw _OrmModelUnavailable(command.text_form());
  return statement;
}

// A statement is compiled once for the session's dialect: its text is the
// command's text and, on a connection of that dialect, what runs.
std::string statement_text(const OrmCommand& statement, const hostkit::Session& session,
                           std::optional<sql::Compiled>& compiled) {
  // Only a statement fills `compiled`; for records and text it stays empty and the text form
  // serves as the command text.
  if (const auto* s = statement.statement()) {
    compiled = sql::compile(*s, session.dialect());
    return compiled->sql;
  }
  return statement.text_form();
}

sql::Rows execute_statement(hostkit::Session& session, const sql::Statement& statement,
                            std::optional<sql::Compiled> compiled, const hostkit::db::Params& params) {
  hostkit::db::Connection& connection = session.connection();
  // SQL compiled for another dialect must not be sent to this connection, so in that case the
  // statement is handed over to be compiled again.
  if (!compiled || connection.dialect() != session.dialect()) return sql::execute(connection, statement, params);
  return sql::execute_compiled(connection, statement, std::move(*compiled), params);
}

// A plain select carries the row limit itself, so the database returns no more
// rows than are kept (the same rows as cutting the fetched list).
sql::Statement with_row_limit(const sql::Statement& statement, std::optional<long long> limit) {
  // Compound selects, other statements and limits of zero or less come back unchanged; run cuts
  // the fetched rows afterwards where a limit applies.
  const auto* select = std::get_if<sql::Select>(&statement);
  if (!select || !limit || *limit <= 0 || select->is_compound()) return statement;
  sql::Select limited = *select;
  const auto current = select->current_limit();
  // The smaller limit wins: with a row limit of 100, a select's own 20 stays 20, while 500, a
  // negative limit or none becomes 100.
  limited.limit(current && *current >= 0 && *current < *limit ? *current : *limit);
  return limited;
}

// Used for the error log. A list parameter prints in brackets, as in {'ids': [1, 2]}.
std::string params_text(const hostkit::db::Params& params) {
  std::string out = "{";
  for (size_t i = 0; i < params.size(); ++i) {
    const auto& p = params[i];
    std::string value;
    if (p.is_list) {
      value = "[";
      for (size_t j = 0; j < p.list.size(); ++j) value += (j ? ", " : "") + compat::py_repr(p.list[j]);
      value += "]";
    } else {
      value = compat::py_repr(p.value);
    }
    out += (i ? ", " : "") + compat::py_repr(hostkit::Value(p.name)) + ": " + value;
  }
  return out + "}";
}

// Takes the kind from _orm_command_is_mutable. Whatever is not an update or delete counts as an
// addition, which covers the "INSERT" given for records.
const char* event_of(const std::string& kind) {
  if (kind == "UPDATE" || kind == "SET") return "before_update_entity";
  if (kind == "DELETE") return "before_delete_entity";
  return "before_add_entity";
}

// Filled step by step by run. `success` is set last on each path, so a skipped command or an
// exception leaves it false.
struct Outcome {
  RsetRows rows;
  Frame df;
  long long rowcount = 0;
  bool success = false;
};

// Steps that touch the database; throws on failure. `command_text` is set
// once the statement is known (left unset when resolving it fails).
void run(const OrmCommand& command, hostkit::Session& session, const ExecuteOrmOptions& options, bool own_session,
         std::optional<std::string>& command_text, Outcome& out) {
  OrmCommand statement = resolve(command, session, options.orm_command_parameters);
  // The limit must go in before compiling, so that the logged text, the returned text and the SQL
  // that runs are the same.
  if (const auto* st = statement.statement()) statement = OrmCommand(with_row_limit(*st, options.results_row_limit));
  std::optional<sql::Compiled> compiled;
  command_text = statement_text(statement, session, compiled);
  // Judged on the resolved statement: a spec or callable that built a DELETE is seen as a change
  // here, though the command as given would not be.
  const auto [mutating, kind] = _orm_command_is_mutable(statement);
  if (options.log_sql_command) hostkit::pn_log(options.log_level, {"ORM command:", *command_text});
  // A skipped command returns normally with no rows and `success` false; its text is already set,
  // so the caller can still show the SQL.
  if (!options.execute_command || (mutating && !options.execute_mutable_command)) {
    out.df = empty_frame(options.sql_column_names);
    return;
  }
  if (const auto* record = statement.record()) {
    // The command is const, so a copy is inserted, and that copy is the row returned.
    hostkit::Record stored = *record;
    session.insert(stored);
    if (options.commit_session) session.commit();
    out.rows = {stored};
    out.rowcount = 1;
    out.df = _df_from_orm_rset(out.rows, std::nullopt, options.sql_column_names);
    out.success = true;
    return;
  }
  if (const auto* records = statement.records()) {
    for (const auto& r : *records) {
      hostkit::Record stored = r;
      session.insert(stored);
      out.rows.emplace_back(std::move(stored));
    }
    // One commit after the loop covers the whole list, so a failure at the third record leaves the
    // first two uncommitted. An empty list succeeds with a row count of 0.
    if (options.commit_session) session.commit();
    out.rowcount = static_cast<long long>(out.rows.size());
    out.df = _df_from_orm_rset(out.rows, std::nullopt, options.sql_column_names);
    out.success = true;
    return;
  }
  const sql::Statement* st = statement.statement();
  // Text and specs that are not JSON objects arrive here, since resolve lets them through.
  if (!st) throw std::invalid_argument("Textual SQL is not an ORM statement; run it with pn_execute_sql");
  // A read that cannot be made read-only in the database does not run.
  if (!mutating && !options.execute_mutable_command && own_session) pn_require_read_only(session.connection());
  // Set before the statement runs, or it would not bind it. No value and 0 both leave the
  // session's timeout alone; record inserts have returned earlier and never get one.
  if (options.timeout_ms && *options.timeout_ms != 0) pn_set_statement_timeout(session.connection(), *options.timeout_ms);
  sql::Rows result = execute_statement(session, *st, std::move(compiled), options.orm_command_parameters);
  // Stays empty unless asked for, and for statements without a result set.
  std::optional<std::vector<std::string>> keys;
  if (options.get_sql_column_names_from_rset && result.has_result_set) keys = result.keys;
  const long long fetched = static_cast<long long>(result.rows.size());
  if (result.entity_model) {
    for (auto& r : result.records()) out.rows.emplace_back(std::move(r));
  } else {
    for (auto& r : result.rows) out.rows.emplace_back(std::move(r));
  }
  // Needed for what with_row_limit left alone, such as a compound select.
  if (options.results_row_limit && *options.results_row_limit > 0 &&
      out.rows.size() > static_cast<size_t>(*options.results_row_limit))
    out.rows.resize(static_cast<size_t>(*options.results_row_limit));
  // A read counts the rows kept: 250 fetched under a limit of 100 give 100. A change reports the
  // database's count, or the number of rows fetched when that count is negative.
  out.rowcount = !mutating ? static_cast<long long>(out.rows.size()) : result.rowcount >= 0 ? result.rowcount : fetched;
  if (mutating && options.commit_session) session.commit();
  out.df = _df_from_orm_rset(out.rows, keys, options.sql_column_names);
  out.success = true;
}

}  // namespace

// Runs a command and reports failure through the result's success flag: standard exceptions from
// run are caught and logged, not passed on. Whatever the outcome, the same steps then shape rows
// and frame.
QueryResult pn_execute_orm(const OrmCommand& orm_query_command, const ExecuteOrmOptions& options) {
  Outcome out;
  // The command's own text form only where no statement text replaces it.
  std::optional<std::string> command_text;
  auto [stored_rows, stored_df, found] =
      options.use_db_query_if_available && !options.pn_action.empty()
          ? pn_execute_query_from_db_query(options.pn_action, options.sql_column_names, options.orm_command_parameters)
          : std::tuple<std::optional<RsetRows>, Frame, bool>{std::nullopt, Frame(), false};
  if (found) {
    out.rows = stored_rows.value_or(RsetRows{});
    out.success = true;
  } else {
    // `created` is true when no session of the caller's is used; it decides the read-only check in
    // run, the rollback and the closing below.
    auto [session, created] = _get_session(options.session);
    try {
      run(orm_query_command, *session, options, created, command_text, out);
    } catch (const _OrmModelUnavailable&) {
      out.rows.clear();
      out.df = empty_frame(options.sql_column_names);
      out.success = false;
    } catch (const std::exception& e) {
      // An insert of several records may have added rows before it failed; they are dropped so
      // that a failure never returns part of the list.
      out.rows.clear();
      out.df = empty_frame(options.sql_column_names);
      out.success = false;
      // A session opened here is rolled back in any case, the caller's only on request, because it
      // may hold other uncommitted work.
      if (created || options.rollback_on_failure) {
        // A failing rollback is swallowed so that the first error still gets logged and the
        // session still gets closed.
        try {
          session->rollback();
        } catch (...) {
        }
      }
      hostkit::pn_log(1, scrub_credentials(e.what()));
      hostkit::pn_log(1, {"pn_action:", options.pn_action});
      hostkit::pn_log(1, {"orm_query_command:", orm_query_command.text_form()});
      hostkit::pn_log(1, {"orm_command_parameters:", params_text(options.orm_command_parameters)});
      hostkit::pn_log(1, "An error has occurred while executing an ORM command.");
    }
    if (created) session->close();
  }

  // Without rows the columns come from sql_column_names alone, even after a select that ran and
  // found nothing.
  if (out.rows.empty()) out.df = empty_frame(options.sql_column_names);
  out.rows = _normalize_rset_rows(std::move(out.rows));
  if (options.pretty_df_column_names) {
    // Names are matched to columns by position, so the order of columns must not change between
    // these steps.
    auto names = pn_pretty_df_column_names(out.df.column_names());
    std::vector<std::pair<std::string, std::vector<Value>>> columns;
    for (size_t i = 0; i < out.df.cols(); ++i) columns.emplace_back(names[i], out.df.column_at(i));
    out.df = Frame::from_columns(std::move(columns));
  }
  // Runs after the renaming, so with both options set it receives the frame with its pretty names.
  if (options.readable_df_values_with_entity_names) out.df = replace_df_values_with_entity_names(out.df);
  // Still unset when no statement was resolved, so the command prints as it was given.
  if (!command_text) command_text = orm_query_command.text_form();
  QueryResult result{PN_Rset(std::move(out.rows), std::move(out.df), std::move(*command_text), out.rowcount),
                     std::nullopt, nullptr, out.success};

  // Announce the stored or changed records of a data-changing command.
  const auto [mutating, kind] = _orm_command_is_mutable(orm_query_command);
  // Rows that are not model records are passed over; a failed or skipped command has no rows and
  // announces nothing.
  if (mutating && result.rset.rset) {
    for (auto& row : *result.rset.rset) {
      auto* record = std::get_if<hostkit::Record>(&row);
      if (!record) continue;
      pre_save.send(SignalArgs{.sender = record->model().class_name, .instance = record, .event = event_of(kind)});
    }
  }
  return result;
}

}  // namespace zembrota::data_substrate
