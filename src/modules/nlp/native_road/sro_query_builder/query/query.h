// The typed query of the native road: what one composed statement reads,
// joins, keeps, groups, orders and shows, as the composer built it. The SQL
// text of a statement (its values written as literals: what answers show and
// store) and its bound form (the values apart, as it runs) are rendered from
// it for each dialect, and whoever asks what a statement does (the
// accounting, the both-values and follow-up checks) reads its facts here,
// never the SQL text.
//
// The parts carry what the composer meant where it knows it: a filter says
// which part of a stored text a value matches, a block of related rows says
// that they must or must not exist, a kept extreme says that ties are kept,
// best groups say that they are the groups of the best measure. A few
// fields say only how the text is spelled (which separator, which
// brackets): the text of a statement is stored with the answers and
// compared with earlier ones, so it stays as the composer has always
// written it. A reader of the query's meaning passes them by.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "hostkit/db.h"
#include "modules/nlp/native_road/sro_query_builder/sql_dialect.h"
#include "modules/nlp/platform/data_substrate/dates.h"

namespace zembrota::sro_query_builder::query {

// ---------------------------------------------------------------- names and values

// A column of a table, by their database names; table "" for a name that
// stands alone (the columns of a derived table, a name no schema row holds).
struct Column {
  std::string table;
  std::string column;
  friend bool operator==(const Column&, const Column&) = default;
  friend auto operator<=>(const Column&, const Column&) = default;
};

// A day: a calendar date (ISO "YYYY-MM-DD"), or a day counted from the
// database's current date, so that a stored statement keeps meaning
// "yesterday" when it runs again.
struct Day {
  std::optional<std::string> iso;
  int days_from_today = 0;
  friend bool operator==(const Day&, const Day&) = default;
};

// ---------------------------------------------------------------- expressions

// A summary function applied to an expression.
struct Aggregate {
  std::string function;   // upper case: COUNT, SUM, AVG, MIN, MAX, STDDEV, ...; "" for none
  bool distinct = false;  // of the distinct values
  bool rounded = false;   // a number rounded to two decimals
  bool empty() const { return function.empty(); }
  bool counts() const { return function == "COUNT"; }
  friend bool operator==(const Aggregate&, const Aggregate&) = default;
};

struct Expression {
  enum class Kind {
    Column,        // a column of a table
    AllColumns,    // every column of `column.table`
    RowCount,      // the number of rows
    NumberOfText,  // a text column that stores numbers, read as a number
    Period,        // the period a date falls in (its year, quarter, month, week or day)
    Summary,       // an aggregate of the argument
    LowerCase,     // a text in lower case
    DayOfText,     // a text that writes a day in another fixed form, as its ISO day
  };
  Kind kind = Kind::Column;
  Column column;
  data_substrate::PeriodUnit period = data_substrate::PeriodUnit::day;
  Aggregate aggregate;
  data_substrate::TextDayOrder day_order = data_substrate::TextDayOrder::DayMonthYear;  // of DayOfText
  // The one argument of NumberOfText, Period, Summary, LowerCase and DayOfText.
  std::vector<Expression> of;

  static Expression column_of(std::string table, std::string column);
  static Expression all_columns_of(std::string table);
  static Expression row_count();
  static Expression number_of_text(Expression of);
  static Expression period_of(data_substrate::PeriodUnit unit, Expression of);
  static Expression summary(Aggregate aggregate, Expression of);
  static Expression lower_case(Expression of);
  static Expression day_of_text(data_substrate::TextDayOrder order, Expression of);
  // The columns the expression reads, in the order it names them.
  std::vector<Column> columns() const;
  friend bool operator==(const Expression&, const Expression&) = default;
};

// ---------------------------------------------------------------- select, group, order

struct SelectItem {
  Expression value;
  std::optional<std::string> label;  // the name of the result column
  // The item shows the records of an entity type by their title, or the
  // key of those records beside their title (titles need not be unique).
  bool record_title = false;
  bool key_beside_title = false;
  // Spelling: written after the item before it with ", " (one element of
  // the ask shown by several columns) instead of " , ".
  bool continues_previous = false;
  friend bool operator==(const SelectItem&, const SelectItem&) = default;
};

struct GroupKey {
  Expression value;
  // The key is one of the columns that stand for the records of an entity
  // type (its key and title columns); the first of them opens the element.
  bool record_column = false;
  bool continues_previous = false;
  friend bool operator==(const GroupKey&, const GroupKey&) = default;
};

struct OrderKey {
  Expression value;
  bool descending = false;
  friend bool operator==(const OrderKey&, const OrderKey&) = default;
};

// ---------------------------------------------------------------- conditions

enum class Comparator { Equal, Less, LessOrEqual, Greater, GreaterOrEqual, Like };

// Which part of a stored text a value matches (Like only): all of it, any
// part, its start or its end. The match ignores case.
enum class TextMatch { WholeValue, Contains, StartsWith, EndsWith };

// What a column is compared with.
struct Operand {
  enum class Kind {
    Text,          // `value`
    Number,        // `value`, a normalised decimal number
    Column,        // another column (`column`)
    SummaryOfAll,  // `value` (a summary function) of the compared expression over every row of `table`
    // The state a yes/no column keeps: `value` "true" or "false" for a
    // boolean column (the dialect's own literals), "1" or "0" for one that
    // keeps it as an integer; `stored_text` the text a column that keeps
    // the state as words stores for it ("Y", "no").
    Truth,
    // No value at all: the column NULL, or, with `empty_text_too`, holding
    // an empty text as well (a text column that keeps one where nothing
    // was given). The comparator is not read.
    Missing,
  };
  Kind kind = Kind::Text;
  std::string value;
  std::string stored_text;
  // The column stores `stored_text` in several letter cases: compared in
  // lower case, every spelling holds the state.
  bool stored_text_in_any_case = false;
  bool empty_text_too = false;
  Column column;
  std::string table;
  friend bool operator==(const Operand&, const Operand&) = default;
};

// A column compared with a value, another column or a summary of it.
struct Filter {
  Expression subject;
  Comparator op = Comparator::Equal;
  Operand operand;
  TextMatch match = TextMatch::WholeValue;
  bool negated = false;
  // One of the values the schema admits for an entity type's column (a
  // word of the ask named it), compared as stored.
  bool admitted_value = false;
  friend bool operator==(const Filter&, const Filter&) = default;
};

// The dates of a column from one day (inclusive) until another (exclusive),
// either end open.
struct DateRange {
  Expression subject;
  std::optional<Day> from;
  std::optional<Day> before;
  bool negated = false;
  friend bool operator==(const DateRange&, const DateRange&) = default;
};

// The equalities that link the rows of two tables along a relation of the
// schema: the link each uses, in order; through the relation's own table
// (`link_table`) when it has one.
struct Link {
  Column from;
  Column to;
  friend bool operator==(const Link&, const Link&) = default;
};
struct Join {
  std::vector<Link> links;
  std::optional<std::string> link_table;
  // The tables the join links: its two ends, and the link table between them.
  std::vector<std::string> tables;
  friend bool operator==(const Join&, const Join&) = default;
};

struct Condition;

// Conditions joined by AND or OR as the ask joins them; AND binds tighter.
enum class Joint { And, Or };
// How a chain is written (spelling only): the WHERE part as the composer
// adds its conditions; one attribute's lists of values; one list's values;
// two attributes as alternatives; the conditions kept beside a block of
// missing related rows; conditions one after the other; a WHERE part
// followed by one more condition; the conditions on counted groups; the
// best groups with such conditions; a condition between brackets; the
// statement's conditions between brackets before the records its grouped
// rows refer to.
enum class Spelling {
  Where,
  AttributeLists,
  Values,
  Alternatives,
  BesideMissingRows,
  Conjuncts,
  AfterWhere,
  CountConditions,
  BesideBestGroups,
  Bracketed,
  BeforeRecordsReferred,
};
struct ChainItem;
struct Chain {
  Spelling spelling = Spelling::Conjuncts;
  // Spelling: the chain is written between brackets; written alone, its
  // first item opens the WHERE part (no joint is written before it). In the
  // WHERE part, its first item opens it.
  bool bracketed = false;
  bool opens_where = false;
  std::vector<ChainItem> items;
  friend bool operator==(const Chain&, const Chain&);
};

// Related rows that must (or must not) exist for a row to be kept: the
// tables they are read from and the conditions that relate them to the row.
struct RelatedRows {
  bool must_exist = true;
  std::vector<std::string> tables;
  std::shared_ptr<const Condition> where;
  friend bool operator==(const RelatedRows&, const RelatedRows&);
};

// The rows at the top (or bottom) of a measure, ties kept: those whose
// measure equals its highest (lowest) value among the rows of `from` that
// `where` keeps.
struct TopOfMeasure {
  Expression measure;
  bool highest = true;
  std::vector<std::string> from;
  std::shared_ptr<const Condition> where;
  friend bool operator==(const TopOfMeasure&, const TopOfMeasure&);
};

// The records whose related rows hold both of two values of a column: their
// key is among the keys of the rows `where` keeps that count two distinct
// values of `compared` (in lower case when texts).
struct BothValues {
  Expression key;
  std::vector<std::string> from;
  std::shared_ptr<const Condition> where;
  Column compared;
  bool texts = false;
  friend bool operator==(const BothValues&, const BothValues&);
};

// The groups with the best measure: those whose measure equals the highest
// (lowest) of all groups' measures, when one group stands out; none when
// every group measures the same.
struct BestGroups {
  Expression measure;
  bool highest = true;
  std::vector<std::string> from;
  std::shared_ptr<const Condition> where;
  std::vector<GroupKey> group_by;
  friend bool operator==(const BestGroups&, const BestGroups&);
};

// The rows refer to a record through each column: none of them is NULL.
// Grouped by a column that refers to another table's records ("the number
// of boats each owner has", by the boats' owner column), the groups are
// those records, and the rows that refer to none are no group of them. The
// grouping makes the condition, no word of the ask: it holds no comparison
// of the ask's (see facts_of).
struct RecordsReferred {
  std::vector<Column> columns;
  friend bool operator==(const RecordsReferred&, const RecordsReferred&) = default;
};

// The groups whose count compares with a number ("at least 10 flights").
struct CountCompared {
  Expression count;
  Comparator op = Comparator::Equal;
  std::string number;
  friend bool operator==(const CountCompared&, const CountCompared&) = default;
};

struct Condition {
  std::variant<Filter, DateRange, Join, Chain, RelatedRows, TopOfMeasure, BothValues, BestGroups, CountCompared,
               RecordsReferred>
      node;
  friend bool operator==(const Condition&, const Condition&) = default;
};

struct ChainItem {
  Joint joint = Joint::And;  // towards the item before (the first item's is not written)
  Condition condition;
  friend bool operator==(const ChainItem&, const ChainItem&) = default;
};

// The chain of the items, each joined by `joint` to the one before.
Condition chain_of(Spelling spelling, std::vector<Condition> items, Joint joint = Joint::And, bool bracketed = false);

// The conditions a condition is made of at its outer level, as AND joins
// them: the items of chains written without brackets, every link of a join;
// the condition itself otherwise. `joined_by_or` is set when an outer item is
// joined by OR (the conditions are then the whole condition alone).
struct Conjuncts {
  std::vector<Condition> conditions;
  bool joined_by_or = false;
};
Conjuncts conjuncts_of(const Condition& condition);

// Whether the condition negates anything (a negated filter or date range,
// a block of related rows that must not exist).
bool negates(const Condition& condition);
// Whether the condition reads a column of one of the tables.
bool reads_any_of(const Condition& condition, const std::vector<std::string>& tables);

// ---------------------------------------------------------------- queries

struct Query {
  bool distinct = false;
  std::vector<SelectItem> select;  // none: every column
  std::vector<std::string> from;
  std::optional<Condition> where;
  std::vector<GroupKey> group_by;
  std::optional<Condition> having;
  std::vector<OrderKey> order_by;
  std::optional<std::int64_t> limit;
  friend bool operator==(const Query&, const Query&) = default;
};

struct TypedQuery {
  Query rows;
  // "the number of operators with more than 10 trips": the groups `rows`
  // keeps are counted, under this label.
  std::optional<std::string> kept_groups_counted_as;
  // The rows as the ask's words named them, where a table they joined only
  // for the key its reference holds was left out of `rows` (so that the
  // rows whose reference names no record are kept): the facts are read of
  // these, the statement runs `rows`.
  std::optional<Query> rows_as_named;
  friend bool operator==(const TypedQuery&, const TypedQuery&) = default;
};

// Whether the query keeps only the groups of the best measure ("the customer
// with the most orders"): when every group measures the same it keeps none,
// and its empty result says that none stands out, not that nothing matched.
bool keeps_the_best_groups(const TypedQuery& query);

// ---------------------------------------------------------------- rendering

// The SQL text of the query for a dialect, every value written as a literal
// of the dialect. Its parts are separated by line breaks the way the
// composer always wrote them; `line_breaks_normalised` gives the text as it
// is stored and run.
std::string sql_text(const TypedQuery& query, SqlDialect dialect);

// The query as it runs: the SQL text with ":pn_vN" markers in place of the
// values of its conditions (texts, patterns, dates, the numbers compared
// with), and those values in order. The composer's own constants (the
// escape character of a pattern, formats, precisions) stay in the text.
struct BoundStatement {
  std::string sql;
  hostkit::db::Params params;
};
BoundStatement bound_statement(const TypedQuery& query, SqlDialect dialect);

// The text with every line break written as "\n" and every run of three or
// more line breaks (the blanks after each included) made one empty line.
std::string line_breaks_normalised(std::string text);

// The text of a date range on a column of a statement written elsewhere
// (`column_sql`, as that statement names it); the range's subject is not read.
std::string date_range_text(const DateRange& range, std::string_view column_sql, SqlDialect dialect);

// The text of one condition as the statement writes it in its place (the
// conditions of an attribute with the line break and joint before them).
std::string condition_text(const Condition& condition, SqlDialect dialect);

// ---------------------------------------------------------------- facts

// What a query does, as the accounting reads it: the tables it reads, the
// columns it names and in which clause, its comparisons, orders, summaries,
// groups, limit, negations and values.
enum class Clause { Select, From, Where, GroupBy, Having, OrderBy, Other };

// One place a column is named.
struct ColumnUse {
  Column column;
  Clause clause = Clause::Other;
  // The summary functions around it, innermost first, lower case ("count",
  // "sum", "avg", "min", "max").
  std::vector<std::string> summaries;
  bool distinct = false;  // COUNT(DISTINCT ...) or SELECT DISTINCT
  int query_depth = 0;    // 0: the outermost query; 1: a nested query ...
  bool joins = false;     // one side of an equality of two columns (a join)
  friend bool operator==(const ColumnUse&, const ColumnUse&) = default;
};

// A comparison of a column with values, another column or a nested query.
struct Comparison {
  Column column;
  std::vector<std::string> summaries;  // around the column (HAVING COUNT(...) > 2)
  // "=", "<>", "<", ">", "<=", ">=", "like", "in", "between", "is".
  std::string op;
  bool negated = false;
  std::vector<std::string> texts;    // texts compared (a pattern's wildcards at its ends left out)
  std::vector<std::string> numbers;  // numbers compared
  std::optional<Column> other_column;
  bool with_query = false;  // compared with a nested query
  bool pattern = false;     // a value matched as a part
  TextMatch match = TextMatch::WholeValue;  // the part of the text a pattern matches
  // The state a yes/no column keeps, compared with its true or false value.
  std::optional<bool> truth;
  // The column holds no value (op "is": IS NULL, an empty text beside it
  // where the column keeps those).
  bool missing = false;
  Clause clause = Clause::Where;
  int query_depth = 0;
  friend bool operator==(const Comparison&, const Comparison&) = default;
};

struct OrderFact {
  std::optional<Column> column;
  std::vector<std::string> summaries;
  bool descending = false;
  int query_depth = 0;
  friend bool operator==(const OrderFact&, const OrderFact&) = default;
};

struct QueryFacts {
  // Every table read (at any depth), each once, in the order first named.
  std::vector<std::string> tables;
  std::vector<ColumnUse> columns;
  std::vector<Comparison> comparisons;
  std::vector<OrderFact> order;
  std::set<std::string> summaries;  // lower case, anywhere
  bool distinct = false;
  bool grouped = false;  // grouped at any depth
  bool having = false;
  std::optional<long long> limit;  // of the outermost query
  // The groups a count condition kept are counted: the grouped query is a
  // derived table one level down and only its row count is shown.
  bool counts_kept_groups = false;
  std::vector<std::string> set_operations;
  bool exists = false;       // a block of related rows
  // The tables of the blocks of related rows that must not exist ("runners
  // with no club": the club table), each once.
  std::vector<std::string> tables_of_absent_rows;
  int negations = 0;         // the things negated: filters, date ranges, blocks of related rows
  bool disjunction = false;  // an OR
  // An AND within one alternative of an OR: "a OR b AND c", "a OR (b AND c)".
  bool conjunction_in_an_alternative = false;
  int nested_queries = 0;
  // Every value written: texts (patterns as written), numbers.
  std::vector<std::string> texts;
  std::vector<std::string> numbers;

  // True when anything is negated.
  bool negation() const { return negations > 0; }
  // True when the column is named outside join conditions.
  bool uses(const Column& column) const;
  // True when some column of the table is named outside join conditions.
  bool uses_table_columns(const std::string& table) const;
  bool reads_table(const std::string& table) const;
  // The tables an equality of columns joins to `table`.
  std::set<std::string> joined_to(const std::string& table) const;
  friend bool operator==(const QueryFacts&, const QueryFacts&) = default;
};

// The rows a grouping keeps by the records they refer to (RecordsReferred)
// are no comparison of the ask's: the facts leave them out, and the group
// key says them.
QueryFacts facts_of(const TypedQuery& query);
// The facts of a condition alone, as the WHERE part of a query.
QueryFacts facts_of(const Condition& where);
// The facts of several queries, as one.
QueryFacts facts_of(const std::vector<std::shared_ptr<const TypedQuery>>& queries);

}  // namespace zembrota::sro_query_builder::query
