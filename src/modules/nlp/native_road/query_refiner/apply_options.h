// Apply options: follow-up asks that change only the ordering, the grouping
// or the filters of the previous sentence's query ("Order the descending
// total amount", "Group the city", "Filter the credit limit higher than 5000",
// "Apply the order of the hire date").
//
// An apply option action is named by its own verb ("apply_order" for order,
// sort, ...) or by the apply verb and an object naming the option; both are
// vocabulary of the synonyms table (keyword types "action_to_execute" and
// "object_modifier"). The apply sentence starts from a copy of the previous
// sentence's schemas without the option it replaces, and its own main
// sub-sentence loses the object that names the option; then the previous
// sentence's action runs again ("query" when there is none).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/apply_option_actions.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/native_road/svo_reader/svo_record.h"

namespace zembrota::query_refiner {

using sro_query_builder::SynonymsTable;
// The action names and the stored-schema repair live with the builder, which
// needs them to choose a database and to read a previous sentence back.
using sro_query_builder::APPLY_OPTION_OF_ACTION;
using sro_query_builder::apply_option_of;
using sro_query_builder::is_apply_option_action;
using sro_query_builder::relink_shared_modifiers;

// The action of the apply verb, whose object names the option.
inline constexpr const char* APPLY_ACTION = "apply";
// The action an apply sentence is answered with when there is no previous
// sentence to apply it to.
inline constexpr const char* APPLY_FALLBACK_ACTION = "query";


// The first apply option action among the keywords found in the objects (one
// entry per object, keywords separated by white space), or none.
std::optional<std::string> apply_action_named_by(const std::vector<std::string>& objects_keywords);

// True when `word` (lower-cased) is a keyword of one of `keyword_types`,
// matched exactly (threshold 100).
bool _is_keyword(std::string_view word, const std::vector<std::string>& keyword_types, std::string_view locale,
                 const SynonymsTable& synonyms_df);

// True when the verb's keyword is the apply term as a whole.
bool is_apply_verb(const std::optional<std::string>& verb, std::string_view locale, const SynonymsTable& synonyms_df);

// A copy of the sub-sentence (sharing its other lists) without the objects
// whose "object_modifier" keyword is exactly `apply_action`; object tokens and
// object modifiers lose the same positions when they run parallel to the
// objects. The given sub-sentence is not changed.
svo_reader::SVO_sub_sentence_class without_option_objects(const svo_reader::SVO_sub_sentence_class& SVO_sub_sentence,
                                                          std::string_view apply_action, std::string_view locale,
                                                          const SynonymsTable& synonyms_df);

// The modifier groups kept when `apply_action` replaces an option: groups
// with a limit word stay whole (the same group object); under "apply_order"
// the order words go; under any other action only order and aggregate words
// stay. A group left without words goes.
sro_query_builder::ModifierListPtr _modifier_groups_without(const sro_query_builder::ModifierListPtr& modifier_groups,
                                                            std::string_view apply_action, std::string_view locale,
                                                            const SynonymsTable& synonyms_df);

// One deep copy of the previous sentence's schemas without the option that
// `apply_action` replaces: "apply_order" empties every order list and drops
// order words; "apply_group" empties every group list; "apply_filter" keeps
// only order and aggregate words (and limits) of the modifiers. Records that
// held one modifier list together (an order element and the attribute it
// orders by) still hold one list in the copy. The given schemas are not changed.
std::vector<sro_query_builder::SRO_sentence_schema_class> previous_SRO_schemas_without_option(
    const std::vector<sro_query_builder::SRO_sentence_schema_class>& previous_SRO_schemas, std::string_view apply_action,
    std::string_view locale, const SynonymsTable& synonyms_df);


}  // namespace zembrota::query_refiner
