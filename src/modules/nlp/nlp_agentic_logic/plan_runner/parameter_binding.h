// Literal parameter binding: the values a sentence states (a date, an id, a
// free-text value of an attribute) bound to the declared parameters of a plan
// or tool, by how well the attribute's name matches the parameter's name:
// fuzzy similarity first, then (setting [nlp] tool_parameter_word_subset_match)
// a parameter all of whose words are among the attribute's words. A value
// that states a whole date goes to a date parameter, as "%Y-%m-%d".
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

namespace zembrota::plan_runner {

struct ParameterMatch {
  bool match_found = false;
  std::optional<std::string> normalized_param;
  int score = 0;  // 0-100
};

// The best of `normalized_params` for the (normalised) attribute text.
ParameterMatch _match_tool_parameter(const std::string& attribute_text, const std::vector<std::string>& normalized_params,
                                     double minimum_attribute_match_score, bool use_word_subset);

// Declared parameter -> bound value ("%Y-%m-%d" for a whole date bound to a
// date parameter), and "<subject> <attribute>" -> value for each record whose
// names match no parameter. `attributes_values`: the records with
// "schema_attribute_name", "schema_attribute_subject_name" and
// "schema_attribute_value" (anything else gives the empty result).
nlohmann::ordered_json map_attributes_to_tool_parameters(const nlohmann::ordered_json& attributes_values,
                                                         const std::vector<std::string>& valid_params_list,
                                                         double minimum_attribute_match_score = 85);

}  // namespace zembrota::plan_runner
