#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/composition.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/record_rows.h"

#include <algorithm>
#include <set>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/both_values.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/clause_builders.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/distinct_values.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/count_conditions.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/kept_groups_count.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/negated_relations.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/negated_tables.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/row_limit.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/table_links.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/where/where.h"

namespace zembrota::sro_query_builder {

bool ClauseState::holds(const ElementKey& key) const {
  return std::find(added.begin(), added.end(), key) != added.end();
}

std::string ClauseState::next_item_separator() {
  ++count;
  return count == 1 ? " " : " , ";
}

std::optional<KeyedClauseItem> keyed_clause_item(const Element& element) {
  KeyedClauseItem item{.entity_type = element.entity_type(), .attribute = element.attribute()};
  if (item.entity_type) {
    item.var_name = &item.entity_type->schema_entity_type_var_name;
    item.key = ElementKey::variable(*item.var_name);
  } else if (item.attribute) {
    item.var_name = &item.attribute->schema_attribute_var_name;
    item.key = ElementKey::attribute(item.attribute->schema_attribute_subject_name,
                                     item.attribute->schema_attribute_name);
  } else {
    return std::nullopt;
  }
  if (is_blank_name(*item.var_name)) return std::nullopt;
  return item;
}

namespace {

const ElementList& schema_list(const std::optional<ElementList>& list, const char* field) {
  if (!list) throw compat::TypeError(std::string("the sentence schema's ") + field + " is None");
  return *list;
}

const Frame& table_or_empty(const TableRef& table) {
  static const Frame empty;
  return table ? *table : empty;
}

// The six element lists of the schema being composed.
struct SchemaLists {
  const ElementList& subjects;
  const ElementList& objects;
  const ElementList& relations;
  const ElementList& attributes;
  const ElementList& orders;
  const ElementList& groups;

  SchemaLists(const ElementList& subjects, const ElementList& objects, const ElementList& relations,
              const ElementList& attributes, const ElementList& orders, const ElementList& groups)
      : subjects(subjects), objects(objects), relations(relations), attributes(attributes), orders(orders),
        groups(groups) {}
  explicit SchemaLists(const SRO_sentence_schema_class& schema)
      : subjects(schema_list(schema.sentence_schema_subjects, "sentence_schema_subjects")),
        objects(schema_list(schema.sentence_schema_objects, "sentence_schema_objects")),
        relations(schema_list(schema.sentence_schema_relations, "sentence_schema_relations")),
        attributes(schema_list(schema.sentence_schema_attributes, "sentence_schema_attributes")),
        orders(schema_list(schema.sentence_schema_orders, "sentence_schema_orders")),
        groups(schema_list(schema.sentence_schema_groups, "sentence_schema_groups")) {}
};

struct ComposedClauses {
  SelectListState any_clause;
  std::optional<std::int64_t> row_limit;
  ClauseState order_by, group_by;
  FromClauseState from;
  std::vector<OrderByItem> order_items;
  std::string where_clause;
  std::vector<std::vector<std::string>> joined_tables;
  std::string having_clause;
  // The entity types whose records each show in one row of the join.
  std::set<std::string> one_row_per_record;
};

void compose_select_list(ConversionState& state, std::string_view type, const SchemaLists& lists,
                         ComposedClauses& clauses, AggregatedSelectElements& aggregated) {
  const Frame& types = table_or_empty(state.schema_entity_types);
  const Frame& attributes = table_or_empty(state.schema_entity_attributes);
  // "the different countries of the performers": the countries, each once,
  // and no performer's title beside them.
  clauses.any_clause.distinct =
      is_sql_command_type(type) &&
      shows_distinct_values(state, {&lists.attributes, &lists.subjects, &lists.objects}, lists.groups);
  AnyClauseOptions options{.sentence_schema_groups = &lists.groups,
                           .all_sentence_schema_elements_for_any_clause = {&lists.attributes, &lists.subjects,
                                                                           &lists.objects},
                           .include_schema_entity_type_main_attribute_in_sql = !clauses.any_clause.distinct,
                           .aggregated_select_elements = &aggregated,
                           .from_joins_tables = clauses.from.tables.size() > 1,
                           .entity_types_one_row_per_record = clauses.one_row_per_record};
  AnyClauseOptions relation_options = options;
  relation_options.aggregated_select_elements = nullptr;

  auto add = [&](const ElementList& entries, std::string_view element_type, const AnyClauseOptions& opts) {
    for (const Element& entry : entries) {
      const auto limit =
          add_schema_element_to_any_clause(state, type, clauses.any_clause, entry, types, attributes, element_type, opts);
      if (limit && *limit != 0) clauses.row_limit = limit;
    }
  };
  add(lists.subjects, "entity_type", options);
  add(lists.objects, "entity_type", options);
  add(lists.relations, "relation_type", relation_options);
  add(lists.attributes, "attribute_type", options);
}

void compose_where_clause(ConversionState& state, std::string_view type, const SchemaLists& lists,
                          ComposedClauses& clauses) {
  const Frame* attributes = state.schema_entity_attributes.get();
  WhereClauseAccumulators where;
  for (const Element& entry : lists.relations)
    where = add_schema_element_to_where_clause(state, type, std::move(where), entry_items(entry), "relation_type");
  for (const ElementList* entries : {&lists.subjects, &lists.objects})
    for (const Element& entry : *entries)
      where = add_schema_element_to_where_clause(state, type, std::move(where), entry_items(entry), "entity_type",
                                                 {.schema_entity_attributes = attributes,
                                                  .schema_attribute_entries = &lists.attributes});
  for (const Element& entry : lists.attributes) {
    hostkit::pn_log(2, "");
    hostkit::pn_log(2, {"sentence_schema_attributes",
                        state.sentence_schema_attributes ? Element(*state.sentence_schema_attributes).str() : "None"});
    where = add_schema_element_to_where_clause(state, type, std::move(where), entry_items(entry), "attribute_type",
                                               {.schema_entity_attributes = attributes, .now = state.now});
  }
  clauses.where_clause = std::move(where.where_clause);
  clauses.joined_tables = std::move(where.joined_tables);
}

// The entity types of `table` among the entries, each entry with its items
// of that table only.
ElementList entries_of_table(const ConversionState& state, const ElementList& entries, const std::string& table) {
  ElementList kept;
  for (const Element& entry : entries) {
    ElementList items;
    for (const Element& element : entry_items(entry))
      if (const auto* type = element.entity_type();
          type && !is_blank_name(type->schema_entity_type_name) &&
          detail::lower(entity_type_table_name(*state.schema_entity_types, type->schema_entity_type_name)) ==
              detail::lower(table))
        items.push_back(element);
    if (!items.empty()) kept.emplace_back(std::move(items));
  }
  return kept;
}

// The attributes of `table` among the entries, each entry with its items of
// that table only.
ElementList attributes_of_table(const ConversionState& state, const ElementList& entries, const std::string& table) {
  ElementList kept;
  for (const Element& entry : entries) {
    ElementList items;
    for (const Element& element : entry_items(entry))
      if (const auto* attribute = element.attribute();
          attribute && !is_blank_name(attribute->schema_attribute_subject_name) &&
          detail::lower(entity_type_table_name(*state.schema_entity_types,
                                               attribute->schema_attribute_subject_name)) == detail::lower(table))
        items.push_back(element);
    if (!items.empty()) kept.emplace_back(std::move(items));
  }
  return kept;
}

void compose_order_by_clause(ConversionState& state, std::string_view type, const SchemaLists& lists,
                             ComposedClauses& clauses, AggregatedSelectElements& aggregated) {
  const Frame& types = table_or_empty(state.schema_entity_types);
  for (const Element& entry : lists.orders)
    add_schema_element_to_order_by_clause(state, type, clauses.order_by, entry, types, &aggregated,
                                          &clauses.order_items);
}

// "the operators with trips from both ...": the rows joined for the two
// values repeat each operator beside the related records' columns. The
// listed records are shown once each, with the columns of their own table
// only (none but the column named, when the ask lists a column): neither
// the records joined to hold the values nor the values themselves.
void show_the_listed_records_once(ConversionState& state, std::string_view type, const SchemaLists& lists,
                                  const BothValuesKept& both, ComposedClauses& clauses,
                                  AggregatedSelectElements& aggregated) {
  const ElementList none;
  const ElementList subjects = both.listed_by_attribute ? none : entries_of_table(state, lists.subjects, both.listed_table);
  const ElementList objects = both.listed_by_attribute ? none : entries_of_table(state, lists.objects, both.listed_table);
  const ElementList attributes = attributes_of_table(state, lists.attributes, both.listed_table);
  const SchemaLists listed(subjects, objects, none, attributes, lists.orders, lists.groups);
  clauses.any_clause = SelectListState{};
  clauses.row_limit.reset();
  aggregated.clear();
  compose_select_list(state, type, listed, clauses, aggregated);
  clauses.any_clause.distinct = true;
  clauses.order_by = ClauseState{};
  clauses.order_items.clear();
  compose_order_by_clause(state, type, listed, clauses, aggregated);
}

// Why the SQL command must not run: its FROM clause lists tables that no
// join condition links to the first one. None when every table is joined.
std::optional<std::string> unjoined_tables_refusal(std::string_view type, const ComposedClauses& clauses) {
  if (!is_sql_command_type(type)) return std::nullopt;
  const std::vector<std::string> unjoined = tables_not_joined_to_the_first(clauses.from.tables, clauses.joined_tables);
  if (unjoined.empty()) return std::nullopt;
  hostkit::pn_log(1, {"Composed command not run, its tables are not all joined; first table:", clauses.from.tables.front(),
                      "not joined:", detail::join(unjoined, ", ")},
                  "YELLOW");
  return unjoined_tables_note(clauses.from.tables.front(), unjoined);
}

// "the customer with the most orders": the groups whose aggregate equals the
// best of all groups' aggregates (the same query grouped alike, measured in a
// derived table every dialect accepts). When several groups all measure the
// same, none is the most or the least: the best is then NULL and no group is
// kept ("the most common city" of customers from as many cities as there are
// customers), which the answer does not vouch for.
void keep_the_best_groups(ComposedClauses& clauses, const OrderByItem& first) {
  std::string measured = "SELECT " + first.expression + " AS group_measure FROM " + clauses.from.text;
  if (!clauses.where_clause.empty()) measured += " WHERE " + clauses.where_clause;
  measured += " GROUP BY " + clauses.group_by.text;
  const std::string best = std::string(first.descending ? "MAX(" : "MIN(") + "measured_groups.group_measure)";
  const std::string one_stands_out =
      "COUNT(*) = 1 OR MIN(measured_groups.group_measure) < MAX(measured_groups.group_measure)";
  clauses.having_clause = " " + first.expression + " = ( SELECT CASE WHEN " + one_stands_out + " THEN " + best +
                          " END FROM ( " + measured + " ) " + std::string(BEST_GROUPS_ALIAS) + " ) ";
}

// The row limit the sentence's own words ask for. A number written ("top 5")
// limits the rows. Limit words without a number ("the best supplier", "the
// most expensive product") ask for the top row, which only an order defines:
// with nothing to order by they limit nothing (the whole list is answered and
// the unused words lower its match); ordered and not grouped under SQL, the
// top rows are those whose first ordering value is the best one, ties kept,
// written into the WHERE clause; grouped and ordered by an aggregate, the
// groups whose aggregate is the best one, ties kept, written into HAVING;
// otherwise the first row.
std::optional<std::int64_t> words_row_limit(std::string_view type, ComposedClauses& clauses) {
  const std::optional<RowLimitRequest>& request = clauses.any_clause.row_limit_request;
  if (!clauses.row_limit || !request || request->counted) return clauses.row_limit;
  if (clauses.order_items.empty()) return std::nullopt;
  const OrderByItem& first = clauses.order_items.front();
  if (is_sql_command_type(type) && !clauses.group_by.text.empty() && first.aggregated) {
    keep_the_best_groups(clauses, first);
    return std::nullopt;
  }
  if (!is_sql_command_type(type) || !clauses.group_by.text.empty() || first.aggregated) return clauses.row_limit;
  const std::string best = std::string(first.descending ? "MAX(" : "MIN(") + first.expression + ")";
  std::string subquery = "SELECT " + best + " FROM " + clauses.from.text;
  if (!clauses.where_clause.empty()) subquery += " WHERE " + clauses.where_clause;
  const std::string ties = " " + first.expression + " = ( " + subquery + " ) ";
  clauses.where_clause = clauses.where_clause.empty() ? ties : " ( " + clauses.where_clause + " ) \n AND " + ties;
  return std::nullopt;
}

// The FROM clause of the outer tables alone, and the joins among them.
void keep_outer_tables(const ConversionState& state, const NegatedTables& negated, FromClauseState& from) {
  from.tables = negated.outer;
  from.text.clear();
  for (const std::string& table : negated.outer) from.text += (from.text.empty() ? " " : " , ") + sql_identifier(state, table);
}

// Hides the negated entity types from the select list while one command is
// composed: the answer shows the records kept, not the ones they lack.
class HiddenNegatedEntityTypes {
 public:
  HiddenNegatedEntityTypes(ConversionState& state, const std::optional<NegatedTables>& negated)
      : state_(state), saved_(state.entity_types_joined_for_values) {
    if (negated) state.entity_types_joined_for_values.insert(negated->entity_types.begin(), negated->entity_types.end());
  }
  ~HiddenNegatedEntityTypes() { state_.entity_types_joined_for_values = std::move(saved_); }
  HiddenNegatedEntityTypes(const HiddenNegatedEntityTypes&) = delete;
  HiddenNegatedEntityTypes& operator=(const HiddenNegatedEntityTypes&) = delete;

 private:
  ConversionState& state_;
  std::set<std::string> saved_;
};

// Moves the negated tables and their conditions into NOT EXISTS; false when
// that cannot be written soundly (the command is then refused: the positive
// join would answer the opposite of the ask).
bool write_negated_rows_away(ConversionState& state, const NegatedTables& negated, ComposedClauses& clauses) {
  const auto quoted = [&state](const std::string& table) { return sql_identifier(state, table); };
  for (const std::string* clause : {&clauses.any_clause.text, &clauses.group_by.text, &clauses.order_by.text})
    if (names_any_table(*clause, negated.inner, quoted)) {
      hostkit::pn_log(1, {"Negated records not written: a clause shows them:", *clause});
      return false;
    }
  const std::optional<std::string> where =
      negated.unjoined_link.empty()
          ? where_without_negated_rows(clauses.where_clause, negated.outer, negated.inner, quoted)
          : where_with_unjoined_negated_table(clauses.where_clause, negated.inner.front(), negated.unjoined_link, quoted);
  if (!where) {
    hostkit::pn_log(1, {"Negated records not written: their conditions do not split:", clauses.where_clause});
    return false;
  }
  clauses.where_clause = *where;
  std::erase_if(clauses.joined_tables, [&](const std::vector<std::string>& joined) {
    return std::any_of(joined.begin(), joined.end(), [&](const std::string& table) {
      return std::find(negated.inner.begin(), negated.inner.end(), table) != negated.inner.end();
    });
  });
  state.words_read_as_conditions.insert(negated.negation_words.begin(), negated.negation_words.end());
  return true;
}

// "hotels that were reviewed": only the records with related rows the verb
// names are kept.
void keep_records_with_related_rows(const ConversionState& state, std::string_view type, ComposedClauses& clauses) {
  const std::optional<std::string> related = related_rows_named_by_a_verb(state, type, clauses.from.tables);
  if (!related) return;
  clauses.where_clause =
      clauses.where_clause.empty() ? *related : " ( " + clauses.where_clause + " ) \n AND" + *related;
}

std::string with_keyword(std::string_view keyword, const std::string& clause) {
  return clause.empty() ? std::string() : std::string(keyword) + clause;
}

std::string assemble_rql(const ComposedClauses& c, const RowLimitParts& limit) {
  if (c.any_clause.text.empty()) return " ";
  const std::string where = with_keyword(" WHERE \n", c.where_clause);
  // A grouped RQL query is ordered by its grouping.
  const std::string group_by = with_keyword(" GROUPBY ", c.group_by.text);
  const std::string order_by = c.group_by.text.empty() ? with_keyword(" ORDERBY ", c.order_by.text)
                                                       : with_keyword(" ORDERBY ", c.group_by.text);
  return "Any " + c.any_clause.text + "\n\n" + group_by + "\n\n" + order_by + "\n\n" + limit.at_end + "\n\n" + where +
         "\n\n";
}

std::string assemble_sql(const ComposedClauses& c, const RowLimitParts& limit) {
  if (c.from.text.empty()) return " ";
  const std::string select = "SELECT " + std::string(c.any_clause.distinct ? "DISTINCT " : "") + limit.after_select +
                             (c.any_clause.text.empty() ? std::string("* ") : c.any_clause.text);
  return select + "\n\n" + with_keyword(" FROM ", c.from.text) + "\n\n" + with_keyword(" WHERE \n", c.where_clause) +
         "\n\n" + with_keyword(" GROUP BY ", c.group_by.text) + "\n" + with_keyword(" HAVING ", c.having_clause) + "\n" +
         with_keyword(" ORDER BY ", c.order_by.text) +
         "\n\n" + limit.at_end + "\n\n";
}

}  // namespace

bool keeps_the_best_groups(std::string_view executable_command) {
  const std::string marker = " ) " + std::string(BEST_GROUPS_ALIAS) + " ) ";
  return executable_command.find(marker) != std::string_view::npos;
}

ComposedQueryCommand compose_executable_query_command(ConversionState& state,
                                                      const SRO_sentence_schema_class& SRO_sentence_schema) {
  const std::string type = SRO_sentence_schema.sentence_executable_command_type.value_or("");
  const SchemaLists lists(SRO_sentence_schema);
  const Frame& types = table_or_empty(state.schema_entity_types);
  ComposedClauses clauses;
  AggregatedSelectElements aggregated_select_elements;

  // The tables first: whether they are joined decides how records are counted.
  for (const Element& entry : lists.subjects) add_schema_element_to_from_clause(state, type, clauses.from, entry, "entity_type");
  for (const Element& entry : lists.objects) add_schema_element_to_from_clause(state, type, clauses.from, entry, "entity_type");
  for (const Element& entry : lists.relations)
    add_schema_element_to_from_clause(state, type, clauses.from, entry, "relation_type");
  const std::optional<NegatedTables> negated = negated_tables_of(state, type, SRO_sentence_schema, clauses.from.tables);
  const HiddenNegatedEntityTypes hidden(state, negated);
  if (negated) keep_outer_tables(state, *negated, clauses.from);
  clauses.one_row_per_record = entity_types_kept_one_row_per_record(state, lists.relations, clauses.from.tables);
  compose_select_list(state, type, lists, clauses, aggregated_select_elements);
  compose_order_by_clause(state, type, lists, clauses, aggregated_select_elements);
  for (const Element& group : lists.groups)
    add_schema_element_to_group_by_clause(state, type, clauses.group_by, group, types);
  hostkit::pn_log(2, {"sentence_executable_command_any_clause_labels :",
                      compat::py_repr(select_item_labels_as_py_value(clauses.any_clause.labels))});
  compose_where_clause(state, type, lists, clauses);
  const bool negation_unwritten = negated && !write_negated_rows_away(state, *negated, clauses);
  if (!negated) keep_records_with_related_rows(state, type, clauses);
  if (auto both = with_both_values_kept(state, type, lists.subjects, lists.objects, lists.attributes,
                                       clauses.from.text, clauses.where_clause)) {
    clauses.where_clause = std::move(both->where);
    show_the_listed_records_once(state, type, lists, *both, clauses, aggregated_select_elements);
  }

  // A limit asked for in the sentence's own words wins over its setting.
  std::optional<std::int64_t> limit = sentence_row_limit(state.entity);
  if (const auto asked = words_row_limit(type, clauses)) limit = asked;
  bool groups_kept_by_counts = false;
  if (!clauses.group_by.text.empty())
    if (const std::string counts = count_conditions(state, type, {&lists.subjects, &lists.objects}, types,
                                                    aggregated_select_elements, clauses.one_row_per_record);
        !counts.empty()) {
      clauses.having_clause = clauses.having_clause.empty() ? counts : " ( " + clauses.having_clause + " ) AND" + counts;
      groups_kept_by_counts = true;
    }
  const RowLimitParts limit_parts = row_limit_parts(type, state.sql_dialect, limit);

  ComposedQueryCommand composed;
  if (type == "RQL") composed.executable_command = assemble_rql(clauses, limit_parts);
  else if (is_sql_command_type(type)) composed.executable_command = assemble_sql(clauses, limit_parts);
  composed.any_clause_elements_labels_added = std::move(clauses.any_clause.labels);
  if (groups_kept_by_counts)
    // Every group kept is counted: the row limit is the count's, not the groups'.
    if (auto kept = count_of_the_kept_groups(state, type, lists.groups, assemble_sql(clauses, RowLimitParts{}))) {
      composed.executable_command = std::move(kept->statement);
      composed.any_clause_elements_labels_added = std::move(kept->labels);
    }
  if ((composed.refusal = unjoined_tables_refusal(type, clauses))) composed.executable_command = " ";
  if (negation_unwritten) {
    composed.refusal = hostkit::_(
        "No command was run: the ask says which related records must be missing, and that could not be written "
        "for these tables.");
    composed.executable_command = " ";
  }
  return composed;
}

PyValue select_item_labels_as_py_value(const SelectItemLabels& labels) {
  PyValue::Items items;
  for (const auto& [name, label] : labels) items.push_back(PyValue::tuple({PyValue::str(name), PyValue::str(label)}));
  return PyValue::list(std::move(items));
}

std::vector<std::string> obtain_all_sentence_elements(const Element& sentence_schema_group) {
  const ElementList* group = sentence_schema_group.items();
  if (!group) throw compat::TypeError("a schema group must be a list of schema elements");
  return obtain_all_sentence_elements(*group);
}

std::vector<std::string> obtain_all_sentence_elements(const ElementList& sentence_schema_group) {
  std::vector<std::string> schema_elements_in_sentence_schema_group;
  for (const Element& sentence_schema_element : sentence_schema_group) {
    if (const auto* entity_type = sentence_schema_element.entity_type())
      schema_elements_in_sentence_schema_group.push_back(entity_type->schema_entity_type_var_name);
    if (const auto* attribute = sentence_schema_element.attribute())
      schema_elements_in_sentence_schema_group.push_back(attribute->schema_attribute_var_name);
  }
  return schema_elements_in_sentence_schema_group;
}

}  // namespace zembrota::sro_query_builder
