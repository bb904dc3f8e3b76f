#include "modules/nlp/native_road/sro_query_builder/composition/composition.h"
#include "modules/nlp/native_road/sro_query_builder/composition/record_rows.h"

#include <algorithm>
#include <set>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/native_road/sro_query_builder/composition/asked_order.h"
#include "modules/nlp/native_road/sro_query_builder/composition/both_bounds.h"
#include "modules/nlp/native_road/sro_query_builder/composition/both_values.h"
#include "modules/nlp/native_road/sro_query_builder/composition/clause_builders.h"
#include "modules/nlp/native_road/sro_query_builder/composition/count_conditions.h"
#include "modules/nlp/native_road/sro_query_builder/composition/distinct_values.h"
#include "modules/nlp/native_road/sro_query_builder/composition/kept_groups_count.h"
#include "modules/nlp/native_road/sro_query_builder/composition/last_alternative.h"
#include "modules/nlp/native_road/sro_query_builder/composition/negated_relations.h"
#include "modules/nlp/native_road/sro_query_builder/composition/negated_tables.h"
#include "modules/nlp/native_road/sro_query_builder/composition/parent_joins.h"
#include "modules/nlp/native_road/sro_query_builder/composition/records_through_a_link.h"
#include "modules/nlp/native_road/sro_query_builder/composition/row_limit.h"
#include "modules/nlp/native_road/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/native_road/sro_query_builder/composition/stored_numbers.h"
#include "modules/nlp/native_road/sro_query_builder/composition/table_links.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/adjective_measures.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/unused_words.h"
#include "modules/nlp/native_road/sro_query_builder/where/where.h"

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
  OrderByClauseState order_by;
  GroupByClauseState group_by;
  FromClauseState from;
  std::string rql_where;
  std::optional<query::Condition> where;
  std::vector<std::vector<std::string>> joined_tables;
  std::optional<query::Condition> having;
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
      (shows_distinct_values(state, {&lists.attributes, &lists.subjects, &lists.objects}, lists.groups) ||
       lists_the_values_of_columns_alone(state, lists.subjects, lists.objects, lists.relations, lists.attributes,
                                         lists.orders, lists.groups));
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
  clauses.rql_where = std::move(where.where_clause);
  clauses.joined_tables = std::move(where.joined_tables);
  clauses.where = where_condition(std::move(where));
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
    add_schema_element_to_order_by_clause(state, type, clauses.order_by, entry, types, &aggregated);
}

// The order the ask's words ask for, over the one its schema elements gave
// (see asked_order.h).
void order_as_the_ask_says(const ConversionState& state, std::string_view type, ComposedClauses& clauses) {
  if (!is_sql_command_type(type) || clauses.from.tables.empty() || !state.schema_entity_attributes) return;
  const auto kept_reading = sentence_reading(state);
  const reading::AskReading& read = *kept_reading;
  if (!read.demands_any(reading::Construct::Order)) return;
  const auto naming = sentence_schema_naming(state);
  const AskedOrderInput input{
      .reading = &read,
      .naming = naming.get(),
      .measured_nouns = [&state](const std::string& word) { return nouns_measured_by(word, state.locale); },
      .from = &clauses.from.tables,
      .shown = &clauses.any_clause.items,
      .groups = &clauses.group_by.keys};
  clauses.order_by.keys = order_as_asked(input, std::move(clauses.order_by.keys));
}

// The attribute entries whose column is among `columns` (`among`), or is
// none of them.
ElementList attributes_by_column(const ConversionState& state, const ElementList& entries,
                                 const std::vector<query::Column>& columns, bool among_them) {
  const auto among = [&](const schema_attribute_class& attribute) {
    const std::string& owner = attribute.schema_attribute_subject_name;
    const std::string table = detail::lower(entity_type_table_name(*state.schema_entity_types, owner));
    const std::string column =
        detail::lower(attribute_column_name(*state.schema_entity_attributes, owner, attribute.schema_attribute_name));
    return std::any_of(columns.begin(), columns.end(), [&](const query::Column& c) {
      return detail::lower(c.table) == table && detail::lower(c.column) == column;
    });
  };
  ElementList kept;
  for (const Element& entry : entries) {
    ElementList items;
    for (const Element& element : entry_items(entry))
      if (const auto* attribute = element.attribute(); !attribute || among(*attribute) == among_them)
        items.push_back(element);
    if (!items.empty()) kept.emplace_back(std::move(items));
  }
  return kept;
}

// What the records listed once are: the table they are listed from,
// whether by a column of theirs the ask names, the columns compared (not
// shown), and the one column shown when the ask lists only it.
struct RecordsListedOnce {
  std::string table;
  bool by_attribute = false;
  std::vector<query::Column> compared_columns;
  std::optional<query::Column> only_column;
};

// "the operators with trips from both ...": the rows joined for the two
// values repeat each operator beside the related records' columns. The
// listed records are shown once each, with the columns of their own table
// only (none but the column named, when the ask lists a column): neither
// the records joined to hold the values nor the values themselves.
void show_the_listed_records_once(ConversionState& state, std::string_view type, const SchemaLists& lists,
                                  const RecordsListedOnce& listed_once, ComposedClauses& clauses,
                                  AggregatedSelectElements& aggregated) {
  const ElementList none;
  const bool by_attribute = listed_once.by_attribute;
  const ElementList subjects = by_attribute ? none : entries_of_table(state, lists.subjects, listed_once.table);
  const ElementList objects = by_attribute ? none : entries_of_table(state, lists.objects, listed_once.table);
  ElementList attributes = attributes_by_column(state, attributes_of_table(state, lists.attributes, listed_once.table),
                                                listed_once.compared_columns, false);
  if (listed_once.only_column) attributes = attributes_by_column(state, attributes, {*listed_once.only_column}, true);
  const SchemaLists listed(subjects, objects, none, attributes, lists.orders, lists.groups);
  clauses.any_clause = SelectListState{};
  clauses.row_limit.reset();
  aggregated.clear();
  compose_select_list(state, type, listed, clauses, aggregated);
  clauses.any_clause.distinct = true;
  clauses.order_by = OrderByClauseState{};
  compose_order_by_clause(state, type, listed, clauses, aggregated);
}

// The values of the listed column whose rows fall on both sides of the two
// bounds: shown once each, grouped, their groups' highest and lowest
// compared with the bounds.
void keep_the_values_on_both_sides(ConversionState& state, std::string_view type, const SchemaLists& lists,
                                   BothBoundsKept bounds, ComposedClauses& clauses, AggregatedSelectElements& aggregated) {
  clauses.where = std::move(bounds.where);
  show_the_listed_records_once(state, type, lists,
                               {.table = bounds.listed.table,
                                .by_attribute = true,
                                .compared_columns = {bounds.compared},
                                .only_column = bounds.listed},
                               clauses, aggregated);
  clauses.group_by = GroupByClauseState{};
  clauses.group_by.keys.push_back(query::GroupKey{.value = query::Expression::column_of(bounds.listed.table,
                                                                                        bounds.listed.column)});
  clauses.having = std::move(bounds.having);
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
void keep_the_best_groups(ComposedClauses& clauses, const query::OrderKey& first) {
  query::BestGroups best{.measure = first.value,
                         .highest = first.descending,
                         .from = clauses.from.tables,
                         .group_by = clauses.group_by.keys};
  if (clauses.where) best.where = std::make_shared<query::Condition>(*clauses.where);
  clauses.having = query::Condition{std::move(best)};
}

bool is_aggregated(const query::OrderKey& key) {
  return key.value.kind == query::Expression::Kind::Summary || key.value.kind == query::Expression::Kind::RowCount;
}

// The row limit the sentence's own words ask for. A number written ("top 5")
// limits the rows. Limit words without a number ("the best supplier", "the
// most expensive product") ask for the top row, which only an order defines:
// with nothing to order by they limit nothing (the whole list is answered and
// the unused words lower its match); ordered and not grouped under SQL, the
// top rows are those whose first ordering value is the best one, ties kept,
// kept by the WHERE part; grouped and ordered by an aggregate, the groups
// whose aggregate is the best one, ties kept, kept by HAVING; otherwise the
// first row.
std::optional<std::int64_t> words_row_limit(std::string_view type, ComposedClauses& clauses) {
  const std::optional<RowLimitRequest>& request = clauses.any_clause.row_limit_request;
  if (!clauses.row_limit || !request || request->counted) return clauses.row_limit;
  // Under RQL no order defines the top row.
  if (!is_sql_command_type(type) || clauses.order_by.keys.empty()) return std::nullopt;
  const query::OrderKey& first = clauses.order_by.keys.front();
  if (!clauses.group_by.keys.empty() && is_aggregated(first)) {
    keep_the_best_groups(clauses, first);
    return std::nullopt;
  }
  if (!clauses.group_by.keys.empty() || is_aggregated(first)) return clauses.row_limit;
  query::TopOfMeasure top{.measure = first.value, .highest = first.descending, .from = clauses.from.tables};
  if (clauses.where) top.where = std::make_shared<query::Condition>(*clauses.where);
  query::Condition ties{std::move(top)};
  clauses.where = clauses.where ? query::chain_of(query::Spelling::AfterWhere, {*clauses.where, std::move(ties)})
                                : std::move(ties);
  return std::nullopt;
}

// The FROM clause of the outer tables alone.
void keep_outer_tables(const NegatedTables& negated, FromClauseState& from) { from.tables = negated.outer; }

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

bool reads_any_of(const query::Expression& e, const std::vector<std::string>& tables) {
  for (const query::Column& c : e.columns())
    if (std::find(tables.begin(), tables.end(), c.table) != tables.end()) return true;
  return false;
}

// Whether a clause shows a column of one of the tables.
template <typename Items>
bool shows_any_of(const Items& items, const std::vector<std::string>& tables) {
  return std::any_of(items.begin(), items.end(), [&](const auto& item) { return reads_any_of(item.value, tables); });
}

// Moves the negated tables and their conditions into a block of related
// rows that must not exist; false when that cannot be written soundly (the
// command is then refused: the positive join would answer the opposite of
// the ask).
bool write_negated_rows_away(ConversionState& state, const NegatedTables& negated, ComposedClauses& clauses) {
  if (shows_any_of(clauses.any_clause.items, negated.inner) || shows_any_of(clauses.group_by.keys, negated.inner) ||
      shows_any_of(clauses.order_by.keys, negated.inner)) {
    hostkit::pn_log(1, "Negated records not written: a clause shows them");
    return false;
  }
  const std::optional<query::Condition> where =
      !negated.unjoined_link ? where_without_negated_rows(clauses.where, negated.outer, negated.inner)
                             : where_with_unjoined_negated_table(clauses.where, negated.inner.front(),
                                                                 *negated.unjoined_link);
  if (!where) {
    hostkit::pn_log(1, {"Negated records not written: their conditions do not split:",
                        clauses.where ? query::condition_text(*clauses.where, state.sql_dialect) : std::string()});
    return false;
  }
  clauses.where = *where;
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
// Beside a negation written away ("inspected but never harvested") the
// rows the verb names are others than the negated ones.
void keep_records_with_related_rows(const ConversionState& state, std::string_view type, ComposedClauses& clauses,
                                    const std::vector<std::string>& negated_tables = {}) {
  std::optional<query::Condition> related = related_rows_named_by_a_verb(state, type, clauses.from.tables);
  if (!related) return;
  if (const auto* rows = std::get_if<query::RelatedRows>(&related->node))
    for (const std::string& table : rows->tables)
      if (std::find(negated_tables.begin(), negated_tables.end(), table) != negated_tables.end()) return;
  clauses.where = clauses.where ? query::chain_of(query::Spelling::AfterWhere, {*clauses.where, std::move(*related)})
                                : std::move(*related);
}

// "which employees know Python?": the records reached through a link table
// are kept by the related rows that must exist, each listed once.
void keep_records_once_through_a_link(const ConversionState& state, std::string_view type, ComposedClauses& clauses) {
  if (!is_sql_command_type(type) || clauses.from.tables.size() != 3) return;
  std::optional<RecordsThroughALink> kept = records_kept_through_a_link({.from = &clauses.from.tables,
                                                                         .select = &clauses.any_clause.items,
                                                                         .order_by = &clauses.order_by.keys,
                                                                         .grouped = !clauses.group_by.keys.empty(),
                                                                         .distinct = clauses.any_clause.distinct,
                                                                         .where = &clauses.where,
                                                                         .refers_to = [&state](const query::Column& referring,
                                                                                               const query::Column& referred) {
                                                                           return refers_to(state, referring, referred);
                                                                         }});
  if (!kept) return;
  hostkit::pn_log(1, {"Records kept through a link table, each once:", kept->listed_table});
  clauses.where = std::move(kept->where);
  clauses.from.tables = {kept->listed_table};
  std::erase_if(clauses.joined_tables, [&](const std::vector<std::string>& joined) {
    return std::any_of(joined.begin(), joined.end(), [&](const std::string& table) { return table != kept->listed_table; });
  });
}

// A column grouped alone that refers to another table's records (a boat's
// owner) groups those records: the rows that refer to none ("the number of
// boats each owner has", the boats of no owner) are no group of them.
void keep_the_rows_that_refer_to_the_grouped_records(const ConversionState& state, GroupByClauseState& group_by) {
  const auto a_column_alone = [](const query::GroupKey& key) {
    return !key.record_column && key.value.kind == query::Expression::Kind::Column;
  };
  // Most statements group nothing: the schema's links are built only for one that does.
  if (std::none_of(group_by.keys.begin(), group_by.keys.end(), a_column_alone)) return;
  const std::shared_ptr<const accounting::SchemaNaming> naming = sentence_schema_naming(state);
  if (!naming || !state.schema_relations) return;
  const std::vector<TableLink> links = table_links(*state.schema_relations, *naming);
  query::RecordsReferred referred;
  for (const query::GroupKey& key : group_by.keys) {
    if (!a_column_alone(key)) continue;
    const query::Column& column = key.value.column;
    if (std::any_of(links.begin(), links.end(), [&](const TableLink& link) {
          return detail::lower_equals(link.from.table, detail::lower(column.table)) &&
                 detail::lower_equals(link.from.column, detail::lower(column.column));
        }))
      referred.columns.push_back(column);
  }
  if (!referred.columns.empty()) group_by.records_referred = query::Condition{std::move(referred)};
}

// The conditions of the statement, then the records its grouped rows refer to.
std::optional<query::Condition> with_the_records_referred(std::optional<query::Condition> where,
                                                          std::optional<query::Condition> referred) {
  if (!referred) return where;
  if (!where) return referred;
  return query::chain_of(query::Spelling::BeforeRecordsReferred, {std::move(*where), std::move(*referred)});
}

std::string with_keyword(std::string_view keyword, const std::string& clause) {
  return clause.empty() ? std::string() : std::string(keyword) + clause;
}

std::string assemble_rql(const ComposedClauses& c, const RowLimitParts& limit) {
  if (c.any_clause.text.empty()) return " ";
  const std::string where = with_keyword(" WHERE \n", c.rql_where);
  // A grouped RQL query is ordered by its grouping.
  const std::string group_by = with_keyword(" GROUPBY ", c.group_by.text);
  const std::string order_by = c.group_by.text.empty() ? with_keyword(" ORDERBY ", c.order_by.text)
                                                       : with_keyword(" ORDERBY ", c.group_by.text);
  return "Any " + c.any_clause.text + "\n\n" + group_by + "\n\n" + order_by + "\n\n" + limit.at_end + "\n\n" + where +
         "\n\n";
}

// The group keys with each value once: two lists of the sentence can name
// the same records, and a repeated key groups nothing more. A dropped key
// that opened an element hands the opening to the key after it.
std::vector<query::GroupKey> each_group_key_once(std::vector<query::GroupKey> keys) {
  std::vector<query::GroupKey> out;
  bool opening_dropped = false;
  for (query::GroupKey& key : keys) {
    const bool seen = std::any_of(out.begin(), out.end(),
                                  [&](const query::GroupKey& kept) { return kept.value == key.value; });
    if (seen) {
      opening_dropped = opening_dropped || !key.continues_previous;
      continue;
    }
    if (opening_dropped && key.continues_previous) key.continues_previous = false;
    opening_dropped = false;
    out.push_back(std::move(key));
  }
  return out;
}

// The typed query of the clauses; none when there is nothing to select from.
std::optional<query::TypedQuery> typed_query(ComposedClauses& c, std::optional<std::int64_t> limit) {
  if (c.from.tables.empty()) return std::nullopt;
  query::TypedQuery typed;
  query::Query& q = typed.rows;
  q.distinct = c.any_clause.distinct;
  q.select = std::move(c.any_clause.items);
  q.from = std::move(c.from.tables);
  q.where = with_the_records_referred(std::move(c.where), std::move(c.group_by.records_referred));
  q.group_by = each_group_key_once(std::move(c.group_by.keys));
  q.having = std::move(c.having);
  q.order_by = std::move(c.order_by.keys);
  q.limit = limit;
  return typed;
}

}  // namespace

bool keeps_the_best_groups(const SRO_sentence_schema_class& schema) {
  if (schema.sentence_typed_query) return query::keeps_the_best_groups(*schema.sentence_typed_query);
  return schema.sentence_executable_command &&
         schema.sentence_executable_command->find(" ) measured_groups ) ") != std::string::npos;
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
  if (negated) keep_outer_tables(*negated, clauses.from);
  clauses.one_row_per_record = entity_types_kept_one_row_per_record(state, lists.relations, clauses.from.tables);
  compose_select_list(state, type, lists, clauses, aggregated_select_elements);
  compose_order_by_clause(state, type, lists, clauses, aggregated_select_elements);
  for (const Element& group : lists.groups)
    add_schema_element_to_group_by_clause(state, type, clauses.group_by, group, types);
  keep_the_rows_that_refer_to_the_grouped_records(state, clauses.group_by);
  if (hostkit::pn_log_enabled(2))
    hostkit::pn_log(2, {"sentence_executable_command_any_clause_labels :",
                        compat::py_repr(select_item_labels_as_py_value(clauses.any_clause.labels))});
  compose_where_clause(state, type, lists, clauses);
  if (auto moved = with_the_last_alternative_condition(state, type, clauses.where)) clauses.where = std::move(moved);
  order_as_the_ask_says(state, type, clauses);
  const bool negation_unwritten = negated && !write_negated_rows_away(state, *negated, clauses);
  if (!negated) keep_records_with_related_rows(state, type, clauses);
  else if (!negation_unwritten) keep_records_with_related_rows(state, type, clauses, negated->inner);
  auto both = with_both_values_kept(state, type, lists.subjects, lists.objects, lists.attributes,
                                    clauses.from.tables, clauses.where);
  // "the average height of goalkeepers and of forwards": the column the
  // values would be kept per is the one summarised. The heights both
  // positions hold measure neither; whether the ask measures each value's
  // rows or the two together is not told.
  const auto summarised = [&](const query::Column& column) {
    const std::vector<query::SelectItem>& items = clauses.any_clause.items;
    return std::any_of(items.begin(), items.end(), [&](const query::SelectItem& i) {
      const std::vector<query::Column> read = i.value.columns();
      return i.value.kind == query::Expression::Kind::Summary &&
             std::find(read.begin(), read.end(), column) != read.end();
    });
  };
  const bool both_or_either_untold =
      both && (both->undecided || (both->only_column && summarised(*both->only_column)));
  const bool values_against_each_other = !both && values_set_against_each_other(
                                                     state, type, lists.subjects, lists.objects, lists.attributes,
                                                     clauses.from.tables, clauses.where);
  if (both && !both_or_either_untold) {
    clauses.where = std::move(both->where);
    show_the_listed_records_once(state, type, lists,
                                 {.table = both->listed_table,
                                  .by_attribute = both->listed_by_attribute,
                                  .compared_columns = both->compared_columns,
                                  .only_column = both->only_column},
                                 clauses, aggregated_select_elements);
  } else if (auto bounds = negated ? std::nullopt : with_both_bounds_kept(state, type, lists.attributes, clauses.where)) {
    keep_the_values_on_both_sides(state, type, lists, std::move(*bounds), clauses, aggregated_select_elements);
  } else if (!negated) {
    keep_records_once_through_a_link(state, type, clauses);
  }

  // A limit asked for in the sentence's own words wins over its setting.
  std::optional<std::int64_t> limit = sentence_row_limit(state.entity);
  if (const auto asked = words_row_limit(type, clauses)) limit = asked;
  bool groups_kept_by_counts = false;
  if (!clauses.group_by.keys.empty()) {
    std::vector<query::Condition> counts = count_conditions(state, type, {&lists.subjects, &lists.objects}, types,
                                                           aggregated_select_elements, clauses.one_row_per_record);
    if (!counts.empty()) {
      query::Condition kept = query::chain_of(query::Spelling::CountConditions, std::move(counts));
      clauses.having = clauses.having
                           ? query::chain_of(query::Spelling::BesideBestGroups, {*clauses.having, std::move(kept)})
                           : std::move(kept);
      groups_kept_by_counts = true;
    }
  }

  ComposedQueryCommand composed;
  composed.any_clause_elements_labels_added = std::move(clauses.any_clause.labels);
  const std::optional<std::string> refusal = unjoined_tables_refusal(type, clauses);
  if (type == "RQL") {
    composed.executable_command = assemble_rql(clauses, row_limit_parts(type, state.sql_dialect, limit));
  } else if (is_sql_command_type(type)) {
    std::optional<query::TypedQuery> typed = typed_query(clauses, limit);
    if (typed && groups_kept_by_counts)
      // Every group kept is counted: the row limit is the count's, not the groups'.
      if (auto kept = count_of_the_kept_groups(state, type, lists.groups)) {
        typed->rows.limit.reset();
        typed->kept_groups_counted_as = kept->label;
        composed.any_clause_elements_labels_added = std::move(kept->labels);
      }
    if (typed) {
      read_days_stored_as_text(state, typed->rows);
      order_numbers_stored_as_text(state, typed->rows);
      if (summarise_each_record_once(typed->rows, [&state](const query::Column& referring, const query::Column& referred) {
            return refers_to(state, referring, referred);
          }))
        hostkit::pn_log(1, "Each record summarised once, its related rows a block that must exist");
      query::Query named = typed->rows;
      leave_out_records_joined_for_their_key(state, typed->rows);
      if (!(named == typed->rows)) typed->rows_as_named = std::move(named);
      composed.executable_command = query::sql_text(*typed, state.sql_dialect);
      composed.typed_query = std::make_shared<const query::TypedQuery>(std::move(*typed));
    } else {
      composed.executable_command = " ";
    }
  }
  // A refusal runs nothing; the last one found is the one told.
  const auto refuse = [&composed](std::string why) {
    composed.refusal = std::move(why);
    composed.executable_command = " ";
    composed.typed_query.reset();
  };
  if (refusal) refuse(*refusal);
  if (both_or_either_untold)
    refuse(hostkit::_(
        "No command was run: the ask joins two values with \"and\", and whether each record must hold both of "
        "them or either is not told."));
  if (values_against_each_other)
    refuse(hostkit::_(
        "No command was run: the ask sets two values of one column against each other, one of them negated, and "
        "that could not be written."));
  if (negation_unwritten)
    refuse(hostkit::_(
        "No command was run: the ask says which related records must be missing, and that could not be written "
        "for these tables."));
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
