// Attribute-value synonyms: a synonyms row of keyword type
// "entity_type_from_attribute_values" (entity type in `term`, attribute in
// `synonym`) declares that the values of that attribute name the entity type.
// For one candidate database, every such attribute becomes ordinary
// "entity_type" synonym rows, one per valid value, each naming its attribute
// in the added column `source_attribute`; the values are also written, as the
// JSON object {"values": [...]}, into CONSTRAINT_VALUE of the attribute's rows
// in a copy of the attribute table.
//
// Valid values come from the schema when declared (ENTITY_ATTR_VALID_VALUES),
// otherwise from a live SELECT DISTINCT on that one attribute, cached per
// connector, entity type and attribute for 60 seconds and refused above a
// configured count. Only flagged attributes are ever queried.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/session.h"
#include "hostkit/value.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::sro_query_builder {

using AttributeTable = std::shared_ptr<const Frame>;

struct AugmentedTables {
  // The input table itself when nothing was injected, else a table of its
  // own: the same object again for the same input object and the same rows.
  SynonymsTable synonyms_df;
  // The input table itself unless some flagged attribute resolved values
  // (likewise the same object again for the same input and values).
  AttributeTable schema_entity_attributes;
};

// The inputs are never changed. `schema_entity_types` and `locale` are not
// used. [nlp] enable_attribute_value_entity_synonyms (true; also when
// unreadable) switches the feature, [nlp]
// attribute_value_entity_synonyms_max_distinct_count (100; also when
// unreadable) caps the values a query may return.
AugmentedTables augment_synonyms_with_attribute_value_synonyms(
    const SynonymsTable& synonyms_df, const Frame* schema_entity_types, const AttributeTable& schema_entity_attributes,
    std::string_view locale, const data_substrate::DbConnector* DbConnector_entity = nullptr,
    hostkit::Session* session = nullptr);

// The distinct present values of one attribute read from its database (the
// host's own through its model, a connector's through SELECT DISTINCT with
// quoted identifiers), or none when the query failed, found nothing or
// returned more than `max_distinct_count` values. Failures are logged, never thrown.
std::optional<std::vector<Value>> _obtain_attribute_valid_values_via_distinct(
    const std::string& entity_type_name, const std::string& field_name, const Frame& schema_entity_attributes,
    const data_substrate::DbConnector* DbConnector_entity, hostkit::Session* session, long long max_distinct_count);

// `values` unchanged, or none (logged) when it holds more than the cap.
std::optional<std::vector<Value>> _apply_max_distinct_count_cap(const std::string& entity_type_name,
                                                                const std::string& field_name,
                                                                std::optional<std::vector<Value>> values,
                                                                long long max_distinct_count);

namespace testing {
std::size_t attribute_value_synonym_cache_size();
// Also forgets the augmented tables kept for reuse.
void clear_attribute_value_synonym_cache();
// Augmented synonyms and attribute tables kept for reuse (inputs still alive).
std::size_t augmented_table_count();
// The monotonic clock (seconds) the cache reads; an empty function restores the real one.
void set_attribute_value_cache_clock(std::function<double()> clock);
}  // namespace testing

}  // namespace zembrota::sro_query_builder
