/*
 * Gives host model classes and connector tables one common behaviour: a label, related entities,
 * fields split into categorical and numeric, and a hash. Host entities ask the schema loader about
 * their model class, while connector entities read frames they hold jointly and hand on to the
 * entities related to them, so moving from table to table reuses the same frames. A field carries
 * a label function: the host kind resolves the locale at each call, the connector kind returns
 * text fixed when the field was made.
 */
#include "modules/nlp/nlp_agentic_logic/suggestion_entities/entities.h"

#include <string_view>

#include "modules/nlp/base/schema_loader/classification.h"
#include "modules/nlp/base/schema_loader/model_walk.h"
#include "modules/nlp/base/schema_loader/related.h"
#include "modules/nlp/nlp_agentic_logic/suggestion_entities/labels.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::suggestion_entities {
namespace {

// Keeps a missing translation as nullopt, so the label function receives no name instead of
// py_str's rendering of a missing value.
std::optional<std::string> optional_text(const Value& v) {
  if (is_missing(v)) return std::nullopt;
  return v.is_text() ? v.as_text() : compat::py_str(v);
}

_FieldRef host_field(const hostkit::ColumnDef& column) {
  // Each label function holds its own column's name.
  return _FieldRef(column.name, [name = column.name](const std::optional<std::string>& locale) {
    return _display_label(name, false, locale);
  });
}

}  // namespace

std::size_t _IdentifiedEntity::hash() const {
  // Built from identity() alone, as operator== is, so equal entities hash alike; a change to one
  // must be matched in the other. Two wrappers of one model share its address, and two "film"
  // connector entities share a hash even when their frames differ.
  const EntityIdentity id = identity();
  if (const auto* model = std::get_if<const hostkit::Model*>(&id)) return std::hash<const hostkit::Model*>{}(*model);
  return std::hash<std::string>{}("_ConnectorEntity\x1f" + std::get<ConnectorTableName>(id).entity_type_name);
}

// ---------------------------------------------------------------- host models

std::string _HostModelEntity::label(const std::optional<std::string>& locale) const {
  return _display_label(model_cls->class_name, true, locale);
}

// The NL system's own tables (chats, sentences, answers, ...) are never part
// of the schema asks are matched against: a sentence naming them could not
// be answered, so they are no related entity of a suggestion.
std::vector<EntityPtr> _HostModelEntity::related_entities() const {
  std::vector<EntityPtr> out;
  // Each wrapper stores only the model's address, so the models must outlive the entities made
  // here.
  for (const hostkit::Model* related : schema_loader::find_directly_related_models(*model_cls))
    if (!schema_loader::is_internal_table(related->table_name)) out.push_back(std::make_shared<_HostModelEntity>(*related));
  return out;
}

std::pair<std::vector<_FieldRef>, std::vector<_FieldRef>> _HostModelEntity::_fields() const {
  // The first list is categorical and the second numeric. categorical_fields and numeric_fields
  // each call this method and keep one half, so asking for both classifies the columns twice.
  const auto [categorical, numeric] = schema_loader::classify_columns_as_numeric_or_categorical(*model_cls);
  std::pair<std::vector<_FieldRef>, std::vector<_FieldRef>> out;
  for (const hostkit::ColumnDef* column : categorical) out.first.push_back(host_field(*column));
  for (const hostkit::ColumnDef* column : numeric) out.second.push_back(host_field(*column));
  return out;
}

// ---------------------------------------------------------------- connector tables

_ConnectorEntity::_ConnectorEntity(std::string entity_type_name, FramePtr db_schema_entity_types,
                                   FramePtr db_schema_entity_attributes, FramePtr db_schema_relations)
    : entity_type_name(std::move(entity_type_name)),
      _entity_types(std::move(db_schema_entity_types)),
      _entity_attributes(std::move(db_schema_entity_attributes)),
      _relations(std::move(db_schema_relations)) {}

std::string _ConnectorEntity::label(const std::optional<std::string>&) const {
  std::optional<std::string> locale_name;
  // Without an entity types frame there is no translation to find, and the label is derived from
  // the table name alone.
  if (_entity_types) {
    const auto& names = _entity_types->column("ENTITY_TYPE_NAME");
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i].is_text() && names[i].as_text() == entity_type_name) {
        locale_name = optional_text(_entity_types->at(i, "ENTITY_TYPE_NAME_LOCALE"));
        // The first row with this name decides, even when its translation is empty; later
        // duplicates are not consulted.
        break;
      }
  }
  return _connector_display_label(entity_type_name, locale_name);
}

std::vector<EntityPtr> _ConnectorEntity::related_entities() const {
  std::vector<EntityPtr> out;
  for (auto& name : schema_loader::find_directly_related_db_entities(entity_type_name, _relations.get()))
    out.push_back(std::make_shared<_ConnectorEntity>(std::move(name), _entity_types, _entity_attributes, _relations));
  return out;
}

_FieldRef _ConnectorEntity::_field_ref(const RowRef& row) {
  const Value& db_name = row["ENTITY_ATTR_DB_NAME"];
  std::string name = db_name.is_text() ? db_name.as_text() : compat::py_str(db_name);
  std::optional<std::string> locale_name = optional_text(row["ENTITY_ATTR_NAME_LOCALE"]);
  // Must be computed before the return statement moves name into the field.
  std::string label = _connector_display_label(name, locale_name);
  // Captures the finished text, not the row: _fields passes rows of frames local to its own call,
  // which are gone by the time a label is asked for.
  return _FieldRef(std::move(name), [label = std::move(label)](const std::optional<std::string>&) { return label; });
}

std::pair<std::vector<_FieldRef>, std::vector<_FieldRef>> _ConnectorEntity::_fields() const {
  const auto [categorical, numeric] =
      schema_loader::classify_db_columns_as_numeric_or_categorical(entity_type_name, _entity_attributes.get());
  std::pair<std::vector<_FieldRef>, std::vector<_FieldRef>> out;
  // Fills the halves in the same order as the host version, categorical first, since the shared
  // accessors pick them by position.
  for (std::size_t i = 0; i < categorical.rows(); ++i) out.first.push_back(_field_ref(categorical.row(i)));
  for (std::size_t i = 0; i < numeric.rows(); ++i) out.second.push_back(_field_ref(numeric.row(i)));
  return out;
}

// ---------------------------------------------------------------- coercion

EntityPtr _as_identified_entity(const ModelOrEntity& model_cls_or_entity) {
  // A null EntityPtr comes back as null. A model pointer is dereferenced below, so it must not be
  // null.
  if (const auto* entity = std::get_if<EntityPtr>(&model_cls_or_entity)) return *entity;
  return std::make_shared<_HostModelEntity>(*std::get<const hostkit::Model*>(model_cls_or_entity));
}

}  // namespace zembrota::suggestion_entities
