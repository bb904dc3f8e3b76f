// The parts of a typed query: how expressions and conditions are made and
// what a reader asks of them.
#include <algorithm>

#include "modules/nlp/native_road/sro_query_builder/query/query.h"

namespace zembrota::sro_query_builder::query {

Expression Expression::column_of(std::string table, std::string column) {
  Expression e;
  e.kind = Kind::Column;
  e.column = {std::move(table), std::move(column)};
  return e;
}

Expression Expression::all_columns_of(std::string table) {
  Expression e;
  // The column name stays empty, so a reader of `columns()` gets a pair with only the table filled
  // in.
  e.kind = Kind::AllColumns;
  e.column.table = std::move(table);
  return e;
}

Expression Expression::row_count() {
  Expression e;
  e.kind = Kind::RowCount;
  return e;
}

namespace {
// Builds the kinds that take one argument. `of` then holds exactly one element, and the caller
// sets whatever else its kind needs, such as the period or the day order.
Expression wrapping(Expression::Kind kind, Expression of) {
  Expression e;
  e.kind = kind;
  e.of.push_back(std::move(of));
  return e;
}
}  // namespace

Expression Expression::number_of_text(Expression of) { return wrapping(Kind::NumberOfText, std::move(of)); }

Expression Expression::period_of(data_substrate::PeriodUnit unit, Expression of) {
  Expression e = wrapping(Kind::Period, std::move(of));
  e.period = unit;
  return e;
}

Expression Expression::summary(Aggregate aggregate, Expression of) {
  // With no function name there is nothing to wrap: the argument comes back as it is, and the
  // `distinct` and `rounded` flags of the aggregate are dropped with it.
  if (aggregate.empty()) return of;
  Expression e = wrapping(Kind::Summary, std::move(of));
  e.aggregate = std::move(aggregate);
  return e;
}

Expression Expression::lower_case(Expression of) { return wrapping(Kind::LowerCase, std::move(of)); }

Expression Expression::day_of_text(data_substrate::TextDayOrder order, Expression of) {
  Expression e = wrapping(Kind::DayOfText, std::move(of));
  e.day_order = order;
  return e;
}

// Walks down to the innermost columns: a SUM over a number read from a text column gives that one
// column. A row count has no argument and gives an empty list.
std::vector<Column> Expression::columns() const {
  if (kind == Kind::Column || kind == Kind::AllColumns) return {column};
  std::vector<Column> out;
  for (const Expression& e : of)
    for (Column& c : e.columns()) out.push_back(std::move(c));
  return out;
}

// Spelling counts as a difference here: two chains with the same items but other brackets are
// unequal, as their texts would be.
bool operator==(const Chain& a, const Chain& b) {
  return a.spelling == b.spelling && a.bracketed == b.bracketed && a.opens_where == b.opens_where &&
         a.items == b.items;
}

namespace {
// Compares by content, so separately built conditions can be equal. The pointer test comes first:
// it settles a shared condition without a walk and makes two nulls equal, while one null against a
// condition is unequal.
bool same_condition(const std::shared_ptr<const Condition>& a, const std::shared_ptr<const Condition>& b) {
  return a == b || (a && b && *a == *b);
}
}  // namespace

bool operator==(const RelatedRows& a, const RelatedRows& b) {
  return a.must_exist == b.must_exist && a.tables == b.tables && same_condition(a.where, b.where);
}
bool operator==(const TopOfMeasure& a, const TopOfMeasure& b) {
  return a.measure == b.measure && a.highest == b.highest && a.from == b.from && same_condition(a.where, b.where);
}
bool operator==(const BothValues& a, const BothValues& b) {
  return a.key == b.key && a.from == b.from && same_condition(a.where, b.where) && a.compared == b.compared &&
         a.texts == b.texts;
}
bool operator==(const BestGroups& a, const BestGroups& b) {
  return a.measure == b.measure && a.highest == b.highest && a.from == b.from && same_condition(a.where, b.where) &&
         a.group_by == b.group_by;
}

Condition chain_of(Spelling spelling, std::vector<Condition> items, Joint joint, bool bracketed) {
  Chain chain{.spelling = spelling, .bracketed = bracketed};
  // Each item gets the joint, the first included, though the first one's has no meaning. Items a
  // and b with Or read "a OR b".
  for (Condition& item : items) chain.items.push_back({joint, std::move(item)});
  return Condition{std::move(chain)};
}

namespace {

// Chains written without brackets of their own around their items (the
// values of one list are always written each between brackets).
bool written_open(const Chain& chain) {
  switch (chain.spelling) {
    case Spelling::Where:
    case Spelling::Conjuncts: return true;
    case Spelling::AttributeLists: return !chain.bracketed;
    default: return false;
  }
}

// Appends the outer conditions to `out` from left to right, going down through open chains and
// keeping any other condition whole.
void add_conjuncts(const Condition& condition, Conjuncts& out) {
  // A join over several links, as through a link table, becomes one join per link, each naming
  // just the two tables it equates. A join with a single link falls through and is kept unchanged,
  // its `link_table` included.
  if (const auto* join = std::get_if<Join>(&condition.node); join && join->links.size() > 1) {
    for (const Link& link : join->links)
      out.conditions.push_back(Condition{Join{.links = {link}, .tables = {link.from.table, link.to.table}}});
    return;
  }
  const auto* chain = std::get_if<Chain>(&condition.node);
  if (!chain || !written_open(*chain)) {
    out.conditions.push_back(condition);
    return;
  }
  for (std::size_t i = 0; i < chain->items.size(); ++i) {
    // The first item's joint is skipped because `chain_of` sets it too: a chain of one item made
    // with Or joins nothing.
    if (i > 0 && chain->items[i].joint == Joint::Or) out.joined_by_or = true;
    add_conjuncts(chain->items[i].condition, out);
  }
}

template <typename Visit>
void each_condition(const Condition& condition, const Visit& visit) {
  // The condition itself is visited before its parts, then the walk enters chain items and the
  // `where` of nested blocks at any depth.
  visit(condition);
  if (const auto* chain = std::get_if<Chain>(&condition.node))
    for (const ChainItem& item : chain->items) each_condition(item.condition, visit);
  const auto nested = [&](const std::shared_ptr<const Condition>& where) {
    if (where) each_condition(*where, visit);
  };
  std::visit(
      [&](const auto& node) {
        using Node = std::decay_t<decltype(node)>;
        // A node type that carries its own `where` must be listed here, or `negates` and the other
        // callers will not see the conditions inside it.
        if constexpr (std::is_same_v<Node, RelatedRows> || std::is_same_v<Node, TopOfMeasure> ||
                      std::is_same_v<Node, BothValues> || std::is_same_v<Node, BestGroups>)
          nested(node.where);
      },
      condition.node);
}

// Names must match exactly, letter case included; an empty list holds none.
bool among(const std::vector<std::string>& tables, const std::string& table) {
  return std::find(tables.begin(), tables.end(), table) != tables.end();
}

bool expression_reads(const Expression& e, const std::vector<std::string>& tables) {
  const std::vector<Column> columns = e.columns();
  return std::any_of(columns.begin(), columns.end(), [&](const Column& c) { return among(tables, c.table); });
}

}  // namespace

Conjuncts conjuncts_of(const Condition& condition) {
  Conjuncts out;
  add_conjuncts(condition, out);
  // The split parts can't stand as conjuncts once an OR is among them. For "a AND b OR c" the walk
  // collects a, b and c, and this puts the one whole condition in their place.
  if (out.joined_by_or) out.conditions = {condition};
  return out;
}

// Negations do not cancel out: a negated filter inside a block that must not exist still gives
// true.
bool negates(const Condition& condition) {
  bool found = false;
  each_condition(condition, [&](const Condition& c) {
    if (const auto* f = std::get_if<Filter>(&c.node); f && f->negated) found = true;
    if (const auto* d = std::get_if<DateRange>(&c.node); d && d->negated) found = true;
    if (const auto* r = std::get_if<RelatedRows>(&c.node); r && !r->must_exist) found = true;
  });
  return found;
}

bool reads_any_of(const Condition& condition, const std::vector<std::string>& tables) {
  bool found = false;
  each_condition(condition, [&](const Condition& c) {
    // Chains and blocks of related rows have no branch because they name no column themselves;
    // `each_condition` brings their inner conditions here in turn.
    std::visit(
        [&](const auto& node) {
          using Node = std::decay_t<decltype(node)>;
          if constexpr (std::is_same_v<Node, Filter>) {
            // The operand's column is read only when its kind says it is one; for other kinds that
            // field is just a default.
            found = found || expression_reads(node.subject, tables) ||
                    (node.operand.kind == Operand::Kind::Column && among(tables, node.operand.column.table));
          } else if constexpr (std::is_same_v<Node, DateRange>) {
            found = found || expression_reads(node.subject, tables);
          } else if constexpr (std::is_same_v<Node, Join>) {
            for (const Link& link : node.links)
              found = found || among(tables, link.from.table) || among(tables, link.to.table);
          } else if constexpr (std::is_same_v<Node, TopOfMeasure> || std::is_same_v<Node, BestGroups>) {
            // Only the measure is checked at this point, since the conditions in the node's
            // `where` get their own visit.
            found = found || expression_reads(node.measure, tables);
          } else if constexpr (std::is_same_v<Node, BothValues>) {
            found = found || expression_reads(node.key, tables) || among(tables, node.compared.table);
          } else if constexpr (std::is_same_v<Node, CountCompared>) {
            found = found || expression_reads(node.count, tables);
          } else if constexpr (std::is_same_v<Node, RecordsReferred>) {
            for (const Column& referring : node.columns) found = found || among(tables, referring.table);
          }
        },
        c.node);
  });
  return found;
}

// Looks in the HAVING part of `rows` alone, where best groups may stand by themselves or in a
// chain beside count conditions.
bool keeps_the_best_groups(const TypedQuery& query) {
  if (!query.rows.having) return false;
  bool found = false;
  each_condition(*query.rows.having, [&](const Condition& c) { found = found || std::holds_alternative<BestGroups>(c.node); });
  return found;
}

}  // namespace zembrota::sro_query_builder::query
