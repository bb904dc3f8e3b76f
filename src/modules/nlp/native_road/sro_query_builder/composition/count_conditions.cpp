/*
 * Turns modifier groups such as ("larger", "equal", "10") into typed comparisons on a count. The
 * function walks the elements of the given lists, builds one count expression per counted entity
 * type, and lets the helpers in the unnamed namespace read each group's words. It relies on the
 * summaries in `aggregated`, so those must be filled in before it runs. Elements and groups that
 * do not fit are passed over silently.
 */
#include "modules/nlp/native_road/sro_query_builder/composition/count_conditions.h"

#include <algorithm>
#include <cctype>

#include "modules/nlp/native_road/sro_query_builder/composition/clause_builders.h"
#include "modules/nlp/native_road/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"

namespace zembrota::sro_query_builder {
namespace {

bool is_whole_number(const std::string& word) {
  // At most nine digits, so the largest accepted number, 999999999, fits a 32-bit integer. A sign,
  // decimal point or separator fails the test. The unsigned char parameter matters because
  // std::isdigit is undefined for negative values.
  return !word.empty() && word.size() < 10 &&
         std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The comparator a group of comparison terms and a number stands for, or
// none when the group is no such comparison.
std::optional<query::Comparator> comparison_operator(const std::vector<std::string>& words) {
  // The number must come last with at least one term before it, so ("10") alone is no comparison.
  if (words.size() < 2 || !is_whole_number(words.back())) return std::nullopt;
  bool larger = false, smaller = false, equal = false;
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    const std::string w = detail::lower(words[i]);
    if (w == "larger") larger = true;
    else if (w == "smaller") smaller = true;
    else if (w == "equal") equal = true;
    else return std::nullopt;
  }
  using query::Comparator;
  // Equal flags mean neither direction or both: ("equal", "10") gives Equal, while ("larger",
  // "smaller", "10") gives none.
  if (larger == smaller) return !larger && equal ? std::optional(Comparator::Equal) : std::nullopt;
  if (larger) return equal ? Comparator::GreaterOrEqual : Comparator::Greater;
  return equal ? Comparator::LessOrEqual : Comparator::Less;
}

}  // namespace

std::vector<query::Condition> count_conditions(const ConversionState& state, std::string_view executable_command_type,
                                               const std::vector<const ElementList*>& entries,
                                               const Frame& schema_entity_types,
                                               const AggregatedSelectElements& aggregated,
                                               const std::set<std::string>& counted_by_rows) {
  std::vector<query::Condition> out;
  if (!is_sql_command_type(executable_command_type)) return out;
  // The list pointers must not be null.
  for (const ElementList* list : entries)
    for (const Element& entry : *list)
      for (const Element& element : entry_items(entry)) {
        const schema_entity_type_class* counted = element.entity_type();
        if (!counted || !counted->schema_entity_type_modifiers) continue;
        // Summaries are keyed by the element's variable name, whereas the table and key lookups
        // below go by its type name.
        const auto summary = aggregated.find(ElementKey::variable(counted->schema_entity_type_var_name));
        if (summary == aggregated.end() || !summary->second.counts() || summary->second.rounded) continue;
        const std::string table = entity_type_table_name(schema_entity_types, counted->schema_entity_type_name);
        const auto key = record_key_column(state, table, counted->schema_entity_type_name);
        const bool by_rows = !key && counted_by_rows.count(counted->schema_entity_type_name) > 0;
        if (!key && !by_rows) continue;
        // The key is dereferenced only when by_rows is false, and the check above guarantees that
        // it is then present.
        const query::Expression count =
            by_rows ? query::Expression::row_count()
                    : query::Expression::summary(summary->second, query::Expression::column_of(table, *key));
        // Each comparing group adds its own condition, so one element can give both a lower and an
        // upper bound.
        for (const ModifierItem& item : *counted->schema_entity_type_modifiers) {
          if (!item.is_group()) continue;
          const std::vector<std::string> words = modifier_words(item.group());
          const std::optional<query::Comparator> op = comparison_operator(words);
          if (!op) continue;
          // The same counted type can stand in more than one list of the
          // sentence; its comparison is one condition of the groups.
          query::Condition kept{query::CountCompared{count, *op, words.back()}};
          if (std::find(out.begin(), out.end(), kept) == out.end()) out.push_back(std::move(kept));
        }
      }
  return out;
}

}  // namespace zembrota::sro_query_builder
