// The facts of a typed query: what the accounting reads of a statement, in
// the order the statement names it (its select list, tables, conditions,
// groups, conditions on groups, order), nested queries inside the
// condition that holds them, one level deeper.
#include <algorithm>
#include <cctype>

#include "modules/nlp/native_road/sro_query_builder/query/query.h"

namespace zembrota::sro_query_builder::query {
namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
std::string lowered_ascii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Expects a name already lowered; "COUNT" would not be recognised.
bool is_summary(const std::string& lowered_function) {
  return lowered_function == "count" || lowered_function == "sum" || lowered_function == "avg" ||
         lowered_function == "min" || lowered_function == "max";
}

// A pattern's text as the ask gave it: its wildcards at both ends dropped,
// its escapes undone.
std::string pattern_text(const std::string& pattern) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // An escaped character is taken as it stands, before the wildcard test can see it, so an
    // escaped % at the end survives. A backslash that ends the pattern has nothing to escape and
    // is kept.
    if (c == '\\' && i + 1 < pattern.size()) {
      out += pattern[++i];
      continue;
    }
    // Only the very first and very last characters can be dropped as wildcards. For %50\%% the
    // outer two go and the escaped one stays, giving 50%; in %a_b% the inner underscore stays.
    if ((c == '%' || c == '_') && (i == 0 || i + 1 == pattern.size())) continue;
    out += c;
  }
  return out;
}

// Appends the name unless the list holds it already.
void add_once(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

const char* comparator_name(Comparator op) {
  switch (op) {
    case Comparator::Equal: return "=";
    case Comparator::Less: return "<";
    case Comparator::LessOrEqual: return "<=";
    case Comparator::Greater: return ">";
    case Comparator::GreaterOrEqual: return ">=";
    case Comparator::Like: return "like";
  }
  return "=";
}

// The column a derived table of measured groups shows.
const Column kGroupMeasure{"", "group_measure"};

// Walks one statement and appends what it finds to out_, passing clause and depth down the calls;
// the outermost query has depth 0. Use a fresh builder for each statement and call take() last,
// because it moves the facts out.
class FactsBuilder {
 public:
  QueryFacts take() { return std::move(out_); }

  void statement(const TypedQuery& q) {
    // When the kept groups are counted, the statement proper is a row count at depth 0 and the
    // rows become a nested query at depth 1. A limit on those rows is then not reported, since
    // query() records a limit at depth 0 only.
    if (!q.kept_groups_counted_as) return query(q.rows, 0);
    out_.counts_kept_groups = true;
    use_expression(Expression::row_count(), Clause::Select, 0);
    nested([&] { query(q.rows, 1); });
  }

  void where_alone(const Condition& c) { condition(c, Clause::Where, 0); }

 private:
  // ---- columns

  std::size_t use(const Column& column, Clause clause, int depth, std::vector<std::string> summaries, bool distinct) {
    // "*" and columns without a table add no table here.
    if (column.column != "*" && !column.table.empty()) add_table(column.table);
    out_.summaries.insert(summaries.begin(), summaries.end());
    // A column counts as distinct either through its own summary or because the query at its depth
    // selects distinct rows.
    out_.columns.push_back({column, clause, std::move(summaries), distinct || distinct_depths_.count(depth) > 0, depth,
                            false});
    // The place is returned as an index because a reference would not survive later growth of the
    // vector; mark_join uses it to flag the column afterwards.
    return out_.columns.size() - 1;
  }

  void add_table(const std::string& table) { add_once(out_.tables, table); }

  // The first column an expression names, where it names it: the summaries
  // around it (innermost first) and its place among the column uses.
  struct Named {
    Column column;
    std::vector<std::string> summaries;
    std::size_t use = 0;
  };

  // Every column the expression names, in order; the first one comes back.
  std::optional<Named> use_expression(const Expression& e, Clause clause, int depth,
                                      std::vector<std::string> around = {}, bool distinct = false) {
    switch (e.kind) {
      case Expression::Kind::Column:
      case Expression::Kind::AllColumns: {
        const Column column = e.kind == Expression::Kind::Column ? e.column : Column{e.column.table, "*"};
        const std::size_t at = use(column, clause, depth, around, distinct);
        return Named{column, std::move(around), at};
      }
      case Expression::Kind::RowCount: {
        // Each summary goes to the front while the walk moves inwards, which leaves the innermost
        // first: for MAX around a row count the list grows from {"max"} to {"count", "max"}.
        around.insert(around.begin(), "count");
        const std::size_t at = use({"", "*"}, clause, depth, around, false);
        return Named{{"", "*"}, std::move(around), at};
      }
      case Expression::Kind::Summary: {
        const std::string function = lowered_ascii(e.aggregate.function);
        // A function outside the five summaries leaves no name in the list, but its argument is
        // still read.
        if (is_summary(function)) around.insert(around.begin(), function);
        if (e.aggregate.distinct) out_.distinct = true;
        return use_expression(e.of.at(0), clause, depth, std::move(around), distinct || e.aggregate.distinct);
      }
      // The remaining kinds add nothing of their own: the first operand is read with the summaries
      // gathered so far. at() throws std::out_of_range if there is no operand.
      default: return use_expression(e.of.at(0), clause, depth, std::move(around), distinct);
    }
  }

  // ---- queries

  template <typename Walk>
  void nested(const Walk& walk) {
    // Counts the nested query but does not change the depth; the walk handed in must pass the
    // deeper value itself.
    ++out_.nested_queries;
    walk();
  }

  void query(const Query& q, int depth) {
    if (q.distinct) {
      out_.distinct = true;
      // The depth has to be marked before the select list is read, because use() looks it up for
      // each column it records.
      distinct_depths_.insert(depth);
    }
    for (const SelectItem& item : q.select) use_expression(item.value, Clause::Select, depth);
    for (const std::string& table : q.from) add_table(table);
    if (q.where) condition(*q.where, Clause::Where, depth);
    group_keys(q.group_by, depth);
    if (q.having) {
      out_.having = true;
      condition(*q.having, Clause::Having, depth);
    }
    for (const OrderKey& key : q.order_by) {
      const std::optional<Named> named = use_expression(key.value, Clause::OrderBy, depth);
      out_.order.push_back({named ? std::optional(named->column) : std::nullopt,
                            named ? named->summaries : std::vector<std::string>{}, key.descending, depth});
    }
    // Only the outermost query's limit is a fact of the statement; a nested one is passed over.
    if (depth == 0 && q.limit) out_.limit = *q.limit;
  }

  void group_keys(const std::vector<GroupKey>& keys, int depth) {
    if (keys.empty()) return;
    out_.grouped = true;
    for (const GroupKey& key : keys) use_expression(key.value, Clause::GroupBy, depth);
  }

  // ---- comparisons

  Comparison& compare(const Named& left, Comparator op, Clause clause, int depth) {
    // The reference points into the vector and is valid only until the next comparison is added,
    // so callers complete it before walking any further condition.
    out_.comparisons.push_back({.column = left.column,
                                .summaries = left.summaries,
                                .op = comparator_name(op),
                                .clause = clause,
                                .query_depth = depth});
    return out_.comparisons.back();
  }

  // An equality of two columns and nothing else is a join: both sides link.
  void mark_join(const Comparison& c, std::size_t left_use, std::optional<std::size_t> other_use) {
    if (c.op != "=" || !c.other_column || !c.texts.empty() || !c.numbers.empty()) return;
    // Columns flagged here are skipped by uses() and uses_table_columns(): linking two tables does
    // not count as using the column.
    out_.columns[left_use].joins = true;
    if (other_use) out_.columns[*other_use].joins = true;
  }

  void text(Comparison* c, const std::string& value, bool matched) {
    // The statement's list keeps the value as passed, wildcards included, while the comparison
    // gets the plain text.
    out_.texts.push_back(value);
    if (!c) return;
    const std::string text = matched ? pattern_text(value) : value;
    // "%ann%" is stored as "ann" with pattern set; "ann" leaves it unset. A value that changes
    // only by its escapes, such as a\_b, has no % at either end and leaves it unset too. front()
    // and back() are valid here because an empty value equals its stripped text and stops the test
    // earlier.
    if (matched && text != value && (value.front() == '%' || value.back() == '%')) c->pattern = true;
    c->texts.push_back(text);
  }

  void number(Comparison* c, const std::string& value) {
    // The sign is part of the number compared: an elevation at least -50
    // is no elevation at least 50.
    out_.numbers.push_back(value);
    // A null comparison means the number belongs to the statement but is compared with nothing.
    if (c) c->numbers.push_back(value);
  }

  void filter(const Filter& f, Clause clause, int depth, bool negated) {
    const std::optional<Named> left = use_expression(f.subject, clause, depth);
    if (!left) return;
    // An admitted value is recorded as an equality with its text; the filter's operator, match and
    // negation are not carried into the comparison.
    if (f.admitted_value) {
      Comparison& c = compare(*left, Comparator::Equal, clause, depth);
      text(&c, f.operand.value, false);
      return;
    }
    std::optional<std::size_t> other_use;
    // The nested query is read before the comparison that holds it ends.
    Comparison c{.column = left->column, .summaries = left->summaries, .op = comparator_name(f.op),
                 .negated = negated, .clause = clause, .query_depth = depth};
    switch (f.operand.kind) {
      case Operand::Kind::Text: {
        const std::string before = f.match == TextMatch::Contains || f.match == TextMatch::EndsWith ? "%" : "";
        const std::string after = f.match == TextMatch::Contains || f.match == TextMatch::StartsWith ? "%" : "";
        const bool like = f.op == Comparator::Like;
        // For a contains match on "ann" the text is built into a pattern here, and text() strips
        // it again for the comparison. With any operator other than Like the value is recorded
        // unchanged.
        text(&c, like ? like_pattern(SqlDialect::Sqlite, f.operand.value, before, after) : f.operand.value, like);
        if (like) c.match = f.match;
        break;
      }
      case Operand::Kind::Number: number(&c, f.operand.value); break;
      // Any text other than "true" or "1" is read as false.
      case Operand::Kind::Truth: c.truth = f.operand.value == "true" || f.operand.value == "1"; break;
      case Operand::Kind::Missing:
        c.op = "is";
        c.missing = true;
        break;
      case Operand::Kind::Column:
        c.other_column = f.operand.column;
        other_use = use(f.operand.column, clause, depth, {}, false);
        break;
      case Operand::Kind::SummaryOfAll:
        c.with_query = true;
        // The nested query applies the summary named by the operand to the filter's own subject,
        // over the operand's table, as in price > (SELECT AVG(price) FROM products).
        nested([&] {
          Aggregate a{.function = f.operand.value};
          use_expression(Expression::summary(a, f.subject), Clause::Select, depth + 1);
          add_table(f.operand.table);
        });
        break;
    }
    // c is moved from here, so mark_join must look at the stored element, and only once it has its
    // other column.
    out_.comparisons.push_back(std::move(c));
    mark_join(out_.comparisons.back(), left->use, other_use);
  }

  void date_range(const DateRange& d, Clause clause, int depth, bool negated) {
    bool first = true;
    // The lower bound is inclusive and the upper one exclusive: January runs from >= the 1st of
    // January to < the 1st of February. A missing bound is skipped, so an open range gives one
    // comparison, and a range with both bounds records its subject twice.
    for (const auto& [bound, op] : {std::pair{&d.from, Comparator::GreaterOrEqual}, {&d.before, Comparator::Less}}) {
      if (!*bound) continue;
      const std::optional<Named> left = use_expression(d.subject, clause, depth);
      if (!left) continue;
      Comparison& c = compare(*left, op, clause, depth);
      // A negation written before the range reaches its first comparison.
      c.negated = negated && first;
      // Cleared only once a comparison exists, so a range with just an upper bound carries its
      // negation there.
      first = false;
      if ((*bound)->iso) text(&c, *(*bound)->iso, false);
    }
  }

  void join(const Join& j, Clause clause, int depth) {
    for (const Link& link : j.links) {
      const std::size_t from = use(link.from, clause, depth, {}, false);
      const std::size_t to = use(link.to, clause, depth, {}, false);
      Comparison& c = compare(Named{link.from, {}, from}, Comparator::Equal, clause, depth);
      // Must be set before mark_join, which returns at once for a comparison without an other
      // column.
      c.other_column = link.to;
      mark_join(c, from, to);
    }
  }

  void related_rows(const RelatedRows& r, Clause clause, int depth) {
    // Counted here because condition() counts negations only for filters and date ranges.
    if (!r.must_exist) ++out_.negations;
    out_.exists = true;
    // Tables of rows that must not exist are listed separately, in addition to their place among
    // the tables read.
    if (!r.must_exist)
      for (const std::string& table : r.tables) add_once(out_.tables_of_absent_rows, table);
    nested([&] {
      number(nullptr, "1");
      for (const std::string& table : r.tables) add_table(table);
      if (r.where) condition(*r.where, Clause::Where, depth + 1);
    });
    static_cast<void>(clause);
  }

  // Reads as measure = (SELECT MAX(measure) FROM ... WHERE ...), with MIN for the lowest. The
  // outer comparison is added after the nested walk, so comparisons of the inner condition come
  // before it.
  void top_of_measure(const TopOfMeasure& t, Clause clause, int depth) {
    const std::optional<Named> left = use_expression(t.measure, clause, depth);
    nested([&] {
      use_expression(Expression::summary({.function = t.highest ? "MAX" : "MIN"}, t.measure), Clause::Select, depth + 1);
      for (const std::string& table : t.from) add_table(table);
      if (t.where) condition(*t.where, Clause::Where, depth + 1);
    });
    if (left) compare(*left, Comparator::Equal, clause, depth).with_query = true;
  }

  // Reads as key IN (SELECT key ... GROUP BY key HAVING COUNT(DISTINCT compared) = 2). If the
  // inner condition admits two values, a key with red and blue counts 2 and is kept, while one
  // with red twice counts 1 and is not.
  void both_values(const BothValues& b, Clause clause, int depth) {
    const std::optional<Named> left = use_expression(b.key, clause, depth);
    nested([&] {
      use_expression(b.key, Clause::Select, depth + 1);
      for (const std::string& table : b.from) add_table(table);
      if (b.where) condition(*b.where, Clause::Where, depth + 1);
      out_.grouped = true;
      use_expression(b.key, Clause::GroupBy, depth + 1);
      out_.having = true;
      const std::optional<Named> counted = use_expression(
          Expression::summary({.function = "COUNT", .distinct = true}, Expression::column_of(b.compared.table, b.compared.column)),
          Clause::Having, depth + 1);
      if (counted) number(&compare(*counted, Comparator::Equal, Clause::Having, depth + 1), "2");
    });
    if (left) {
      Comparison& c = compare(*left, Comparator::Equal, clause, depth);
      // Replaces the "=" that compare() wrote.
      c.op = "in";
      c.with_query = true;
    }
  }

  // The measure is compared with a query that itself reads from a query of measured groups, so two
  // nested queries are counted and the groups are read two levels below the clause.
  void best_groups(const BestGroups& b, Clause clause, int depth) {
    const std::optional<Named> left = use_expression(b.measure, clause, depth);
    nested([&] {
      const int inner = depth + 1;
      use_expression(Expression::row_count(), Clause::Select, inner);
      number(nullptr, "1");
      out_.disjunction = true;
      for (const char* function : {"min", "max", b.highest ? "max" : "min"}) {
        // These uses do not pass through use(), so the summaries and the distinct flag are filled
        // in by hand. With highest set the three entries are min, max and max; otherwise min, max
        // and min.
        out_.summaries.insert(function);
        out_.columns.push_back({kGroupMeasure, Clause::Select, {function}, distinct_depths_.count(inner) > 0, inner});
      }
      nested([&] {
        use_expression(b.measure, Clause::Select, inner + 1);
        for (const std::string& table : b.from) add_table(table);
        if (b.where) condition(*b.where, Clause::Where, inner + 1);
        group_keys(b.group_by, inner + 1);
      });
    });
    if (left) compare(*left, Comparator::Equal, clause, depth).with_query = true;
  }

  void count_compared(const CountCompared& c, Clause clause, int depth) {
    const std::optional<Named> left = use_expression(c.count, clause, depth);
    // A row count of at least 3 becomes a comparison with summaries {"count"}, op ">=" and numbers
    // {"3"}.
    if (left) number(&compare(*left, c.op, clause, depth), c.number);
  }

  // An AND after an OR in one chain binds to the alternative before it; a
  // chain of several conditions joined by AND that is one alternative of an
  // OR is one too.
  static bool joins_by_and(const Chain& c) {
    // Starts at 1 because a joint links an item to the one before it; the first item's joint is
    // not read.
    for (std::size_t i = 1; i < c.items.size(); ++i)
      if (c.items[i].joint == Joint::And && c.spelling != Spelling::Alternatives) return true;
    return false;
  }
  static bool conjunction_in_an_alternative(const Chain& c) {
    bool or_seen = false;
    for (std::size_t i = 1; i < c.items.size(); ++i) {
      const bool alternative = c.items[i].joint == Joint::Or || c.spelling == Spelling::Alternatives;
      // Tested before or_seen is updated, so only an earlier OR counts. In a OR b AND c the second
      // item sets or_seen and the third returns true.
      if (or_seen && c.items[i].joint == Joint::And && c.spelling != Spelling::Alternatives) return true;
      or_seen = or_seen || alternative;
    }
    if (!or_seen) return false;
    // Catches an alternative that is itself a conjunction, as in a OR (b AND c), where this chain
    // holds no AND of its own.
    for (const ChainItem& item : c.items)
      if (conjoined(item.condition)) return true;
    return false;
  }
  // A chain joined by AND, or a chain between brackets around one.
  static bool conjoined(const Condition& c) {
    const auto* chain = std::get_if<Chain>(&c.node);
    if (!chain) return false;
    if (joins_by_and(*chain)) return true;
    // Brackets around a single item are looked through at any depth, so ((a AND b)) still counts
    // as a conjunction.
    return chain->spelling == Spelling::Bracketed && chain->items.size() == 1 && conjoined(chain->items[0].condition);
  }

  void chain(const Chain& c, Clause clause, int depth) {
    // Nested chains come back through condition(), so each is tested on its own and one hit sets
    // the flag for the statement.
    if (conjunction_in_an_alternative(c)) out_.conjunction_in_an_alternative = true;
    for (std::size_t i = 0; i < c.items.size(); ++i) {
      if (i > 0 && c.items[i].joint == Joint::Or) out_.disjunction = true;
      // Two attributes as alternatives are joined by OR whatever their joints.
      if (i > 0 && c.spelling == Spelling::Alternatives) out_.disjunction = true;
      condition(c.items[i].condition, clause, depth);
    }
  }

  void condition(const Condition& c, Clause clause, int depth) {
    std::visit(
        [&](const auto& node) {
          using Node = std::decay_t<decltype(node)>;
          if constexpr (std::is_same_v<Node, Filter>) {
            if (node.negated) ++out_.negations;
            filter(node, clause, depth, node.negated);
          } else if constexpr (std::is_same_v<Node, DateRange>) {
            if (node.negated) ++out_.negations;
            date_range(node, clause, depth, node.negated);
          } else if constexpr (std::is_same_v<Node, Join>) {
            join(node, clause, depth);
          } else if constexpr (std::is_same_v<Node, Chain>) {
            chain(node, clause, depth);
          } else if constexpr (std::is_same_v<Node, RelatedRows>) {
            related_rows(node, clause, depth);
          } else if constexpr (std::is_same_v<Node, TopOfMeasure>) {
            top_of_measure(node, clause, depth);
          } else if constexpr (std::is_same_v<Node, BothValues>) {
            both_values(node, clause, depth);
          } else if constexpr (std::is_same_v<Node, BestGroups>) {
            best_groups(node, clause, depth);
          } else if constexpr (std::is_same_v<Node, RecordsReferred>) {
            // The grouping's own condition: its group keys are read already.
          } else {
            // A node type added to the variant lands in this last branch and compiles only if it
            // converts to CountCompared, so give it a branch of its own above.
            count_compared(node, clause, depth);
          }
        },
        c.node);
  }

  QueryFacts out_;
  // Depths at which a query selects distinct rows; filled by query() and read whenever a column
  // use is recorded.
  std::set<int> distinct_depths_;
};

bool same_name(const std::string& a, const std::string& b) { return lowered_ascii(a) == lowered_ascii(b); }

}  // namespace

// A table missing on either side matches any table: asking for "name" without a table finds
// Customer.Name. Columns that only link tables do not count.
bool QueryFacts::uses(const Column& column) const {
  return std::any_of(columns.begin(), columns.end(), [&](const ColumnUse& u) {
    return !u.joins && same_name(u.column.column, column.column) &&
           (column.table.empty() || u.column.table.empty() || same_name(u.column.table, column.table));
  });
}

// Stricter than uses(): a column recorded without a table does not match a named one.
bool QueryFacts::uses_table_columns(const std::string& table) const {
  return std::any_of(columns.begin(), columns.end(),
                     [&](const ColumnUse& u) { return !u.joins && same_name(u.column.table, table); });
}

bool QueryFacts::reads_table(const std::string& table) const {
  return std::any_of(tables.begin(), tables.end(), [&](const std::string& t) { return same_name(t, table); });
}

// Checks both directions, since a link may be written either way round. A link from a table to
// itself adds nothing.
std::set<std::string> QueryFacts::joined_to(const std::string& table) const {
  std::set<std::string> out;
  for (const Comparison& c : comparisons) {
    if (c.op != "=" || !c.other_column || !c.texts.empty() || !c.numbers.empty()) continue;
    if (same_name(c.column.table, table) && !same_name(c.other_column->table, table)) out.insert(c.other_column->table);
    if (same_name(c.other_column->table, table) && !same_name(c.column.table, table)) out.insert(c.column.table);
  }
  return out;
}

QueryFacts facts_of(const TypedQuery& query) {
  FactsBuilder builder;
  if (query.rows_as_named) {
    // Works on a copy, so the caller's query is unchanged and its other settings, such as counting
    // the kept groups, still apply to the rows as named.
    TypedQuery named = query;
    named.rows = *query.rows_as_named;
    named.rows_as_named.reset();
    builder.statement(named);
    return builder.take();
  }
  builder.statement(query);
  return builder.take();
}

QueryFacts facts_of(const Condition& where) {
  FactsBuilder builder;
  builder.where_alone(where);
  return builder.take();
}

QueryFacts facts_of(const std::vector<std::shared_ptr<const TypedQuery>>& queries) {
  QueryFacts all;
  for (const auto& query : queries) {
    // Null entries are skipped; a list without any query gives empty facts.
    if (!query) continue;
    QueryFacts f = facts_of(*query);
    // Tables are merged without regard to case: after "Orders" a later "orders" is not added, and
    // the first spelling stays.
    for (std::string& t : f.tables)
      if (!all.reads_table(t)) all.tables.push_back(std::move(t));
    all.columns.insert(all.columns.end(), f.columns.begin(), f.columns.end());
    all.comparisons.insert(all.comparisons.end(), f.comparisons.begin(), f.comparisons.end());
    all.order.insert(all.order.end(), f.order.begin(), f.order.end());
    all.summaries.insert(f.summaries.begin(), f.summaries.end());
    all.set_operations.insert(all.set_operations.end(), f.set_operations.begin(), f.set_operations.end());
    all.texts.insert(all.texts.end(), f.texts.begin(), f.texts.end());
    all.numbers.insert(all.numbers.end(), f.numbers.begin(), f.numbers.end());
    all.distinct = all.distinct || f.distinct;
    all.grouped = all.grouped || f.grouped;
    all.having = all.having || f.having;
    all.counts_kept_groups = all.counts_kept_groups || f.counts_kept_groups;
    all.exists = all.exists || f.exists;
    for (const std::string& t : f.tables_of_absent_rows) add_once(all.tables_of_absent_rows, t);
    // Counters add up across the queries, while the flags above hold if any one query sets them.
    all.negations += f.negations;
    all.disjunction = all.disjunction || f.disjunction;
    all.conjunction_in_an_alternative = all.conjunction_in_an_alternative || f.conjunction_in_an_alternative;
    all.nested_queries += f.nested_queries;
    // The last query with a limit decides: limits of 10, none and 5 give 5.
    if (f.limit) all.limit = f.limit;
  }
  return all;
}

}  // namespace zembrota::sro_query_builder::query
