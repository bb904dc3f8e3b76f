// Readable result column names for the summarize and chart actions: one
// transform of a raw select alias (also used to predict the column a
// grouping term will carry), and a de-duplication of the transformed list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zembrota::action_executor {

// The alias without an id-like suffix ("_id", "_eid", "__id", "__eid", in any
// letter case, when something stands before it), then in the display form of
// result_views::pn_humanize_column_name: "proveedor_id" -> "proveedor",
// "unit_price" -> "Unit price". Only those suffixes go: the last word of
// other names stays.
std::string _prettify_column_name(std::string_view df_column_name);

// The same list with each repeat numbered: "a", "a" -> "a", "a (2)". A
// numbered name is never one the list already holds or has given out.
std::vector<std::string> _deduplicate_column_names(const std::vector<std::string>& column_names);

}  // namespace zembrota::action_executor
