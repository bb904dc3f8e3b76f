#include <algorithm>

#include "hostkit/i18n.h"
#include "modules/nlp/platform/lexicon/lexicon.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/native_road/sro_query_builder/composition/clause_builders.h"
#include "modules/nlp/native_road/sro_query_builder/composition/composition.h"
#include "modules/nlp/native_road/sro_query_builder/composition/distinct_values.h"
#include "modules/nlp/native_road/sro_query_builder/composition/entity_type_items.h"
#include "modules/nlp/native_road/sro_query_builder/composition/listed_summaries.h"
#include "modules/nlp/native_road/sro_query_builder/composition/row_limit.h"
#include "modules/nlp/native_road/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/native_road/sro_query_builder/composition/summary_functions.h"
#include "modules/nlp/native_road/sro_query_builder/period_grouping.h"

namespace zembrota::sro_query_builder {

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A summary under RQL, around the variable it summarises.
std::string rql_summary(const query::Aggregate& aggregate, const std::string& var_name) {
  if (aggregate.empty()) return var_name;
  return aggregate.function + "(" + (aggregate.distinct ? "DISTINCT " : "") + var_name + ")";
}

// True when some element of the sentence carries an aggregate word: then
// every select element is summarised (or left out).
bool sentence_names_a_summary_function(const ConversionState& state, const AnyClauseOptions& options,
                                       std::string_view command_type) {
  for (const ElementList* schema_list : options.all_sentence_schema_elements_for_any_clause) {
    if (!schema_list) continue;
    for (const Element& entry : *schema_list) {
      for (const Element& element : entry_items(entry)) {
        const ModifierListPtr* lists = element_modifier_lists(element);
        if (!lists || !*lists) continue;
        for (const ModifierItem& list : **lists)
          if (!element_summary_function(state, element, list, command_type).empty()) return true;
      }
    }
  }
  return false;
}

// "each publisher's number of volumes" over a table volume_rack titled
// by Volume_Title: the plural noun that names the title column names the
// table's records too, and a count of them is one of rows; a title may be
// empty in some of them.
bool counts_records_by_their_title(const ConversionState& state, const Frame& schema_entity_types,
                                   const schema_attribute_class& attribute, const SummaryDecision& summary) {
  const std::string& owner = attribute.schema_attribute_subject_name;
  const std::vector<std::string> titles = main_attribute_names(schema_entity_types, "ENTITY_TYPE_NAME", owner);
  if (!is_plain_count(summary.aggregate) || !summary.rows_are_records || on_host_database(state)) return false;
  if (std::find(titles.begin(), titles.end(), attribute.schema_attribute_name) == titles.end()) return false;
  const std::vector<std::string> said = detail::split_words(detail::lower(attribute.svo_name));
  if (said.size() != 1) return false;
  // A plural noun only: its singulars are other words.
  std::vector<std::string> singulars = lexicon::folded_singular_forms(said.front());
  std::erase(singulars, lexicon::folded(said.front()));
  if (singulars.empty()) return false;
  std::vector<std::string> table_words;
  for (const std::string& w : schema_loader::name_words(entity_type_table_name(schema_entity_types, owner)))
    table_words.push_back(lexicon::folded(w));
  return std::any_of(singulars.begin(), singulars.end(), [&](const std::string& singular) {
    return std::find(table_words.begin(), table_words.end(), singular) != table_words.end();
  });
}

struct SelectListCall {
  ConversionState& state;
  std::string_view command_type;
  SelectListState& any_clause;
  const Frame& schema_entity_types;
  const Frame& schema_entity_attributes;
  const ElementList& groups;
  const AnyClauseOptions& options;
  bool force_summary;

  SummaryDecision summary_of(const std::optional<std::string>& owner, const Element& element, const std::string& name,
                             const std::string& var_name) const {
    return apply_group_by_logic_to_any_element(state, force_summary, owner, element, schema_entity_attributes, name,
                                               var_name, groups, command_type);
  }

  // "how many customers placed orders": each customer once, however many
  // orders it has. The ORDER BY reuses the wrapping, around the same key.
  void count_records_once(SummaryDecision& summary, const std::string& entity_type_name) const {
    if (!is_plain_count(summary.aggregate) || !is_sql_command_type(command_type)) return;
    const std::string table = entity_type_table_name(schema_entity_types, entity_type_name);
    summary.record_key_counted = record_key_column(state, table, entity_type_name);
    if (summary.record_key_counted) summary.aggregate.distinct = true;
  }

  bool is_grouped_by(const std::string& var_name) const {
    for (const Element& group : groups) {
      const auto names = obtain_all_sentence_elements(group);
      if (std::find(names.begin(), names.end(), var_name) != names.end()) return true;
    }
    return false;
  }

  // An entity type no word named (the owner of an attribute the ask names)
  // whose attribute is summarised: "count the number of different
  // nationalities" counts the nationalities, not the people besides.
  bool stands_for_a_summarised_attribute(const schema_entity_type_class& entity_type) const {
    if (!detail::is_blank_name(entity_type.svo_name) || options.all_sentence_schema_elements_for_any_clause.empty())
      return false;
    const ElementList* attributes = options.all_sentence_schema_elements_for_any_clause.front();
    if (!attributes) return false;
    for (const Element& entry : *attributes)
      for (const Element& element : entry_items(entry))
        if (const schema_attribute_class* attribute = element.attribute();
            attribute && attribute->schema_attribute_subject_name == entity_type.schema_entity_type_name &&
            !first_summary_function(state, element, element_modifier_lists(element), command_type).empty())
          return true;
    return false;
  }

  // "each route's id with how many stops it has": the grouped
  // records show their key (and title) already; the column summarised by
  // the grouping alone, with no word asking for a summary of it, would
  // only repeat it as a summary nobody asked for.
  bool already_shown_as_it_is(const Element& element, const SummaryDecision& summary) const {
    const schema_attribute_class* attribute = element.attribute();
    if (!attribute || summary.aggregate.empty() || !is_sql_command_type(command_type)) return false;
    if (!first_summary_function(state, element, element_modifier_lists(element), command_type).empty()) return false;
    const query::Expression column = shown_attribute(state, schema_entity_types, schema_entity_attributes, *attribute);
    return std::any_of(any_clause.items.begin(), any_clause.items.end(),
                       [&](const query::SelectItem& item) { return item.value == column; });
  }

  // "for every depot, the id beside the count of its vans", grouped by the
  // depots' key: the depots' title, summarised by the grouping alone, is no
  // part of what the ask lists.
  // `element`: the entity type's own, or the relation it is the subject of.
  bool summarised_beside_its_own_key(const Element& element, const std::string& entity_type_name,
                                     const SummaryDecision& summary) const {
    if (summary.aggregate.empty() || summary.aggregate.counts() || !is_sql_command_type(command_type)) return false;
    if (const ModifierListPtr* lists = element_modifier_lists(element);
        lists && !first_summary_function(state, element, lists, command_type).empty())
      return false;
    const std::string table = entity_type_table_name(schema_entity_types, entity_type_name);
    const std::optional<std::string> key = record_key_column(state, table, entity_type_name);
    if (!key) return false;
    for (const Element& group : groups)
      for (const Element& item : entry_items(group))
        if (const schema_attribute_class* attribute = item.attribute();
            attribute && attribute->schema_attribute_subject_name == entity_type_name &&
            attribute->schema_attribute_name == *key)
          return true;
    return false;
  }

  // "per hangar, the number of pilots based in it", grouped by the hangars:
  // the records of another table the statement joins (the rosters that link
  // the pilots to their hangar) would show as the largest of their titles.
  // No word asks for it: it is one title of many records of the group, or
  // one that repeats the group's own.
  bool title_summarised_by_the_grouping_alone(const Element& element, const SummaryDecision& summary) const {
    if (summary.aggregate.function != "MAX" || !is_sql_command_type(command_type)) return false;
    return first_summary_function(state, element, element_modifier_lists(element), command_type).empty();
  }

  // An object the path between two named tables added to a sub-sentence:
  // it stands after the objects its words were read as, with no word of its
  // own.
  bool joined_as_a_path_only(const std::string& svo_name) const {
    if (is_blank_name(svo_name)) return false;
    for (const svo_reader::SVO_sub_sentence_class& record : state.SVO_sub_sentences_structures_in_a_sentence) {
      if (!record.objects) continue;
      const std::size_t worded = record.object_tokens ? record.object_tokens->size() : 0;
      for (std::size_t i = 0; i < record.objects->size(); ++i)
        if ((*record.objects)[i] == svo_name) return i >= worded;
    }
    return false;
  }

  // "a pie chart of the customers by country", grouped by the countries
  // through the cities the customers live in: the cities are a path no word
  // named, and counted by the grouping alone they would draw a second
  // measure nobody asked for beside the customers' count.
  bool path_counted_by_the_grouping_alone(const Element& element, const SummaryDecision& summary) const {
    const schema_entity_type_class* entity_type = element.entity_type();
    if (!entity_type || !summary.aggregate.counts() || !joined_as_a_path_only(entity_type->svo_name)) return false;
    if (!first_summary_function(state, element, element_modifier_lists(element), command_type).empty()) return false;
    return std::any_of(any_clause.items.begin(), any_clause.items.end(), [](const query::SelectItem& item) {
      return item.value.kind == query::Expression::Kind::Summary || item.value.kind == query::Expression::Kind::RowCount;
    });
  }

  bool selectable(const std::string& var_name) const {
    return !is_blank_name(var_name) && !any_clause.holds(ElementKey::variable(var_name));
  }

  // An entity type joined only for a value's condition, and the attribute
  // holding that condition, are no part of the answer; grouped by, they are.
  bool joined_only_for_a_value(const std::string& entity_type_name, const std::string& var_name) const {
    return state.entity_types_joined_for_values.count(entity_type_name) && !is_grouped_by(var_name);
  }

  void add_relation(const Element& element) {
    const schema_relation_class* relation = element.relation();
    if (!relation) throw compat::TypeError("a relations entry holds " + element.repr());
    const std::optional<std::string> no_owner(" ");
    const std::string& subject_name = relation->schema_relation_subject_name;
    const std::string& subject_var = relation->schema_relation_subject_var_name;
    if (selectable(subject_var) && !joined_only_for_a_value(subject_name, subject_var) &&
        (command_type == "RQL" || options.include_schema_entity_type_main_attribute_in_sql)) {
      const SummaryDecision summary = summary_of(no_owner, element, subject_name, subject_var);
      if (summary.include_element_in_any_clause && !summarised_beside_its_own_key(element, subject_name, summary) &&
          !title_summarised_by_the_grouping_alone(element, summary)) {
        if (command_type == "RQL") {
          any_clause.text += any_clause.next_item_separator() + subject_var;
          any_clause.added.push_back(ElementKey::variable(subject_var));
          any_clause.labels.emplace_back(subject_name, subject_name);
        } else if (is_sql_command_type(command_type)) {
          add_relation_subject_select_item(state, any_clause, schema_entity_types, groups,
                                           {subject_name, subject_var, subject_name}, summary);
        }
      }
    }
    const std::string& object_name = relation->schema_relation_object_name;
    const std::string& object_var = relation->schema_relation_object_var_name;
    if (selectable(object_var)) {
      const SummaryDecision summary = summary_of(no_owner, element, object_name, object_var);
      // Under SQL the object entity types come in through the objects entries.
      if (summary.include_element_in_any_clause && command_type == "RQL") {
        any_clause.text += any_clause.next_item_separator() + object_var + " as \"" + object_var + "\"";
        any_clause.added.push_back(ElementKey::variable(object_var));
        any_clause.labels.emplace_back(object_name, object_name);
      }
    }
  }

  std::optional<std::int64_t> add_element(const Element& element, std::string_view element_type) {
    std::optional<std::int64_t> row_limit;
    std::optional<std::string> owner;
    const std::string *name, *var_name, *label;
    ElementKey key;
    if (const schema_entity_type_class* entity_type = element.entity_type()) {
      name = &entity_type->schema_entity_type_name;
      var_name = &entity_type->schema_entity_type_var_name;
      label = &entity_type->schema_entity_type_label;
      key = ElementKey::variable(*var_name);
      // The select list reads the limit as detect_row_limit_from_schema_element_modifiers
      // does, and keeps whether its number was written for the composition.
      if (const auto request = read_row_limit_request(state, entity_type->schema_entity_type_modifiers, state.locale)) {
        row_limit = request->rows;
        if (request->rows != 0) any_clause.row_limit_request = request;
      }
    } else if (const schema_attribute_class* attribute = element.attribute()) {
      owner = attribute->schema_attribute_subject_name;
      name = &attribute->schema_attribute_name;
      var_name = &attribute->schema_attribute_var_name;
      label = &attribute->schema_attribute_label;
      key = ElementKey::attribute(attribute->schema_attribute_subject_name, *name);
      // "the 3 highest balances": an attribute the rows are ordered by whose
      // limit word has a number of rows beside it keeps that many. "names
      // of the top 3 kennels with the largest yard": the number goes
      // with the name shown, the rows are ordered by another attribute of
      // the same records, and as many of them are kept.
      if (const ElementList& orders = *state.sentence_schema_orders;
          std::any_of(orders.begin(), orders.end(), [&](const Element& order) {
            const schema_attribute_class* ordered = order.attribute();
            return ordered && ordered->schema_attribute_subject_name == attribute->schema_attribute_subject_name;
          }))
        if (const auto request = read_row_limit_request(state, attribute->schema_attribute_modifiers, state.locale);
            request && request->counted) {
          row_limit = request->rows;
          any_clause.row_limit_request = request;
        }
    } else {
      throw compat::TypeError("a select entry holds " + element.repr());
    }

    if (joined_only_for_a_value(owner ? *owner : *name, *var_name)) return row_limit;
    if (element.entity_type() && stands_for_a_summarised_attribute(*element.entity_type())) return row_limit;
    if (any_clause.distinct && only_compared_beside_distinct_values(state, element)) return row_limit;
    SummaryDecision summary = summary_of(owner, element, *name, *var_name);
    if (element.entity_type() && options.from_joins_tables) count_records_once(summary, *name);
    if (asks_for_distinct_values(state, element) || counts_the_values_a_column_keeps(state, element, summary, groups))
      count_distinct_values(summary);
    summary.rows_are_records =
        !options.from_joins_tables || options.entity_types_one_row_per_record.count(*name) > 0;
    if (already_shown_as_it_is(element, summary) ||
        (element.entity_type() && (summarised_beside_its_own_key(element, *name, summary) ||
                                   title_summarised_by_the_grouping_alone(element, summary) ||
                                   path_counted_by_the_grouping_alone(element, summary))))
      return row_limit;
    // The summary the ORDER BY reuses is the one of the column shown: a later
    // element of the same column (the ordering's own, with its direction
    // word) is not shown and does not change it.
    if (options.aggregated_select_elements && !summary.aggregate.empty() && !any_clause.holds(key))
      (*options.aggregated_select_elements)[key] = summary.aggregate;
    if (is_blank_name(*var_name) || any_clause.holds(key) || !summary.include_element_in_any_clause) return row_limit;

    if (command_type == "RQL") {
      any_clause.text += any_clause.next_item_separator() + rql_summary(summary.aggregate, *var_name);
      any_clause.added.push_back(std::move(key));
      any_clause.labels.emplace_back(*name, *label);
    } else if (is_sql_command_type(command_type) && contains(element_type, "attribute_type")) {
      add_attribute_item(element, summary, std::move(key));
      // "the average and maximum age": the column once per function listed.
      for (const SummaryDecision& further : further_listed_summaries(state, element, summary, command_type))
        add_attribute_item(element, further, std::nullopt);
    } else if (is_sql_command_type(command_type) && contains(element_type, "entity_type") &&
               options.include_schema_entity_type_main_attribute_in_sql) {
      add_entity_type_select_item(state, any_clause, schema_entity_types, groups, {*name, *var_name, *label},
                                  summary);
    }
    return row_limit;
  }

  // The item of an attribute; `key` none for a further item of an attribute
  // already shown (another summary of it).
  void add_attribute_item(const Element& element, const SummaryDecision& summary, std::optional<ElementKey> key) {
    const schema_attribute_class* attribute = element.attribute();
    if (!attribute) throw compat::TypeError("an attribute entry holds " + element.repr());
    ++any_clause.count;
    // A period grouping shows its unit beside the label: "order_date(month)".
    const auto period = grouping_period_of(state, *attribute);
    const std::string period_suffix =
        period ? "(" + hostkit::translate(data_substrate::period_unit_name(*period), state.locale) + ")" : std::string();
    // A sum, an average or an end of a text column that stores numbers is
    // one of numbers; a count counts the values as they are.
    const bool measured = !summary.aggregate.empty() && !summary.aggregate.counts();
    query::Expression column =
        measured ? measured_attribute(state, schema_entity_types, schema_entity_attributes, *attribute)
                 : shown_attribute(state, schema_entity_types, schema_entity_attributes, *attribute);
    if (counts_records_by_their_title(state, schema_entity_types, *attribute, summary)) {
      any_clause.items.push_back(
          {.value = query::Expression::row_count(),
           .label = attribute->schema_attribute_label + summary.aggregate_function_label_suffix});
      if (key) any_clause.added.push_back(std::move(*key));
      any_clause.labels.emplace_back(attribute->schema_attribute_name, attribute->schema_attribute_label);
      return;
    }
    any_clause.items.push_back(
        {.value = query::Expression::summary(summary.aggregate, std::move(column)),
         .label = attribute->schema_attribute_label + period_suffix + summary.aggregate_function_label_suffix});
    if (key) any_clause.added.push_back(std::move(*key));
    any_clause.labels.emplace_back(attribute->schema_attribute_name, attribute->schema_attribute_label);
  }
};

}  // namespace

std::optional<std::int64_t> add_schema_element_to_any_clause(
    ConversionState& state, std::string_view executable_command_type, SelectListState& any_clause,
    const Element& one_schema_element_for_any_clause, const Frame& schema_entity_types,
    const Frame& schema_entity_attributes, std::string_view element_type, const AnyClauseOptions& options) {
  static const ElementList no_groups;
  const ElementList& elements = entry_items(one_schema_element_for_any_clause);
  SelectListCall call{state,
                      executable_command_type,
                      any_clause,
                      schema_entity_types,
                      schema_entity_attributes,
                      options.sentence_schema_groups ? *options.sentence_schema_groups : no_groups,
                      options,
                      sentence_names_a_summary_function(state, options, executable_command_type)};

  std::optional<std::int64_t> row_limit;
  if (contains(element_type, "relation_type")) {
    for (const Element& element : elements) call.add_relation(element);
  } else if (contains(element_type, "attribute") || contains(element_type, "entity_type")) {
    for (const Element& element : elements)
      if (auto limit = call.add_element(element, element_type)) row_limit = limit;
  }
  return row_limit;
}

}  // namespace zembrota::sro_query_builder
