// An RQL query rewritten as an English ask for the answering engine: "Find",
// how many, the selected entity types or attributes, grouping and ordering,
// then one "which the <subject> have the <object> <condition>" phrase per
// WHERE atom. Values keep their letter case and quotes as the query wrote
// them; conditions on a literal value are phrases too, so that no condition
// of the query is lost on the way.
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/data_substrate/query_text.h"
#include "modules/nlp/views/rql_converter/rql_conversion.h"

namespace zembrota::rql_converter {
namespace {

std::string replaced_all(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A condition's operator and value as words: "> 30" -> "larger than  30".
std::string condition_phrase(const std::string& modifiers) {
  static const std::vector<std::pair<std::string_view, std::string_view>> phrases = {
      {">=", "larger or equal to"}, {"<=", "smaller or equal to"}, {">", "larger than "}, {"<", "smaller than "},
      {"=", "equal to "},           {"ILIKE", "similar to "},      {"LIKE", "equal to "}};
  bool has_operator = modifiers.empty();
  for (const auto& [op, phrase] : phrases) has_operator = has_operator || modifiers.find(op) != std::string::npos;
  if (!has_operator) return "equal to " + modifiers;
  std::string text = modifiers;
  for (const auto& [op, phrase] : phrases) text = replaced_all(std::move(text), op, phrase);
  return text;
}

}  // namespace

std::pair<std::string, std::string> RqlConversion::convert_rql_into_nl_sentence_or_sql_via_nlp(
    std::string_view rql_string) {
  const MaskedRql masked = mask_rql_values(rql_string);
  const data_substrate::RqlSections parsed_rql = data_substrate::parse_query_sections(masked.text);
  std::vector<WhereTriplet> triplets;
  if (parsed_rql.has("WHERE")) {
    std::string where = *parsed_rql.at("WHERE");
    std::erase_if(where, [](char c) { return c == '(' || c == ')'; });
    triplets = extract_where_SRO_triplets_from_rql(where);
  }
  const VariableMap map = map_rql_variables(triplets, parsed_rql, VariableMap{});

  std::string how_many = "all ";
  if (parsed_rql.has("LIMIT")) {
    const std::string& limit = *parsed_rql.at("LIMIT");
    const std::size_t blank = limit.find(' ');
    // A LIMIT keyword with no number after it asks for all rows.
    if (blank != std::string::npos && blank + 1 < limit.size())
      how_many = limit.substr(blank + 1, limit.find(' ', blank + 1) - blank - 1);
  }

  std::string ask(masked.text);
  if (parsed_rql.has("ANY")) {
    std::vector<std::string> names;
    for (const auto& segment : data_substrate::pn_extract_variable_segments_from_query_section(*parsed_rql.at("ANY")))
      names.push_back(detail::capitalize(
          obtain_schema_element_of_variable_in_map(segment.variable_name, map).entity_type_or_attribute_name));
    if (!names.empty()) ask = "Find " + how_many + " " + detail::join(names, ", which has the ");
  }
  if (parsed_rql.has("GROUPBY")) ask += replaced_all(*parsed_rql.at("GROUPBY"), "GROUPBY", "grouping them by");
  if (parsed_rql.has("ORDERBY")) ask += replaced_all(*parsed_rql.at("ORDERBY"), "ORDERBY", "ordering by");
  if (parsed_rql.has("WHERE")) {
    std::vector<std::string> phrases;
    for (WhereTriplet triplet : triplets) {
      const SvoNames names = determine_SVO_names(triplet, map);
      const std::string subject = detail::capitalize(names.svo_subject_name);
      std::string object;
      std::string modifiers;
      if (names.svo_object_type == kEntityType) {
        object = detail::capitalize(names.svo_object_name);
      } else if (names.svo_object_type == kEntityAttribute) {
        object = ascii_lower(names.svo_object_name);
        modifiers = condition_phrase(names.svo_object_attribute_modifiers);
      } else if (!triplet.Object.empty()) {
        // A condition on a value: the attribute, then the condition.
        object = ascii_lower(triplet.Relation_or_Attribute);
        modifiers = condition_phrase(triplet.Object_Attribute_Modifiers);
      }
      if (subject.empty() || object.empty()) continue;
      phrases.push_back("which the " + subject + " " + "have the " + object + " " + modifiers + " ");
    }
    ask += ", " + detail::join(phrases, ", ") + "\n\n";
  }
  return {unmask(ask, masked), ""};
}

}  // namespace zembrota::rql_converter
