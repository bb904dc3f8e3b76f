/*
 * Gives the sentence-schema records their value behaviour: validated construction from
 * dictionaries, dumping back to dictionaries, comparison by content and Python-style text.
 * Construction runs through small field readers that throw ValidationError naming the record and
 * field. Text runs through shared field writers, which the records, Element and the whole sentence
 * schema build on. Modifier lists are nested and held by shared pointers; the helpers here walk
 * them recursively and read a null list as empty. Field names are spelled out separately in
 * construction, dump, text and comparison, so a changed field must be followed through all of
 * them.
 */
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"

#include <cmath>

namespace zembrota::sro_query_builder {

namespace {

// ---------------------------------------------------------------- modifiers

bool modifier_items_equal(const ModifierItem& a, const ModifierItem& b) {
  // Kinds are compared before contents, so the group ["a"] never equals the bare word "a". Groups
  // recurse through modifier_lists_equal, which makes the comparison follow any depth of nesting.
  if (a.is_group() != b.is_group()) return false;
  if (a.is_group()) return modifier_lists_equal(a.group(), b.group());
  return a.word() == b.word();
}

// Kinds not listed are dumped as their Python text, so reading such a dump back gives a text word
// rather than the original kind.
PyValue word_to_py(const Value& word) {
  switch (word.kind()) {
    case Value::Kind::Null: return PyValue::none();
    case Value::Kind::Bool: return PyValue::boolean(word.as_bool());
    case Value::Kind::Int: return PyValue::integer(word.as_int());
    case Value::Kind::Real: return PyValue::real(word.as_real());
    case Value::Kind::Text: return PyValue::str(word.as_text());
    default: return PyValue::str(compat::py_str(word));
  }
}

PyValue modifier_list_to_py(const ModifierListPtr& list) {
  // A null list dumps as an empty list, not as None. That keeps a dump acceptable to
  // required_modifiers, which rejects None.
  PyValue::Items items;
  if (list)
    for (const auto& item : *list)
      items.push_back(item.is_group() ? modifier_list_to_py(item.group()) : word_to_py(item.word()));
  return PyValue::list(std::move(items));
}

ModifierListPtr modifier_list_from_py(const PyValue& value, const char* record, const char* field) {
  if (value.kind() != PyValue::Kind::List && value.kind() != PyValue::Kind::Tuple)
    throw ValidationError(std::string(record) + ": " + field + " should be a valid list");
  // New lists are built at every level, so a validated record shares no modifier list with another
  // record made from the same mapping.
  auto out = std::make_shared<ModifierList>();
  for (const auto& item : value.items()) {
    switch (item.kind()) {
      case PyValue::Kind::List:
      // Tuples and lists both become groups, so a tuple in the input comes back as a list when the
      // record is dumped.
      case PyValue::Kind::Tuple: out->emplace_back(modifier_list_from_py(item, record, field)); break;
      // None as an entry is kept as a null word, whereas None in place of a list fails the check
      // above.
      case PyValue::Kind::None: out->emplace_back(Value()); break;
      case PyValue::Kind::Bool: out->emplace_back(Value(item.as_bool())); break;
      case PyValue::Kind::Int: out->emplace_back(Value(static_cast<long long>(item.as_int()))); break;
      case PyValue::Kind::Float: out->emplace_back(Value(item.as_float())); break;
      case PyValue::Kind::Str: out->emplace_back(Value(item.as_str())); break;
      // Other kinds, a set or a dictionary for instance, fail the whole field; no partly read list
      // is returned.
      default:
        throw ValidationError(std::string(record) + ": " + field + " holds an entry that is neither a word nor a list");
    }
  }
  return out;
}

// ---------------------------------------------------------------- validated construction

const PyValue& require_mapping(const PyValue& mapping, const char* record) {
  // Tested before any field is read, so a wrong input is reported as such and not as a missing
  // first field.
  if (mapping.kind() != PyValue::Kind::Dict)
    throw ValidationError(std::string(record) + ": input should be a valid dictionary");
  return mapping;
}

// Callers take a null result to mean that the key is absent, which they treat differently from a
// value of the wrong kind.
const PyValue* field_of(const PyValue& mapping, const char* name) { return mapping.find(name); }

// Missing and wrongly typed fields get different messages. An empty string is accepted, and
// nothing is converted: the integer 5 is rejected, not turned into "5".
std::string required_text(const PyValue& mapping, const char* record, const char* field) {
  const PyValue* v = field_of(mapping, field);
  if (!v) throw ValidationError(std::string(record) + ": field " + field + " required");
  if (v->kind() != PyValue::Kind::Str) throw ValidationError(std::string(record) + ": " + field + " should be a valid string");
  return v->as_str();
}

// Only absence is forgiven and gives an empty string. A key that is present must hold a string, so
// None throws.
std::string optional_text(const PyValue& mapping, const char* record, const char* field) {
  const PyValue* v = field_of(mapping, field);
  if (!v) return {};
  if (v->kind() != PyValue::Kind::Str) throw ValidationError(std::string(record) + ": " + field + " should be a valid string");
  return v->as_str();
}

// An empty list satisfies the requirement; the key just has to be present with a list or tuple.
ModifierListPtr required_modifiers(const PyValue& mapping, const char* record, const char* field) {
  const PyValue* v = field_of(mapping, field);
  if (!v) throw ValidationError(std::string(record) + ": field " + field + " required");
  return modifier_list_from_py(*v, record, field);
}

// A value given for match_probability is stored as a real number.
std::optional<MatchProbability> given_probability(const PyValue& mapping, const char* record) {
  const PyValue* v = field_of(mapping, "match_probability");
  // No value is returned instead of a number, so callers can leave the record's own default
  // untouched.
  if (!v) return std::nullopt;
  if (v->kind() == PyValue::Kind::Int) return MatchProbability(static_cast<double>(v->as_int()));
  if (v->kind() == PyValue::Kind::Float) return MatchProbability(v->as_float());
  // Booleans end up here as well, since they have their own kind and are not taken as integers.
  throw ValidationError(std::string(record) + ": match_probability should be a valid number");
}

// Shared by the subject and object classes, with record supplying the class name for messages.
// Fields are read in this order and the first bad one throws, so a mapping with several faults
// reports just one.
schema_entity_type_class entity_type_from_mapping(const PyValue& mapping, const char* record) {
  require_mapping(mapping, record);
  schema_entity_type_class r;
  r.schema_entity_type_name = required_text(mapping, record, "schema_entity_type_name");
  r.schema_entity_type_var_name = required_text(mapping, record, "schema_entity_type_var_name");
  r.schema_entity_type_label = required_text(mapping, record, "schema_entity_type_label");
  r.schema_entity_type_modifiers = required_modifiers(mapping, record, "schema_entity_type_modifiers");
  if (auto p = given_probability(mapping, record)) r.match_probability = *p;
  r.svo_name = optional_text(mapping, record, "svo_name");
  return r;
}

// ---------------------------------------------------------------- text forms

std::string text_repr(const std::string& text) { return compat::py_repr_text(text); }

// Joins name=repr pairs, putting the separator between fields only. An empty out marks the first
// field; that works because each add writes at least the "=". With separator ", " two adds give
// a='x', b='y'.
struct FieldWriter {
  std::string out;
  std::string separator;
  void add(const char* name, const std::string& repr) {
    if (!out.empty()) out += separator;
    out += name;
    out += '=';
    out += repr;
  }
};

// The separator is the sole difference between the two text forms: str() passes a space and
// Element::repr() a comma and space, so field order and quoting stay the same in both.
std::string entity_type_fields_text(const schema_entity_type_class& r, const char* separator) {
  FieldWriter w{{}, separator};
  w.add("schema_entity_type_name", text_repr(r.schema_entity_type_name));
  w.add("schema_entity_type_var_name", text_repr(r.schema_entity_type_var_name));
  w.add("schema_entity_type_label", text_repr(r.schema_entity_type_label));
  w.add("schema_entity_type_modifiers", modifier_list_repr(r.schema_entity_type_modifiers));
  w.add("match_probability", r.match_probability.repr());
  w.add("svo_name", text_repr(r.svo_name));
  return w.out;
}

std::string attribute_fields_text(const schema_attribute_class& r, const char* separator) {
  FieldWriter w{{}, separator};
  w.add("schema_attribute_name", text_repr(r.schema_attribute_name));
  w.add("schema_attribute_var_name", text_repr(r.schema_attribute_var_name));
  w.add("schema_attribute_label", text_repr(r.schema_attribute_label));
  w.add("schema_attribute_subject_name", text_repr(r.schema_attribute_subject_name));
  w.add("schema_attribute_subject_var_name", text_repr(r.schema_attribute_subject_var_name));
  w.add("schema_attribute_modifiers", modifier_list_repr(r.schema_attribute_modifiers));
  w.add("match_probability", r.match_probability.repr());
  w.add("svo_name", text_repr(r.svo_name));
  return w.out;
}

// Relations have no modifiers, match probability or svo_name, so every field goes through
// text_repr.
std::string relation_fields_text(const schema_relation_class& r, const char* separator) {
  FieldWriter w{{}, separator};
  w.add("schema_relation_subject_name", text_repr(r.schema_relation_subject_name));
  w.add("schema_relation_subject_var_name", text_repr(r.schema_relation_subject_var_name));
  w.add("schema_relation_subject_label", text_repr(r.schema_relation_subject_label));
  w.add("schema_relation_name", text_repr(r.schema_relation_name));
  w.add("schema_relation_label", text_repr(r.schema_relation_label));
  w.add("schema_relation_object_name", text_repr(r.schema_relation_object_name));
  w.add("schema_relation_object_var_name", text_repr(r.schema_relation_object_var_name));
  w.add("schema_relation_object_label", text_repr(r.schema_relation_object_label));
  return w.out;
}

// An empty text passes; only a null one throws. The reference points into the schema's own field.
const std::string& required_for_text(const std::optional<std::string>& field, const char* name) {
  if (!field) throw compat::TypeError(std::string("can only concatenate str (not \"NoneType\") to str: ") + name);
  return *field;
}

// One entry per record of every inner list of the field.
void append_element_section(std::string& out, const std::optional<ElementList>& field, const char* label,
                            const char* name) {
  // Null and empty differ: a null field throws, while an empty list adds no entries to the text.
  if (!field) throw compat::TypeError(std::string("'NoneType' object is not iterable: ") + name);
  for (const Element& inner : *field) {
    // The label brings the opening "<" and each entry closes it with ">". An empty inner list
    // writes nothing, and a list nested deeper is written as one entry through Element::str().
    if (const ElementList* items = inner.items()) {
      for (const Element& record : *items) {
        out += label;
        out += record.str();
        out += ">\n\n";
      }
    } else if (inner.is_record()) {
      // A record placed directly in the field stands for itself.
      out += label;
      out += inner.str();
      out += ">\n\n";
    }
  }
}

// Parentheses matter here: with braces the two values would be taken as a list of characters,
// giving a two-character string instead of 64 underscores.
const std::string kRule(64, '_');

}  // namespace

// ---------------------------------------------------------------- modifiers

ModifierListPtr new_modifier_list(const std::vector<std::vector<std::string>>& groups) {
  // Keeps the two-level shape: {{"old"}, {"tall", "thin"}} prints as [['old'], ['tall', 'thin']].
  // Empty input gives an empty list, never a null pointer.
  auto list = std::make_shared<ModifierList>();
  for (const auto& words : groups) list->emplace_back(new_modifier_group(words));
  return list;
}

ModifierListPtr new_modifier_group(const std::vector<std::string>& words) {
  // Builds one flat level. A group has the same type as a whole list, so the caller decides which
  // role the result plays.
  auto group = std::make_shared<ModifierList>();
  for (const auto& w : words) group->emplace_back(w);
  return group;
}

std::vector<std::string> modifier_words(const ModifierListPtr& group) {
  std::vector<std::string> out;
  if (!group) return out;
  for (const auto& item : *group) {
    // A nested group is not flattened but becomes one string in list form, so the result has one
    // string per item: ["a", ["b"]] gives "a" and "['b']".
    if (item.is_group())
      out.push_back(modifier_list_repr(item.group()));
    else
      out.push_back(item.word().is_text() ? item.word().as_text() : compat::py_str(item.word()));
  }
  return out;
}

bool modifier_lists_equal(const ModifierListPtr& a, const ModifierListPtr& b) {
  // Saves the walk for records sharing a list, and settles the case where both are null.
  if (a == b) return true;
  // Null counts as length zero, so a null list equals an empty one. Past the size check the loop
  // runs only for lengths above zero, where neither pointer can be null.
  const std::size_t na = a ? a->size() : 0, nb = b ? b->size() : 0;
  if (na != nb) return false;
  for (std::size_t i = 0; i < na; ++i)
    if (!modifier_items_equal((*a)[i], (*b)[i])) return false;
  return true;
}

// Null prints as "[]", the same as an empty list. Words use their Python repr, so texts are
// quoted, and groups nest their own brackets.
std::string modifier_list_repr(const ModifierListPtr& list) {
  std::string out = "[";
  if (list) {
    bool first = true;
    for (const auto& item : *list) {
      if (!first) out += ", ";
      first = false;
      out += item.is_group() ? modifier_list_repr(item.group()) : compat::py_repr(item.word());
    }
  }
  out += ']';
  return out;
}

std::string MatchProbability::repr() const {
  // A probability flagged as integer prints as 1 where a real one prints as 1.0. The finite test
  // guards the cast, because converting infinity or NaN to an integer is undefined; those go to
  // float_repr.
  if (integer_ && std::isfinite(value_)) return std::to_string(static_cast<long long>(value_));
  return compat::float_repr(value_);
}

// ---------------------------------------------------------------- entity types

PyValue schema_entity_type_class::model_dump() const {
  // The keys are the ones model_validate reads, so a dump can be fed back in. The trip is not
  // exact for an integer probability: it is dumped as an integer but stored as a real number when
  // read.
  return PyValue::dict({
      {PyValue::str("schema_entity_type_name"), PyValue::str(schema_entity_type_name)},
      {PyValue::str("schema_entity_type_var_name"), PyValue::str(schema_entity_type_var_name)},
      {PyValue::str("schema_entity_type_label"), PyValue::str(schema_entity_type_label)},
      {PyValue::str("schema_entity_type_modifiers"), modifier_list_to_py(schema_entity_type_modifiers)},
      {PyValue::str("match_probability"),
       match_probability.is_integer() ? PyValue::integer(static_cast<std::int64_t>(match_probability.value()))
                                      : PyValue::real(match_probability.value())},
      {PyValue::str("svo_name"), PyValue::str(svo_name)},
  });
}

std::string schema_entity_type_class::str() const { return entity_type_fields_text(*this, " "); }

bool schema_entity_type_class::same_fields(const schema_entity_type_class& o) const {
  // Works on the common fields alone, so a subject record and an object record with the same
  // contents count as the same. Modifiers are compared by content, not by which list is shared.
  return schema_entity_type_name == o.schema_entity_type_name &&
         schema_entity_type_var_name == o.schema_entity_type_var_name &&
         schema_entity_type_label == o.schema_entity_type_label &&
         modifier_lists_equal(schema_entity_type_modifiers, o.schema_entity_type_modifiers) &&
         match_probability == o.match_probability && svo_name == o.svo_name;
}

schema_subject_entity_type_class schema_subject_entity_type_class::model_validate(const PyValue& mapping) {
  return schema_subject_entity_type_class(entity_type_from_mapping(mapping, class_name));
}

schema_object_entity_type_class schema_object_entity_type_class::model_validate(const PyValue& mapping) {
  return schema_object_entity_type_class(entity_type_from_mapping(mapping, class_name));
}

const schema_entity_type_class& entity_type_fields(const EntityTypeRecord& record) {
  // The explicit return type is needed: left to deduction, the lambda would return a copy of a
  // different type for each alternative, which std::visit does not accept. The reference is valid
  // as long as the record stays in place.
  return std::visit([](const auto& r) -> const schema_entity_type_class& { return r; }, record);
}

schema_entity_type_class& entity_type_fields(EntityTypeRecord& record) {
  // Writes through this reference change the record held in the variant, without the caller having
  // to know whether it is a subject or an object.
  return std::visit([](auto& r) -> schema_entity_type_class& { return r; }, record);
}

// ---------------------------------------------------------------- attributes

PyValue schema_attribute_class::model_dump() const {
  // Follows the same rules as the entity-type dump: a null modifier list becomes an empty one, and
  // the probability keeps its integer or real form.
  return PyValue::dict({
      {PyValue::str("schema_attribute_name"), PyValue::str(schema_attribute_name)},
      {PyValue::str("schema_attribute_var_name"), PyValue::str(schema_attribute_var_name)},
      {PyValue::str("schema_attribute_label"), PyValue::str(schema_attribute_label)},
      {PyValue::str("schema_attribute_subject_name"), PyValue::str(schema_attribute_subject_name)},
      {PyValue::str("schema_attribute_subject_var_name"), PyValue::str(schema_attribute_subject_var_name)},
      {PyValue::str("schema_attribute_modifiers"), modifier_list_to_py(schema_attribute_modifiers)},
      {PyValue::str("match_probability"),
       match_probability.is_integer() ? PyValue::integer(static_cast<std::int64_t>(match_probability.value()))
                                      : PyValue::real(match_probability.value())},
      {PyValue::str("svo_name"), PyValue::str(svo_name)},
  });
}

schema_attribute_class schema_attribute_class::model_validate(const PyValue& mapping) {
  // Seven keys are mandatory or fail: the mapping check aside, only match_probability and svo_name
  // may be left out, and then the default or an empty text applies.
  require_mapping(mapping, class_name);
  schema_attribute_class r;
  r.schema_attribute_name = required_text(mapping, class_name, "schema_attribute_name");
  r.schema_attribute_var_name = required_text(mapping, class_name, "schema_attribute_var_name");
  r.schema_attribute_label = required_text(mapping, class_name, "schema_attribute_label");
  r.schema_attribute_subject_name = required_text(mapping, class_name, "schema_attribute_subject_name");
  r.schema_attribute_subject_var_name = required_text(mapping, class_name, "schema_attribute_subject_var_name");
  r.schema_attribute_modifiers = required_modifiers(mapping, class_name, "schema_attribute_modifiers");
  if (auto p = given_probability(mapping, class_name)) r.match_probability = *p;
  r.svo_name = optional_text(mapping, class_name, "svo_name");
  return r;
}

std::string schema_attribute_class::str() const { return attribute_fields_text(*this, " "); }

// Stricter than the merge in sro_metadata.cpp, which groups records by name and variable name
// alone; two records it merges may well be unequal here.
bool operator==(const schema_attribute_class& a, const schema_attribute_class& b) {
  return a.schema_attribute_name == b.schema_attribute_name &&
         a.schema_attribute_var_name == b.schema_attribute_var_name &&
         a.schema_attribute_label == b.schema_attribute_label &&
         a.schema_attribute_subject_name == b.schema_attribute_subject_name &&
         a.schema_attribute_subject_var_name == b.schema_attribute_subject_var_name &&
         modifier_lists_equal(a.schema_attribute_modifiers, b.schema_attribute_modifiers) &&
         a.match_probability == b.match_probability && a.svo_name == b.svo_name;
}

// ---------------------------------------------------------------- relations

PyValue schema_relation_class::model_dump() const {
  return PyValue::dict({
      {PyValue::str("schema_relation_subject_name"), PyValue::str(schema_relation_subject_name)},
      {PyValue::str("schema_relation_subject_var_name"), PyValue::str(schema_relation_subject_var_name)},
      {PyValue::str("schema_relation_subject_label"), PyValue::str(schema_relation_subject_label)},
      {PyValue::str("schema_relation_name"), PyValue::str(schema_relation_name)},
      {PyValue::str("schema_relation_label"), PyValue::str(schema_relation_label)},
      {PyValue::str("schema_relation_object_name"), PyValue::str(schema_relation_object_name)},
      {PyValue::str("schema_relation_object_var_name"), PyValue::str(schema_relation_object_var_name)},
      {PyValue::str("schema_relation_object_label"), PyValue::str(schema_relation_object_label)},
  });
}

schema_relation_class schema_relation_class::model_validate(const PyValue& mapping) {
  require_mapping(mapping, class_name);
  // Unlike the other records, a relation has no optional field: leaving out any of the eight keys
  // throws.
  schema_relation_class r;
  r.schema_relation_subject_name = required_text(mapping, class_name, "schema_relation_subject_name");
  r.schema_relation_subject_var_name = required_text(mapping, class_name, "schema_relation_subject_var_name");
  r.schema_relation_subject_label = required_text(mapping, class_name, "schema_relation_subject_label");
  r.schema_relation_name = required_text(mapping, class_name, "schema_relation_name");
  r.schema_relation_label = required_text(mapping, class_name, "schema_relation_label");
  r.schema_relation_object_name = required_text(mapping, class_name, "schema_relation_object_name");
  r.schema_relation_object_var_name = required_text(mapping, class_name, "schema_relation_object_var_name");
  r.schema_relation_object_label = required_text(mapping, class_name, "schema_relation_object_label");
  return r;
}

std::string schema_relation_class::str() const { return relation_fields_text(*this, " "); }

// ---------------------------------------------------------------- elements

Element::Element(EntityTypeRecord record)
    : v_(std::visit([](auto&& r) -> decltype(v_) { return std::move(r); }, std::move(record))) {}

// Lets callers treat subject and object alike through their common base. Attributes, relations,
// plain values and lists give null, so the result must be tested before use.
const schema_entity_type_class* Element::entity_type() const {
  if (const auto* s = subject()) return s;
  if (const auto* o = object()) return o;
  return nullptr;
}

schema_entity_type_class* Element::entity_type() {
  // Reads the variant directly to hand out a pointer that can be written through; the answer
  // matches the const overload.
  if (auto* s = std::get_if<schema_subject_entity_type_class>(&v_)) return s;
  if (auto* o = std::get_if<schema_object_entity_type_class>(&v_)) return o;
  return nullptr;
}

std::string Element::str() const {
  if (const auto* r = entity_type()) return r->str();
  if (const auto* a = attribute()) return a->str();
  if (const auto* rel = relation()) return rel->str();
  // A plain text appears without quotes here, while repr() quotes it.
  if (const auto* v = value()) return compat::py_str(*v);
  // Only lists get this far. As in Python, the text of a list shows its items by repr, so a list
  // holding the text a prints as ['a'].
  return repr();
}

std::string Element::repr() const {
  if (const auto* s = subject()) return std::string(s->class_name) + "(" + entity_type_fields_text(*s, ", ") + ")";
  if (const auto* o = object()) return std::string(o->class_name) + "(" + entity_type_fields_text(*o, ", ") + ")";
  if (const auto* a = attribute()) return std::string(a->class_name) + "(" + attribute_fields_text(*a, ", ") + ")";
  if (const auto* rel = relation())
    return std::string(rel->class_name) + "(" + relation_fields_text(*rel, ", ") + ")";
  if (const auto* v = value()) return compat::py_repr(*v);
  // The cases above have returned for records and plain values, leaving a list, which is what
  // allows items() to be dereferenced without a test.
  std::string out = "[";
  bool first = true;
  for (const Element& e : *items()) {
    if (!first) out += ", ";
    first = false;
    out += e.repr();
  }
  return out + "]";
}

// ---------------------------------------------------------------- text form

std::string SRO_sentence_schema_class::str() const {
  // Sections appear in a fixed order, and some labels differ from the names of the fields they
  // print. A null sentence text, command type, command or element field throws, and the text built
  // so far is lost with it.
  std::string out = "\n\nSRO_sentence_schema_class \n";
  out += kRule + "\n";
  out += "nl_sentence_text: <" + required_for_text(nl_sentence_text, "nl_sentence_text") + ">\n\n";
  out += "sub_sentence_executable_command_type: <" +
         required_for_text(sentence_executable_command_type, "sentence_executable_command_type") + ">\n\n";
  append_element_section(out, sentence_schema_subjects, "subject: <", "sentence_schema_subjects");
  append_element_section(out, sentence_schema_relations, "relation: <", "sentence_schema_relations");
  append_element_section(out, sentence_schema_objects, "object: <", "sentence_schema_objects");
  append_element_section(out, sentence_schema_attributes, "attribute: <", "sentence_schema_attributes");
  append_element_section(out, sentence_schema_orders, "order: <", "sentence_schema_orders");
  append_element_section(out, sentence_schema_groups, "group: <", "sentence_schema_groups");
  out += "sub_sentence_executable_command:\n" +
         required_for_text(sentence_executable_command, "sentence_executable_command") + "\n\n";
  out += "sub_sentence_any_clause_elements_labels_added: " +
         compat::py_repr(sentence_executable_command_any_clause_labels) + " \n";
  // This text may be absent and then prints as None. A present one is written without quotes,
  // unlike the fields around it that use py_repr.
  out += "sentence_action_to_execute: " + (sentence_action_to_execute ? *sentence_action_to_execute : "None") + " \n";
  out += "sentence_action_specifics: " + compat::py_repr(sentence_action_specifics) + " \n";
  out += "sentence_db_connector_entities: " + compat::py_repr(sentence_db_connector_entities) + " \n";
  out += kRule + " \n";
  out += " \n";
  return out;
}

void add_entity_type_names(const ElementList* list, std::vector<std::string>& out) {
  // Accepting null lets a caller pass the result of items() without testing it.
  if (!list) return;
  for (const Element& e : *list) {
    // Names are appended in list order at any depth, and out is neither cleared nor freed of
    // duplicates. A list holding [Person] and then City adds Person, City; attributes, relations
    // and plain values add nothing.
    if (const auto* r = e.entity_type())
      out.push_back(r->schema_entity_type_name);
    else if (const ElementList* items = e.items())
      add_entity_type_names(items, out);
  }
}

}  // namespace zembrota::sro_query_builder
