/*
 * Rereads a follow-up as the earlier statement with the follow-up's columns added to what it
 * shows. schemas_on_the_earlier_rows checks that there is exactly one statement on each side,
 * earlier_rows_showing compares their conditions and extends the column list, and the result is
 * written out as SQL again. Any doubt along the way gives an empty optional, and the caller then
 * keeps the follow-up's own reading. The inputs are const, so a refusal leaves nothing to undo.
 */
#include "modules/nlp/native_road/sro_query_builder/conversion/follow_up_rows.h"

#include <algorithm>
#include <memory>
#include <string>

#include "modules/nlp/native_road/sro_query_builder/conversion/conversion.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"

namespace zembrota::sro_query_builder {
namespace {

using query::Condition;
using query::Expression;

bool same_table(const std::string& a, const std::string& b) { return detail::same_in_any_case(a, b); }

// The expression is the column itself, names in any letter case.
bool is_the_column(const Expression& value, const query::Column& column) {
  return value.kind == Expression::Kind::Column && same_table(value.column.table, column.table) &&
         detail::same_in_any_case(value.column.column, column.column);
}

// The conditions of a WHERE part, each chain opened.
void add_opened(const Condition& condition, std::vector<Condition>& out) {
  // A chain is split only if every joint is And, for only then does each part hold by itself. "a
  // AND (b AND c)" opens to a, b, c, while "a AND (b OR c)" gives a and the bracket whole.
  if (const auto* chain = std::get_if<query::Chain>(&condition.node)) {
    for (const query::ChainItem& item : chain->items) {
      if (item.joint != query::Joint::And) {
        out.push_back(condition);
        return;
      }
    }
    for (const query::ChainItem& item : chain->items) add_opened(item.condition, out);
    return;
  }
  out.push_back(condition);
}

std::vector<Condition> opened_conditions(const std::optional<Condition>& where) {
  std::vector<Condition> out;
  if (!where) return out;
  const query::Conjuncts conjuncts = query::conjuncts_of(*where);
  // Alternatives at the top level cannot be taken apart, so they stay one condition. No WHERE
  // gives an empty list.
  if (conjuncts.joined_by_or) return {*where};
  for (const Condition& c : conjuncts.conditions) add_opened(c, out);
  return out;
}

// The tables whose records a statement shows: those of its plain columns.
std::vector<std::string> shown_tables(const query::Query& rows) {
  std::vector<std::string> out;
  for (const query::SelectItem& item : rows.select) {
    const std::string& table = item.value.column.table;
    if (item.value.kind == Expression::Kind::Column &&
        std::none_of(out.begin(), out.end(), [&](const std::string& t) { return same_table(t, table); }))
      out.push_back(table);
  }
  return out;
}

bool shows_column(const query::Query& rows, const query::Column& column) {
  return std::any_of(rows.select.begin(), rows.select.end(),
                     [&](const query::SelectItem& item) { return is_the_column(item.value, column); });
}

bool groups_by_column(const query::Query& rows, const query::Column& column) {
  return std::any_of(rows.group_by.begin(), rows.group_by.end(),
                     [&](const query::GroupKey& key) { return is_the_column(key.value, column); });
}

// The earlier rows with the follow-up's columns shown after their own.
std::optional<query::Query> showing(const query::Query& earlier, const query::Query& follow_up) {
  // Earlier columns keep their places: customers.name, followed up by customers.name and
  // customers.phone, shows name, phone. A column of a table the earlier rows do not show refuses
  // the whole reading.
  query::Query out = earlier;
  const std::vector<std::string> tables = shown_tables(earlier);
  for (const query::SelectItem& item : follow_up.select) {
    const query::Column& column = item.value.column;
    if (std::none_of(tables.begin(), tables.end(), [&](const std::string& t) { return same_table(t, column.table); }))
      return std::nullopt;
    // Grouped rows show only what is one value a group.
    if (!earlier.group_by.empty() && !groups_by_column(earlier, column)) return std::nullopt;
    if (shows_column(out, column)) continue;
    query::SelectItem shown = item;
    // The column now follows a different one than it did in the follow-up.
    shown.continues_previous = false;
    out.select.push_back(std::move(shown));
  }
  return out;
}

}  // namespace

std::optional<query::TypedQuery> earlier_rows_showing(const query::TypedQuery& earlier,
                                                      const query::TypedQuery& follow_up) {
  const query::Query& f = follow_up.rows;
  if (follow_up.kept_groups_counted_as || earlier.kept_groups_counted_as) return std::nullopt;
  // Only a plain list of columns can be carried over. Grouping, ordering or a limit of the
  // follow-up's own would have to be merged with the earlier statement's, which are kept as they
  // stand.
  if (f.select.empty() || !f.group_by.empty() || f.having || f.limit || !f.order_by.empty() || f.distinct)
    return std::nullopt;
  // showing() reads the column of each item without looking at its kind, so this check must come
  // first.
  for (const query::SelectItem& item : f.select)
    if (item.value.kind != Expression::Kind::Column) return std::nullopt;
  // The follow-up keeps the records shown by no condition of its own: the
  // links of its tables and what the earlier statement kept them by. (A
  // condition on the other records only, the remains of the earlier one's
  // related rows, goes with the follow-up's reading.)
  const std::vector<Condition> kept = opened_conditions(earlier.rows.where);
  const std::vector<std::string> shown = shown_tables(earlier.rows);
  for (const Condition& c : opened_conditions(f.where)) {
    if (std::holds_alternative<query::Join>(c.node) || !query::reads_any_of(c, shown)) continue;
    // A new condition on the shown records, such as an age limit the earlier statement lacks,
    // means the follow-up narrows them, and adding columns would lose that.
    if (std::find(kept.begin(), kept.end(), c) == kept.end()) return std::nullopt;
  }
  std::optional<query::Query> rows = showing(earlier.rows, f);
  if (!rows) return std::nullopt;
  query::TypedQuery out = earlier;
  out.rows = std::move(*rows);
  // The second form of the rows has to show the same columns; if it cannot be extended, neither is
  // returned.
  if (earlier.rows_as_named) {
    std::optional<query::Query> named = showing(*earlier.rows_as_named, f);
    if (!named) return std::nullopt;
    out.rows_as_named = std::move(*named);
  }
  return out;
}

std::optional<std::vector<SRO_sentence_schema_class>> schemas_on_the_earlier_rows(
    const ConversionState& state, const std::vector<SRO_sentence_schema_class>& schemas) {
  if (state.seed_statements.size() != 1 || !state.seed_statements.front() || schemas.size() != 1) return std::nullopt;
  const SRO_sentence_schema_class& schema = schemas.front();
  const std::string type = schema.sentence_executable_command_type.value_or("SQL");
  if (!detail::is_sql_command_type(type) || !schema.sentence_typed_query) return std::nullopt;
  std::optional<query::TypedQuery> rows =
      earlier_rows_showing(*state.seed_statements.front(), *schema.sentence_typed_query);
  if (!rows) return std::nullopt;
  std::vector<SRO_sentence_schema_class> out = schemas;
  // Command text and typed query are replaced together, so that they describe the same statement.
  // The text is written first, as the query is moved away after it.
  out.front().sentence_executable_command =
      normalise_command_line_breaks(query::sql_text(*rows, state.sql_dialect));
  out.front().sentence_typed_query = std::make_shared<const query::TypedQuery>(std::move(*rows));
  return out;
}

void drop_what_the_earlier_reading_accounted_for(const ConversionState& state, std::vector<std::string>& unaccounted) {
  // The same condition on the seed as in schemas_on_the_earlier_rows, so the tables are those of
  // the statement that was extended. A part goes only if it reads exactly "table " and the name,
  // letter case included.
  if (state.seed_statements.size() != 1 || !state.seed_statements.front()) return;
  const std::vector<std::string> tables = query::facts_of(*state.seed_statements.front()).tables;
  std::erase_if(unaccounted, [&](const std::string& part) {
    return std::any_of(tables.begin(), tables.end(), [&](const std::string& t) { return part == "table " + t; });
  });
}

}  // namespace zembrota::sro_query_builder
