// How an entity type is shown in an SQL select list: by its title column on
// a registered external database, by its host model's key (or a count of it
// in a grouped sentence), or by all the columns of its table.
#pragma once

#include <string>

#include "modules/nlp/native_road/sro_query_builder/composition/clause_state.h"
#include "modules/nlp/native_road/sro_query_builder/composition/summary_functions.h"
#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"

namespace zembrota::sro_query_builder {

// The names of the element the item stands for.
struct SelectElementNames {
  const std::string& name;
  const std::string& var_name;
  const std::string& label;
};

// Whether the statement runs on the host's own database, whose models key
// and title its tables.
bool on_host_database(const ConversionState& state);

// The item of a subject or object entity type.
void add_entity_type_select_item(const ConversionState& state, SelectListState& any_clause,
                                 const Frame& schema_entity_types, const ElementList& sentence_schema_groups,
                                 const SelectElementNames& element, const SummaryDecision& summary);

// The item of the subject of a relation (its object adds nothing under SQL).
void add_relation_subject_select_item(const ConversionState& state, SelectListState& any_clause,
                                      const Frame& schema_entity_types, const ElementList& sentence_schema_groups,
                                      const SelectElementNames& subject, const SummaryDecision& summary);

}  // namespace zembrota::sro_query_builder
