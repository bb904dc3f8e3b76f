// Host models found by name, their columns found by name, legacy query values
// turned into SQL literals by column type, title columns chosen for a model or
// a reflected table, and the page URLs of a record.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hostkit/models.h"

namespace zembrota::data_substrate {

// The model whose class name or table name equals `model_name` after lower-
// casing both; no trimming. Classes are offered breadth-first over the direct
// subclasses of SQLModel, then deeper (most recently discovered subtree first).
const hostkit::Model* pn_obtain_model_by_name(std::string_view model_name);

// (column, its database name) of the first column whose key or database name
// equals `attribute_name` ignoring case; (null, none) when there is none. An
// unknown model is logged as "Model <model_name> not found".
std::pair<const hostkit::ColumnDef*, std::optional<std::string>> pn_obtain_model_attribute_by_name(
    std::string_view model_name, std::string_view attribute_name);

// The SQL literal for a value written in a legacy query: quoted text for text
// columns, NOW() and its one-day shifts or a quoted date for date columns, the
// value unchanged otherwise.
std::string pn_format_model_attribute_value(std::string_view model_name, std::string_view attribute_name,
                                            std::string_view attribute_value);

// The ends of names of columns that sort records into a few kinds (many
// records share a status or a type): a title of last resort.
inline const std::vector<std::string>& classifying_title_suffixes() {
  static const std::vector<std::string> suffixes = {"_status", "status", "_type", "type"};
  return suffixes;
}

inline const std::vector<std::string>& default_title_suffixes() {
  static const std::vector<std::string> suffixes = [] {
    std::vector<std::string> out = {"_name", "name", "_description", "description"};
    for (const auto& suffix : classifying_title_suffixes()) out.push_back(suffix);
    return out;
  }();
  return suffixes;
}

struct MainAttributeOptions {
  // No value: no limit; negative: drop that many names from the end.
  std::optional<int> maximum_model_main_attribute_names = 1;
  std::vector<std::string> preferred_model_field__names_suffixes = default_title_suffixes();
};

// Title columns of a model (primary-key columns excluded).
std::vector<std::string> obtain_model_main_attribute_names(const hostkit::Model* model,
                                                           const MainAttributeOptions& options = {});
// Title columns of a reflected table, given its column names in table order.
// The table's own name column ("Name", "depot_name") comes before the other
// names: in a depot with "Name" and "Keeper_name", the keeper's name does not
// title the depot. Nobody chose a reflected table's columns for titles, so the
// suffix order alone would often pick another thing's name.
std::vector<std::string> obtain_table_main_attribute_names(std::string_view table_name,
                                                           const std::vector<std::string>& column_names,
                                                           const MainAttributeOptions& options = {},
                                                           const std::set<std::string>& excluded_column_names = {});

// "/<model>/show/<eid>", or the admin URL when the eid is not a positive integer.
std::string absolute_url(const hostkit::Record& model_object);
// "/admin/<model>/details/<eid as stored>".
std::string obtain_model_admin_url_from_model_object(const hostkit::Record& model_object);

}  // namespace zembrota::data_substrate
