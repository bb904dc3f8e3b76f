/*
 * Decides whether a grouped query should have its groups counted, and under which label. The
 * command type is checked first, then counted_group looks through the grouped elements for an
 * entity type whose modifiers give a COUNT. Without such a type the caller gets no value; with
 * one, the same label text serves the count itself and the entry for that entity type.
 */
#include "modules/nlp/native_road/sro_query_builder/composition/kept_groups_count.h"

#include "hostkit/i18n.h"
#include "modules/nlp/native_road/sro_query_builder/composition/summary_functions.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"

namespace zembrota::sro_query_builder {
namespace {

// The grouped entity type whose own words count it, if any.
const schema_entity_type_class* counted_group(const ConversionState& state, std::string_view command_type,
                                              const ElementList& groups) {
  for (const Element& group : groups) {
    const ElementList single{group};
    // A group may hold several elements or be one itself; the one-element list lets a single loop
    // serve both.
    for (const Element& element : group.items() ? *group.items() : single) {
      const schema_entity_type_class* type = element.entity_type();
      if (!type || detail::is_blank_name(type->schema_entity_type_name)) continue;
      const SummaryFunction f = first_summary_function(state, element, element_modifier_lists(element), command_type);
      // The first COUNT found wins, so the order of the groups decides when several entity types
      // carry one.
      if (detail::upper(f.function_name) == "COUNT") return type;
    }
  }
  return nullptr;
}

}  // namespace

std::optional<KeptGroupsCount> count_of_the_kept_groups(const ConversionState& state,
                                                        std::string_view executable_command_type,
                                                        const ElementList& groups) {
  if (!detail::is_sql_command_type(executable_command_type)) return std::nullopt;
  const schema_entity_type_class* counted = counted_group(state, executable_command_type, groups);
  if (!counted) return std::nullopt;
  // An entity type labelled "operator", with "count" as the translated word, gives
  // "OPERATOR(count)".
  const std::string label =
      detail::upper(counted->schema_entity_type_label) + "(" + hostkit::translate("count", state.locale) + ")";
  return KeptGroupsCount{label, {{counted->schema_entity_type_name, label}}};
}

}  // namespace zembrota::sro_query_builder
