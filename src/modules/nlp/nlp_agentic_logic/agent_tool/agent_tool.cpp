/*
 * Checks the arguments a model gives a tool, converts them to the declared types, and describes
 * those same arguments as a JSON schema. A call passes through check_arguments, which looks up the
 * field of each given name, converts the value with coerce and then looks for required fields that
 * are still missing; the body runs after all of that has succeeded. The schema shown to the model,
 * the run signature and the set of required names are derived from the same field list, so a
 * change to a field reaches all of them. DeferredAgentTools keeps the list it built for later
 * calls.
 */
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace zembrota::agent_tool {
namespace {

using json = nlohmann::ordered_json;

// Returns a view into the caller's characters, not a copy, so the text behind it must outlive the
// result. A text of blanks alone becomes empty.
std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A sign and ASCII digits, nothing else: "42", "-7", " +3 ". None when the
// text is anything else or does not fit in 64 bits.
std::optional<std::int64_t> digit_text(std::string_view text) {
  text = trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A blank text and a lone sign both end here, so "-" is refused instead of being read as 0.
  if (text.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Tested before the multiplication so that the unsigned value cannot wrap around. The bound is
    // far above a tenth of 2^63, so no value that fits the result is lost here.
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) return std::nullopt;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
  }
  constexpr std::uint64_t kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  // The negative range reaches one further than the positive one. The text "-9223372036854775808"
  // has the magnitude kMax + 1, which no positive 64-bit integer can hold for negating, so the
  // minimum is returned directly.
  if (negative) {
    if (magnitude > kMax + 1) return std::nullopt;
    return magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
  }
  if (magnitude > kMax) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

std::optional<bool> truth_text(std::string_view text) {
  std::string lowered(trimmed(text));
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lowered == "true") return true;
  if (lowered == "false") return false;
  return std::nullopt;
}

// Words for the refusal message of check_arguments, which the model can read to mend its call. A
// new ArgType needs a case here, in coerce and in field_schema.
const char* type_words(ArgType type) {
  switch (type) {
    case ArgType::Integer: return "a whole number";
    case ArgType::Number: return "a number";
    case ArgType::Boolean: return "true or false";
    case ArgType::Text: return "a text";
    case ArgType::Json: return "a value";
  }
  return "a value";
}

// The coercion table: what each type takes, and what it makes of it.
//
//   type      takes                                             gives
//   Integer   an integer; a number without a fraction;          the integer
//             a text of a sign and digits
//   Number    an integer or a number; a text Python's float()   the number
//             reads (finite)
//   Boolean   true/false; the texts "true"/"false" (any case)   the truth value
//   Text      a text (a number is never turned into a text)     the text
//   Json      anything                                          it unchanged
//
// Null passes for an optional field and is refused for a required one.
std::optional<json> coerce(const ArgField& field, const json& value) {
  // An accepted null stays in the result as null, so the body can tell it from an argument that
  // was left out.
  if (value.is_null()) return field.required ? std::nullopt : std::optional<json>(value);
  switch (field.type) {
    case ArgType::Integer:
      // The library's is_number_integer is also true for unsigned numbers, so these are kept apart
      // here and get their own range check below.
      if (value.is_number_integer() && !value.is_number_unsigned()) return value;
      if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
          return std::nullopt;
        return json(value.get<std::int64_t>());
      }
      if (value.is_number_float()) {
        const double d = value.get<double>();
        // 2^63 is the first double beyond the 64-bit integers.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
          return std::nullopt;
        // The cast is defined because the value is known to be whole and in range: 3.0 becomes 3,
        // while 3.5 was refused above.
        return json(static_cast<std::int64_t>(d));
      }
      if (value.is_string())
        if (auto i = digit_text(value.get<std::string>())) return json(*i);
      return std::nullopt;
    case ArgType::Number:
      // Integers become floating-point numbers, so 3 reaches the body as 3.0, and integers beyond
      // 2^53 may be rounded.
      if (value.is_number_integer()) return json(value.get<double>());
      if (value.is_number_float()) return std::isfinite(value.get<double>()) ? std::optional<json>(value) : std::nullopt;
      if (value.is_string())
        if (auto d = compat::try_py_float(value.get<std::string>()); d && std::isfinite(*d)) return json(*d);
      return std::nullopt;
    case ArgType::Boolean:
      if (value.is_boolean()) return value;
      if (value.is_string())
        if (auto b = truth_text(value.get<std::string>())) return json(*b);
      return std::nullopt;
    case ArgType::Text:
      if (value.is_string()) return value;
      return std::nullopt;
    case ArgType::Json:
      return value;
  }
  return std::nullopt;
}

// An absent schema or one with an empty class name falls back to the tool's own name, so an error
// message can still say whose arguments were refused.
std::string schema_name(const AgentTool& tool) {
  return tool.args_schema && !tool.args_schema->class_name.empty() ? tool.args_schema->class_name : tool.name;
}

json field_schema(const ArgField& field) {
  json schema = json::object();
  switch (field.type) {
    case ArgType::Integer: schema["type"] = "integer"; break;
    case ArgType::Number: schema["type"] = "number"; break;
    case ArgType::Boolean: schema["type"] = "boolean"; break;
    case ArgType::Text: schema["type"] = "string"; break;
    case ArgType::Json:
      // Replaces the whole object, which is why the description and the default are written after
      // the switch. Without a declared schema the object stays empty, which in JSON Schema admits
      // any value.
      if (field.json_schema.is_object()) schema = field.json_schema;
      break;
  }
  if (!field.description.empty()) schema["description"] = field.description;
  if (!field.required && !field.default_value.is_null()) schema["default"] = field.default_value;
  return schema;
}

}  // namespace

// Searches in schema order, so the first of two fields with equal names wins. The pointer leads
// into the fields vector and is invalid once that vector is changed or destroyed.
const ArgField* ArgSchema::field(std::string_view name) const {
  for (const auto& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

ToolArgumentError::ToolArgumentError(std::string field, const std::string& what)
    : std::invalid_argument(what), field_(std::move(field)) {}

nlohmann::ordered_json check_arguments(const AgentTool& tool, const nlohmann::ordered_json& args) {
  // Gives the reference below something to bind to when the tool has no schema, so both cases
  // share the same code without copying the fields.
  const std::vector<ArgField> none;
  const std::vector<ArgField>& fields = tool.args_schema ? tool.args_schema->fields : none;
  json given = json::object();
  // With fields "city" and "limit", the text "Oslo" becomes {"city": "Oslo"} and then passes the
  // same checks as a mapping. Without fields a text is dropped, and given stays empty.
  if (args.is_string() && !fields.empty()) {
    given[fields.front().name] = args;
  } else if (args.is_object()) {
    given = args;
  } else if (!args.is_null() && !args.is_string()) {
    throw ToolArgumentError("", schema_name(tool) + ": the arguments should be a mapping of names to values, got " +
                                    compat::py_repr(args));
  }
  json checked = json::object();
  // Follows the order of the given names, so with several bad values the first one given is
  // reported, and a bad value is reported before a missing field.
  for (auto it = given.begin(); it != given.end(); ++it) {
    const ArgField* field = tool.args_schema ? tool.args_schema->field(it.key()) : nullptr;
    if (!field) continue;
    std::optional<json> value = coerce(*field, it.value());
    if (!value)
      throw ToolArgumentError(field->name, schema_name(tool) + ": argument '" + field->name + "' should be " +
                                               type_words(field->type) + ", got " + compat::py_repr(it.value()));
    checked[field->name] = std::move(*value);
  }
  // Runs on the converted values, so a required name must have been given and accepted. Optional
  // fields are not filled with their default_value, which is only shown to the model.
  for (const ArgField& field : fields)
    if (field.required && !checked.contains(field.name))
      throw ToolArgumentError(field.name, schema_name(tool) + ": argument '" + field.name + "' is required");
  return checked;
}

// The arguments are checked before the body is looked for, so refused arguments raise
// ToolArgumentError even on a tool without a body.
compat::PyValue AgentTool::call(const nlohmann::ordered_json& args) const {
  const json checked = check_arguments(*this, args);
  if (!run) throw std::logic_error("the tool '" + name + "' has no body");
  return run(checked);
}

// The "required" list is always present, as an empty array when no field is required or the tool
// has no schema.
nlohmann::ordered_json parameters_json_schema(const AgentTool& tool) {
  json properties = json::object();
  json required = json::array();
  if (tool.args_schema)
    for (const ArgField& field : tool.args_schema->fields) {
      properties[field.name] = field_schema(field);
      if (field.required) required.push_back(field.name);
    }
  return {{"type", "object"}, {"properties", std::move(properties)}, {"required", std::move(required)}};
}

// Declared run parameters replace the schema's fields entirely, even when the declared list is
// empty; the two are never merged.
std::vector<RunParameter> run_signature(const AgentTool& tool) {
  if (tool.run_parameters) return *tool.run_parameters;
  std::vector<RunParameter> parameters;
  if (tool.args_schema)
    for (const ArgField& field : tool.args_schema->fields)
      parameters.push_back({.name = field.name, .has_default = !field.required, .catch_all = false, .type = field.type});
  return parameters;
}

nlohmann::ordered_json declared_args(const AgentTool& tool) { return parameters_json_schema(tool)["properties"]; }

ArgSchema text_arguments(std::string class_name, const std::vector<std::string>& names) {
  ArgSchema schema{.class_name = std::move(class_name), .fields = {}};
  for (const auto& name : names) schema.fields.push_back({.name = name});
  return schema;
}

const std::set<std::string>& _IGNORED_PARAMS() {
  static const std::set<std::string> names = {"self", "args",     "kwargs",   "config",
                                              "callbacks", "tags", "metadata", "run_manager"};
  return names;
}

std::set<std::string> _required_param_names(const AgentTool& tool) {
  std::set<std::string> names;
  // A schema with fields decides alone, even when none of them is required.
  if (tool.args_schema && !tool.args_schema->fields.empty()) {
    for (const ArgField& field : tool.args_schema->fields)
      if (field.required && !_IGNORED_PARAMS().contains(field.name)) names.insert(field.name);
    return names;
  }
  // Reached when there is no schema or its field list is empty; an undeclared parameter list then
  // gives an empty set.
  if (tool.run_parameters)
    for (const RunParameter& parameter : *tool.run_parameters)
      if (!parameter.has_default && !_IGNORED_PARAMS().contains(parameter.name)) names.insert(parameter.name);
  return names;
}

const std::vector<std::string>& failed_output_markers() {
  static const std::vector<std::string> markers = {TOOL_ERROR_MARKER,   "OperationalError",  "IntegrityError",
                                                   "ProgrammingError", "DataError",         "InternalError",
                                                   "NotSupportedError", "InterfaceError",   "DatabaseError"};
  return markers;
}

bool looks_like_failed_output(std::string_view text) {
  for (const auto& marker : failed_output_markers())
    if (text.find(marker) != std::string_view::npos) return true;
  return false;
}

AgentTools& DeferredAgentTools::get() {
  // The result is stored after build_ has returned, so an exception leaves tools_ empty for
  // another try. Callers get a reference to the kept list, so tools they add are seen by later
  // calls.
  if (!tools_) tools_ = build_ ? build_() : AgentTools{};
  return *tools_;
}

}  // namespace zembrota::agent_tool
