// The sentence-schema model: what the native answering path makes of one
// sentence against the data schema.
//
//  - Schema element records: an entity type in the role of subject or object
//    (`schema_subject_entity_type_class`, `schema_object_entity_type_class`,
//    both kinds of `schema_entity_type_class`), an attribute
//    (`schema_attribute_class`) and a relation (`schema_relation_class`).
//  - `SRO_sentence_schema_class`: the sentence text, its element lists, the
//    composed command and the action, with a text form for the log and a JSON
//    form (to_json_str / from_json_str) that is stored with every native
//    answer and read back to replay it.
//
// Sharing. Modifier word groups are the one thing that several holders see
// and change together: attribute matching appends the value and keyword words
// of a term to the first group of the sub-sentence element in place, and the
// merge of duplicate attributes extends a record's modifier list in place. So
// a modifier list and each group inside it are held through shared pointers
// (ModifierListPtr); copying a record copies the pointer, not the words.
// Everything else is a plain value: copying a sentence schema copies its
// element lists.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "hostkit/value.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::sro_query_builder {

using Value = hostkit::Value;
using compat::PyValue;

// A record built from a mapping (from_json_str, model_validate) whose fields
// are missing or of the wrong kind.
class ValidationError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// ---------------------------------------------------------------- modifiers

struct ModifierItem;
// A list of modifier entries: a record's or an SVO element's list of word
// groups, or one group of words. Shared by every holder (see above).
using ModifierList = std::vector<ModifierItem>;
using ModifierListPtr = std::shared_ptr<ModifierList>;

// One entry of a modifier list: a word (normally text) or a nested list (a
// word group).
struct ModifierItem {
  std::variant<Value, ModifierListPtr> v;

  ModifierItem(Value word) : v(std::in_place_type<Value>, std::move(word)) {}
  ModifierItem(std::string word) : v(std::in_place_type<Value>, std::move(word)) {}
  ModifierItem(const char* word) : v(std::in_place_type<Value>, word) {}
  ModifierItem(ModifierListPtr group) : v(group ? std::move(group) : std::make_shared<ModifierList>()) {}

  bool is_group() const { return std::holds_alternative<ModifierListPtr>(v); }
  const ModifierListPtr& group() const { return std::get<ModifierListPtr>(v); }
  const Value& word() const { return std::get<Value>(v); }
};

// A new list of word groups, e.g. new_modifier_list({{"greater", "5"}}).
ModifierListPtr new_modifier_list(const std::vector<std::vector<std::string>>& groups = {});
// A new group of words.
ModifierListPtr new_modifier_group(const std::vector<std::string>& words = {});
// The words of a group (entries that are not text are taken by their text form).
std::vector<std::string> modifier_words(const ModifierListPtr& group);

// Python's == on the lists the pointers hold (null holds the empty list).
bool modifier_lists_equal(const ModifierListPtr& a, const ModifierListPtr& b);
// Python's repr: [['greater', '5'], []].
std::string modifier_list_repr(const ModifierListPtr& list);

// ---------------------------------------------------------------- probabilities

// A match probability as a record holds it: a real number, or an integer where
// a record never received one (entity types start at the integer 0). The two
// compare by value (0 == 0.0); the JSON form tells them apart (0 versus 0.0).
class MatchProbability {
 public:
  MatchProbability() = default;  // 0.0
  MatchProbability(double value) : value_(value) {}
  static MatchProbability integer(std::int64_t value) {
    MatchProbability p(static_cast<double>(value));
    p.integer_ = true;
    return p;
  }

  double value() const { return value_; }
  bool is_integer() const { return integer_; }
  // Python's repr: "85.0" for a real, "0" for an integer.
  std::string repr() const;

  friend bool operator==(const MatchProbability& a, const MatchProbability& b) { return a.value_ == b.value_; }
  friend auto operator<=>(const MatchProbability& a, const MatchProbability& b) { return a.value_ <=> b.value_; }

 private:
  double value_ = 0.0;
  bool integer_ = false;
};

// ---------------------------------------------------------------- element records

// One matched entity type. Build a kind from it:
//   schema_subject_entity_type_class({.schema_entity_type_name = "Customer", ...})
struct schema_entity_type_class {
  std::string schema_entity_type_name;
  std::string schema_entity_type_var_name;
  std::string schema_entity_type_label;
  ModifierListPtr schema_entity_type_modifiers = std::make_shared<ModifierList>();
  MatchProbability match_probability = MatchProbability::integer(0);
  std::string svo_name = {};

  static constexpr const char* class_name = "schema_entity_type_class";

  // The fields as a mapping, in declaration order (the modifiers copied).
  PyValue model_dump() const;
  // "schema_entity_type_name='Customer' ... svo_name='customers'".
  std::string str() const;
  // Same fields (modifiers by value).
  bool same_fields(const schema_entity_type_class& other) const;
};

// An entity type in the subject role of a sentence.
struct schema_subject_entity_type_class : schema_entity_type_class {
  static constexpr const char* class_name = "schema_subject_entity_type_class";
  schema_subject_entity_type_class() = default;
  explicit schema_subject_entity_type_class(schema_entity_type_class fields)
      : schema_entity_type_class(std::move(fields)) {}
  // Validated construction from a mapping of the field names.
  static schema_subject_entity_type_class model_validate(const PyValue& mapping);
  friend bool operator==(const schema_subject_entity_type_class& a, const schema_subject_entity_type_class& b) {
    return a.same_fields(b);
  }
};

// An entity type in the object role of a sentence.
struct schema_object_entity_type_class : schema_entity_type_class {
  static constexpr const char* class_name = "schema_object_entity_type_class";
  schema_object_entity_type_class() = default;
  explicit schema_object_entity_type_class(schema_entity_type_class fields)
      : schema_entity_type_class(std::move(fields)) {}
  static schema_object_entity_type_class model_validate(const PyValue& mapping);
  friend bool operator==(const schema_object_entity_type_class& a, const schema_object_entity_type_class& b) {
    return a.same_fields(b);
  }
};

// An entity type record of either kind, as the matchers return it.
using EntityTypeRecord = std::variant<schema_subject_entity_type_class, schema_object_entity_type_class>;
const schema_entity_type_class& entity_type_fields(const EntityTypeRecord& record);
schema_entity_type_class& entity_type_fields(EntityTypeRecord& record);

// One matched attribute.
struct schema_attribute_class {
  std::string schema_attribute_name;
  std::string schema_attribute_var_name;
  std::string schema_attribute_label;
  std::string schema_attribute_subject_name;
  std::string schema_attribute_subject_var_name;
  ModifierListPtr schema_attribute_modifiers = std::make_shared<ModifierList>();
  MatchProbability match_probability = 0.0;
  std::string svo_name = {};

  static constexpr const char* class_name = "schema_attribute_class";
  PyValue model_dump() const;
  static schema_attribute_class model_validate(const PyValue& mapping);
  std::string str() const;
  friend bool operator==(const schema_attribute_class& a, const schema_attribute_class& b);
};

// One relation between a subject and an object entity type.
struct schema_relation_class {
  std::string schema_relation_subject_name;
  std::string schema_relation_subject_var_name;
  std::string schema_relation_subject_label;
  std::string schema_relation_name;
  std::string schema_relation_label;
  std::string schema_relation_object_name;
  std::string schema_relation_object_var_name;
  std::string schema_relation_object_label;

  static constexpr const char* class_name = "schema_relation_class";
  PyValue model_dump() const;
  static schema_relation_class model_validate(const PyValue& mapping);
  std::string str() const;
  friend bool operator==(const schema_relation_class&, const schema_relation_class&) = default;
};

// ---------------------------------------------------------------- element lists

class Element;
using ElementList = std::vector<Element>;

// One item of a sentence schema's element list: a record, a nested list (the
// inner lists the conversion builds), or any other value (the sentence terms
// of the term lists are texts; a tagged object of an unknown class read back
// from JSON stays a mapping).
class Element {
 public:
  Element(PyValue value) : v_(std::move(value)) {}
  Element(std::string text) : v_(PyValue::str(std::move(text))) {}
  Element(const char* text) : v_(PyValue::str(text)) {}
  Element(schema_subject_entity_type_class record) : v_(std::move(record)) {}
  Element(schema_object_entity_type_class record) : v_(std::move(record)) {}
  Element(EntityTypeRecord record);
  Element(schema_attribute_class record) : v_(std::move(record)) {}
  Element(schema_relation_class record) : v_(std::move(record)) {}
  Element(ElementList items) : v_(std::move(items)) {}

  // The record of that kind, or null.
  const schema_subject_entity_type_class* subject() const { return std::get_if<schema_subject_entity_type_class>(&v_); }
  const schema_object_entity_type_class* object() const { return std::get_if<schema_object_entity_type_class>(&v_); }
  // An entity type record of either kind, or null.
  const schema_entity_type_class* entity_type() const;
  schema_entity_type_class* entity_type();
  const schema_attribute_class* attribute() const { return std::get_if<schema_attribute_class>(&v_); }
  schema_attribute_class* attribute() { return std::get_if<schema_attribute_class>(&v_); }
  const schema_relation_class* relation() const { return std::get_if<schema_relation_class>(&v_); }
  // A nested list, or null.
  const ElementList* items() const { return std::get_if<ElementList>(&v_); }
  ElementList* items() { return std::get_if<ElementList>(&v_); }
  // Any other value, or null.
  const PyValue* value() const { return std::get_if<PyValue>(&v_); }
  bool is_record() const { return !items() && !value(); }

  // Python's str(): a record's text form, a value's str(), a list's repr.
  std::string str() const;
  // Python's repr.
  std::string repr() const;

  // Records compare by kind and fields, lists by items, values by Python ==.
  friend bool operator==(const Element& a, const Element& b) { return a.v_ == b.v_; }

 private:
  std::variant<PyValue, schema_subject_entity_type_class, schema_object_entity_type_class, schema_attribute_class,
               schema_relation_class, ElementList>
      v_;
};

// Appends the entity type name of every record of `list`, nested lists
// included, in order; a null list adds none.
void add_entity_type_names(const ElementList* list, std::vector<std::string>& out);

// Calls `visit` with each record of the entries: an entry that is a list of
// records gives each of its items, any other entry itself.
template <class Visit>
void each_record(const std::optional<ElementList>& entries, Visit&& visit) {
  if (!entries) return;
  for (const Element& entry : *entries) {
    if (const ElementList* records = entry.items())
      for (const Element& record : *records) visit(record);
    else
      visit(entry);
  }
}

// ---------------------------------------------------------------- the sentence schema

namespace query {
struct TypedQuery;
}

// One sentence's interpretation against the data schema. A plain record:
// nothing is validated. Members that a stored JSON text may hold as null are
// optional (an absent optional is null).
struct SRO_sentence_schema_class {
  std::optional<std::string> nl_sentence_text;
  std::optional<ElementList> sentence_schema_subjects = ElementList{};
  std::optional<ElementList> sentence_schema_relations = ElementList{};
  std::optional<ElementList> sentence_schema_objects = ElementList{};
  std::optional<ElementList> sentence_schema_attributes = ElementList{};
  std::optional<ElementList> sentence_schema_orders = ElementList{};
  std::optional<ElementList> sentence_schema_groups = ElementList{};
  std::optional<std::string> sentence_executable_command;
  // The typed query the command was rendered from, while the command is the
  // composer's own (none for a command read from storage, and dropped when
  // the command is changed). Held in memory only, never in the JSON text.
  std::shared_ptr<const query::TypedQuery> sentence_typed_query;
  // The values of the command's named parameters as stored beside it (a JSON
  // object; empty: none). Held in memory only, never in the JSON text.
  std::string sentence_executable_command_parameters;
  // "RQL", "SQL" or "ORM SQL".
  std::optional<std::string> sentence_executable_command_type;
  // The labels of the elements added to the selection part (a list).
  PyValue sentence_executable_command_any_clause_labels = PyValue::list();
  std::optional<std::string> sentence_action_to_execute;
  PyValue sentence_action_specifics = PyValue::list();
  // A one-item list with the connector's eid, or None for the own database.
  PyValue sentence_db_connector_entities = PyValue::list();
  std::optional<ElementList> sentence_schema_unmatched_svo_terms = ElementList{};
  std::optional<ElementList> sentence_schema_modifier_consumed_svo_terms = ElementList{};
  MatchProbability SRO_to_SVO_match_probability = 0.0;

  // A copy whose fields hold the same values; the modifier lists of its
  // records are the source's (shared), every other list is the copy's own.
  SRO_sentence_schema_class copy() const { return *this; }

  // The multi-line text written when a sentence schema is logged. Throws
  // compat::TypeError when the sentence text, the command or its type is
  // null, or an element field is null.
  std::string str() const;

  // The JSON text stored with a native answer: one line, sixteen members,
  // every record tagged with its class name, Python's json.dumps defaults.
  std::string to_json_str() const;
  // Reads that text back. Throws compat::JSONDecodeError for text that is not
  // JSON, compat::TypeError for JSON that is not an object (or whose members
  // have kinds this record cannot hold), std::out_of_range for a tagged record
  // without "data", ValidationError for a record that its construction refuses.
  static SRO_sentence_schema_class from_json_str(std::string_view json_string);

  friend bool operator==(const SRO_sentence_schema_class&, const SRO_sentence_schema_class&) = default;
};

// Schemas read back from their stored JSON hold separate modifier lists for
// an order or group element and the record it stands for; this joins them
// again (same kind and fields: the one list of the record), so that changing
// the modifiers of one changes both, as in the schemas that were stored.
void relink_shared_modifiers(std::vector<SRO_sentence_schema_class>& schemas);

}  // namespace zembrota::sro_query_builder
