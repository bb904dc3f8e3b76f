// The condition parser of the ORM conversion: WHERE and HAVING texts into
// trees of "and", "or" and "not" nodes over atom records, values read as RQL
// values, WITH definitions read for their sub-queries. Quoted values are
// opaque everywhere: an operator, a comma or a parenthesis inside quotes
// shapes nothing.
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/query_text.h"
#include "modules/nlp/platform/regex.h"
#include "modules/nlp/views/rql_converter/orm_conversion.h"
#include "modules/nlp/views/rql_converter/orm_text.h"

namespace zembrota::rql_converter {
namespace {

// The name inside %(name)s is the captured group, which _parse_rql_value turns into ":name".
const Regex& bind_pattern() {
  static const Regex pattern(R"(%\((\w+)\)s)");
  return pattern;
}
// Groups are function, argument, operator and value: "COUNT(X) >= 5" gives COUNT, X, >= and 5. The
// two-character operators stand before their one-character prefixes; otherwise ">" would match
// first and leave "= 5" as the value.
const Regex& having_function_pattern() {
  static const Regex pattern(R"(^(\w+)\(([^)]+)\)\s*(>=|<=|<>|!=|=|<|>|\bLIKE\b|\bILIKE\b|\bIN\b)\s*(.+)$)",
                             {.ignore_case = true});
  return pattern;
}
const Regex& type_pattern() {
  static const Regex pattern(R"(^(\w+)\s+(is_instance_of|is)\s+(\w+)$)", {.ignore_case = true});
  return pattern;
}
// White space is required on both sides of the operator, so a caller must pad a text that begins
// or ends with one.
const Regex& operator_pattern() {
  static const Regex pattern(R"(\s(>=|<=|<>|!=|=|<|>|\bLIKE\b|\bILIKE\b|\bIN\b)\s)", {.ignore_case = true});
  return pattern;
}
// Group 2 is the query between the parentheses. The closing one must be the last character, hence
// the trim before matching, and dotall lets the query span several lines.
const Regex& subquery_pattern() {
  static const Regex pattern(R"(^(.*)\bBEING\b\s*\((.*)\)$)", {.ignore_case = true, .dotall = true});
  return pattern;
}

// Only `text` is upper-cased, so the prefix must be passed in upper case already.
bool starts_with_upper(std::string_view text, std::u32string_view upper_prefix) {
  const std::u32string s = orm_text::code_points(text);
  if (s.size() < upper_prefix.size()) return false;
  for (std::size_t i = 0; i < upper_prefix.size(); ++i)
    if (orm_text::upper(s[i]) != upper_prefix[i]) return false;
  return true;
}

// Whether the byte at `position` stands outside quoted strings.
bool outside_quotes(std::string_view text, std::size_t position) {
  // The quote state is rebuilt from the start of the text on each call, and the byte at `position`
  // itself is not stepped.
  orm_text::QuoteState quotes;
  for (std::size_t i = 0; i < position && i < text.size(); ++i) quotes.step(static_cast<unsigned char>(text[i]));
  return !quotes.inside();
}

// The pieces between runs of white space.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  const std::u32string s = orm_text::code_points(text);
  std::u32string current;
  for (char32_t c : s) {
    if (orm_text::is_space(c)) {
      if (!current.empty()) words.push_back(orm_text::utf8(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) words.push_back(orm_text::utf8(current));
  return words;
}

// Subject, verb and the rest (inner white space kept) of an atom text.
struct AtomParts {
  std::string subject;
  std::string verb;
  std::string rest;
};
// "X name = 'a  b'" gives X, name and "= 'a  b'", the double blank in the value intact. Leading
// white space would yield an empty subject, so the text must come in trimmed.
AtomParts cut_at_two_blank_runs(std::string_view text) {
  const std::u32string s = orm_text::code_points(text);
  std::size_t i = 0;
  const auto word = [&] {
    const std::size_t start = i;
    while (i < s.size() && !orm_text::is_space(s[i])) ++i;
    std::u32string w = s.substr(start, i - start);
    while (i < s.size() && orm_text::is_space(s[i])) ++i;
    return orm_text::utf8(w);
  };
  AtomParts parts;
  parts.subject = word();
  parts.verb = word();
  parts.rest = orm_text::utf8(std::u32string_view(s).substr(i));
  return parts;
}

// The result counts code points, not bytes, because _extract_parenthesized takes its start that
// way.
std::size_t first_open_parenthesis(std::string_view text) {
  const std::u32string s = orm_text::code_points(text);
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == U'(') return i;
  return std::string::npos;
}

}  // namespace

json _parse_boolean(std::string_view expr, std::string_view clause_context) {
  const std::string text = _strip_outer_parens(expr);
  if (text.empty()) return nullptr;
  if (starts_with_upper(text, U"NOT ")) return json{{"not", _parse_boolean(text.substr(4), clause_context)}};
  // OR is tried before AND so that it binds more loosely: "A AND B OR C" is cut at OR first and
  // becomes {"or": [{"and": [A, B]}, C]}. A top-level comma counts as AND.
  for (const auto& separators : {std::vector<std::string>{"OR"}, std::vector<std::string>{"AND", ","}}) {
    const std::vector<std::string> pieces = _split_top_level(text, separators);
    // Fewer than two pieces means this separator does not join conditions here, so the next group
    // gets its turn.
    if (pieces.size() < 2) continue;
    json children = json::array();
    for (const auto& piece : pieces) children.push_back(_parse_boolean(piece, clause_context));
    return json{{separators.front() == "OR" ? "or" : "and", std::move(children)}};
  }
  return _parse_atom(text, clause_context);
}

// The forms are tried from the most specific to the loosest, and the order matters: "X is Person"
// would also pass as a relation named "is" if the type test did not come first.
json _parse_atom(std::string_view expr, std::string_view clause_context) {
  const std::string text = _strip_outer_parens(expr);
  if (text.empty()) return nullptr;
  if (starts_with_upper(text, U"EXISTS")) {
    const std::size_t open = first_open_parenthesis(text);
    // An EXISTS without a parenthesis falls through to the later forms; one whose group never
    // closes yields an empty query text.
    if (open != std::string::npos)
      return json{{"kind", "exists"}, {"query", _extract_parenthesized(text, static_cast<long long>(open)).first}};
  }
  if (clause_context == "having") {
    if (auto m = having_function_pattern().match(text))
      return json{{"kind", "having_func"},
                  {"func", std::string(m->group(1))},
                  {"arg", orm_text::trim(m->group(2))},
                  {"op", std::string(m->group(3))},
                  {"value", orm_text::trim(m->group(4))},
                  {"raw", text}};
  }
  if (auto m = type_pattern().match(text))
    return json{{"kind", "type"},
                {"subject", std::string(m->group(1))},
                {"op", ascii_lower(m->group(2))},
                {"object", std::string(m->group(3))}};
  // Subject, verb and object need three words; a shorter text is kept whole as "raw" for the
  // caller to judge.
  if (words_of(text).size() < 3) return json{{"kind", "raw"}, {"raw", text}};
  const AtomParts parts = cut_at_two_blank_runs(text);
  // The added blanks let operator_pattern match at either end of the rest: "> 30" becomes " > 30
  // ", and for "X age > 30" the record holds X, age, > and "30".
  const std::string padded = " " + parts.rest + " ";
  for (std::size_t from = 0;;) {
    auto m = operator_pattern().search(padded, from);
    if (!m) break;
    // An operator inside quotes is passed over and the search resumes one byte after that match
    // began. With "X name 'a = b'" no other operator turns up, so the text ends as a
    // relation_or_attr record with 'a = b' as its object.
    if (!outside_quotes(padded, m->start(1))) {
      from = m->start() + 1;
      continue;
    }
    return json{{"kind", "attr_condition"},
                {"subject", parts.subject},
                {"attribute", parts.verb},
                {"op", ascii_upper(m->group(1))},
                {"value", orm_text::trim(std::string_view(padded).substr(m->end(1)))},
                {"raw", text}};
  }
  return json{{"kind", "relation_or_attr"},
              {"subject", parts.subject},
              {"relation_or_attr", parts.verb},
              {"object", orm_text::trim(parts.rest)},
              {"raw", text}};
}

// The list is moved through the recursion and filled from left to right. Nesting is lost: an atom
// below "not" or "or" looks the same in the result as one that must hold, so callers who care must
// read the tree.
json _collect_atoms(const json& tree, json atoms) {
  if (!atoms.is_array()) atoms = json::array();
  if (!tree.is_object()) return atoms;
  for (const char* key : {"and", "or"}) {
    if (!tree.contains(key)) continue;
    for (const auto& child : tree[key]) atoms = _collect_atoms(child, std::move(atoms));
    return atoms;
  }
  if (tree.contains("not")) return _collect_atoms(tree["not"], std::move(atoms));
  if (tree.contains("kind") && tree["kind"].is_string() && !tree["kind"].get_ref<const std::string&>().empty())
    atoms.push_back(tree);
  return atoms;
}

// The order of the tests decides the type: marker, quoted text, variable name, real, integer, and
// last the words as written. A missing or blank text gives null, while a quoted empty one gives an
// empty text.
json _parse_rql_value(std::optional<std::string_view> value_str) {
  if (!value_str) return nullptr;
  const std::string text = orm_text::trim(*value_str);
  if (text.empty()) return nullptr;
  if (auto m = bind_pattern().match(text)) return ":" + std::string(m->group(1));
  if (text[0] == ':') return text;
  const char quote = text[0];
  if ((quote == '\'' || quote == '"') && text.back() == quote) {
    // A doubled quote inside the value stands for one.
    const std::string inner = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    std::string value;
    for (std::size_t i = 0; i < inner.size(); ++i) {
      value += inner[i];
      // Only the enclosing kind of quote is collapsed: 'O''Brien' becomes O'Brien, while two
      // single quotes inside a double-quoted value both stay.
      if (inner[i] == quote && i + 1 < inner.size() && inner[i + 1] == quote) ++i;
    }
    return value;
  }
  if (data_substrate::pn_is_a_variable_name(text)) return text;
  // A point selects the real reading, so "3.5" becomes a number; a text with a point that is no
  // number stays text.
  if (text.find('.') != std::string::npos) {
    if (auto number = compat::try_py_float(text)) return *number;
    return text;
  }
  try {
    return static_cast<long long>(compat::py_int(text));
  } catch (const std::exception&) {
    return text;
  }
}

// "(1, 'a,b')" becomes [1, "a,b"]. "()" gives an empty list, not null, and a text without
// enclosing parentheses gives a bare value, so callers must expect both shapes.
json _parse_in_list(std::string_view value_str) {
  const std::string text = orm_text::trim(value_str);
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    const std::string inner = orm_text::trim(std::string_view(text).substr(1, text.size() - 2));
    json values = json::array();
    if (inner.empty()) return values;
    for (const auto& piece : _split_top_level(inner, {","})) values.push_back(_parse_rql_value(piece));
    return values;
  }
  return _parse_rql_value(text);
}

json _parse_with_subqueries(std::optional<std::string_view> with_clause) {
  json subqueries = json::array();
  if (!with_clause || with_clause->empty()) return subqueries;
  // Commas inside a sub-query's parentheses do not cut. In "X, Y BEING (...)" the piece "X" has no
  // BEING and is skipped, which leaves one entry for the definition.
  for (const auto& piece : _split_top_level(*with_clause, {","})) {
    if (orm_text::utf8(orm_text::upper_text(orm_text::code_points(piece))).find("BEING") == std::string::npos) continue;
    const std::string trimmed = orm_text::trim(piece);
    if (auto m = subquery_pattern().match(trimmed)) subqueries.push_back(json{{"query", orm_text::trim(m->group(2))}});
  }
  return subqueries;
}

}  // namespace zembrota::rql_converter
