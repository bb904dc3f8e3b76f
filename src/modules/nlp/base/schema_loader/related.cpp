/*
 * Walks foreign keys between host models, and the rows of a relations table, to collect what lies
 * one step from a given model or entity type. The model search makes three passes over one list
 * (forward keys, reverse keys, junction models), and they share a set of class names already seen,
 * so an earlier pass decides a model's place in the result. The entity type search works on names
 * alone and touches no model.
 */
#include "modules/nlp/base/schema_loader/related.h"

#include <algorithm>
#include <map>
#include <set>

#include "modules/nlp/base/schema_loader/model_walk.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"

namespace zembrota::schema_loader {
namespace {

// Cuts at the last dot, so a key "sales.orders.id" gives "sales.orders" with its schema prefix
// kept; a key without a dot is taken whole as the table.
std::string referred_table(const hostkit::ColumnDef& column) {
  auto dot = column.foreign_key.rfind('.');
  return dot == std::string::npos ? column.foreign_key : column.foreign_key.substr(0, dot);
}

}  // namespace

std::vector<const hostkit::Model*> find_directly_related_models(const hostkit::Model& model_cls) {
  return find_directly_related_models(model_cls, _iter_sqlmodel_models());
}

std::vector<const hostkit::Model*> find_directly_related_models(const hostkit::Model& model_cls,
                                                               const std::vector<const hostkit::Model*>& all_models) {
  std::map<std::string, const hostkit::Model*> table_to_model;
  // When two models share a table name, the later one in the list answers for that table.
  for (const hostkit::Model* model : all_models)
    if (model->has_table()) table_to_model[model->table_name] = model;
  const std::string own_table = model_cls.table_name;

  std::vector<const hostkit::Model*> related;
  // Starting with the model's own class name keeps it out of the result, even when its keys refer
  // to its own table.
  std::set<std::string> seen = {model_cls.class_name};
  auto add = [&](const hostkit::Model* candidate) {
    if (candidate && seen.insert(candidate->class_name).second) related.push_back(candidate);
  };
  auto model_of_table = [&](const std::string& table) -> const hostkit::Model* {
    auto it = table_to_model.find(table);
    return it == table_to_model.end() ? nullptr : it->second;
  };

  // Forward: the models this model's foreign keys refer to.
  for (const auto& column : model_cls.columns)
    if (!column.foreign_key.empty()) add(model_of_table(referred_table(column)));
  // The two passes below compare keys with the model's own table, so without one only the forward
  // result stands.
  if (own_table.empty()) return related;

  // Reverse: the models whose foreign keys refer to this model's table.
  for (const hostkit::Model* other : all_models) {
    if (seen.count(other->class_name) || _is_relation_model(*other)) continue;
    for (const auto& column : other->columns) {
      if (!column.foreign_key.empty() && referred_table(column) == own_table) {
        add(other);
        break;
      }
    }
  }

  // Junction: the models at the other end of a junction model that refers to
  // this model's table.
  for (const hostkit::Model* junction : all_models) {
    if (!_is_relation_model(*junction)) continue;
    const hostkit::ColumnDef* from = get_column_by_key_or_name(junction->columns, "eid_from");
    const hostkit::ColumnDef* to = get_column_by_key_or_name(junction->columns, "eid_to");
    if (!from || !to) continue;
    const std::string from_table = from->foreign_key.empty() ? "" : referred_table(*from);
    const std::string to_table = to->foreign_key.empty() ? "" : referred_table(*to);
    // The table may sit at either end, so both directions are tested. A junction from a table to
    // itself passes both tests, and the seen set drops the repeats.
    if (!from->foreign_key.empty() && from_table == own_table && !to->foreign_key.empty())
      add(model_of_table(to_table));
    if (!to->foreign_key.empty() && to_table == own_table && !from->foreign_key.empty())
      add(model_of_table(from_table));
  }
  return related;
}

std::vector<std::string> find_directly_related_db_entities(std::string_view entity_type_name,
                                                           const Frame* db_schema_relations) {
  if (!db_schema_relations || db_schema_relations->rows() == 0) return {};
  const auto& subjects = db_schema_relations->column(col::SUBJECT_ENTITY_TYPE_NAME);
  const auto& objects = db_schema_relations->column(col::OBJECT_ENTITY_TYPE_NAME);
  std::vector<std::string> related;
  auto add = [&](const Value& v) {
    std::string name = v.is_null() ? "" : v.to_text();
    if (name != entity_type_name && std::find(related.begin(), related.end(), name) == related.end())
      related.push_back(std::move(name));
  };
  // Two passes keep objects ahead of subjects: for A, the rows (A, B), (C, A), (A, D) give B, D,
  // C.
  for (std::size_t i = 0; i < subjects.size(); ++i)
    if (subjects[i].is_text() && subjects[i].as_text() == entity_type_name) add(objects[i]);
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (objects[i].is_text() && objects[i].as_text() == entity_type_name) add(subjects[i]);
  return related;
}

}  // namespace zembrota::schema_loader
