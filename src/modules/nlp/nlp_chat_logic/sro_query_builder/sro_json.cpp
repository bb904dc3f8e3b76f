// The JSON form of a sentence schema: sixteen members in a fixed order, every
// schema element record tagged {"__class__": ..., "data": {...}}, written as
// Python's json.dumps writes by default (one line, ", " and ": ", non-ASCII
// as \u escapes, NaN and Infinity as bare words).
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "modules/nlp/nlp_chat_logic/sro_query_builder/sro_model.h"

namespace zembrota::sro_query_builder {

namespace {

using Json = nlohmann::ordered_json;

// ---------------------------------------------------------------- writing

Json tagged(const char* class_name, const PyValue& fields) {
  // Json is the ordered variant, so members are written in the order they are assigned here, the
  // class name before the data.
  Json out = Json::object();
  out["__class__"] = class_name;
  out["data"] = compat::to_json(fields);
  return out;
}

// Turns an element into JSON by its kind, calling itself for nested lists, so a list that holds a
// list of two records becomes [[{...}, {...}]]. The four record kinds are the ones restore_tagged
// knows; a kind added to only one of the two would not survive a round trip.
Json serialize_object(const Element& element) {
  if (const ElementList* items = element.items()) {
    Json out = Json::array();
    for (const Element& item : *items) out.push_back(serialize_object(item));
    return out;
  }
  if (const auto* s = element.subject()) return tagged(s->class_name, s->model_dump());
  if (const auto* o = element.object()) return tagged(o->class_name, o->model_dump());
  if (const auto* a = element.attribute()) return tagged(a->class_name, a->model_dump());
  if (const auto* r = element.relation()) return tagged(r->class_name, r->model_dump());
  // Reached only when the element is neither a list nor one of the four records, so it is read as
  // a plain value.
  return compat::to_json(*element.value());
}

// An absent list is written as null and an empty one as [], a difference that read_element_member
// restores.
Json element_member(const std::optional<ElementList>& field) {
  if (!field) return nullptr;
  Json out = Json::array();
  for (const Element& item : *field) out.push_back(serialize_object(item));
  return out;
}

// Absent text becomes null, while an empty text stays "".
Json text_member(const std::optional<std::string>& field) { return field ? Json(*field) : Json(nullptr); }

// Keeps whole and floating numbers apart, so that an integer 100 is written as 100 and a floating
// 100 as 100.0, and read_probability_member can restore the same kind.
Json probability_json(const MatchProbability& p) {
  if (p.is_integer()) return Json(static_cast<std::int64_t>(p.value()));
  return Json(p.value());
}

// ---------------------------------------------------------------- reading

Element deserialize_object(const Json& value);

ElementList restore_items(const Json& array) {
  ElementList out;
  out.reserve(array.size());
  for (const Json& item : array) out.push_back(deserialize_object(item));
  return out;
}

// Gives nullopt for a tag it does not know, upon which the caller keeps the object as a plain
// value instead of failing.
std::optional<Element> restore_tagged(const Json& object) {
  // The caller has already tested for this key, so at() does not throw here.
  const Json& name = object.at("__class__");
  if (!name.is_string()) return std::nullopt;
  const std::string& cls = name.get_ref<const std::string&>();
  // Called only once the class name has matched. A known class without "data" throws, while an
  // unknown class without it is no error.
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

// The inverse of serialize_object. Lists are restored item by item, tagged objects become records,
// and the rest, including objects without a tag, becomes a plain value.
Element deserialize_object(const Json& value) {
  if (value.is_array()) return Element(restore_items(value));
  if (value.is_object() && value.contains("__class__"))
    if (auto record = restore_tagged(value)) return std::move(*record);
  return Element(compat::from_json(value));
}

// The pointer leads into the document and is valid only as long as the document lives; null means
// that the member is missing, not that its value is null.
const Json* member(const Json& document, const char* name) {
  auto it = document.find(name);
  return it == document.end() ? nullptr : &*it;
}

// A missing member gives an empty list, but an explicit null gives nullopt. Any other value that
// is not a list throws.
std::optional<ElementList> read_element_member(const Json& document, const char* name) {
  const Json* v = member(document, name);
  if (!v) return ElementList{};
  if (v->is_null()) return std::nullopt;
  if (!v->is_array()) throw compat::TypeError(std::string(name) + " should be a list");
  return restore_items(*v);
}

// Unlike the lists, a missing member and a null both give nullopt here.
std::optional<std::string> read_text_member(const Json& document, const char* name) {
  const Json* v = member(document, name);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) throw compat::TypeError(std::string(name) + " should be a string");
  return v->get<std::string>();
}

// The fallback stands in only for a missing member; an explicit null is converted like any other
// value.
PyValue read_value_member(const Json& document, const char* name, PyValue fallback) {
  const Json* v = member(document, name);
  return v ? compat::from_json(*v) : std::move(fallback);
}

// A missing member counts as a floating 0.0, whereas null, text and booleans throw.
MatchProbability read_probability_member(const Json& document, const char* name) {
  const Json* v = member(document, name);
  if (!v) return 0.0;
  // Tested before is_number, which is true for integers as well and would turn each of them into a
  // double.
  if (v->is_number_integer()) return MatchProbability::integer(v->get<std::int64_t>());
  if (v->is_number()) return MatchProbability(v->get<double>());
  throw compat::TypeError(std::string(name) + " should be a number");
}

}  // namespace

// The order of these assignments is the order of the members in the text, so moving a line changes
// the output. A new member also needs its line in from_json_str.
std::string SRO_sentence_schema_class::to_json_str() const {
  Json document = Json::object();
  document["nl_sentence_text"] = text_member(nl_sentence_text);
  document["sentence_schema_subjects"] = element_member(sentence_schema_subjects);
  document["sentence_schema_relations"] = element_member(sentence_schema_relations);
  document["sentence_schema_objects"] = element_member(sentence_schema_objects);
  document["sentence_schema_attributes"] = element_member(sentence_schema_attributes);
  document["sentence_schema_unmatched_svo_terms"] = element_member(sentence_schema_unmatched_svo_terms);
  document["sentence_schema_modifier_consumed_svo_terms"] = element_member(sentence_schema_modifier_consumed_svo_terms);
  document["sentence_schema_orders"] = element_member(sentence_schema_orders);
  document["sentence_schema_groups"] = element_member(sentence_schema_groups);
  document["sentence_executable_command"] = text_member(sentence_executable_command);
  document["sentence_executable_command_type"] = text_member(sentence_executable_command_type);
  document["sentence_executable_command_any_clause_labels"] =
      compat::to_json(sentence_executable_command_any_clause_labels);
  document["sentence_action_to_execute"] = text_member(sentence_action_to_execute);
  document["sentence_action_specifics"] = compat::to_json(sentence_action_specifics);
  document["sentence_db_connector_entities"] = compat::to_json(sentence_db_connector_entities);
  document["SRO_to_SVO_match_probability"] = probability_json(SRO_to_SVO_match_probability);
  return compat::json_dumps(document);
}

// Members are looked up by name, so their order in the text does not matter and unknown ones are
// ignored. The text does not say which records shared a modifier list; relink_shared_modifiers
// brings that back afterwards.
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
  // When missing, the labels and the connector entities default to an empty list, the action
  // specifics to none.
  out.sentence_executable_command_any_clause_labels =
      read_value_member(document, "sentence_executable_command_any_clause_labels", PyValue::list());
  out.sentence_action_to_execute = read_text_member(document, "sentence_action_to_execute");
  out.sentence_action_specifics = read_value_member(document, "sentence_action_specifics", PyValue::none());
  out.sentence_db_connector_entities = read_value_member(document, "sentence_db_connector_entities", PyValue::list());
  out.SRO_to_SVO_match_probability = read_probability_member(document, "SRO_to_SVO_match_probability");
  return out;
}

// Makes order and group elements use the same modifier list object as the equal subject, object or
// attribute record of their own schema, so that a modifier added through one is seen through the
// other. Schemas are handled one by one and never linked to each other.
void relink_shared_modifiers(std::vector<SRO_sentence_schema_class>& schemas) {
  for (SRO_sentence_schema_class& schema : schemas) {
    // Pointers into the schema's own lists. They stay valid because nothing below adds or removes
    // elements; only modifier pointers are replaced.
    std::vector<Element*> records;
    for (auto* field : {&schema.sentence_schema_subjects, &schema.sentence_schema_objects, &schema.sentence_schema_attributes})
      if (*field)
        for (Element& inner : **field)
          if (ElementList* items = inner.items())
            for (Element& record : *items) records.push_back(&record);
    for (auto* field : {&schema.sentence_schema_orders, &schema.sentence_schema_groups}) {
      if (!*field) continue;
      for (Element& inner : **field) {
        // Records are expected one level down, inside an inner list; an element that is no list is
        // skipped, as it is when the records are gathered above.
        ElementList* items = inner.items();
        if (!items) continue;
        for (Element& element : *items) {
          for (Element* record : records) {
            // Equality also settles the kind: the code below reads the record as the same kind as
            // the element without a null check.
            if (!(*record == element)) continue;
            if (auto* attribute = element.attribute())
              attribute->schema_attribute_modifiers = record->attribute()->schema_attribute_modifiers;
            else if (auto* entity_type = element.entity_type())
              entity_type->schema_entity_type_modifiers = record->entity_type()->schema_entity_type_modifiers;
            // The first equal record wins, in the order subjects, objects, attributes. If the
            // first and third attributes both equal an order element, it takes the modifiers of
            // the first.
            break;
          }
        }
      }
    }
  }
}

}  // namespace zembrota::sro_query_builder
