#include "modules/nlp/native_road/sro_query_builder/composition/clause_builders.h"
#include "modules/nlp/native_road/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/native_road/sro_query_builder/composition/summary_functions.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"

namespace zembrota::sro_query_builder {

namespace {

std::string keyword_of_type(const ConversionState& state, const std::string& text, const char* keyword_type) {
  return identify_keywords(state.locale, text,
                           {.match_probability_threshold = 100,
                            .include_keyword_types = {keyword_type},
                            .synonyms_df = state.synonyms_df})
      .keywords;
}

// True when any modifier names a descending order or a "top" limit; the
// database's ascending default otherwise.
bool orders_descending(const ConversionState& state, const ModifierListPtr& modifiers) {
  bool descending = false;
  if (!modifiers) return descending;
  for (const ModifierItem& group : *modifiers) {
    const std::vector<std::string> words =
        group.is_group() ? modifier_words(group.group()) : std::vector<std::string>{group.word().to_text()};
    for (const std::string& word : words) {
      if (keyword_of_type(state, word, "order_type") == "descending" ||
          keyword_of_type(state, word, "limit_operand") == "top")
        descending = true;
    }
  }
  return descending;
}

query::Aggregate summary_of(const AggregatedSelectElements* aggregated, const ElementKey& key) {
  if (!aggregated) return {};
  const auto found = aggregated->find(key);
  return found == aggregated->end() ? query::Aggregate{} : found->second;
}

}  // namespace

void add_schema_element_to_order_by_clause(const ConversionState& state, std::string_view executable_command_type,
                                           OrderByClauseState& order_by_clause,
                                           const Element& one_schema_element_for_order_by_clause,
                                           const Frame& schema_entity_types,
                                           const AggregatedSelectElements* aggregated_select_elements) {
  for (const Element& element : entry_items(one_schema_element_for_order_by_clause)) {
    std::optional<KeyedClauseItem> item = keyed_clause_item(element);
    if (!item || order_by_clause.holds(item->key)) continue;
    const schema_entity_type_class* entity_type = item->entity_type;
    const schema_attribute_class* attribute = item->attribute;
    const std::string& var_name = *item->var_name;
    ElementKey& key = item->key;
    const bool descending = orders_descending(
        state, entity_type ? entity_type->schema_entity_type_modifiers : attribute->schema_attribute_modifiers);

    if (executable_command_type == "RQL") {
      order_by_clause.text += order_by_clause.next_item_separator() + var_name + " " + (descending ? "DESC" : "");
    } else if (is_sql_command_type(executable_command_type)) {
      const query::Aggregate summary = summary_of(aggregated_select_elements, key);
      query::Expression column;
      if (entity_type) {
        const std::string table = entity_type_table_name(schema_entity_types, entity_type->schema_entity_type_name);
        // Records are ordered by their key; a table of no known key is not
        // ordered (a guessed column may not exist), unless by how many
        // rows each group holds: "the taster with the most ratings" of a
        // link table keyed by nothing, whose count the select list shows
        // as the number of rows.
        const auto key_column = entity_type_key_column(state, table, entity_type->schema_entity_type_name);
        if (!key_column && is_plain_count(summary)) {
          ++order_by_clause.count;
          order_by_clause.keys.push_back({query::Expression::row_count(), descending});
          order_by_clause.added.push_back(std::move(key));
          continue;
        }
        if (!key_column) continue;
        column = query::Expression::column_of(table, *key_column);
      } else {
        // A count counts the values as they are; anything else orders them
        // as numbers where the column stores numbers as text.
        const Frame& attributes = schema_table(state.schema_entity_attributes, "attribute");
        column = summary.counts() ? shown_attribute(state, schema_entity_types, attributes, *attribute)
                                  : measured_attribute(state, schema_entity_types, attributes, *attribute);
      }
      ++order_by_clause.count;
      order_by_clause.keys.push_back({query::Expression::summary(summary, std::move(column)), descending});
    } else {
      continue;
    }
    order_by_clause.added.push_back(std::move(key));
  }
}

}  // namespace zembrota::sro_query_builder
