// ORM query spec: select items, joins, clauses, grouping, ordering, paging,
// distinct and unions assembled into one hostkit::sql select.
#include "modules/nlp/platform/data_substrate/orm_spec.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

#include "hostkit/log.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"
#include "modules/nlp/platform/data_substrate/orm_spec_detail.h"

namespace zembrota::data_substrate {
namespace {

using namespace orm_detail;
namespace sql = hostkit::sql;

// A missing key reads as one shared null, so callers can pass the result straight to truthy or
// list_of. Otherwise the reference points into `spec`, which must outlive it.
const json& key(const json& spec, const char* name) {
  static const json null_value;
  auto it = spec.find(name);
  return it == spec.end() ? null_value : *it;
}

// A label that is missing, null or empty counts as no label; anything else truthy becomes text
// through name_text.
std::optional<std::string> label_of(const std::vector<json>& item, size_t i) {
  const json& l = element(item, i);
  if (!truthy(l)) return std::nullopt;
  return name_text(l);
}

sql::Select::Item labelled(sql::Expr e, const std::optional<std::string>& label) {
  return label ? sql::Select::Item(e.label(*label)) : sql::Select::Item(std::move(e));
}

OrmModelMap build_aliases(const json& aliases) {
  OrmModelMap map;
  if (!truthy(aliases)) return map;
  if (!aliases.is_object()) throw std::invalid_argument("\"aliases\" must be a mapping of alias names to model names");
  for (auto it = aliases.begin(); it != aliases.end(); ++it) {
    const hostkit::Model* model = pn_obtain_model_by_name(name_text(it.value()));
    // An alias whose model is unknown or has no table is left out of the map, so a later use of it
    // resolves as if the alias had never been given.
    if (!model || !model->has_table()) continue;
    map.insert_or_assign(it.key(), sql::Entity(*model, it.key()));
  }
  return map;
}

// A whole number from a number (truncated toward zero) or from text holding one.
long long whole_number(const json& v, const char* what) {
  if (v.is_number_integer()) return v.get<long long>();
  if (v.is_number_unsigned()) return static_cast<long long>(v.get<unsigned long long>());
  if (v.is_number_float()) {
    // NaN and infinity have no whole value and casting them would be undefined, hence the test
    // first. After it, 2.9 becomes 2 and -2.9 becomes -2.
    double d = v.get<double>();
    if (!std::isfinite(d)) throw std::invalid_argument(std::string(what) + " must be a whole number");
    return static_cast<long long>(std::trunc(d));
  }
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_string()) return compat::py_int(v.get<std::string>());
  throw std::invalid_argument(std::string(what) + " must be a whole number: " + v.dump());
}

void add_joins(sql::Select& select, const json& joins, const json& from, const OrmModelMap& map) {
  for (const json& entry : list_of(joins)) {
    if (!entry.is_object()) throw std::invalid_argument("A join entry must be a mapping: " + entry.dump());
    const json& left_value = truthy(key(entry, "left")) ? key(entry, "left") : from;
    const json& rel = key(entry, "rel");
    auto left = _resolve_orm_model(left_value, &map);
    if (!left || !truthy(rel)) continue;
    const std::string rel_name = name_text(rel);
    // A column name used as a relationship is a malformed spec and throws, while a name the model
    // does not know at all is only logged and the join dropped.
    if (!left->relationship(rel_name)) {
      if (left->model().column(rel_name))
        throw std::invalid_argument("Join attribute " + rel_name + " of " + left->model().class_name +
                                    " is not a relationship");
      hostkit::pn_log(1, "Join relation " + rel_name + " not found on " + name_text(left_value));
      continue;
    }
    const json& type = key(entry, "type");
    std::string kind = "inner";
    if (truthy(type)) {
      if (!type.is_string()) throw std::invalid_argument("A join type must be text: " + type.dump());
      kind = ascii_lower(type.get<std::string>());
    }
    // The type was lowered above, so "LEFT" and "left_outer" both give an outer join; a missing
    // type and every other text give an inner one.
    bool outer = kind == "left" || kind == "outer" || kind == "leftouter" || kind == "left_outer";
    select.join(*left, rel_name, outer ? sql::JoinType::LeftOuter : sql::JoinType::Inner);
  }
}

void add_group_by(sql::Select& select, const json& group_by, const OrmModelMap& map) {
  for (const json& item : list_of(group_by)) {
    auto e = sequence(item);
    if (e.empty()) continue;
    // Both [model, column] and ["col", model, column] are accepted; `at` is where the model name
    // stands. ["col", "User"] therefore throws: it has 2 elements and needs 1 + 2 = 3.
    bool tagged = e[0] == "col";
    size_t at = tagged ? 1 : 0;
    if (e.size() < at + 2) throw std::invalid_argument("A group item is too short: " + item.dump());
    if (auto column = _resolve_orm_column(e[at], e[at + 1], &map)) select.group_by(*column);
  }
}

void add_order_by(sql::Select& select, const json& order_by, const OrmModelMap& map) {
  for (const json& item : list_of(order_by)) {
    auto e = sequence(item);
    if (e.empty()) continue;
    // A plain item is [model, column, direction], an aggregate one ["agg", function, model,
    // column, direction]. The direction must have its place in both, though null or "" there means
    // ascending.
    bool aggregate = e[0] == "agg";
    if (e.size() < (aggregate ? 5u : 3u)) throw std::invalid_argument("An order item is too short: " + item.dump());
    const json& direction = aggregate ? e[4] : e[2];
    std::optional<sql::Expr> term = aggregate ? _resolve_orm_column(e[2], e[3], &map) : _resolve_orm_column(e[0], e[1], &map);
    if (!term) continue;
    if (aggregate) term = sql::func(name_text(e[1]), {*term});
    std::string d = "asc";
    if (truthy(direction)) {
      if (!direction.is_string()) throw std::invalid_argument("An order direction must be text: " + direction.dump());
      d = ascii_lower(direction.get<std::string>());
    }
    select.order_by(d == "desc" ? term->desc() : term->asc());
  }
}

}  // namespace

std::optional<sql::Select::Item> _build_orm_select_item(const json& select_item, const OrmModelMap* model_map) {
  auto item = sequence(select_item);
  if (item.empty()) return std::nullopt;
  const json& kind = item[0];
  if (kind == "model") {
    // A missing or null name is looked up as empty text; item[1] is read only once element() has
    // shown that it exists.
    auto entity = _resolve_orm_model(element(item, 1).is_null() ? json("") : item[1], model_map);
    if (!entity) return std::nullopt;
    return sql::Select::Item(*entity);
  }
  if (kind == "col") {
    if (item.size() < 3) return std::nullopt;
    auto column = _resolve_orm_column(item[1], item[2], model_map);
    if (!column) return std::nullopt;
    return labelled(*column, label_of(item, 3));
  }
  if (kind == "agg") {
    if (item.size() < 4) return std::nullopt;
    auto column = _resolve_orm_column(item[2], item[3], model_map);
    if (!column) return std::nullopt;
    return labelled(sql::func(name_text(item[1]), {*column}), label_of(item, 4));
  }
  if (kind == "literal") {
    // Presence is tested here, not truthiness, so 0, false, "" and null remain selectable values.
    if (item.size() < 2) return std::nullopt;
    return labelled(sql::literal(to_value(item[1])), label_of(item, 2));
  }
  if (kind == "raw") {
    const json& text = element(item, 1);
    if (!truthy(text)) return std::nullopt;
    return labelled(sql::raw(name_text(text)), label_of(item, 2));
  }
  return std::nullopt;
}

// Turns one clause into an expression by recursion. For a mapping the keys are tried in the order
// and, or, not, exists, not_exists, raw, and only the first one present is read: {"raw": r, "and":
// [...]} ignores the raw text. A clause that comes to nothing returns no value, and the caller
// leaves it out.
std::optional<sql::Expr> _build_orm_clause(const json& clause, const OrmModelMap* model_map) {
  if (clause.is_object()) {
    auto members = [&](const json& list) {
      if (!list.is_array() && !list.is_object() && !list.is_string())
        throw std::invalid_argument("An \"and\"/\"or\" clause needs a list of clauses: " + list.dump());
      std::vector<sql::Expr> built;
      for (const json& m : list_of(list))
        if (auto e = _build_orm_clause(m, model_map)) built.push_back(*e);
      return built;
    };
    if (clause.contains("and")) {
      auto built = members(clause["and"]);
      // When all members were dropped the group itself is dropped, so and_ is never called with an
      // empty list, and {"not": {"and": []}} also comes to no value.
      if (built.empty()) return std::nullopt;
      return sql::and_(std::move(built));
    }
    if (clause.contains("or")) {
      auto built = members(clause["or"]);
      if (built.empty()) return std::nullopt;
      return sql::or_(std::move(built));
    }
    if (clause.contains("not")) {
      auto member = _build_orm_clause(clause["not"], model_map);
      if (!member) return std::nullopt;
      return sql::not_(*member);
    }
    for (const char* name : {"exists", "not_exists"}) {
      if (!clause.contains(name)) continue;
      const json& nested = clause[name];
      if (!nested.is_object()) return std::nullopt;
      // The subquery gets a map built from its own "aliases" only; aliases of the enclosing spec
      // are not visible in it.
      auto sub = pn_build_orm_query_from_spec(nested);
      if (!sub) return std::nullopt;
      sql::Expr e = sql::exists(std::move(*sub));
      return std::string(name) == "exists" ? e : sql::not_(e);
    }
    if (clause.contains("raw")) {
      const json& text = clause["raw"];
      if (!truthy(text)) return std::nullopt;
      return sql::raw(name_text(text));
    }
    return std::nullopt;
  }
  if (!clause.is_array()) return std::nullopt;
  if (!clause.empty() && clause[0] == "raw") {
    // One branch yields a temporary, so the conditional gives a copy of clause[1] or a null;
    // binding it to a const reference keeps it alive to the end of the block.
    const json& text = clause.size() > 1 ? clause[1] : json();
    if (!truthy(text)) return std::nullopt;
    return sql::raw(name_text(text));
  }
  return _build_orm_condition(clause, model_map);
}

std::optional<sql::Select> pn_build_orm_query_from_spec(const json& spec) {
  if (!spec.is_object()) return std::nullopt;
  // Aliases are read first because "from", the items, the joins and the clauses all resolve their
  // names through this map.
  OrmModelMap map = build_aliases(key(spec, "aliases"));
  const json& from = key(spec, "from");
  if (!truthy(from)) return std::nullopt;
  auto from_entity = _resolve_orm_model(from, &map);
  if (!from_entity) return std::nullopt;

  std::vector<sql::Select::Item> items;
  for (const json& item : list_of(key(spec, "select")))
    if (auto built = _build_orm_select_item(item, &map)) items.push_back(std::move(*built));
  // Also reached when items were given but none resolved; the query then selects the whole "from"
  // entity.
  if (items.empty()) items.push_back(*from_entity);

  sql::Select select(std::move(items));
  select.select_from(*from_entity);
  add_joins(select, key(spec, "joins"), from, map);
  for (const json& clause : list_of(key(spec, "where")))
    if (auto e = _build_orm_clause(clause, &map)) select.where(*e);
  add_group_by(select, key(spec, "group_by"), map);
  for (const json& clause : list_of(key(spec, "having")))
    if (auto e = _build_orm_clause(clause, &map)) select.having(*e);
  add_order_by(select, key(spec, "order_by"), map);
  // Only null or a missing key means no limit: 0 is passed on, and true counts as 1.
  if (const json& limit = key(spec, "limit"); !limit.is_null()) select.limit(whole_number(limit, "\"limit\""));
  if (const json& offset = key(spec, "offset"); !offset.is_null()) select.offset(whole_number(offset, "\"offset\""));
  if (truthy(key(spec, "distinct"))) select.distinct();
  // The outer loop fixes the order: members of "union" are attached before those of "union_all",
  // whatever their order in the spec. Each member is a full spec with its own aliases, and one
  // that does not build is skipped.
  for (const char* name : {"union", "union_all"}) {
    for (const json& member : list_of(key(spec, name))) {
      auto built = pn_build_orm_query_from_spec(member);
      if (!built) continue;
      if (std::string(name) == "union")
        select.union_(std::move(*built));
      else
        select.union_all(std::move(*built));
    }
  }
  return select;
}

}  // namespace zembrota::data_substrate
