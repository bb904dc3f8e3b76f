// WHERE atoms as subject, relation or attribute, object; their names through
// the variable map; attribute variables written as qualified columns.
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"
#include "modules/nlp/platform/data_substrate/query_text.h"
#include "modules/nlp/platform/regex.h"
#include "modules/nlp/views/rql_converter/rql_conversion.h"
#include "modules/nlp/views/rql_converter/rql_converter.h"
#include "modules/nlp/views/rql_converter/schema_index.h"

namespace zembrota::rql_converter {
namespace {

// Splits the atoms of a WHERE section into subject, relation or attribute, and object, then
// resolves those names and rewrites attribute variables through the variable map.
// determine_SVO_names takes a triplet of the kind extract_where_SRO_triplets_from_rql builds, and
// strips its optional markers in place. replace_variables_with_db_names works on plain text
// instead of triplets and needs just the map and the host's models. The map is read and never
// changed here.
const Regex& leading_where_keyword() {
  static const Regex pattern(R"(^\s*\bWHERE\b)");
  return pattern;
}

const Regex& sub_clause_keyword() {
  static const Regex pattern(R"(\b(EXISTS|UNION)\b)", {.ignore_case = true});
  return pattern;
}

// The pieces of an atom between single blanks (runs of blanks give empty pieces).
std::vector<std::string> split_at_single_blanks(std::string_view atom) {
  std::vector<std::string> tokens;
  std::size_t from = 0;
  while (true) {
    const std::size_t blank = atom.find(' ', from);
    tokens.emplace_back(atom.substr(from, blank == std::string_view::npos ? std::string_view::npos : blank - from));
    if (blank == std::string_view::npos) break;
    // After a trailing blank this equals the atom's size, which substr still accepts: the last
    // piece is then empty.
    from = blank + 1;
  }
  return tokens;
}

void drop_optional_marker(std::string& token) {
  if (!token.empty() && token.back() == '?') token.pop_back();
}

}  // namespace

std::vector<WhereTriplet> RqlConversion::extract_where_SRO_triplets_from_rql(
    const std::optional<std::string>& rql_where_statement) {
  std::vector<WhereTriplet> triplets;
  if (!rql_where_statement || rql_where_statement->empty()) return triplets;
  const std::string conditions = leading_where_keyword().replace(*rql_where_statement, "", 1);
  for (const std::string& atom : data_substrate::pn_split_text_within_levels(conditions)) {
    // One of these words in an atom, in any letter case, leaves the whole atom without a triplet,
    // so the result can be shorter than the list of atoms.
    if (sub_clause_keyword().search(atom)) continue;
    const std::vector<std::string> tokens = split_at_single_blanks(detail::trim(atom));
    WhereTriplet triplet;
    // The split returns at least one piece, even for an empty atom, so index 0 exists; the other
    // two positions are checked first.
    triplet.Subject = tokens[0];
    if (tokens.size() >= 2) triplet.Relation_or_Attribute = ascii_lower(tokens[1]);
    if (tokens.size() >= 3) {
      triplet.Object = tokens[2];
      // The modifiers start at the object itself, not after it: "P age > 30" gives the object ">"
      // and the modifiers "> 30", while "P age A" gives "A" for both.
      std::vector<std::string> rest(tokens.begin() + 2, tokens.end());
      triplet.Object_Attribute_Modifiers = detail::join(rest, " ");
    }
    triplets.push_back(std::move(triplet));
  }
  return triplets;
}

// Changes the caller's triplet: "P?" becomes "P" before the lookup, since the map is searched by
// the bare variable name. An object that is neither an entity type nor an entity attribute gets
// its type but no name, and modifiers are passed on for attributes alone.
SvoNames RqlConversion::determine_SVO_names(WhereTriplet& triplet, const VariableMap& map) {
  SvoNames names;
  names.svo_relation_or_attribute = triplet.Relation_or_Attribute;
  drop_optional_marker(triplet.Subject);
  drop_optional_marker(triplet.Object);
  const SchemaElement subject = obtain_schema_element_of_variable_in_map(triplet.Subject, map);
  const SchemaElement object = obtain_schema_element_of_variable_in_map(triplet.Object, map);
  names.svo_subject_name = subject.entity_type_or_attribute_name;
  names.svo_subject_type = subject.variable_type;
  names.svo_object_type = object.variable_type;
  if (object.variable_type == kEntityType) {
    names.svo_object_name = object.entity_type_or_attribute_name;
  } else if (object.variable_type == kEntityAttribute) {
    names.svo_object_name = object.entity_type_or_attribute_name;
    names.svo_object_attribute_modifiers = triplet.Object_Attribute_Modifiers;
  }
  return names;
}

// Works in two passes: the map is first turned into replacements, then these are applied to the
// text one after another. With a variable A for an attribute of P whose column is age, "A > 30"
// becomes "P.age > 30".
std::string RqlConversion::replace_variables_with_db_names(std::string_view text, const VariableMap& map) const {
  // Pattern per variable, in the order of its first attribute row; a later row
  // of the same variable replaces the replacement.
  std::vector<std::pair<std::string, std::string>> replacements;
  for (const VariableMapRow& row : map) {
    if (row.variable_type != kEntityAttribute || !row.variable_name) continue;
    const std::string subject_variable = row.subject_variable_name.value_or("");
    const std::string subject_type =
        obtain_schema_element_of_variable_in_map(subject_variable, map).entity_type_or_attribute_name;
    const std::string attribute = row.entity_type_or_attribute_name.value_or("");
    const auto column = data_substrate::pn_obtain_model_attribute_by_name(subject_type, attribute).second;
    // Thrown even when the text never mentions the variable, because columns are resolved before
    // the text is looked at.
    if (!column)
      throw RqlError("The attribute \"" + attribute + "\" of " + subject_variable + " (" + subject_type +
                     ") has no column in the host's models");
    const std::string replacement = subject_variable + "." + *column;
    auto it = std::find_if(replacements.begin(), replacements.end(),
                           [&](const auto& entry) { return entry.first == *row.variable_name; });
    if (it != replacements.end())
      it->second = replacement;
    else
      replacements.emplace_back(*row.variable_name, replacement);
  }
  std::string out(text);
  for (const auto& [variable, replacement] : replacements) {
    // Spares building a regex for a variable that is absent. A plain find also hits inside longer
    // names, so the word boundaries below still decide: A is not replaced within AB.
    if (out.find(variable) == std::string::npos) continue;
    // Variables are names of letters, digits and "_": nothing to escape.
    const Regex whole_word(R"(\b)" + variable + R"(\b)");
    out = whole_word.replace(out, [&](const RegexMatch&) { return replacement; });
  }
  return out;
}

}  // namespace zembrota::rql_converter
