// The ORM query spec: a JSON mapping that describes one select over the host's
// models ("from", "aliases", "select", "joins", "where", "group_by",
// "having", "order_by", "limit", "offset", "distinct", "union", "union_all"),
// and its compilation into a hostkit::sql select.
//
// Names are resolved as the spec is read: aliases first (exact), then host
// models by class or table name (any case). Parts whose names do not resolve
// are dropped (a missing model is logged as "Model <name> not found", a
// missing join relationship as "Join relation <rel> not found on <left>");
// malformed shapes make the build throw. Values are bound, never written into
// the SQL; a text value starting with ":" names a parameter supplied at
// execution. Function names must be plain identifiers.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "hostkit/sql/sql.h"

namespace zembrota::data_substrate {

// A spec (or another ORM command) that names no persisted table model.
class _OrmModelUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Alias name -> aliased entity, made from the spec's "aliases".
using OrmModelMap = std::map<std::string, hostkit::sql::Entity>;

// The select a spec describes, or no value when `spec` is not a mapping, has
// no "from", or its "from" does not resolve. Throws on malformed shapes.
std::optional<hostkit::sql::Select> pn_build_orm_query_from_spec(const nlohmann::ordered_json& spec);

// One select item (["model", name], ["col", model, column, label?],
// ["agg", function, model, column, label?], ["literal", value, label?],
// ["raw", sql, label?]) to its select-list entry, or no value.
std::optional<hostkit::sql::Select::Item> _build_orm_select_item(const nlohmann::ordered_json& select_item,
                                                                 const OrmModelMap* model_map = nullptr);

// One clause ({"and": [...]}, {"or": [...]}, {"not": c}, {"exists": spec},
// {"not_exists": spec}, {"raw": sql}, ["raw", sql], or a condition entry) to a
// boolean expression, or no value.
std::optional<hostkit::sql::Expr> _build_orm_clause(const nlohmann::ordered_json& clause,
                                                    const OrmModelMap* model_map = nullptr);

// The entity a model or alias name stands for, or no value (logged when no
// model has that name).
std::optional<hostkit::sql::Entity> _resolve_orm_model(const nlohmann::ordered_json& model_name,
                                                       const OrmModelMap* model_map = nullptr);

// The column of exactly that name of the resolved model, or no value.
std::optional<hostkit::sql::Expr> _resolve_orm_column(const nlohmann::ordered_json& model_name,
                                                      const nlohmann::ordered_json& column_name,
                                                      const OrmModelMap* model_map = nullptr);

// A named parameter for a value marker (":name"), else the value as a bound literal.
hostkit::sql::Expr _resolve_orm_value(const nlohmann::ordered_json& value);

// One condition entry ([model, column, op, value], ["col", model, column, op,
// value], ["agg", function, model, column, op, value]) to a comparison, or no
// value (too short, unresolved names, unknown operator).
std::optional<hostkit::sql::Expr> _build_orm_condition(const nlohmann::ordered_json& condition,
                                                       const OrmModelMap* model_map = nullptr);

}  // namespace zembrota::data_substrate
