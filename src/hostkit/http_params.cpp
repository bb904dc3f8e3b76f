// Declared parameters: their declarations, and the binding of a request's
// values to them (converted to the declared types, bounds and patterns
// checked, every failure listed in one 422 answer).
#include "hostkit/http_params.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <regex>
#include <utility>

#include <nlohmann/json.hpp>

#include "hostkit/http_routing.h"

namespace hostkit::http {

namespace param {

Param path(std::string name, std::string type) {
  return {.name = std::move(name), .in = ParamIn::Path, .type = std::move(type), .required = true};
}

Param query(std::string name, std::string type, std::string default_json) {
  // The default stays JSON text until bind_arguments parses it for a request that lacks the value,
  // so a text default needs its own quotes: "\"asc\"" rather than "asc".
  return {.name = std::move(name), .in = ParamIn::Query, .type = std::move(type), .default_json = std::move(default_json)};
}

Param required_query(std::string name, std::string type) {
  Param p = query(std::move(name), std::move(type));
  p.required = true;
  return p;
}

Param body(std::string name) { return {.name = std::move(name), .in = ParamIn::Body, .type = "dict", .required = true}; }

Param body_model(std::string model, std::vector<FieldDescriptor> fields, std::string name) {
  Param p = body(std::move(name));
  // Copied here because the next line moves `model` away; swapping the two would leave `type` with
  // a moved-from string.
  p.type = model;
  p.model = std::move(model);
  p.fields = std::move(fields);
  return p;
}

Param form(std::string name, std::string type) {
  return {.name = std::move(name), .in = ParamIn::Form, .type = std::move(type)};
}

Param file(std::string name) { return {.name = std::move(name), .in = ParamIn::File, .type = "Optional[UploadFile]"}; }

Param request() { return {.name = "request", .in = ParamIn::Request, .type = "Request"}; }

Param session() { return {.name = "session", .in = ParamIn::Session, .type = "Session"}; }

}  // namespace param

// Starts as an empty object rather than null, so all() yields {} for a route that binds nothing.
Args::Args() : values_(std::make_unique<nlohmann::ordered_json>(nlohmann::ordered_json::object())) {}
Args::~Args() = default;
Args::Args(const Args& other) : values_(std::make_unique<nlohmann::ordered_json>(*other.values_)) {}
Args& Args::operator=(const Args& other) {
  *values_ = *other.values_;
  return *this;
}
// Leaves `other` without an object. has() and operator[] still answer on it (absent, null), but
// all() and copying dereference the pointer, so a moved-from Args must first be given a value by
// move assignment.
Args::Args(Args&& other) noexcept : values_(std::move(other.values_)) {}
Args& Args::operator=(Args&& other) noexcept {
  values_ = std::move(other.values_);
  return *this;
}

bool Args::has(std::string_view name) const { return values_ && values_->contains(std::string(name)); }

// True both for a name that was never bound and for one bound to null; has() tells the two apart.
bool Args::is_null(std::string_view name) const { return (*this)[name].is_null(); }

// The reference points into this object or, for an unknown name, to one shared null that outlives
// every Args. An ordered_json object keeps its members in a vector, so adding a member through
// all() can invalidate references taken earlier.
const nlohmann::ordered_json& Args::operator[](std::string_view name) const {
  static const nlohmann::ordered_json null_value;
  if (!values_) return null_value;
  auto it = values_->find(std::string(name));
  return it == values_->end() ? null_value : *it;
}

// No conversion happens here: a value bound as "float" gives no value even when it is whole, and
// so does null. text() and boolean() are equally strict about the stored type.
std::optional<long long> Args::integer(std::string_view name) const {
  const auto& v = (*this)[name];
  if (v.is_number_integer()) return v.get<long long>();
  return std::nullopt;
}

std::optional<std::string> Args::text(std::string_view name) const {
  const auto& v = (*this)[name];
  if (v.is_string()) return v.get<std::string>();
  return std::nullopt;
}

std::optional<bool> Args::boolean(std::string_view name) const {
  const auto& v = (*this)[name];
  if (v.is_boolean()) return v.get<bool>();
  return std::nullopt;
}

const nlohmann::ordered_json& Args::all() const { return *values_; }
nlohmann::ordered_json& Args::all() { return *values_; }

namespace {

// One entry of the 422 detail. The caller fills `loc` before converting or checking; convert,
// constraints_hold and object_body add `msg` and `type` when they refuse.
struct Failure {
  nlohmann::ordered_json loc;
  std::string msg;
  std::string type;
};

// The declared type without "Optional[...]".
std::string_view inner_type(std::string_view type) {
  // "Optional[int]" has 13 characters: less the 9 of the prefix and the closing bracket, 3 remain,
  // "int". The result is a view into `type`, so the declaration must outlive it.
  constexpr std::string_view optional = "Optional[";
  if (type.substr(0, optional.size()) == optional && !type.empty() && type.back() == ']')
    return type.substr(optional.size(), type.size() - optional.size() - 1);
  return type;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", two bytes long,
// counts as one character.
std::size_t utf8_length(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string number_text(double v) {
  // Whole bounds print without a fraction: 5.0 gives "5", where std::to_string on the double would
  // give "5.000000". The 1e15 limit keeps the cast within long long; other values, such as 0.5,
  // take their JSON form.
  if (std::floor(v) == v && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  return nlohmann::json(v).dump();
}

// Converts one text value to its declared scalar type; a failure names why.
std::optional<nlohmann::ordered_json> convert(std::string_view type, const std::string& text, Failure& failure) {
  if (type == "int") {
    std::string_view digits = text;
    // std::from_chars takes a leading minus but no plus, so one plus is dropped first: "+5" reads
    // as 5.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    long long v = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // Parsing stops at the first character that does not fit, so `end` must be the end of the
    // text: "12abc" stops after "12" and is refused. A number outside long long sets `error` and
    // gets the same answer.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || digits.front() == '+') {
      failure.msg = "must be a whole number";
      failure.type = "int_parsing";
      return std::nullopt;
    }
    return nlohmann::ordered_json(v);
  }
  if (type == "float") {
    double v = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // std::from_chars also reads "inf" and "nan"; isfinite refuses them, as JSON has no form for
    // either.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
      failure.msg = "must be a number";
      failure.type = "float_parsing";
      return std::nullopt;
    }
    return nlohmann::ordered_json(v);
  }
  if (type == "bool") {
    const std::string word = lower_ascii(text);
    for (const char* yes : {"true", "1", "yes", "y", "on", "t"})
      if (word == yes) return nlohmann::ordered_json(true);
    for (const char* no : {"false", "0", "no", "n", "off", "f"})
      if (word == no) return nlohmann::ordered_json(false);
    failure.msg = "must be true or false";
    failure.type = "bool_parsing";
    return std::nullopt;
  }
  // "str" and any type name not handled above keep the text as it came, so a misspelt type in a
  // declaration raises no error here.
  return nlohmann::ordered_json(text);
}

// Bounds, length and pattern of a converted value.
bool constraints_hold(const Param& p, const nlohmann::ordered_json& value, Failure& failure) {
  // Booleans are not numbers to the JSON library, so bounds on a "bool" parameter have no effect.
  if (value.is_number()) {
    const double v = value.get<double>();
    if (p.ge && v < *p.ge) {
      failure.msg = "must be at least " + number_text(*p.ge);
      failure.type = "greater_than_equal";
      return false;
    }
    if (p.le && v > *p.le) {
      failure.msg = "must be at most " + number_text(*p.le);
      failure.type = "less_than_equal";
      return false;
    }
  }
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (p.min_length && utf8_length(text) < *p.min_length) {
      failure.msg = "must hold at least " + std::to_string(*p.min_length) + " character" + (*p.min_length == 1 ? "" : "s");
      failure.type = "string_too_short";
      return false;
    }
    // The search accepts a match anywhere: "[0-9]" accepts "a1", "^[0-9]$" does not. The pattern
    // is compiled at each check, and one that is malformed throws std::regex_error from here, not
    // a 422.
    if (!p.pattern.empty() && !std::regex_search(text, std::regex(p.pattern))) {
      failure.msg = "must match the pattern " + p.pattern;
      failure.type = "string_pattern_mismatch";
      return false;
    }
  }
  return true;
}

const char* location_of(ParamIn in) {
  switch (in) {
    case ParamIn::Path: return "path";
    case ParamIn::Query: return "query";
    case ParamIn::Body: return "body";
    case ParamIn::Form:
    case ParamIn::File: return "body";
    default: return "";
  }
}

// The last of repeated names wins: a=1 followed by a=2 gives "2". A pair with an empty value still
// counts as found, which differs from no value.
std::optional<std::string> last_value(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& name) {
  std::optional<std::string> found;
  for (const auto& [k, v] : pairs)
    if (k == name) found = v;
  return found;
}

// The JSON object body of a "dict" parameter, or the failure.
std::optional<nlohmann::ordered_json> object_body(std::string_view body, Failure& failure) {
  // Stays true for an empty body as well, so both empty and all-whitespace bodies are reported as
  // "missing" rather than as invalid JSON.
  bool blank = true;
  for (unsigned char c : body) blank = blank && std::isspace(c);
  if (blank) {
    failure.msg = "a JSON object is required";
    failure.type = "missing";
    return std::nullopt;
  }
  nlohmann::ordered_json value;
  try {
    // The whole text must be one JSON value; anything but whitespace after it is a parse error.
    // For {"a":} the parser stops at its 6th byte, so `loc` becomes ["body", 5]. The parse_error
    // handler has to precede the one for its base class.
    value = nlohmann::ordered_json::parse(body);
  } catch (const nlohmann::json::parse_error& e) {
    // The offset of the offending character, counted from 0.
    failure.loc.push_back(static_cast<long long>(e.byte > 0 ? e.byte - 1 : 0));
    failure.msg = "is not valid JSON";
    failure.type = "json_invalid";
    return std::nullopt;
  } catch (const nlohmann::json::exception&) {
    // A number no double holds ("1e999") is valid JSON text but no value.
    failure.msg = "holds a number out of range";
    failure.type = "json_invalid";
    return std::nullopt;
  }
  // Valid JSON such as [], "x" or null ends here.
  if (!value.is_object()) {
    failure.msg = "must be a JSON object";
    failure.type = "dict_type";
    return std::nullopt;
  }
  return value;
}

// Moves the contents out of `failures`, which is of no use afterwards. Callers pass at least one
// entry and rely on this never returning.
[[noreturn]] void refuse_parameters(std::vector<Failure>& failures) {
  nlohmann::ordered_json detail = nlohmann::ordered_json::array();
  for (auto& f : failures) detail.push_back({{"loc", std::move(f.loc)}, {"msg", std::move(f.msg)}, {"type", std::move(f.type)}});
  throw HttpError::with_json_detail(422, detail);
}

}  // namespace

Args bind_arguments(const Route& route, const Request& request, std::size_t max_body_bytes) {
  Args args;
  // Checked before any parameter is looked at, and whether or not the route declares a body. A
  // body of exactly `max_body_bytes` passes.
  if (request.body.size() > max_body_bytes) throw HttpError(413, "Request body too large");
  std::vector<Failure> failures;
  // A failing parameter does not end the loop, so one answer lists all failures in declaration
  // order.
  for (const Param& p : route.params) {
    if (p.in == ParamIn::Request || p.in == ParamIn::Session) continue;
    Failure failure;
    failure.loc = nlohmann::ordered_json::array({location_of(p.in)});
    // A body's location stays ["body"], to which object_body may add an offset; the others carry
    // the name the client used, as in ["query", "limit"].
    if (p.in != ParamIn::Body) failure.loc.push_back(p.wire_name());
    const std::string_view type = inner_type(p.type);
    std::optional<std::string> raw;
    switch (p.in) {
      case ParamIn::Path: {
        // Path values are found by declared name; an alias applies to query, form and file
        // lookups.
        auto it = request.path_params.find(p.name);
        if (it != request.path_params.end()) raw = it->second;
        break;
      }
      case ParamIn::Query: raw = last_value(request.query, p.wire_name()); break;
      case ParamIn::Form: raw = last_value(request.form, p.wire_name()); break;
      case ParamIn::File:
        // Each matching part overwrites the one before, so the last file sent under a name is
        // kept.
        for (const auto& f : request.files)
          if (f.field == p.wire_name())
            args.all()[p.name] = {{"filename", f.filename}, {"content_type", f.content_type}, {"content", f.content}};
        if (!args.has(p.name)) args.all()[p.name] = nullptr;
        continue;
      case ParamIn::Body: {
        // An optional body may be left out: its default then stands.
        if (!p.required && std::all_of(request.body.begin(), request.body.end(),
                                       [](unsigned char c) { return std::isspace(c) != 0; })) {
          args.all()[p.name] = nlohmann::ordered_json::parse(p.default_json);
          continue;
        }
        // Only the outer shape is checked: for a record model, its `fields` are not compared with
        // the body here.
        auto body = object_body(request.body, failure);
        if (body)
          args.all()[p.name] = std::move(*body);
        else
          failures.push_back(std::move(failure));
        continue;
      }
      default: continue;
    }
    // Absent is not the same as empty: an empty text for an "int" goes on to convert and fails as
    // "int_parsing" instead of taking the default.
    if (!raw) {
      if (p.required) {
        failures.push_back({failure.loc, "is required", "missing"});
      } else {
        // The default skips convert and constraints_hold, so a declaration can use one outside its
        // own bounds. It must be valid JSON, or parse throws.
        args.all()[p.name] = nlohmann::ordered_json::parse(p.default_json);
      }
      continue;
    }
    auto value = convert(type, *raw, failure);
    if (value && constraints_hold(p, *value, failure)) {
      args.all()[p.name] = std::move(*value);
    } else {
      failures.push_back(std::move(failure));
    }
  }
  // Thrown only after the loop, so a handler gets either every declared input or no Args at all.
  if (!failures.empty()) refuse_parameters(failures);
  return args;
}

// Checks presence only: a member sent as null passes. A body that is not an object counts as
// lacking every member, and an empty `members` list accepts any body.
void require_members(const nlohmann::ordered_json& body, const std::vector<std::string>& members, std::string_view hint) {
  std::vector<Failure> failures;
  for (const auto& member : members)
    if (!body.is_object() || !body.contains(member))
      failures.push_back({nlohmann::ordered_json::array({"body", member}),
                          "is required" + (hint.empty() ? std::string() : "; " + std::string(hint)), "missing"});
  if (!failures.empty()) refuse_parameters(failures);
}

nlohmann::ordered_json read_json_object(std::string_view body) {
  Failure failure;
  failure.loc = nlohmann::ordered_json::array({"body"});
  auto value = object_body(body, failure);
  // object_body leaves `failure` without a message on success, so it is used only past this
  // return.
  if (value) return std::move(*value);
  std::vector<Failure> failures{std::move(failure)};
  refuse_parameters(failures);
}

}  // namespace hostkit::http
