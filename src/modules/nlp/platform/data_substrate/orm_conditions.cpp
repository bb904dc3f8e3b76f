// ORM query spec: names of models, aliases and columns, value markers, and
// condition entries with their operator vocabulary.
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "hostkit/log.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"
#include "modules/nlp/platform/data_substrate/orm_spec.h"
#include "modules/nlp/platform/data_substrate/orm_spec_detail.h"

namespace zembrota::data_substrate {

namespace orm_detail {

// A falsy item such as null gives an empty list, and text is split into one-byte strings, so "ab"
// becomes "a", "b". Other non-list items, for example the number 7 or a non-empty object, throw.
std::vector<json> sequence(const json& item) {
  if (!truthy(item)) return {};
  if (item.is_array()) return std::vector<json>(item.begin(), item.end());
  if (item.is_string()) {
    std::vector<json> out;
    for (char c : item.get_ref<const std::string&>()) out.emplace_back(std::string(1, c));
    return out;
  }
  throw std::invalid_argument("An ORM spec item is not a sequence: " + item.dump());
}

// An object stands for its keys and its values are ignored; everything else follows sequence,
// including its throw.
std::vector<json> list_of(const json& value) {
  if (value.is_object()) {
    std::vector<json> keys;
    for (auto it = value.begin(); it != value.end(); ++it) keys.emplace_back(it.key());
    return keys;
  }
  return sequence(value);
}

bool truthy(const json& value) { return compat::truthy(value); }

// Arrays and objects throw here, so a list can enter a condition only through the IN branch of
// _build_orm_condition, which converts it element by element.
hostkit::Value to_value(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return hostkit::Value();
    case json::value_t::boolean: return hostkit::Value(value.get<bool>());
    case json::value_t::number_integer: return hostkit::Value(value.get<long long>());
    case json::value_t::number_unsigned: return hostkit::Value(static_cast<long long>(value.get<unsigned long long>()));
    case json::value_t::number_float: return hostkit::Value(value.get<double>());
    case json::value_t::string: return hostkit::Value(value.get<std::string>());
    default: throw std::invalid_argument("An ORM spec value must be a single value: " + value.dump());
  }
}

std::string name_text(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  return compat::py_str(value);
}

}  // namespace orm_detail

namespace {

using namespace orm_detail;
namespace sql = hostkit::sql;

// Only the ends are trimmed: " NOT IN " becomes "not in", but two spaces inside the operator stay
// and match nothing later.
std::string lower_stripped(std::string s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  s = s.substr(b, e - b);
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Text starting with a colon is read as a parameter name, so such text cannot be given as a
// literal value in a spec.
bool is_marker(const json& value) {
  return value.is_string() && !value.get_ref<const std::string&>().empty() && value.get_ref<const std::string&>()[0] == ':';
}

// Expects an operator already passed through lower_stripped. No value means "not a plain
// comparison", after which the caller still tries the IN forms.
std::optional<sql::CompareOp> comparison(const std::string& op) {
  if (op == "=" || op == "==") return sql::CompareOp::Eq;
  if (op == "!=" || op == "<>") return sql::CompareOp::Ne;
  if (op == ">") return sql::CompareOp::Gt;
  if (op == ">=") return sql::CompareOp::Ge;
  if (op == "<") return sql::CompareOp::Lt;
  if (op == "<=") return sql::CompareOp::Le;
  if (op == "like") return sql::CompareOp::Like;
  if (op == "ilike") return sql::CompareOp::ILike;
  if (op == "is") return sql::CompareOp::Is;
  if (op == "is not" || op == "is_not") return sql::CompareOp::IsNot;
  return std::nullopt;
}

}  // namespace

// The map is asked first and by exact spelling, so an entry there hides a host model of the same
// name; the host lookup that follows ignores case. No value comes back both for an unknown model,
// which is logged, and for one without a table, which is not.
std::optional<sql::Entity> _resolve_orm_model(const json& model_name, const OrmModelMap* model_map) {
  std::string name = name_text(model_name);
  if (model_map && !model_map->empty()) {
    if (auto it = model_map->find(name); it != model_map->end()) return it->second;
  }
  const hostkit::Model* model = pn_obtain_model_by_name(name);
  if (!model) {
    hostkit::pn_log(1, "Model " + name + " not found");
    return std::nullopt;
  }
  // A data-only model has no table to read.
  if (!model->has_table()) return std::nullopt;
  return sql::Entity(*model);
}

std::optional<sql::Expr> _resolve_orm_column(const json& model_name, const json& column_name,
                                             const OrmModelMap* model_map) {
  auto entity = _resolve_orm_model(model_name, model_map);
  if (!entity) return std::nullopt;
  return entity->column(name_text(column_name));
}

// ":city" becomes the bound parameter "city"; other single values become literals. Null is a
// literal too, so the operator "is" with null compares against NULL.
sql::Expr _resolve_orm_value(const json& value) {
  if (is_marker(value)) return sql::bindparam(value.get<std::string>().substr(1));
  return sql::literal(to_value(value));
}

// Reads three shapes: ["col", model, column, op, value], ["agg", function, model, column, op,
// value] and the short [model, column, op, value]. Elements beyond these are ignored. An entry
// that is too short, names an unresolved model or uses an unknown operator gives no value, while
// an operator that is not text or a value of the wrong shape throws.
std::optional<sql::Expr> _build_orm_condition(const json& condition, const OrmModelMap* model_map) {
  auto e = sequence(condition);
  if (e.empty()) return std::nullopt;
  // The first element decides the shape, so a model or alias spelled exactly "col" or "agg" cannot
  // be used in the short form.
  const json& first = e[0];
  std::optional<sql::Expr> left;
  json op, value;
  if (first == "col") {
    if (e.size() < 5) return std::nullopt;
    left = _resolve_orm_column(e[1], e[2], model_map);
    op = e[3];
    value = e[4];
  } else if (first == "agg") {
    if (e.size() < 6) return std::nullopt;
    auto column = _resolve_orm_column(e[2], e[3], model_map);
    if (!column) return std::nullopt;
    left = sql::func(name_text(e[1]), {*column});
    op = e[4];
    value = e[5];
  } else {
    if (e.size() < 4) return std::nullopt;
    left = _resolve_orm_column(e[0], e[1], model_map);
    op = e[2];
    value = e[3];
  }
  // Checked before the operator, so an unresolved model gives no value even if the operator is
  // malformed as well.
  if (!left) return std::nullopt;
  if (!op.is_string()) throw std::invalid_argument("An ORM condition operator must be text: " + op.dump());
  const std::string o = lower_stripped(op.get<std::string>());
  if (auto cmp = comparison(o)) return sql::compare(*left, *cmp, _resolve_orm_value(value));
  if (o == "in" || o == "not in" || o == "not_in") {
    bool negate = o != "in";
    // An expanding parameter stands for a whole list: with ":ids" the caller supplies one
    // parameter named "ids" holding the values.
    if (is_marker(value)) return sql::in(*left, sql::expanding_bindparam(value.get<std::string>().substr(1)), negate);
    if (!value.is_array()) throw std::invalid_argument("An IN condition needs a list of values or a parameter: " + value.dump());
    std::vector<hostkit::Value> values;
    for (const auto& v : value) values.push_back(to_value(v));
    return sql::in(*left, std::move(values), negate);
  }
  // Operators outside the vocabulary, "between" for instance, end here without a condition and
  // without an exception.
  return std::nullopt;
}

}  // namespace zembrota::data_substrate
