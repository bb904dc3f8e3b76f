/*
 * Describes the mechanism tables as models and puts them into the shared model store. Loading the
 * module, or an earlier call of mechanism_models(), runs register_all() once, and the references
 * it returns are kept in a static. The NL models go in first, then the two entities, then the
 * links between them, because table creation follows registration order and foreign keys name
 * tables that must already exist.
 */
#include "hostkit/mechanism_models.h"

#include "hostkit/modules.h"
#include "hostkit/nl_models.h"

namespace hostkit {
namespace {

constexpr const char* kModulePath = "zembrota.modules.mechanism.models";

// The kind decides the SQL type; type_name is consulted for Text columns alone, so "Integer" still
// becomes BIGINT on PostgreSQL.
ColumnDef column(std::string name, ColumnKind kind, std::string type_name, std::string comment = {}) {
  ColumnDef c;
  c.name = std::move(name);
  c.kind = kind;
  c.type_name = std::move(type_name);
  c.comment = std::move(comment);
  return c;
}

ColumnDef text_column(std::string name, std::string comment) {
  return column(std::move(name), ColumnKind::Text, "TEXT", std::move(comment));
}

// A link table whose pairs are unique; `to_table` empty: eid_to has no
// foreign key.
const Model& link_model(std::string name, const std::string& from_table, const std::string& to_table,
                        std::string doc) {
  Model m;
  // Copied before the next line moves the name away. With both names equal, link_model_of() finds
  // the link under either.
  m.class_name = name;
  m.table_name = std::move(name);
  m.description = std::move(doc);
  m.module_path = kModulePath;
  m.system_table = true;
  ColumnDef from = column("eid_from", ColumnKind::Integer, "Integer");
  from.foreign_key = from_table + ".eid";
  ColumnDef to = column("eid_to", ColumnKind::Integer, "Integer");
  // Without a target the column gets neither a constraint nor an index, since both are generated
  // from foreign_key.
  if (!to_table.empty()) to.foreign_key = to_table + ".eid";
  m.columns = {eid_column(), std::move(from), std::move(to)};
  // The primary key is eid, so the pair needs its own constraint: (1, 2) is stored once, while (1,
  // 3) may stand beside it.
  m.unique_columns = {{"eid_from", "eid_to"}};
  return register_model(std::move(m));
}

MechanismModels register_all() {
  host_models();  // NLSentence first: a mechanism links its sentences

  Model mechanism;
  mechanism.class_name = "Mechanism";
  mechanism.table_name = "pn_mechanism";
  mechanism.label_es = "Mecanismo";
  mechanism.description = "A mechanism: NL sentences whose answers pick the records an exception alert acts on.";
  mechanism.module_path = kModulePath;
  mechanism.system_table = true;
  mechanism.columns = {eid_column(), text_column("mechanism_name", "The mechanism's name"),
                       text_column("mechanism_description", "What the mechanism finds")};
  mechanism.relationships = {
      {"mechanism_is_defined_using_mechanism_to_nlsentence", "NLSentence", "eid", "eid", true,
       "mechanism_is_defined_using", "eid_from", "eid_to"},
      {"results_in", "MechanismResult", "eid", "eid", true, "results_in", "eid_from", "eid_to"}};
  const Model& Mechanism = register_model(std::move(mechanism));

  Model result;
  result.class_name = "MechanismResult";
  result.table_name = "pn_mechanismresult";
  result.description = "One entity type a mechanism's sentences name, with the records a run matched.";
  result.module_path = kModulePath;
  result.system_table = true;
  result.columns = {eid_column(), text_column("result_entity_name", "The data-schema entity type of the result"),
                    text_column("result_entity_name_picker", "The entity type as the result's page picks it")};
  // The same link rows read from the other end, hence eid_to before eid_from.
  result.relationships = {
      {"results_in_reverse", "Mechanism", "eid", "eid", true, "results_in", "eid_to", "eid_from"}};
  const Model& MechanismResult = register_model(std::move(result));

  const Model& results_in =
      link_model("results_in", "pn_mechanism", "pn_mechanismresult", "A mechanism results in a mechanism result.");
  const Model& defined_using = link_model("mechanism_is_defined_using", "pn_mechanism", "pn_nlsentence",
                                          "A mechanism is defined using an NL sentence.");
  const Model& contains = link_model("mechanism_result_contains_entity", "pn_mechanismresult", "",
                                     "A mechanism result contains a host record of its entity type.");
  // Keep the order of the fields in MechanismModels: all have one type, so the compiler would
  // accept a swap.
  return {Mechanism, MechanismResult, results_in, defined_using, contains};
}

const bool registered = register_module({
    .name = kModulePath,
    .on_load = [] { mechanism_models(); },
});

}  // namespace

const MechanismModels& mechanism_models() {
  static const MechanismModels models = register_all();
  return models;
}

}  // namespace hostkit
