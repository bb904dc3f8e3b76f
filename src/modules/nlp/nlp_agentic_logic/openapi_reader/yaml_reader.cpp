// YAML texts as plain data, the way a safe YAML 1.1 loader reads them:
// untagged plain scalars typed by their text (null, bool, int, float, else
// text), quoted scalars always text, standard tags honoured and others
// refused, merge keys ("<<") applied, member order kept, keys as texts. The
// entry of the markup library (openapi_reader.h).
#include <yaml-cpp/yaml.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>

#include "modules/nlp/nlp_agentic_logic/openapi_reader/openapi_reader.h"
#include "modules/nlp/platform/regex.h"

namespace zembrota::openapi_reader {
namespace {

// Aliases share nodes: a small text can name a huge tree ("billion laughs").
// Reading stops past this many values.
constexpr std::size_t kMaxValues = 2'000'000;

// The "!!" shorthand expands to this prefix, so "!!int" reaches the converter as
// "tag:yaml.org,2002:int" and is handled by what follows the prefix.
constexpr std::string_view kStandardTag = "tag:yaml.org,2002:";

const Regex& bool_re() {
  static const Regex r("^(?:yes|Yes|YES|no|No|NO|true|True|TRUE|false|False|FALSE|on|On|ON|off|Off|OFF)$");
  return r;
}
// Binary, octal, decimal, hexadecimal and base-60 whole numbers. "08" fits none of them, since 8
// is not an octal digit, and stays text.
const Regex& int_re() {
  static const Regex r(
      R"(^(?:[-+]?0b[0-1_]+|[-+]?0[0-7_]+|[-+]?(?:0|[1-9][0-9_]*)|[-+]?0x[0-9a-fA-F_]+|[-+]?[1-9][0-9_]*(?::[0-5]?[0-9])+)$)",
      {.ascii = true});
  return r;
}
// A fraction needs a dot, and an exponent needs its sign: "1.5e+3" is a number while "1e5" and
// "1.5e3" stay text. A version written 1.0 turns into a number, but 1.0.0 stays text.
const Regex& float_re() {
  static const Regex r(
      R"(^(?:[-+]?(?:[0-9][0-9_]*)\.[0-9_]*(?:[eE][-+][0-9]+)?|\.[0-9_]+(?:[eE][-+][0-9]+)?|[-+]?[0-9][0-9_]*(?::[0-5]?[0-9])+\.[0-9_]*|[-+]?\.(?:inf|Inf|INF)|\.(?:nan|NaN|NAN))$)",
      {.ascii = true});
  return r;
}
const Regex& null_re() {
  static const Regex r("^(?:~|null|Null|NULL|)$");
  return r;
}

// In this and the next three tests, a scalar holding a line break is never typed, even where the
// pattern's "$" would let a trailing newline through.
bool is_bool(std::string_view t) { return bool_re().fullmatch(t).has_value() && t.find('\n') == std::string_view::npos; }
bool is_null(std::string_view t) { return null_re().fullmatch(t).has_value() && t.find('\n') == std::string_view::npos; }
bool is_int(std::string_view t) { return int_re().fullmatch(t).has_value() && t.find('\n') == std::string_view::npos; }
bool is_float(std::string_view t) { return float_re().fullmatch(t).has_value() && t.find('\n') == std::string_view::npos; }

std::string without_underscores(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '_') out += c;
  return out;
}

// Reads base-60 groups from the left, multiplying the running total by 60 at each colon: "1:30"
// gives 1 * 60 + 30 = 90, and "1:30.5" gives 90.5 as a float. The caller has already taken off the
// sign and the underscores.
ordered_json sexagesimal(std::string digits, int sign, bool as_float) {
  double value = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = digits.find(':', start);
    value = value * 60 + std::stod(digits.substr(start, colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (as_float) return sign * value;
  return static_cast<long long>(sign * value);
}

// Expects text that passed is_int. The sign is split off first so that the base prefix can be
// found at the start: "-0x1F" becomes sign -1 and digits "1F" in base 16, which is -31.
ordered_json yaml_int(std::string_view text) {
  std::string digits = without_underscores(text);
  int sign = 1;
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
    if (digits[0] == '-') sign = -1;
    digits.erase(0, 1);
  }
  if (digits == "0") return 0;
  if (digits.find(':') != std::string::npos) return sexagesimal(digits, sign, false);
  int base = 10;
  if (digits.rfind("0b", 0) == 0) {
    base = 2;
    digits.erase(0, 2);
  } else if (digits.rfind("0x", 0) == 0) {
    base = 16;
    digits.erase(0, 2);
  } else if (digits.size() > 1 && digits[0] == '0') {
    // The leading zero may stay, as strtoull accepts it in base 8: "010" gives 8.
    base = 8;
  }
  // "0x_" passes the pattern but has no digits left here. Without this check strtoull would
  // quietly return 0 for it.
  if (digits.empty()) throw YamlError("invalid literal for int(): '" + std::string(text) + "'");
  // strtoull leaves errno alone on success, so an old ERANGE would send a small number down the
  // overflow path.
  errno = 0;
  char* end = nullptr;
  const unsigned long long magnitude = std::strtoull(digits.c_str(), &end, base);
  if (errno == ERANGE || magnitude > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
    return sign * std::strtod(digits.c_str(), nullptr);  // beyond 64 bits: kept as a number, not exactly
  // The magnitude is at most the largest long long here, so neither the cast nor the negation can
  // overflow.
  return sign * static_cast<long long>(magnitude);
}

ordered_json yaml_float(std::string_view text) {
  std::string value = without_underscores(text);
  // Lowering the case leaves one spelling to compare for ".Inf", ".INF" and ".NaN". An exponent's
  // "E" reads the same either way.
  for (auto& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  int sign = 1;
  if (!value.empty() && (value[0] == '-' || value[0] == '+')) {
    if (value[0] == '-') sign = -1;
    value.erase(0, 1);
  }
  if (value == ".inf") return sign * std::numeric_limits<double>::infinity();
  if (value == ".nan") return std::numeric_limits<double>::quiet_NaN();
  if (value.find(':') != std::string::npos) return sexagesimal(value, sign, true);
  return sign * std::stod(value);
}

// A plain scalar typed by its text.
ordered_json resolved_scalar(const std::string& text) {
  if (is_null(text)) return nullptr;
  // The pattern has already limited the text to the known words, so only the start needs a look: y
  // and t mean true, and "on" is told from "off" by its second letter. The shortest words have two
  // letters, so text[1] exists.
  if (is_bool(text)) return text[0] == 'y' || text[0] == 'Y' || text[0] == 't' || text[0] == 'T' ||
                            ((text[0] == 'o' || text[0] == 'O') && (text[1] == 'n' || text[1] == 'N'));
  if (is_int(text)) return yaml_int(text);
  if (is_float(text)) return yaml_float(text);
  if (text == "=") throw YamlError("could not determine a constructor for the tag 'tag:yaml.org,2002:value'");
  return text;
}

class Converter {
 public:
  ordered_json value(const YAML::Node& node) {
    // Every visit counts, so a node reached through ten aliases counts ten times. That is what
    // bounds the expansion, as the parsed tree itself holds the node once.
    if (++count_ > kMaxValues) throw YamlError("the document expands to more than 2,000,000 values");
    const std::string tag = node.Tag();
    switch (node.Type()) {
      case YAML::NodeType::Sequence: return sequence(node, tag);
      case YAML::NodeType::Map: return mapping(node, tag);
      case YAML::NodeType::Null: return tagged_scalar(tag, "", true);
      case YAML::NodeType::Scalar: return tagged_scalar(tag, node.Scalar(), false);
      default: return nullptr;
    }
  }

 private:
  // The parser gives "?" to an untagged plain scalar and "!" to a quoted one, so "12" in quotes
  // stays text while a bare 12 becomes a number. An empty value arrives with empty text: "!!str"
  // makes it an empty text, "!!int" refuses it.
  ordered_json tagged_scalar(const std::string& tag, const std::string& text, bool null_node) {
    if (tag == "?" || tag.empty()) return null_node ? ordered_json(nullptr) : resolved_scalar(text);
    if (tag == "!") return text;
    if (tag.rfind(kStandardTag, 0) == 0) {
      const std::string kind = tag.substr(kStandardTag.size());
      if (kind == "str" || kind == "timestamp" || kind == "binary") return text;
      if (kind == "null") return nullptr;
      if (kind == "bool" && is_bool(text)) return resolved_scalar(text);
      if (kind == "int" && is_int(text)) return yaml_int(text);
      // A whole number is accepted under a float tag, so "!!float 3" gives 3.0.
      if (kind == "float" && (is_float(text) || is_int(text))) return yaml_float(text);
      if (kind == "bool" || kind == "int" || kind == "float")
        throw YamlError("invalid value '" + text + "' for the tag '" + tag + "'");
    }
    throw YamlError("could not determine a constructor for the tag '" + tag + "'");
  }

  void check_collection_tag(const std::string& tag, const char* standard) {
    if (tag == "?" || tag == "!" || tag.empty() || tag == std::string(kStandardTag) + standard) return;
    throw YamlError("could not determine a constructor for the tag '" + tag + "'");
  }

  ordered_json sequence(const YAML::Node& node, const std::string& tag) {
    check_collection_tag(tag, "seq");
    ordered_json out = ordered_json::array();
    for (const auto& item : node) out.push_back(value(item));
    return out;
  }

  // Keys are not typed: 1 and "1" are the same key, and yes stays "yes". A null key becomes the
  // empty text.
  static std::string key_text(const YAML::Node& key) {
    if (key.IsScalar()) return key.Scalar();
    if (key.IsNull()) return "";
    throw YamlError("found unhashable key (a mapping or a list as a key)");
  }

  using Pairs = std::vector<std::pair<std::string, ordered_json>>;

  // Goes through mapping(), so merge keys inside the source are already applied when its members
  // are copied out.
  Pairs pairs_of(const YAML::Node& source) {
    if (!source.IsMap()) throw YamlError("expected a mapping or a list of mappings for merging");
    Pairs pairs;
    const ordered_json members = mapping(source, source.Tag());
    for (const auto& [k, v] : members.items()) pairs.emplace_back(k, v);
    return pairs;
  }

  // "<<: *base" or "<<: [*a, *b]": the merged members come first, so the
  // mapping's own members win; of several merged mappings the first wins.
  void collect_merge(const YAML::Node& merged, Pairs& into) {
    if (!merged.IsSequence()) {
      Pairs p = pairs_of(merged);
      into.insert(into.end(), p.begin(), p.end());
      return;
    }
    std::vector<Pairs> sources;
    for (const auto& source : merged) sources.push_back(pairs_of(source));
    // Later entries overwrite earlier ones in mapping(), so the list is added backwards: for [*a,
    // *b], b goes in first and a then replaces the members they share.
    for (auto it = sources.rbegin(); it != sources.rend(); ++it) into.insert(into.end(), it->begin(), it->end());
  }

  ordered_json mapping(const YAML::Node& node, const std::string& tag) {
    check_collection_tag(tag, "map");
    Pairs merged, own;
    for (const auto& member : node) {
      // Only a plain << merges. A quoted "<<" carries the tag "!" and is kept as an ordinary
      // member.
      if (member.first.IsScalar() && member.first.Scalar() == "<<" && member.first.Tag() == "?")
        collect_merge(member.second, merged);
      else
        own.emplace_back(key_text(member.first), value(member.second));
    }
    ordered_json out = ordered_json::object();
    // Assigning to an existing key changes its value but not its place. Merging {a: 1, b: 2} into
    // a mapping with b: 3 and c: 4 gives a: 1, b: 3, c: 4. Of duplicate own keys the last value
    // wins.
    for (auto* list : {&merged, &own})
      for (auto& [k, v] : *list) out[k] = std::move(v);
    return out;
  }

  std::size_t count_ = 0;
};

// Parser errors are turned into YamlError, so callers meet one error type for bad syntax and
// refused content. An empty stream gives null, and each call uses a new Converter, so the value
// count starts at zero.
ordered_json read_yaml(const std::string& text) {
  std::vector<YAML::Node> documents;
  try {
    documents = YAML::LoadAll(text);
  } catch (const YAML::Exception& e) {
    throw YamlError(e.what());
  }
  if (documents.size() > 1) throw YamlError("expected a single document in the stream, but found another document");
  if (documents.empty()) return nullptr;
  return Converter().value(documents.front());
}

}  // namespace
}  // namespace zembrota::openapi_reader

// The data is assigned only after the whole text has been read, so a YamlError leaves the caller's
// value as it was.
extern "C" void zembrota_yaml_to_json(const std::string& text, zembrota::openapi_reader::ordered_json& data) {
  data = zembrota::openapi_reader::read_yaml(text);
}
// A C-linkage name carries no parameter types, so a signature that drifted from the header's type
// would otherwise go unnoticed at link time.
static_assert(std::is_same_v<decltype(zembrota_yaml_to_json), zembrota::openapi_reader::YamlToJsonEntry>);
