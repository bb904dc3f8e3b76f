// The JSON form of a sentence schema: sixteen members in a fixed order, every
// schema element record tagged {"__class__": ..., "data": {...}}, written as
// Python's json.dumps writes by default (one line, ", " and ": ", non-ASCII
// as \u escapes, NaN and Infinity as bare words).
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "modules/nlp/native_road/sro_query_builder/sro_model.h"

namespace zembrota::sro_query_builder {

namespace {

using Json = nlohmann::ordered_json;

// ---------------------------------------------------------------- writing
//
// Written straight into the text, member by member, as json_dumps would
// write the tree of the same members: an answer records its schema once per
// ask, and the tree was only ever built to be written.

class MemberWriter {
 public:
  // Opens the object at once, but no destructor closes it: each writer needs one close() after its
  // last member. The text is held by reference and must outlive the writer.
  explicit MemberWriter(std::string& out) : out_(out) { out_ += '{'; }
  void close() { out_ += '}'; }

  // Writes the separator and the key, then returns the text so that the caller appends the value.
  // Exactly one value has to follow before the next member() or close(), or the JSON breaks:
  // member("a"), 1, member("b"), 2, close() gives {"a": 1, "b": 2}.
  std::string& member(std::string_view name) {
    if (!first_) out_ += ", ";
    first_ = false;
    compat::append_json_text(out_, name);
    out_ += ": ";
    return out_;
  }

 private:
  std::string& out_;
  bool first_ = true;
};

// The tag has the two keys that restore_tagged() looks for when the text is read back, so both
// sides must change together.
void write_tagged(std::string& out, const char* class_name, const PyValue& fields) {
  MemberWriter tagged(out);
  compat::append_json_text(tagged.member("__class__"), class_name);
  compat::append_json_value(tagged.member("data"), fields);
  tagged.close();
}

// Declared ahead because lists and elements write each other: an element may itself be a list.
void write_object(std::string& out, const Element& element);

void write_elements(std::string& out, const ElementList& items) {
  out += '[';
  bool first = true;
  for (const Element& item : items) {
    if (!first) out += ", ";
    first = false;
    write_object(out, item);
  }
  out += ']';
}

// Tries each kind an element can hold and writes the first one present. The last line dereferences
// value() unchecked, so it relies on an element that is none of the kinds above holding a plain
// value; a new kind needs its own line before it.
void write_object(std::string& out, const Element& element) {
  if (const ElementList* items = element.items()) return write_elements(out, *items);
  if (const auto* s = element.subject()) return write_tagged(out, s->class_name, s->model_dump());
  if (const auto* o = element.object()) return write_tagged(out, o->class_name, o->model_dump());
  if (const auto* a = element.attribute()) return write_tagged(out, a->class_name, a->model_dump());
  if (const auto* r = element.relation()) return write_tagged(out, r->class_name, r->model_dump());
  compat::append_json_value(out, *element.value());
}

// An absent list is written as null and an empty one as [], a difference that
// read_element_member() restores.
void write_element_member(MemberWriter& document, std::string_view name, const std::optional<ElementList>& field) {
  std::string& out = document.member(name);
  if (field) write_elements(out, *field);
  else out += "null";
}

void write_text_member(MemberWriter& document, std::string_view name, const std::optional<std::string>& field) {
  std::string& out = document.member(name);
  if (field) compat::append_json_text(out, *field);
  else out += "null";
}

// Keeps whole numbers apart from reals in the text, an integer 1 being written without a fraction,
// so that read_probability_member() can restore the same kind.
void write_probability(std::string& out, const MatchProbability& p) {
  if (p.is_integer()) out += std::to_string(static_cast<std::int64_t>(p.value()));
  else compat::append_json_value(out, PyValue::real(p.value()));
}

// ---------------------------------------------------------------- reading

Element deserialize_object(const Json& value);

ElementList restore_items(const Json& array) {
  ElementList out;
  out.reserve(array.size());
  for (const Json& item : array) out.push_back(deserialize_object(item));
  return out;
}

// Gives nothing for a tag that is not a string or names no known class; deserialize_object() then
// keeps the whole object as a plain value instead of failing.
std::optional<Element> restore_tagged(const Json& object) {
  const Json& name = object.at("__class__");
  if (!name.is_string()) return std::nullopt;
  const std::string& cls = name.get_ref<const std::string&>();
  // Run only once a class has matched, so a missing "data" throws for a known class but does not
  // matter for an unknown one.
  auto data = [&] {
    auto it = object.find("data");
    if (it == object.end()) throw std::out_of_range("'data'");
    return compat::from_json(*it);
  };
  if (cls == schema_subject_entity_type_class::class_name)
    return Element(schema_subject_entity_type_class::model_validate(data()));
  if (cls == schema_object_entity_type_class::class_name)
    return Element(schema_object_entity_type_class::model_validate(data()));
  if (cls == schema_attribute_class::class_name) return Element(schema_attribute_class::model_validate(data()));
  if (cls == schema_relation_class::class_name) return Element(schema_relation_class::model_validate(data()));
  return std::nullopt;
}

// Recurses through restore_items() for arrays, so nested lists come back with their records at any
// depth. Scalars, untagged objects and objects whose tag was not recognised all end in the last
// line as plain values.
Element deserialize_object(const Json& value) {
  if (value.is_array()) return Element(restore_items(value));
  if (value.is_object() && value.contains("__class__"))
    if (auto record = restore_tagged(value)) return std::move(*record);
  return Element(compat::from_json(value));
}

// Tells a missing member (nullptr) from one that is present but null, which the readers below
// treat differently. The pointer refers into the document and is valid only while that lives
// unchanged.
const Json* member(const Json& document, const char* name) {
  auto it = document.find(name);
  return it == document.end() ? nullptr : &*it;
}

// Three outcomes to keep apart: a missing member gives an empty list, null gives no list, and
// anything else that is not an array throws.
std::optional<ElementList> read_element_member(const Json& document, const char* name) {
  const Json* v = member(document, name);
  if (!v) return ElementList{};
  if (v->is_null()) return std::nullopt;
  if (!v->is_array()) throw compat::TypeError(std::string(name) + " should be a list");
  return restore_items(*v);
}

// Unlike the element lists, a missing text and a null one both read as no text.
std::optional<std::string> read_text_member(const Json& document, const char* name) {
  const Json* v = member(document, name);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) throw compat::TypeError(std::string(name) + " should be a string");
  return v->get<std::string>();
}

// The fallback stands in only for a missing member; an explicit null goes through the conversion
// like other values.
PyValue read_value_member(const Json& document, const char* name, PyValue fallback) {
  const Json* v = member(document, name);
  return v ? compat::from_json(*v) : std::move(fallback);
}

MatchProbability read_probability_member(const Json& document, const char* name) {
  const Json* v = member(document, name);
  if (!v) return 0.0;
  // Has to come before the is_number() test, which is true for integers as well: 1 stays an
  // integer and 1.0 is read as a real. A null is neither and throws, while a missing member has
  // already given 0.0.
  if (v->is_number_integer()) return MatchProbability::integer(v->get<std::int64_t>());
  if (v->is_number()) return MatchProbability(v->get<double>());
  throw compat::TypeError(std::string(name) + " should be a number");
}

}  // namespace

// The order of the calls is the order of the members in the text, and the names must match those
// in from_json_str(). The reserve only saves early regrowth; longer schemas simply grow the
// string.
std::string SRO_sentence_schema_class::to_json_str() const {
  std::string out;
  out.reserve(4096);
  MemberWriter document(out);
  write_text_member(document, "nl_sentence_text", nl_sentence_text);
  write_element_member(document, "sentence_schema_subjects", sentence_schema_subjects);
  write_element_member(document, "sentence_schema_relations", sentence_schema_relations);
  write_element_member(document, "sentence_schema_objects", sentence_schema_objects);
  write_element_member(document, "sentence_schema_attributes", sentence_schema_attributes);
  write_element_member(document, "sentence_schema_unmatched_svo_terms", sentence_schema_unmatched_svo_terms);
  write_element_member(document, "sentence_schema_modifier_consumed_svo_terms", sentence_schema_modifier_consumed_svo_terms);
  write_element_member(document, "sentence_schema_orders", sentence_schema_orders);
  write_element_member(document, "sentence_schema_groups", sentence_schema_groups);
  write_text_member(document, "sentence_executable_command", sentence_executable_command);
  write_text_member(document, "sentence_executable_command_type", sentence_executable_command_type);
  // This member and the other two written with append_json_value() hold free-form values, so they
  // carry no class tags of their own from here and are read back by read_value_member().
  compat::append_json_value(document.member("sentence_executable_command_any_clause_labels"),
                            sentence_executable_command_any_clause_labels);
  write_text_member(document, "sentence_action_to_execute", sentence_action_to_execute);
  compat::append_json_value(document.member("sentence_action_specifics"), sentence_action_specifics);
  compat::append_json_value(document.member("sentence_db_connector_entities"), sentence_db_connector_entities);
  write_probability(document.member("SRO_to_SVO_match_probability"), SRO_to_SVO_match_probability);
  document.close();
  return out;
}

// Members are looked up by name, so their order in the text does not matter and unknown ones are
// ignored. Missing ones take the default of their reader, which lets a shorter document load; a
// member of the wrong type throws and no partly filled schema is returned.
SRO_sentence_schema_class SRO_sentence_schema_class::from_json_str(std::string_view json_string) {
  const Json document = compat::json_loads(json_string);
  if (!document.is_object()) throw compat::TypeError("the sentence schema JSON is not an object");
  SRO_sentence_schema_class out;
  out.nl_sentence_text = read_text_member(document, "nl_sentence_text");
  out.sentence_schema_subjects = read_element_member(document, "sentence_schema_subjects");
  out.sentence_schema_relations = read_element_member(document, "sentence_schema_relations");
  out.sentence_schema_objects = read_element_member(document, "sentence_schema_objects");
  out.sentence_schema_attributes = read_element_member(document, "sentence_schema_attributes");
  out.sentence_schema_unmatched_svo_terms = read_element_member(document, "sentence_schema_unmatched_svo_terms");
  out.sentence_schema_modifier_consumed_svo_terms =
      read_element_member(document, "sentence_schema_modifier_consumed_svo_terms");
  out.sentence_schema_orders = read_element_member(document, "sentence_schema_orders");
  out.sentence_schema_groups = read_element_member(document, "sentence_schema_groups");
  out.sentence_executable_command = read_text_member(document, "sentence_executable_command");
  out.sentence_executable_command_type = read_text_member(document, "sentence_executable_command_type");
  out.sentence_executable_command_any_clause_labels =
      read_value_member(document, "sentence_executable_command_any_clause_labels", PyValue::list());
  out.sentence_action_to_execute = read_text_member(document, "sentence_action_to_execute");
  out.sentence_action_specifics = read_value_member(document, "sentence_action_specifics", PyValue::none());
  out.sentence_db_connector_entities = read_value_member(document, "sentence_db_connector_entities", PyValue::list());
  out.SRO_to_SVO_match_probability = read_probability_member(document, "SRO_to_SVO_match_probability");
  return out;
}

// For each order and group element, finds the equal record among the subjects, objects and
// attributes of the same schema and assigns that record's modifiers to it. Reading JSON builds
// every occurrence of a record separately, so this belongs after from_json_str(). Schemas are
// handled one by one, with no matching across them.
void relink_shared_modifiers(std::vector<SRO_sentence_schema_class>& schemas) {
  for (SRO_sentence_schema_class& schema : schemas) {
    // Holds pointers into the schema's own lists, which stay valid because nothing below adds or
    // removes elements. Only records one level down, inside an inner list, are collected; absent
    // fields and elements that are not lists are passed over.
    std::vector<Element*> records;
    for (auto* field : {&schema.sentence_schema_subjects, &schema.sentence_schema_objects, &schema.sentence_schema_attributes})
      if (*field)
        for (Element& inner : **field)
          if (ElementList* items = inner.items())
            for (Element& record : *items) records.push_back(&record);
    for (auto* field : {&schema.sentence_schema_orders, &schema.sentence_schema_groups}) {
      if (!*field) continue;
      for (Element& inner : **field) {
        ElementList* items = inner.items();
        if (!items) continue;
        for (Element& element : *items) {
          for (Element* record : records) {
            // Equality picks the record, and the unchecked record->attribute() and
            // record->entity_type() below rely on equal elements holding the same kind. If
            // equality is ever loosened, those need a check of their own.
            if (!(*record == element)) continue;
            if (auto* attribute = element.attribute())
              attribute->schema_attribute_modifiers = record->attribute()->schema_attribute_modifiers;
            else if (auto* entity_type = element.entity_type())
              entity_type->schema_entity_type_modifiers = record->entity_type()->schema_entity_type_modifiers;
            // The first match wins, in the order subjects, objects, attributes. The break is also
            // reached by a match that is neither an attribute nor an entity type, which is left as
            // it is.
            break;
          }
        }
      }
    }
  }
}

}  // namespace zembrota::sro_query_builder
