/*
 * Carries one administrator's request through a single model call and rebuilds the reply field by
 * field before merging it. ai_assist_prompt reads the request text; propose_schema_overrides
 * collects the schema's names, puts them with the file's current content into the system message
 * and sends it with the answer schema. read_answer then copies only known fields of the right type
 * into the proposal. A reply that does not fit raises AnswerMismatch, which leaves as the same 502
 * as a failed call. What passes goes through the shape check and is merged onto the current
 * content for the preview.
 */
#include "modules/nlp/nl_endpoints/connector_ai_assist.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "hostkit/http.h"
#include "modules/nlp/base/schema_loader/overrides.h"
#include "modules/nlp/native_road/sro_query_builder/text_match.h"
#include "modules/nlp/nl_endpoints/schema_overrides_file.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::nl_endpoints {
namespace {

using json = nlohmann::ordered_json;
using hostkit::http::HttpError;
namespace col = schema_loader::col;
namespace pc = provider_catalog;

// ---------------------------------------------------------------- the records

// What the model must answer: an assistant message and the three sections of
// the file, each field optional but the relation triple.
json answer_schema() {
  const json text = {{"type", "string"}};
  const json texts = {{"type", "array"}, {"items", text}};
  // Optional fields accept null as well as being left out. record_fields treats both alike: the
  // field does not appear in the proposal.
  const json optional_text = {{"anyOf", json::array({text, {{"type", "null"}}})}, {"default", nullptr}};
  const json optional_texts = {{"anyOf", json::array({texts, {{"type", "null"}}})}, {"default", nullptr}};
  const json attribute = {{"title", "_AttributeOverrideAI"},
                          {"type", "object"},
                          {"properties", {{"description", optional_text}, {"valid_values", optional_texts}}}};
  const json entity_type = {{"title", "_EntityTypeOverrideAI"},
                            {"type", "object"},
                            {"properties", {{"description", optional_text}, {"main_attribute_names", optional_texts}}}};
  // The three required names are checked again in relation_fields, so a reply that ignores this
  // schema is still refused.
  const json relation = {{"title", "_RelationOverrideAI"},
                         {"type", "object"},
                         {"properties",
                          {{"subject_entity_type", text},
                           {"subject_columns", optional_texts},
                           {"relation_name", text},
                           {"object_entity_type", text},
                           {"object_columns", optional_texts},
                           {"cardinality", optional_text},
                           {"composite", optional_text}}},
                         {"required", {"subject_entity_type", "relation_name", "object_entity_type"}}};
  // Only the message is required. A section the model leaves out is read as empty by read_answer,
  // so a reply with nothing to propose is valid.
  return {{"title", "_SchemaOverridesAIResponse"},
          {"type", "object"},
          {"properties",
           {{"assistant_message", text},
            {"entity_types", {{"type", "object"}, {"additionalProperties", entity_type}, {"default", json::object()}}},
            {"entity_attributes",
             {{"type", "object"},
              {"additionalProperties", {{"type", "object"}, {"additionalProperties", attribute}}},
              {"default", json::object()}}},
            {"relations", {{"type", "array"}, {"items", relation}, {"default", json::array()}}}}},
          {"required", {"assistant_message"}}};
}

// Its text names the place in the reply that did not fit, such as "relations.0.relation_name:
// field required", and reaches the caller behind "AI assist failed: ".
class AnswerMismatch : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A missing member, or an `object` that is no JSON object, gives a shared null, so callers test
// absent and null in one step. The reference otherwise points into `object`, which must outlive
// it.
const json& member(const json& object, const std::string& name) {
  static const json none;
  auto it = object.find(name);
  return it == object.end() ? none : *it;
}

// The fields of one record that have a value: text fields as texts, list
// fields as lists of texts; anything else does not fit the record.
json record_fields(const json& record, const std::string& where, const std::vector<std::string>& text_fields,
                   const std::vector<std::string>& list_fields) {
  if (!record.is_object()) throw AnswerMismatch(where + ": not an object");
  json out = json::object();
  for (const auto& [field, value] : record.items()) {
    const bool is_text = std::count(text_fields.begin(), text_fields.end(), field) > 0;
    const bool is_list = std::count(list_fields.begin(), list_fields.end(), field) > 0;
    // Unknown fields are dropped rather than refused, so an extra field does not cost the whole
    // answer. For an attribute, {"description": null, "valid_values": [], "note": 1} becomes
    // {"valid_values": []}.
    if ((!is_text && !is_list) || value.is_null()) continue;
    if (is_text && !value.is_string()) throw AnswerMismatch(where + "." + field + ": not a text");
    // An empty list passes this test and is kept, unlike null, which was skipped above.
    if (is_list && (!value.is_array() || !std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_string(); })))
      throw AnswerMismatch(where + "." + field + ": not a list of texts");
    out[field] = value;
  }
  return out;
}

// Returns a copy. Absent and null give an empty object, so the loops over a section simply do
// nothing.
json object_or_empty(const json& answer, const char* name) {
  const json& value = member(answer, name);
  if (value.is_null()) return json::object();
  if (!value.is_object()) throw AnswerMismatch(std::string(name) + ": not an object");
  return value;
}

// An entity type name the model wrote near one of the schema's (a plural, a
// letter case) becomes that name; one that matches nothing stays as written.
std::string corrected_entity_name(const json& value, const std::vector<std::string>& names, const std::string& where) {
  if (!value.is_string()) throw AnswerMismatch(where + ": not a text");
  const std::string text = value.get<std::string>();
  // An exact name is returned before any near match is tried, and with no names there is nothing
  // to correct to.
  if (names.empty() || std::find(names.begin(), names.end(), text) != names.end()) return text;
  const auto match = sro_query_builder::best_text_match(text, names, 65);
  return match.match_found && match.best_match_text ? *match.best_match_text : text;
}

// The order matters: the sides are corrected on a copy, then the required fields are checked, and
// only then does record_fields drop nulls, which would otherwise hide a missing name.
json relation_fields(const json& relation, const std::string& where, const std::vector<std::string>& names) {
  if (!relation.is_object()) throw AnswerMismatch(where + ": not an object");
  json checked = relation;
  // A side that is missing is left for the next loop to report as "field required"; a side that is
  // present but null is refused here as "not a text".
  for (const char* side : {"subject_entity_type", "object_entity_type"})
    if (relation.contains(side)) checked[side] = corrected_entity_name(relation[side], names, where + "." + side);
  for (const char* required : {"subject_entity_type", "relation_name", "object_entity_type"})
    if (!checked.contains(required) || checked[required].is_null())
      throw AnswerMismatch(where + "." + required + ": field required");
  json fields = record_fields(checked, where,
                              {"subject_entity_type", "relation_name", "object_entity_type", "cardinality", "composite"},
                              {"subject_columns", "object_columns"});
  // The record's own field order.
  json ordered = json::object();
  // record_fields keeps the order the model wrote, so the fields are copied once more in a fixed
  // order.
  for (const char* f : {"subject_entity_type", "subject_columns", "relation_name", "object_entity_type", "object_columns",
                        "cardinality", "composite"})
    if (fields.contains(f)) ordered[f] = fields[f];
  return ordered;
}

// ordered_json keeps insertion order, so the result follows `order` whatever the model did:
// valid_values before description comes out as description first.
json ordered_fields(const json& fields, const std::vector<std::string>& order) {
  json out = json::object();
  for (const auto& f : order)
    if (fields.contains(f)) out[f] = fields[f];
  return out;
}

struct Proposal {
  std::string assistant_message;
  json proposed;
};

// The answer is taken whole or not at all: the first field that does not fit throws, and entries
// already read are discarded with it.
Proposal read_answer(const json& answer, const std::vector<std::string>& names) {
  const json& message = member(answer, "assistant_message");
  if (!message.is_string()) throw AnswerMismatch("assistant_message: a text is required");
  // All three sections exist from the start, so the proposal has the same members even when the
  // model filled none of them.
  json proposed = {{"entity_types", json::object()}, {"entity_attributes", json::object()}, {"relations", json::array()}};
  // Held in a named variable because items() only refers to the object; a temporary would be gone
  // while the loop still runs.
  const json types = object_or_empty(answer, "entity_types");
  for (const auto& [name, record] : types.items())
    proposed["entity_types"][name] = ordered_fields(
        record_fields(record, "entity_types." + name, {"description"}, {"main_attribute_names"}),
        {"description", "main_attribute_names"});
  const json attribute_sets = object_or_empty(answer, "entity_attributes");
  for (const auto& [name, attributes] : attribute_sets.items()) {
    if (!attributes.is_object()) throw AnswerMismatch("entity_attributes." + name + ": not an object");
    // The reference is good for this turn only: ordered_json stores its members in a vector, so
    // adding the next entity type may move this one. An entity type without attributes still gets
    // an empty object.
    json& out = proposed["entity_attributes"][name] = json::object();
    for (const auto& [attr, record] : attributes.items())
      out[attr] = ordered_fields(record_fields(record, "entity_attributes." + name + "." + attr, {"description"},
                                               {"valid_values"}),
                                 {"description", "valid_values"});
  }
  const json& relations = member(answer, "relations");
  if (!relations.is_null() && !relations.is_array()) throw AnswerMismatch("relations: not a list");
  if (relations.is_array())
    for (std::size_t i = 0; i < relations.size(); ++i)
      proposed["relations"].push_back(relation_fields(relations[i], "relations." + std::to_string(i), names));
  return {message.get<std::string>(), std::move(proposed)};
}

// ---------------------------------------------------------------- grounding

std::vector<std::string> entity_names(const schema_loader::DataSchema& schema) {
  // The set removes repeated names and sorts them, so the same schema gives the same list whatever
  // its row order.
  std::set<std::string> names;
  const Frame& types = schema.entity_types;
  for (std::size_t r = 0; r < types.rows(); ++r) names.insert(compat::py_str(types.at(r, col::ENTITY_TYPE_NAME)));
  return {names.begin(), names.end()};
}

// Gives one line per name, for example "- orders: columns [id, total]", with the columns sorted
// and without repeats. A name that has no attribute rows is still listed, as "columns []".
std::string grounding_text(const schema_loader::DataSchema& schema, const std::vector<std::string>& names) {
  std::map<std::string, std::set<std::string>> columns;
  const Frame& attrs = schema.entity_attributes;
  for (std::size_t r = 0; r < attrs.rows(); ++r)
    columns[compat::py_str(attrs.at(r, col::ENTITY_TYPE_NAME))].insert(compat::py_str(attrs.at(r, col::ENTITY_ATTR_NAME)));
  std::string text;
  for (const auto& name : names) {
    std::string joined;
    for (const auto& c : columns[name]) joined += (joined.empty() ? "" : ", ") + c;
    text += (text.empty() ? "- " : "\n- ") + name + ": columns [" + joined + "]";
  }
  return text;
}

}  // namespace

std::string ai_assist_prompt(const json& body) {
  const json& prompt = member(body, "prompt");
  // Null is let through here so that it ends, like a missing or blank prompt, in the 400 below; a
  // number or a list is a 422.
  if (!prompt.is_null() && !prompt.is_string()) throw HttpError(422, "prompt must be a text");
  const std::string text = prompt.is_string() ? py_text::strip(prompt.get<std::string>()) : std::string();
  // Measured after stripping, so blanks around the text do not count towards the limit.
  if (compat::py_len(text) > kMaxPromptCharacters)
    throw HttpError(422, "prompt must be at most " + std::to_string(kMaxPromptCharacters) + " characters");
  if (text.empty()) throw HttpError(400, "prompt is required");
  return text;
}

// The administrator's words are not part of this text; they follow as a separate human message.
std::string schema_overrides_system_message(const std::string& file_key, const std::string& grounding,
                                            const json& current) {
  std::string m;
  m += "\n";
  m += "    You are assisting an admin user who is hand-authoring a schema enrichment\n";
  m += "    file for an External Database Connector named \"" + file_key + "\". This file adds\n";
  m += "    metadata the live database introspection could not discover on its own:\n";
  m += "    descriptions, possible/valid values for a column, and relations with no\n";
  m += "    declared foreign key.\n";
  m += "\n";
  m += "    THE CONNECTOR'S REAL INTROSPECTED SCHEMA (tables and their real columns --\n";
  m += "    reference ONLY these names, never invent one):\n";
  m += "    " + grounding + "\n";
  m += "\n";
  m += "    EXISTING ENRICHMENT FILE CONTENT (may be empty): " + compat::json_dumps(current) + "\n";
  m += "\n";
  m += "    GUIDELINES:\n";
  m += "    1. Only propose entries for tables/columns that actually exist above.\n";
  m += "    2. Only include the fields the admin's request actually concerns -- do not\n";
  m += "       invent unrelated descriptions or values.\n";
  m += "    3. For a relation with no declared foreign key (e.g. \"X joins to Y on Z\"),\n";
  m += "       add an entry to `relations`.\n";
  m += "    4. Write a short `assistant_message` explaining what you proposed, for\n";
  m += "       the admin to read.\n";
  m += "    ";
  return m;
}

json propose_schema_overrides(const pc::LlmClient& llm, const std::string& file_key,
                              const schema_loader::DataSchema& schema, const std::string& prompt) {
  const std::vector<std::string> names = entity_names(schema);
  json current = schema_loader::load_connector_schema_overrides(file_key).value_or(json::object());
  // A file holding null or an empty list is shown to the model as an empty object, just like no
  // file.
  if (!compat::truthy(current)) current = json::object();
  const std::vector<pc::ChatMessage> messages = {
      pc::ChatMessage::system(schema_overrides_system_message(file_key, grounding_text(schema, names), current)),
      pc::ChatMessage::human(prompt)};
  Proposal proposal;
  // The call and the reading of its answer share one handler, so a failed call and an unusable
  // reply both become a 502.
  try {
    const json answer = pc::invoke_structured(llm, messages, {"_SchemaOverridesAIResponse", "", answer_schema()});
    proposal = read_answer(answer, names);
  } catch (const std::exception& e) {
    throw HttpError(502, std::string("AI assist failed: ") + e.what());
  }
  // The check returns the problem found, or no value when the shape is right. It must come before
  // the merge, which works on these sections.
  if (auto problem = _validate_schema_overrides_shape(proposal.proposed))
    throw HttpError(400, "AI assistant returned an invalid enrichment shape: " + *problem);
  // The current content may be anything the file held: merge onto it only
  // when it has the file's shape.
  const json base = _validate_schema_overrides_shape(current) ? json::object() : current;
  // When the current content lacked the file's shape, the preview starts from an empty object,
  // although the model was shown that content in its message.
  return {{"assistant_message", proposal.assistant_message},
          {"proposed", proposal.proposed},
          {"merged_preview", _merge_schema_overrides_json(base, proposal.proposed)}};
}

}  // namespace zembrota::nl_endpoints
