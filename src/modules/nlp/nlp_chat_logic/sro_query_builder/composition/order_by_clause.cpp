/*
 * Appends sort items to an ORDER BY clause, one for each usable entry of a schema element. The
 * direction comes from the entry's modifiers, and the expression is a variable name for RQL or a
 * column for SQL, wrapped in the same aggregate as in the SELECT list if there is one. ClauseState
 * carries the text and the keys already added from call to call, so the order of calls sets which
 * item sorts first.
 */
#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/clause_builders.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/keywords.h"

namespace zembrota::sro_query_builder {

namespace {

// Looks for one keyword type at full match probability, so a loosely similar word does not change
// the direction.
std::string keyword_of_type(const ConversionState& state, const std::string& text, const char* keyword_type) {
  return identify_keywords(state.locale, text,
                           {.match_probability_threshold = 100,
                            .include_keyword_types = {keyword_type},
                            .synonyms_df = state.synonyms_df})
      .keywords;
}

// "DESC" when any modifier names a descending order or a "top" limit; nothing
// (the database's ascending default) otherwise.
std::string order_direction(const ConversionState& state, const ModifierListPtr& modifiers) {
  // Once set to "DESC" it stays so, whatever later groups say. For "top 5" the word "top" sets it,
  // since the largest values must come first.
  std::string direction;
  if (!modifiers) return direction;
  for (const ModifierItem& group : *modifiers) {
    const std::vector<std::string> words =
        group.is_group() ? modifier_words(group.group()) : std::vector<std::string>{group.word().to_text()};
    for (const std::string& word : words) {
      if (keyword_of_type(state, word, "order_type") == "descending" ||
          keyword_of_type(state, word, "limit_operand") == "top")
        direction = "DESC";
    }
  }
  return direction;
}

AggregateWrap wrap_of(const AggregatedSelectElements* aggregated, const ElementKey& key) {
  // A missing map or key gives an empty wrap, whose prefix and suffix leave the column as it is.
  if (!aggregated) return {};
  const auto found = aggregated->find(key);
  return found == aggregated->end() ? AggregateWrap{} : found->second;
}

}  // namespace

void add_schema_element_to_order_by_clause(const ConversionState& state, std::string_view executable_command_type,
                                           ClauseState& order_by_clause,
                                           const Element& one_schema_element_for_order_by_clause,
                                           const Frame& schema_entity_types,
                                           const AggregatedSelectElements* aggregated_select_elements,
                                           std::vector<OrderByItem>* items) {
  for (const Element& element : entry_items(one_schema_element_for_order_by_clause)) {
    std::optional<KeyedClauseItem> item = keyed_clause_item(element);
    // Sorting again by a key that is already present would change nothing.
    if (!item || order_by_clause.holds(item->key)) continue;
    const schema_entity_type_class* entity_type = item->entity_type;
    const schema_attribute_class* attribute = item->attribute;
    const std::string& var_name = *item->var_name;
    ElementKey& key = item->key;
    // An item without an entity type is taken to hold an attribute, here and below.
    const std::string direction = order_direction(
        state, entity_type ? entity_type->schema_entity_type_modifiers : attribute->schema_attribute_modifiers);

    if (executable_command_type == "RQL") {
      order_by_clause.text += order_by_clause.next_item_separator() + var_name + " " + direction;
    } else if (is_sql_command_type(executable_command_type)) {
      std::string column_expression;
      if (entity_type) {
        const std::string table = entity_type_table_name(schema_entity_types, entity_type->schema_entity_type_name);
        // Records are ordered by their key; a table of no known key is not
        // ordered (a guessed column may not exist).
        const auto key_column = entity_type_key_column(state, table, entity_type->schema_entity_type_name);
        // Leaving here skips the push at the end of the loop, so the key is not recorded as added.
        if (!key_column) continue;
        column_expression = qualified_column(state, table, *key_column);
      }
      const AggregateWrap wrap = wrap_of(aggregated_select_elements, key);
      if (!entity_type) {
        // A count counts the values as they are; anything else orders them
        // as numbers where the column stores numbers as text.
        const Frame& attributes = schema_table(state.schema_entity_attributes, "attribute");
        // The prefix tells the cases apart: one containing "COUNT(" takes the shown expression,
        // while another aggregate or none takes the measured one.
        column_expression = wrap.prefix.find("COUNT(") == std::string::npos
                                ? measured_attribute_expression(state, schema_entity_types, attributes, *attribute)
                                : shown_attribute_expression(state, schema_entity_types, attributes, *attribute);
      }
      const std::string expression = wrap.prefix + column_expression + wrap.suffix;
      order_by_clause.text += order_by_clause.next_item_separator() + expression + " " + direction;
      // The flags record whether the item is descending and whether it is aggregated. RQL items
      // are not reported to this list.
      if (items) items->push_back({expression, !direction.empty(), !wrap.prefix.empty()});
    } else {
      continue;
    }
    // The key is moved from only now, because the aggregate lookup above still reads it.
    order_by_clause.added.push_back(std::move(key));
  }
}

}  // namespace zembrota::sro_query_builder
