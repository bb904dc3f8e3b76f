/*
 * Registers the models behind alerts, definitions, actions and mechanisms, brings a database's
 * tables up to date with them, and walks the links from one record to the next. models() registers
 * on first use and then serves the same references, from which the schema step and the walking
 * functions take their table names. Each walking function takes a record that the step before it
 * returned, the first one the alert itself; the link-table steps share linked(). They query tables
 * that ensure_exception_alert_columns() may have to create, so it belongs before them on a
 * database that might lack these.
 */
#include "hostkit/exception_alerts.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "hostkit/db.h"
#include "hostkit/db_tables.h"
#include "hostkit/mechanism_models.h"
#include "hostkit/nl_models.h"
#include "hostkit/session.h"

namespace hostkit::exception_alerts {
namespace {

constexpr const char* kModule = "zembrota.modules.exception_alert.models";

// Derives type_name from the kind: Integer and DateTime get their own names and every other kind
// falls to VARCHAR, so a new kind that is not text needs a branch here.
ColumnDef column(std::string name, ColumnKind kind, std::string label_es, std::vector<std::string> values = {}) {
  ColumnDef c;
  c.name = std::move(name);
  c.kind = kind;
  c.type_name = kind == ColumnKind::Integer ? "Integer" : kind == ColumnKind::DateTime ? "DateTime" : "VARCHAR";
  c.label_es = std::move(label_es);
  c.declared_values = std::move(values);
  return c;
}

// Takes the column by value and hands it back, so it can wrap column() inside an initializer list.
// The target is written table.column, such as exceptiondef.eid.
ColumnDef foreign(ColumnDef c, std::string target) {
  c.foreign_key = std::move(target);
  return c;
}

// Puts the eid column ahead of the given ones, so callers leave it out of their lists.
const Model& define(std::string class_name, std::string table, std::string label_es, std::string doc,
                    std::vector<ColumnDef> columns, std::vector<Relationship> relationships = {}) {
  Model m;
  m.class_name = std::move(class_name);
  m.table_name = std::move(table);
  m.label_es = std::move(label_es);
  m.description = std::move(doc);
  m.module_path = kModule;
  m.columns.push_back(eid_column());
  for (auto& c : columns) m.columns.push_back(std::move(c));
  m.relationships = std::move(relationships);
  return register_model(std::move(m));
}

// A link row has a key of its own besides its two ends; linked() sorts by that eid.
const Model& link(std::string name, const std::string& from_table, const std::string& to_table, std::string doc) {
  Model m;
  // Copied, because the next line moves the name away; in the opposite order class_name would get
  // a moved-from string.
  m.class_name = name;
  m.table_name = std::move(name);
  m.description = std::move(doc);
  m.module_path = kModule;
  m.columns = {eid_column(), foreign(column("eid_from", ColumnKind::Integer, ""), from_table + ".eid"),
               foreign(column("eid_to", ColumnKind::Integer, ""), to_table + ".eid")};
  return register_model(std::move(m));
}

Models register_all() {
  host_models();  // NLSentence first: a mechanism links its sentences
  // The relationship refers to its target and its link table by name, and both are registered
  // further down. The strings must therefore match the names used there exactly.
  const Model& Exceptiondef =
      define("Exceptiondef", "exceptiondef", "Excepción", "A kind of exception that alerts are raised for.",
             {column("exception_name", ColumnKind::Text, "Nombre de la excepción"),
              column("exception_description", ColumnKind::Text, "Descripción de la excepción")},
             {{"applicable_actions", "Action", "eid", "eid", true, "exceptiondef_applicable_action", "eid_from", "eid_to"}});
  const Model& Action = define("Action", "action", "Acción", "A remedy that may be applied to an exception.",
                               {column("action_name", ColumnKind::Text, "Nombre de la acción")},
                               {{"action_implements_mechanism", "Mechanism", "eid", "eid", true,
                                 "action_implements_mechanism", "eid_from", "eid_to"}});
  // The mechanisms are the mechanism store's: one model and table whoever
  // reads or runs them.
  const MechanismModels& mechanisms = mechanism_models();
  // The definition's key sits on the alert row itself, so this relationship needs no link table,
  // unlike the two above.
  const Model& Exceptionalert = define(
      "Exceptionalert", "exceptionalert", "Alerta", "An exception raised against one or more records.",
      {column("alert_title", ColumnKind::Text, "Título de la alerta"),
       column("status", ColumnKind::Text, "Estado", {"Open", "Acknowledged", kSolved}),
       column("severity", ColumnKind::Text, "Gravedad", {"Low", "Medium", "High"}),
       column("raised_at", ColumnKind::DateTime, "Fecha de la alerta"),
       foreign(column("exception_def_eid", ColumnKind::Integer, "Excepción"), "exceptiondef.eid")},
      {{"exception_def", "Exceptiondef", "exception_def_eid", "eid", false}});
  // Built by hand because link() would declare a foreign key on eid_to. Here the target table
  // varies from row to row, so eid_to has none and eid_to_model tells the tables apart.
  Model applies;
  applies.class_name = applies.table_name = "alert_applies_to_object";
  applies.description = "The records an alert applies to.";
  applies.module_path = kModule;
  applies.columns = {eid_column(), foreign(column("eid_from", ColumnKind::Integer, ""), "exceptionalert.eid"),
                     column("eid_to", ColumnKind::Integer, ""), column("eid_to_model", ColumnKind::Text, "")};
  const Model& alert_applies_to_object = register_model(std::move(applies));
  // The order must follow the fields of Models. They all have the same type, so two swapped
  // entries would still compile and send queries to the wrong table.
  return {Exceptionalert,
          Exceptiondef,
          Action,
          mechanisms.Mechanism,
          alert_applies_to_object,
          link("exceptiondef_applicable_action", "exceptiondef", "action", "The actions a definition may apply."),
          link("action_implements_mechanism", "action", mechanisms.Mechanism.table_name,
               "The mechanisms implementing an action."),
          mechanisms.mechanism_is_defined_using};
}

// The records of `target` linked from `from_eid` through `link`, in link order.
std::vector<Record> linked(Session& session, const Model& link_model, const Model& target, const Value& from_eid) {
  // An identifier cannot be bound as a parameter, so the table name is quoted into the statement
  // while from_eid is bound.
  const std::string q = db::quote_identifier(link_model.table_name, session.dialect());
  std::vector<Record> out;
  // Fetches each target separately. A link whose target is gone is left out, so the result can be
  // shorter than the link rows; a target linked twice appears twice.
  for (const auto& row : session.execute("SELECT eid_to FROM " + q + " WHERE eid_from = :from ORDER BY eid",
                                         {{"from", from_eid}})
                             .rows)
    if (auto record = session.get(target, row.at(0))) out.push_back(std::move(*record));
  return out;
}

}  // namespace

const Models& models() {
  static const Models m = register_all();
  return m;
}

// Runs the schema step once per rendered URL. The lock is held throughout, so a second thread
// returns only when the tables are ready.
void ensure_exception_alert_columns(Session& session) {
  static std::mutex mutex;
  static std::set<std::string> done;
  const std::string key = session.engine().url().render(false);
  std::lock_guard lock(mutex);
  if (done.count(key)) return;
  const Models& m = models();
  // The filter below matches these by address, not by name, so they must be the registered objects
  // and not copies. NLSentence is not among them, and its table is not created here.
  const std::vector<const Model*> module_models = {&m.Exceptiondef,
                                                   &m.Action,
                                                   &m.Mechanism,
                                                   &m.Exceptionalert,
                                                   &m.alert_applies_to_object,
                                                   &m.exceptiondef_applicable_action,
                                                   &m.action_implements_mechanism,
                                                   &m.mechanism_to_nlsentence};
  // Read once, before anything is created. An alert table made below therefore still counts as
  // missing in the later check, which is right: it already has every declared column.
  const auto tables = table_names(session);
  const auto exists = [&](const Model& model) {
    return std::find(tables.begin(), tables.end(), model.table_name) != tables.end();
  };
  // A database that never had the module gets its tables, empty.
  for (const auto& sql : create_table_statements(session.dialect(), [&](const Model& model) {
         return std::find(module_models.begin(), module_models.end(), &model) != module_models.end() && !exists(model);
       }))
    session.execute(sql);
  if (exists(m.Exceptionalert)) {
    // The condition matches no row; the query is run just for the column names of the table as it
    // stands.
    const auto present =
        session.execute("SELECT * FROM " + db::quote_identifier(m.Exceptionalert.table_name, session.dialect()) + " WHERE 1 = 0")
            .columns;
    for (const auto& sql : add_column_statements(m.Exceptionalert, present, session.dialect())) session.execute(sql);
  }
  session.commit();
  // Recorded last, so that a statement that throws leaves the database unmarked and the next call
  // tries again.
  done.insert(key);
}

std::optional<Record> exception_def(Session& session, const Record& alert) {
  const Value& key = alert.get("exception_def_eid");
  if (key.is_null()) return std::nullopt;
  return session.get(models().Exceptiondef, key);
}

// Expects a record of Exceptiondef: the lookup uses its eid alone, and the same number in another
// table would pick up unrelated links.
std::vector<Record> applicable_actions(Session& session, const Record& exceptiondef) {
  return linked(session, models().exceptiondef_applicable_action, models().Action, exceptiondef.get("eid"));
}

std::vector<Record> action_implements_mechanism(Session& session, const Record& action) {
  return linked(session, models().action_implements_mechanism, models().Mechanism, action.get("eid"));
}

// The target comes from host_models(), since Models carries the link to the sentences but not
// their model.
std::vector<Record> mechanism_is_defined_using_mechanism_to_nlsentence(Session& session, const Record& mechanism) {
  return linked(session, models().mechanism_to_nlsentence, host_models().NLSentence, mechanism.get("eid"));
}

}  // namespace hostkit::exception_alerts
