#include "modules/nlp/platform/data_substrate/model_lookup.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "hostkit/generations.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/utilities.h"

namespace zembrota::data_substrate {
namespace {

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A suffix without its leading underscores ("_name" -> "name").
std::string suffix_word(const std::string& suffix) {
  const std::size_t word_start = suffix.find_first_not_of('_');
  return word_start == std::string::npos ? suffix : suffix.substr(word_start);
}

// Prioritised names (the owner's own names given, then by suffix, then in
// order), then the rest, cut to the maximum. The suffixes as written first;
// then, for names written in another letter case ("Name", "CustomerName",
// "DEPOT_NAME"), the suffix in any case, a name that is the suffix's word
// alone before the longer ones ("Name" titles a performer, "Festival_Name"
// names something else of the record).
std::vector<std::string> rank_title_names(const std::vector<std::string>& names, const MainAttributeOptions& options,
                                          const std::vector<std::string>& own_names = {}) {
  std::vector<std::string> ranked;
  auto take = [&](const std::string& name) {
    if (std::find(ranked.begin(), ranked.end(), name) == ranked.end()) ranked.push_back(name);
  };
  for (const auto& own : own_names)
    for (const auto& name : names)
      if (ascii_lower(name) == own) take(name);
  for (const auto& suffix : options.preferred_model_field__names_suffixes)
    for (const auto& name : names)
      if (ends_with(name, suffix)) take(name);
  for (const auto& suffix : options.preferred_model_field__names_suffixes) {
    const std::string lowered = ascii_lower(suffix);
    const std::string word = suffix_word(lowered);
    for (const auto& name : names)
      if (ascii_lower(name) == word) take(name);
    for (const auto& name : names)
      if (ends_with(ascii_lower(name), lowered)) take(name);
  }
  for (const auto& name : names)
    if (std::find(ranked.begin(), ranked.end(), name) == ranked.end()) ranked.push_back(name);
  if (!options.maximum_model_main_attribute_names) return ranked;
  int max = *options.maximum_model_main_attribute_names;
  int keep = max >= 0 ? std::min<int>(max, static_cast<int>(ranked.size()))
                      : std::max<int>(0, static_cast<int>(ranked.size()) + max);
  ranked.resize(static_cast<size_t>(keep));
  return ranked;
}

// The lowered names a table's own title column can have: the first suffix's
// word alone ("name"), or after the table's name or its singular ("depot_name"
// or "depotname" of a table depot or depots).
std::vector<std::string> own_title_names(std::string_view table_name, const MainAttributeOptions& options) {
  if (options.preferred_model_field__names_suffixes.empty()) return {};
  const std::string word = suffix_word(ascii_lower(options.preferred_model_field__names_suffixes.front()));
  std::vector<std::string> own = {word};
  if (table_name.empty()) return own;
  const std::string table = ascii_lower(table_name);
  // The table's name and the singulars a plural ending may stand for
  // ("depots", "categories", "boxes").
  std::vector<std::string> forms = {table};
  const auto ends_in = [&](std::string_view end) { return ends_with(table, end) && table.size() > end.size() + 1; };
  if (ends_in("ies")) forms.push_back(table.substr(0, table.size() - 3) + "y");
  if (ends_in("es")) forms.push_back(table.substr(0, table.size() - 2));
  if (ends_in("s")) forms.push_back(table.substr(0, table.size() - 1));
  for (const std::string& form : forms) {
    own.push_back(form + "_" + word);
    own.push_back(form + word);
  }
  // A column named as the table itself ("Institution" of the institutions,
  // "Company" of a company) holds what each record is called.
  for (const std::string& form : forms) own.push_back(form);
  return own;
}

std::string quoted_sql_text(std::string_view value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

bool is_text_type(std::string_view t) {
  return t == "String" || t == "VARCHAR" || t == "TEXT" || t == "CharField" || t == "TextField";
}

bool is_date_type(std::string_view t) {
  return t == "Date" || t == "Datetime" || t == "DATE" || t == "TIMESTAMP" || t == "DateField" ||
         t == "DateTimeField" || t == "TimeField";
}

}  // namespace

namespace {

// The model a lowered name finds, walking the models down from the root.
const hostkit::Model* find_model_by_lowered_name(const std::string& target) {
  std::unordered_set<const hostkit::Model*> seen;
  std::vector<std::string> stack = {"SQLModel"};
  while (!stack.empty()) {
    std::string current = std::move(stack.back());
    stack.pop_back();
    for (const hostkit::Model* m : hostkit::direct_subclasses(current)) {
      if (!seen.insert(m).second) continue;
      stack.push_back(m->class_name);
      if (ascii_lower_equals(m->class_name, target) || ascii_lower_equals(m->table_name, target)) return m;
    }
  }
  return nullptr;
}

// What the names looked up on this thread found, while no model has been
// registered or replaced since: the results views and the value searches
// look the same few models up for every column and row set of every ask.
// The registry's generation is read before a walk, so a walk that overlaps
// a registration is kept under the older number and made again.
struct ModelsByName {
  std::uint64_t generation = 0;  // of the names found (none yet at first)
  std::unordered_map<std::string, const hostkit::Model*> found;
};

constexpr std::size_t kMostNamesKept = 1024;

}  // namespace

const hostkit::Model* pn_obtain_model_by_name(std::string_view model_name) {
  thread_local ModelsByName kept;
  const std::uint64_t generation = hostkit::models_generation();
  if (kept.generation != generation || kept.found.size() >= kMostNamesKept) {
    kept.found.clear();
    kept.generation = generation;
  }
  std::string target = ascii_lower(model_name);
  if (const auto it = kept.found.find(target); it != kept.found.end()) return it->second;
  const hostkit::Model* model = find_model_by_lowered_name(target);
  kept.found.emplace(std::move(target), model);
  return model;
}

std::pair<const hostkit::ColumnDef*, std::optional<std::string>> pn_obtain_model_attribute_by_name(
    std::string_view model_name, std::string_view attribute_name) {
  const hostkit::Model* model = pn_obtain_model_by_name(model_name);
  if (!model) {
    hostkit::pn_log(1, fmt::format("Model {} not found", model_name));
    return {nullptr, std::nullopt};
  }
  const std::string target = ascii_lower(attribute_name);
  for (const auto& column : model->columns)
    if (ascii_lower(column.name) == target) return {&column, column.name};
  return {nullptr, std::nullopt};
}

std::string pn_format_model_attribute_value(std::string_view model_name, std::string_view attribute_name,
                                            std::string_view attribute_value) {
  const hostkit::ColumnDef* column = pn_obtain_model_attribute_by_name(model_name, attribute_name).first;
  const std::string type = column ? column->type_name : std::string();
  if (is_text_type(type)) {
    std::string without_double_quotes;
    for (char c : attribute_value)
      if (c != '"') without_double_quotes += c;
    return quoted_sql_text(without_double_quotes);
  }
  if (is_date_type(type)) {
    const std::string word = ascii_lower(attribute_value);
    if (word == "today()" || word == "now") return "NOW()";
    if (word == "today() - 1") return "NOW() - INTERVAL '1 day'";
    if (word == "today() + 1") return "NOW() + INTERVAL '1 day'";
    if (pn_is_date(attribute_value)) return quoted_sql_text(attribute_value);
  }
  return std::string(attribute_value);
}

std::vector<std::string> obtain_model_main_attribute_names(const hostkit::Model* model,
                                                           const MainAttributeOptions& options) {
  if (!model) return {};
  std::vector<std::string> names;
  for (const auto& column : model->columns)
    if (!column.primary_key) names.push_back(column.name);
  return rank_title_names(names, options);
}

std::vector<std::string> obtain_table_main_attribute_names(std::string_view table_name,
                                                           const std::vector<std::string>& column_names,
                                                           const MainAttributeOptions& options,
                                                           const std::set<std::string>& excluded_column_names) {
  std::vector<std::string> names;
  for (const auto& name : column_names)
    if (!excluded_column_names.count(name)) names.push_back(name);
  return rank_title_names(names, options, own_title_names(table_name, options));
}

std::string obtain_model_admin_url_from_model_object(const hostkit::Record& model_object) {
  const hostkit::Value& eid = model_object.get("eid");
  if (eid.is_null() && !model_object.model().column("eid"))
    throw std::invalid_argument(fmt::format("{} has no eid", model_object.model().class_name));
  return fmt::format("/admin/{}/details/{}", ascii_lower(model_object.model().class_name), eid.to_text());
}

std::string absolute_url(const hostkit::Record& model_object) {
  const std::string model_name = ascii_lower(model_object.model().class_name);
  const hostkit::Value& eid = model_object.get("eid");
  long long eid_value = 0;
  if (eid.is_int()) {
    eid_value = eid.as_int();
  } else if (eid.is_real()) {
    eid_value = static_cast<long long>(eid.as_real());
  } else if (eid.is_text()) {
    try {
      eid_value = compat::py_int(eid.as_text());
    } catch (const std::exception&) {
      eid_value = 0;
    }
  }
  if (!model_name.empty() && eid_value > 0) return fmt::format("/{}/show/{}", model_name, eid_value);
  return obtain_model_admin_url_from_model_object(model_object);
}

}  // namespace zembrota::data_substrate
