#include "modules/nlp/base/schema_loader/model_walk.h"

#include <algorithm>
#include <set>

#include "modules/nlp/base/schema_loader/classification.h"

namespace zembrota::schema_loader {
namespace {

// Lower-cased words of a name: split at "_", "-", blanks and wherever a
// lower-case letter or digit is followed by a capital. Named apart from
// name_reading's name_words: in one translation unit with the reflection,
// this one would hide that one from every helper of an unnamed namespace.
std::vector<std::string> secret_check_words(std::string_view name) {
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) words.push_back(std::move(word));
    word.clear();
  };
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == '_' || c == '-' || c == ' ') {
      flush();
      continue;
    }
    bool upper = c >= 'A' && c <= 'Z';
    if (upper && i > 0 && ((name[i - 1] >= 'a' && name[i - 1] <= 'z') || (name[i - 1] >= '0' && name[i - 1] <= '9'))) flush();
    word += upper ? static_cast<char>(c - 'A' + 'a') : c;
  }
  flush();
  return words;
}

}  // namespace

std::vector<const hostkit::Model*> _iter_sqlmodel_models() {
  return walk_model_tree([](std::string_view name) { return hostkit::direct_subclasses(name); });
}

std::vector<const hostkit::Model*> walk_model_tree(const DirectSubclasses& direct_subclasses) {
  std::vector<const hostkit::Model*> found;
  std::set<std::string> seen;
  std::vector<std::string> stack = {"SQLModel"};
  while (!stack.empty()) {
    const std::string base = stack.back();
    stack.pop_back();
    for (const hostkit::Model* sub : direct_subclasses(base)) {
      if (!seen.insert(sub->class_name).second) continue;
      stack.push_back(sub->class_name);
      if (sub->has_table()) found.push_back(sub);
    }
  }
  return found;
}

bool _is_relation_model(const hostkit::Model& model) {
  return get_column_by_key_or_name(model.columns, "eid_from") && get_column_by_key_or_name(model.columns, "eid_to");
}

const hostkit::ColumnDef* get_column_by_key_or_name(const std::vector<hostkit::ColumnDef>& columns,
                                                    std::string_view target) {
  // A host column's key is its name, so one comparison covers both.
  for (const auto& column : columns)
    if (column.name == target) return &column;
  return nullptr;
}

const std::vector<std::string>& internal_table_names() {
  static const std::vector<std::string> names = {"pn_user",         "pn_nlchat",         "pn_nlsentence",
                                                 "pn_nlanswer",     "pn_dbconnector",    "has_nl_sentence",
                                                 "is_interpreted_as", "connects_via_db_connection", "nlsentence_is_limited_to",
                                                 "cw_file", "pn_auth_session",
                                                 // the mechanisms' own records and links
                                                 "pn_mechanism", "pn_mechanismresult", "results_in",
                                                 "mechanism_is_defined_using", "mechanism_result_contains_entity"};
  return names;
}

bool is_internal_table(std::string_view table_name) {
  const auto& names = internal_table_names();
  return std::find(names.begin(), names.end(), table_name) != names.end();
}

bool is_secret_like_column_name(std::string_view name) {
  if (_is_sensitive_field_name(name)) return true;
  // Words of the name: split at "_", "-", blanks and lower-to-upper changes.
  for (const auto& word : secret_check_words(name))
    if (word == "key" || word == "keys") return true;
  return false;
}

}  // namespace zembrota::schema_loader
