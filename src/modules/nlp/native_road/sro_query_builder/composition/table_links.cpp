/*
 * Walks the joins outward from the first table to find the tables left unreached, and words the
 * note that names them.
 */
#include "modules/nlp/native_road/sro_query_builder/composition/table_links.h"

#include <algorithm>
#include <set>

#include "hostkit/i18n.h"

namespace zembrota::sro_query_builder {

std::vector<std::string> tables_not_joined_to_the_first(const std::vector<std::string>& tables,
                                                        const std::vector<std::vector<std::string>>& joins) {
  if (tables.size() < 2) return {};
  std::set<std::string> reached = {tables.front()};
  // Each pass takes every join that touches a reached table; a pass that adds
  // nothing ends the walk (a handful of joins: no graph structure needed).
  for (bool grew = true; grew;) {
    // Joins may come in any order: from a, with {b,c} then {a,b}, the first pass adds b, the
    // second c, and the third ends the loop.
    grew = false;
    for (const auto& join : joins) {
      const bool touches = std::any_of(join.begin(), join.end(), [&](const std::string& t) { return reached.count(t) > 0; });
      if (!touches) continue;
      // The insert stands left of `||` so that it runs even once `grew` is true; swapped, later
      // tables of the join would be skipped.
      for (const auto& table : join) grew = reached.insert(table).second || grew;
    }
  }
  std::vector<std::string> out;
  // Walking `tables` rather than a set keeps FROM order; the search in `out` lists a repeated
  // table once.
  for (const auto& table : tables)
    if (!reached.count(table) && std::find(out.begin(), out.end(), table) == out.end()) out.push_back(table);
  return out;
}

std::string unjoined_tables_note(const std::string& first_table, const std::vector<std::string>& unjoined) {
  std::string names;
  for (std::size_t i = 0; i < unjoined.size(); ++i) names += (i ? ", " : "") + unjoined[i];
  std::string note = hostkit::_(
      "No command was run: nothing in the ask joins {tables} to {table}, and without a join every row of one "
      "would be paired with every row of the other.");
  // A placeholder absent from the translated text is passed over.
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"{tables}", names}, {"{table}", first_table}})
    if (const auto at = note.find(key); at != std::string::npos) note.replace(at, key.size(), value);
  return note;
}

}  // namespace zembrota::sro_query_builder
