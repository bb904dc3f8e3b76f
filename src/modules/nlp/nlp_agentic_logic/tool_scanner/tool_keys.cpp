// Tool keys and the typing of declared parameters.
#include <algorithm>
#include <cctype>

#include "modules/nlp/nlp_agentic_logic/tool_scanner/discovery.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::tool_scanner {
namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char above 0x7F can have.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The result is a view into the caller's text and must not outlive it.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// `at_start` is true at the beginning and after each dot, where a digit or another dot is refused.
// "typing.List" passes; "a..b", ".a" and "3d" do not.
bool is_dotted_name(std::string_view text) {
  if (text.empty()) return false;
  bool at_start = true;
  for (unsigned char c : text) {
    if (c == '.') {
      if (at_start) return false;
      at_start = true;
    } else if (std::isalpha(c) || c == '_' || (!at_start && std::isdigit(c))) {
      at_start = false;
    } else {
      return false;
    }
  }
  // Still being at a start here means that the text ended in a dot, as in "typing.".
  return !at_start;
}

std::string last_component(std::string_view dotted) {
  const auto dot = dotted.rfind('.');
  return std::string(dot == std::string_view::npos ? dotted : dotted.substr(dot + 1));
}

// "X" of "Optional[X]", when the type is that; unions with None reduce to
// their one other member.
std::optional<std::string> without_none(std::string_view type) {
  type = trimmed(type);
  auto inner = [&](std::string_view head) -> std::optional<std::string_view> {
    // For "Optional[X]" the size is 11 and the head 8, so substr(9, 1) yields "X".
    if (type.size() > head.size() + 1 && type.substr(0, head.size()) == head && type[head.size()] == '[' &&
        type.back() == ']')
      return type.substr(head.size() + 1, type.size() - head.size() - 2);
    return std::nullopt;
  };
  if (auto x = inner("Optional")) return std::string(trimmed(*x));
  std::vector<std::string> members;
  if (auto x = inner("Union")) {
    // Top-level members only: "Union[Dict[str, int], None]".
    int depth = 0;
    std::string current;
    for (char c : *x) {
      if (c == '[') ++depth;
      if (c == ']') --depth;
      // A comma inside brackets belongs to its member: in "Dict[str, int], None" the first comma
      // is met at depth 1 and kept, the second at depth 0 and splits.
      if (c == ',' && depth == 0) {
        members.emplace_back(trimmed(current));
        current.clear();
      } else {
        current += c;
      }
    }
    // No comma follows the last member, so it is added after the loop.
    members.emplace_back(trimmed(current));
  } else if (type.find('|') != std::string_view::npos && type.find('[') == std::string_view::npos) {
    std::string_view rest = type;
    while (!rest.empty()) {
      const auto bar = rest.find('|');
      members.emplace_back(trimmed(rest.substr(0, bar)));
      rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
  } else {
    return std::nullopt;
  }
  std::erase_if(members, [](const std::string& m) { return m == "None" || m == "NoneType"; });
  // "Union[int, None]" and "int | None" give "int". With two members left, as in "Union[int, str,
  // None]", there is no single type and the caller keeps the declared one.
  if (members.size() == 1) return members.front();
  return std::nullopt;
}

// The declared default is JSON text: "5" becomes the number 5. Text that does not parse is kept as
// a string, and an absent default becomes null.
ordered_json parsed_default(const std::optional<std::string>& default_json) {
  if (!default_json) return nullptr;
  try {
    return compat::json_loads(*default_json);
  } catch (const std::exception&) {
    return *default_json;
  }
}

}  // namespace

// Outer slashes go first, so that a scheme stands at the very front when it is looked for. "get"
// with "/users/{id}/" gives "GET__users__id".
std::string _make_tool_key(std::string_view method, std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  for (std::string_view scheme : {"https://", "http://"})
    if (path.size() >= scheme.size() && ascii_lower(path.substr(0, scheme.size())) == scheme) {
      path.remove_prefix(scheme.size());
      break;
    }
  std::string slug;
  for (char c : path) {
    if (c == '/')
      slug += "__";
    else if (c != '{' && c != '}')
      slug += c;
  }
  const std::string upper = ascii_upper(method);
  // A path of slashes alone leaves no slug, and the key is then just the method.
  return slug.empty() ? upper : upper + "__" + slug;
}

// "List[int]" gives "array", "typing.Dict[str, int]" gives "object", "Set[int]" gives "set" and
// "datetime.date" gives "date". A form that is no plain name, such as "int | str", is returned
// trimmed but otherwise unchanged.
std::string _type_name(std::string_view declared_type) {
  const std::string_view type = trimmed(declared_type);
  if (type.empty()) return "str";
  const auto bracket = type.find('[');
  if (bracket != std::string_view::npos && type.back() == ']' && is_dotted_name(type.substr(0, bracket))) {
    const std::string origin = last_component(type.substr(0, bracket));
    if (origin == "List" || origin == "list") return "array";
    if (origin == "Dict" || origin == "dict") return "object";
    return ascii_lower(origin);
  }
  if (is_dotted_name(type)) return ascii_lower(last_component(type));
  return std::string(type);
}

// Lists and objects are flattened to their Python text, so a stored default is always null or a
// single value.
ordered_json _serialize_default(const ordered_json& value) {
  if (value.is_null() || value.is_boolean() || value.is_number() || value.is_string()) return value;
  return compat::py_str(value);
}

ordered_json _body_model_params(const hostkit::http::Param& body_model) {
  if (body_model.model.empty())
    throw std::invalid_argument("'" + body_model.name + "' is no record model: it has no field table");
  ordered_json params = ordered_json::array();
  for (const auto& field : body_model.fields) {
    // An optional type is reduced before it is named, so "Optional[int]" is recorded as "int" and
    // not as "optional".
    const std::string type = without_none(field.type).value_or(field.type);
    ordered_json record = ordered_json::object();
    record["name"] = field.name;
    record["type"] = _type_name(type);
    record["required"] = field.required;
    // A required field records null, even if the model declares a default for it.
    record["default"] = field.required ? ordered_json(nullptr) : _serialize_default(parsed_default(field.default_json));
    // The key is left out when there is no text, because argument_field falls back to the
    // parameter's name only if the key is missing.
    if (!field.description.empty()) record["description"] = field.description;
    params.push_back(std::move(record));
  }
  return params;
}

// The method is compared exactly, so it must come in upper case; any word not listed gets the same
// defaults as GET.
MethodDefaults _METHOD_DEFAULTS(std::string_view method) {
  if (method == "GET") return {true, {"*"}};
  if (method == "POST" || method == "PUT" || method == "PATCH") return {true, {"Admin"}};
  if (method == "DELETE") return {false, {"Admin"}};
  return {true, {"*"}};
}

}  // namespace zembrota::tool_scanner
