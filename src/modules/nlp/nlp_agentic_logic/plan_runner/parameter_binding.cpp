/*
 * Binds the values found in a sentence to the parameter names that a plan's tools declare. A first
 * pass over the records indexes which subjects carry each value; a second pass places each value,
 * trying a whole date first and then a match by name. Names are compared in normalised form and
 * turned back into their declared spelling through a table. Records compete for a parameter by
 * match score, with the index consulted on ties, and a value that matches nothing is kept under
 * its own name.
 */
#include "modules/nlp/nlp_agentic_logic/plan_runner/parameter_binding.h"

#include <map>
#include <set>

#include "hostkit/log.h"
#include "modules/nlp/base/similarity_core/combiner.h"
#include "modules/nlp/native_road/sro_query_builder/text_match.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/intent_text.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/utilities.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::plan_runner {
namespace {

using json = nlohmann::ordered_json;

// Also the key of the value index, so the number 5 and the text "5" count as the same value there.
std::string binding_text_form(const json& value) { return value.is_string() ? value.get<std::string>() : compat::py_str(value); }

// A missing key, a null member and a record that is not an object all read as null, so callers
// need a single test. The result refers into the record and must not outlive it.
const json& member(const json& record, const char* key) {
  static const json absent;
  if (!record.is_object()) return absent;
  const auto it = record.find(key);
  return it == record.end() ? absent : *it;
}

// A list's elements joined by blanks; any other value unchanged.
json final_value(const json& value) {
  // ["New", "York"] becomes "New York"; an empty list becomes "", which the truth tests further
  // down skip.
  if (!value.is_array()) return value;
  std::string joined;
  for (std::size_t i = 0; i < value.size(); ++i) joined += (i ? " " : "") + binding_text_form(value[i]);
  return joined;
}

// The declared names normalised, in order of first appearance; a form shared
// by several names stands for the one declared last.
struct ParameterTable {
  std::vector<std::string> forms;
  std::map<std::string, std::string> declared;
};
ParameterTable parameter_table(const std::vector<std::string>& valid_params_list) {
  ParameterTable table;
  for (const auto& name : valid_params_list) {
    const std::string form = _normalize_param_text(name);
    // Tested before the assignment below, so "start_date" and "Start Date" give one form, "start
    // date", which stands for "Start Date".
    if (!table.declared.contains(form)) table.forms.push_back(form);
    table.declared[form] = name;
  }
  return table;
}

bool is_date_parameter(const std::string& declared) {
  // The whole word must be there: "start_date" qualifies, "update_id" and "startDate" do not.
  for (const auto& word : py_text::split(_normalize_param_text(declared)))
    if (word == "date") return true;
  return false;
}

// None when the reader throws or returns something other than a date; the record then goes on to
// matching by name with its full value.
std::optional<std::string> iso_date(const std::string& whole_date_text) {
  try {
    const hostkit::Value date = data_substrate::pn_extract_date_from_any_format(hostkit::Value(whole_date_text));
    if (date.is_date()) return hostkit::format_date(date.as_date());
    if (date.is_datetime())
      return hostkit::format_date(hostkit::Date(std::chrono::floor<std::chrono::days>(date.as_datetime())));
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// The date parameter a whole date of the record goes to.
std::string chosen_date_parameter(const std::vector<std::string>& date_parameters, const std::string& qualified_name) {
  // The list must not be empty, since its first entry is also the fallback when no form matches.
  // The forms keep the order of the list, so the index of the matching form picks the declared
  // name, the earliest one when two forms are equal.
  if (date_parameters.size() == 1) return date_parameters.front();
  std::vector<std::string> forms;
  for (const auto& name : date_parameters) forms.push_back(_normalize_param_text(name));
  const auto best = sro_query_builder::best_text_match(_normalize_param_text(qualified_name), forms, 0);
  if (best.match_found && best.best_match_text)
    for (std::size_t i = 0; i < forms.size(); ++i)
      if (forms[i] == *best.best_match_text) return date_parameters[i];
  return date_parameters.front();
}

}  // namespace

ParameterMatch _match_tool_parameter(const std::string& attribute_text, const std::vector<std::string>& normalized_params,
                                     double minimum_attribute_match_score, bool use_word_subset) {
  std::vector<similarity_core::Candidate> candidates(normalized_params.begin(), normalized_params.end());
  similarity_core::SimilarityMatchOptions options;
  options.scorers = use_word_subset ? std::vector<std::string>{"fuzzy", "word_subset"} : std::vector<std::string>{"fuzzy"};
  // The minimum arrives on a 0 to 100 scale while the matcher works with fractions: 70 becomes a
  // floor of 0.7. It applies to the fuzzy scorer alone.
  options.floors = {{"fuzzy", minimum_attribute_match_score / 100.0}};
  options.margins = {{"word_subset", 1e-9}};
  const auto matches = similarity_core::pn_similarity_matches(attribute_text, candidates, options);
  if (matches.empty()) return {};
  const auto& best = matches.front();
  const std::string name = best.candidate.single().to_text();
  if (best.scorer == "word_subset") hostkit::pn_log(2, {"Tool parameter matched by its words:", attribute_text, "->", name});
  // Back to whole points, with halves going to the even number: 0.625 gives 62 and 0.875 gives 88.
  // Ties between records are judged on these rounded scores.
  return {true, name, static_cast<int>(compat::round_half_even(best.score * 100.0))};
}

json map_attributes_to_tool_parameters(const json& attributes_values, const std::vector<std::string>& valid_params_list,
                                       double minimum_attribute_match_score) {
  const ParameterTable table = parameter_table(valid_params_list);
  const bool use_word_subset =
      data_substrate::pn_obtain_config()->getboolean("nlp", "tool_parameter_word_subset_match", true);
  json result = json::object();
  if (!attributes_values.is_array() || attributes_values.empty()) return result;

  // Value text -> the subjects whose records carry it (py_repr tells a
  // missing subject from the text "None").
  std::map<std::string, std::set<std::string>> value_index;
  // The index must be complete before any value is bound, because a tie may depend on a record
  // that comes later. A subject repeating the same value counts once.
  for (const json& record : attributes_values) {
    const json value = final_value(member(record, "schema_attribute_value"));
    if (compat::truthy(value)) value_index[binding_text_form(value)].insert(compat::py_repr(member(record, "schema_attribute_subject_name")));
  }
  const auto subjects_of = [&](const json& value) {
    const auto it = value_index.find(binding_text_form(value));
    return it == value_index.end() ? std::size_t{0} : it->second.size();
  };

  std::vector<std::string> date_parameters;
  for (const auto& name : valid_params_list)
    if (is_date_parameter(name)) date_parameters.push_back(name);
  std::map<std::string, int> bound_scores;

  for (const json& record : attributes_values) {
    const json& attribute = member(record, "schema_attribute_name");
    const json& subject = member(record, "schema_attribute_subject_name");
    const json value = final_value(member(record, "schema_attribute_value"));
    if (!compat::truthy(attribute) || !compat::truthy(value)) continue;
    const std::string attribute_name = binding_text_form(attribute);
    const std::string subject_name = subject.is_null() ? std::string() : binding_text_form(subject);
    const std::string qualified = subject_name.empty() ? attribute_name : subject_name + " " + attribute_name;

    // Only the date part is bound: "paid 17 May 2024" is stored as "2024-05-17". The date is
    // written without comparing scores, so it replaces what the parameter held. With no date
    // parameter declared, the value is matched by name like any other.
    if (const auto whole_date = _complete_date_text(py_text::strip(binding_text_form(value))); whole_date && !date_parameters.empty())
      if (const auto date = iso_date(*whole_date)) {
        result[chosen_date_parameter(date_parameters, qualified)] = *date;
        continue;
      }

    // Two attempts are made because a parameter may be named after the attribute alone ("amount")
    // or together with its subject ("invoice amount"). Without a subject both texts are the same.
    const ParameterMatch a = _match_tool_parameter(_normalize_param_text(attribute_name), table.forms,
                                                   minimum_attribute_match_score, use_word_subset);
    const ParameterMatch b = _match_tool_parameter(_normalize_param_text(qualified), table.forms,
                                                   minimum_attribute_match_score, use_word_subset);
    if (!a.match_found && !b.match_found) {
      // Keeps the value available under the sentence's own wording; a later unmatched record with
      // the same qualified name overwrites it.
      result[qualified] = value;
      continue;
    }
    // An equal score goes to the qualified name.
    const ParameterMatch& chosen = a.score > b.score ? a : b;
    const std::string& parameter = table.declared.at(*chosen.normalized_param);
    const auto bound = bound_scores.find(parameter);
    // A value the parser repeated under a second attribute does not displace,
    // on an equal score, one that a single attribute holds.
    if (bound != bound_scores.end() && result.contains(parameter) && bound->second == chosen.score &&
        subjects_of(value) > 1 && subjects_of(result[parameter]) < 2)
      continue;
    // With -1 standing for unbound, a first match gets in even at score 0. After that an equal
    // score replaces: 80 then 80 keeps the second value, 80 then 75 the first. The exception is
    // the tie skipped above: if "Bolt" has one subject and "Acme" has two, a later "Acme" at the
    // same score leaves "Bolt" in place.
    if (chosen.score >= (bound == bound_scores.end() ? -1 : bound->second)) {
      result[parameter] = value;
      bound_scores[parameter] = chosen.score;
    }
  }
  return result;
}

}  // namespace zembrota::plan_runner
