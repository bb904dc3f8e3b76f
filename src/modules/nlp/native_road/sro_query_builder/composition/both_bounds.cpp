/*
 * Turns a row condition that asks for two bounds as alternatives into a condition on groups, where
 * the ask wants both met. A conjunct such as price > 100 OR price < 50 is looked for among the
 * conjuncts of the where, then the ask's own words are checked for an "and" between the two
 * numbers, then a listed column of the same table is picked to group by. The result carries
 * MAX(price) > 100 AND MIN(price) < 50 as its having and the other conjuncts as its where. When a
 * step finds nothing certain, the result is nullopt.
 */
#include "modules/nlp/native_road/sro_query_builder/composition/both_bounds.h"

#include <algorithm>
#include <stdexcept>

#include "hostkit/log.h"
#include "modules/nlp/native_road/sro_query_builder/composition/clause_builders.h"
#include "modules/nlp/native_road/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"

namespace zembrota::sro_query_builder {
namespace {

using query::Comparator;
using query::Condition;
using query::Filter;

// The filter a condition is, through chains of one item.
const Filter* filter_of(const Condition& c) {
  if (const auto* f = std::get_if<Filter>(&c.node)) return f;
  if (const auto* chain = std::get_if<query::Chain>(&c.node); chain && chain->items.size() == 1)
    return filter_of(chain->items.front().condition);
  // A chain of several items or another kind of node gives null, which compares_a_number turns
  // down.
  return nullptr;
}

// Named for the side of the bound that is kept: > and >= keep the values above it, < and <= those
// below.
bool upper(Comparator op) { return op == Comparator::Greater || op == Comparator::GreaterOrEqual; }
bool lower(Comparator op) { return op == Comparator::Less || op == Comparator::LessOrEqual; }

// Equality and other operators fail here, so a filter that passes is either upper or lower, never
// neither; bounds_in relies on this when it tests upper alone.
bool compares_a_number(const Filter* f) {
  return f && !f->negated && !f->admitted_value && f->operand.kind == query::Operand::Kind::Number &&
         (upper(f->op) || lower(f->op));
}

// No row is over `over` and under `under` together.
bool apart(const Filter& over, const Filter& under) {
  // With over 100 and under 50, 100 > 50 and no value meets both; with over 50 and under 100, a
  // value of 70 does. At equal bounds, >= 5 and <= 5 share the 5, so one of the two must be
  // strict. std::stod throws on text it cannot read or a number out of range, and bounds_in
  // catches it.
  const double a = std::stod(over.operand.value), b = std::stod(under.operand.value);
  if (a != b) return a > b;
  return over.op == Comparator::Greater || under.op == Comparator::Less;
}

// The index is the pair's place in the list of conjuncts, by which the caller leaves it out of the
// remaining where.
struct Bounds {
  std::size_t conjunct = 0;
  Filter over, under;
};

// Two comparisons of one expression written as alternatives, one over a
// bound and one under another, that no row meets together.
std::optional<Bounds> bounds_in(const std::vector<Condition>& conjuncts) {
  std::optional<Bounds> found;
  for (std::size_t i = 0; i < conjuncts.size(); ++i) {
    const auto* chain = std::get_if<query::Chain>(&conjuncts[i].node);
    if (!chain || chain->items.size() != 2 || chain->items[1].joint != query::Joint::Or) continue;
    const Filter* first = filter_of(chain->items[0].condition);
    const Filter* second = filter_of(chain->items[1].condition);
    if (!compares_a_number(first) || !compares_a_number(second) || !(first->subject == second->subject)) continue;
    // Two bounds on the same side, as > 100 OR > 200, are no pair.
    if (upper(first->op) == upper(second->op)) continue;
    // The alternatives may be written in either order: price < 50 OR price > 100 still gives > 100
    // as over and < 50 as under.
    const Filter& over = upper(first->op) ? *first : *second;
    const Filter& under = upper(first->op) ? *second : *first;
    try {
      if (!apart(over, under)) continue;
    } catch (const std::exception&) {
      // A bound that does not convert drops this pair only; the search goes on with the next
      // conjunct.
      continue;
    }
    if (found) return std::nullopt;  // which pair the ask lists by is not told
    found = Bounds{i, over, under};
  }
  return found;
}

bool is_conjunction(const ConversionState& state, const accounting::AskToken& t, std::string_view term) {
  return conjunction_term(state.locale, t.lower, state.synonyms_df) == term;
}

// The first token that writes the number, as the comparisons read numbers.
std::optional<std::size_t> token_of_number(std::string_view locale, const std::vector<accounting::AskToken>& tokens,
                                           const std::string& value) {
  for (std::size_t k = 0; k < tokens.size(); ++k)
    if (const auto written = detail::number_of_token(tokens[k].text, locale)) try {
        // Compared as doubles, so 50 and 50.0 are the same number however each is spelled.
        if (std::stod(*written) == std::stod(value)) return k;
      } catch (const std::exception&) {  // a number no double holds
      }
  return std::nullopt;
}

// The ask joins the two bounds by "and", with no "or" between them.
bool joined_by_and(const ConversionState& state, const Bounds& b) {
  const std::vector<accounting::AskToken> tokens = sentence_ask_tokens(state);
  const auto a = token_of_number(state.locale, tokens, b.over.operand.value);
  const auto u = token_of_number(state.locale, tokens, b.under.operand.value);
  // Equal bounds, as > 5 OR < 5, both find the first token that writes 5, which leaves no words
  // between them to look at.
  if (!a || !u || *a == *u) return false;
  bool joined = false;
  // Only the words strictly between the numbers count, whichever bound comes first, and a single
  // "or" there outweighs an "and".
  for (std::size_t k = std::min(*a, *u) + 1; k < std::max(*a, *u); ++k) {
    if (is_conjunction(state, tokens[k], "or")) return false;
    joined = joined || is_conjunction(state, tokens[k], "and");
  }
  return joined;
}

// The first attribute the ask lists of the compared rows' table, other than
// the compared column and the table's key.
std::optional<query::Column> listed_column(const ConversionState& state, const ElementList& attributes,
                                           const query::Column& compared) {
  for (const Element& entry : attributes)
    for (const Element& element : entry_items(entry)) {
      const auto* attribute = element.attribute();
      if (!attribute || detail::is_blank_name(attribute->schema_attribute_name)) continue;
      const std::string& owner = attribute->schema_attribute_subject_name;
      const query::Column column{entity_type_table_name(*state.schema_entity_types, owner),
                                 attribute_column_name(*state.schema_entity_attributes, owner,
                                                       attribute->schema_attribute_name)};
      // The having compares values within one group of the compared column's own table, so
      // attributes of other tables are passed over; names are matched without regard to case.
      if (detail::lower(column.table) != detail::lower(compared.table) ||
          detail::lower(column.column) == detail::lower(compared.column))
        continue;
      // Grouping by the key would leave one row in each group, whose single value cannot lie on
      // both sides of bounds that are apart.
      const auto key = record_key_column(state, column.table, owner);
      if (key && detail::lower(*key) == detail::lower(column.column)) continue;
      return column;
    }
  return std::nullopt;
}

}  // namespace

std::optional<BothBoundsKept> with_both_bounds_kept(const ConversionState& state, std::string_view executable_command_type,
                                                   const ElementList& attributes,
                                                   const std::optional<query::Condition>& where) {
  if (!detail::is_sql_command_type(executable_command_type) || !where || !state.schema_entity_types ||
      !state.schema_entity_attributes)
    return std::nullopt;
  const query::Conjuncts conjuncts = query::conjuncts_of(*where);
  if (conjuncts.joined_by_or) return std::nullopt;
  const std::optional<Bounds> bounds = bounds_in(conjuncts.conditions);
  if (!bounds) return std::nullopt;
  // The subject may be a larger expression, but it must read exactly one column, whose table
  // listed_column matches against.
  const std::vector<query::Column> read = bounds->over.subject.columns();
  if (read.size() != 1 || !joined_by_and(state, *bounds)) return std::nullopt;
  std::optional<query::Column> listed;
  try {
    listed = listed_column(state, attributes, read.front());
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
  if (!listed) return std::nullopt;
  std::vector<Condition> others;
  for (std::size_t i = 0; i < conjuncts.conditions.size(); ++i)
    if (i != bounds->conjunct) others.push_back(conjuncts.conditions[i]);
  // The copies keep operator and number, and only the subject changes. A group has a row over 100
  // exactly when its MAX is over 100, and a row under 50 exactly when its MIN is under 50, so the
  // two rows may differ.
  Filter highest = bounds->over, lowest = bounds->under;
  highest.subject = query::Expression::summary({.function = "MAX"}, bounds->over.subject);
  lowest.subject = query::Expression::summary({.function = "MIN"}, bounds->under.subject);
  hostkit::pn_log(1, {"Both bounds of", read.front().table + "." + read.front().column, "kept per",
                      listed->table + "." + listed->column});
  BothBoundsKept out{.compared = read.front(),
                     .listed = *listed,
                     .having = query::chain_of(query::Spelling::Conjuncts,
                                               {Condition{std::move(highest)}, Condition{std::move(lowest)}})};
  // The where is set only if other conjuncts remain; they still filter rows before the groups are
  // formed.
  if (!others.empty()) out.where = query::chain_of(query::Spelling::Where, std::move(others));
  return out;
}

}  // namespace zembrota::sro_query_builder
