/*
 * Cuts one id-like ending from a select alias before handing it to the shared humanizer, and
 * separately numbers the repeats in a list of names. The two steps do not call each other;
 * numbering after prettifying also catches aliases that became equal, such as "team_id" and
 * "team".
 */
#include "modules/nlp/answering/action_executor/column_names.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "modules/nlp/platform/result_views/pretty_df.h"

namespace zembrota::action_executor {
namespace {

// Only `text` is lowered for the comparison, so `suffix` must be given in lower case.
bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char s, char t) { return s == std::tolower(static_cast<unsigned char>(t)); });
}

// A bare "_id" is returned whole. The result is a view into the argument and lives no longer than
// it.
std::string_view without_id_suffix(std::string_view name) {
  // Longest first, so "customer__eid" loses both underscores.
  for (std::string_view suffix : {"__eid", "__id", "_eid", "_id"})
    if (name.size() > suffix.size() && ends_with_ignoring_case(name, suffix))
      return name.substr(0, name.size() - suffix.size());
  return name;
}

}  // namespace

std::string _prettify_column_name(std::string_view df_column_name) {
  return result_views::pn_humanize_column_name(without_id_suffix(df_column_name));
}

std::vector<std::string> _deduplicate_column_names(const std::vector<std::string>& column_names) {
  // Starts with the whole input, so a later literal name is respected: "a", "a", "a (2)" gives
  // "a", "a (3)", "a (2)".
  std::set<std::string> taken(column_names.begin(), column_names.end());
  std::map<std::string, int> seen;
  std::vector<std::string> out;
  out.reserve(column_names.size());
  for (const auto& name : column_names) {
    int& count = seen[name];
    ++count;
    if (count == 1) {
      out.push_back(name);
      continue;
    }
    std::string numbered = name + " (" + std::to_string(count) + ")";
    while (taken.count(numbered)) numbered = name + " (" + std::to_string(++count) + ")";
    taken.insert(numbered);
    out.push_back(std::move(numbered));
  }
  return out;
}

}  // namespace zembrota::action_executor
