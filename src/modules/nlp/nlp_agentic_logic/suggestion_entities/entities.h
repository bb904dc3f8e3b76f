// The one entity view the LLM-free suggestion builders work against: the
// thing a suggested sentence is about, a host model class or a table of an
// external database connector alike, with its label, its directly related
// entities and the fields a sentence may group or filter by (categorical)
// and aggregate or order by (numeric).
//
// Entities are made on demand for one suggestion request, never cached, and
// immutable. Two entities are equal when they stand for the same thing: a
// host model entity equals every other wrapper of the same class, and the
// bare class itself; a connector entity equals every connector entity of the
// same table name (whatever frames it holds), never a host model entity.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "hostkit/models.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::suggestion_entities {

// One selectable field: its raw name and its label for a locale.
class _FieldRef {
 public:
  using LabelFn = std::function<std::string(const std::optional<std::string>& locale)>;
  _FieldRef(std::string name, LabelFn label_fn) : name(std::move(name)), _label_fn(std::move(label_fn)) {}
  std::string label(const std::optional<std::string>& locale) const { return _label_fn(locale); }

  std::string name;

 private:
  LabelFn _label_fn;
};

class _IdentifiedEntity;
using EntityPtr = std::shared_ptr<const _IdentifiedEntity>;

// What an entity stands for: a host model class, or a connector table by name.
struct ConnectorTableName {
  std::string entity_type_name;
  friend bool operator==(const ConnectorTableName&, const ConnectorTableName&) = default;
};
using EntityIdentity = std::variant<const hostkit::Model*, ConnectorTableName>;

class _IdentifiedEntity {
 public:
  virtual ~_IdentifiedEntity() = default;
  // The class name, or the connector's entity type name.
  virtual std::string raw_name() const = 0;
  virtual std::string label(const std::optional<std::string>& locale) const = 0;
  // Every entity one relation away, new objects at each call.
  virtual std::vector<EntityPtr> related_entities() const = 0;
  virtual std::vector<_FieldRef> categorical_fields() const = 0;
  virtual std::vector<_FieldRef> numeric_fields() const = 0;
  virtual EntityIdentity identity() const = 0;
  // "_HostModelEntity(Invoice)", "_ConnectorEntity(film)".
  virtual std::string repr() const = 0;
  std::size_t hash() const;
};

inline bool operator==(const _IdentifiedEntity& a, const _IdentifiedEntity& b) { return a.identity() == b.identity(); }
inline bool operator==(const _IdentifiedEntity& a, const hostkit::Model& model_cls) {
  return a.identity() == EntityIdentity(&model_cls);
}

// For sets and maps of entities held by pointer, compared by what they stand for.
struct EntityHash {
  std::size_t operator()(const EntityPtr& e) const { return e->hash(); }
};
struct EntityEqual {
  bool operator()(const EntityPtr& a, const EntityPtr& b) const { return *a == *b; }
};

// A host model class: labels through _display_label, related models and
// fields from the schema loader's single-model functions.
class _HostModelEntity final : public _IdentifiedEntity {
 public:
  explicit _HostModelEntity(const hostkit::Model& model_cls) : model_cls(&model_cls) {}
  std::string raw_name() const override { return model_cls->class_name; }
  std::string label(const std::optional<std::string>& locale) const override;
  std::vector<EntityPtr> related_entities() const override;
  std::vector<_FieldRef> categorical_fields() const override { return _fields().first; }
  std::vector<_FieldRef> numeric_fields() const override { return _fields().second; }
  EntityIdentity identity() const override { return model_cls; }
  std::string repr() const override { return "_HostModelEntity(" + model_cls->class_name + ")"; }
  std::pair<std::vector<_FieldRef>, std::vector<_FieldRef>> _fields() const;

  const hostkit::Model* model_cls;
};

// One table of a connector, known only from the three frames of its
// reflected schema (shared, never copied or changed; any may be null).
class _ConnectorEntity final : public _IdentifiedEntity {
 public:
  using FramePtr = std::shared_ptr<const Frame>;
  _ConnectorEntity(std::string entity_type_name, FramePtr db_schema_entity_types, FramePtr db_schema_entity_attributes,
                   FramePtr db_schema_relations);
  std::string raw_name() const override { return entity_type_name; }
  // The same for every locale: the row's own translation or the prettified name.
  std::string label(const std::optional<std::string>& locale) const override;
  std::vector<EntityPtr> related_entities() const override;
  std::vector<_FieldRef> categorical_fields() const override { return _fields().first; }
  std::vector<_FieldRef> numeric_fields() const override { return _fields().second; }
  EntityIdentity identity() const override { return ConnectorTableName{entity_type_name}; }
  std::string repr() const override { return "_ConnectorEntity(" + entity_type_name + ")"; }
  std::pair<std::vector<_FieldRef>, std::vector<_FieldRef>> _fields() const;
  // The field of one attribute row (its labels ignore the locale).
  static _FieldRef _field_ref(const RowRef& row);

  const std::string entity_type_name;

 private:
  FramePtr _entity_types, _entity_attributes, _relations;
};

// A host model class or an entity already made, as the builders accept them.
using ModelOrEntity = std::variant<const hostkit::Model*, EntityPtr>;

// The entity itself when one is given (the very object), else a new
// _HostModelEntity over the class.
EntityPtr _as_identified_entity(const ModelOrEntity& model_cls_or_entity);
inline EntityPtr _as_identified_entity(const hostkit::Model& model_cls) { return _as_identified_entity(&model_cls); }

}  // namespace zembrota::suggestion_entities
