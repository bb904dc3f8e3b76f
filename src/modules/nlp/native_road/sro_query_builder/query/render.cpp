// The SQL text of a typed query, and its bound form, for each dialect.
//
// Identifiers are always quoted by the dialect's rule; every value of a
// condition is written through the dialect's literal forms, or, bound, as a
// marker with its value apart. The spacing is the composer's own: stored
// answers keep the text, and a later visit compares and replays it.
#include <chrono>
#include <stdexcept>

#include "modules/nlp/native_road/sro_query_builder/module_state.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"
#include "modules/nlp/platform/data_substrate/dates.h"

namespace zembrota::sro_query_builder::query {
namespace {

// A value of a bound statement, read as the database gets it.
hostkit::Value bound_number(const std::string& text) {
  if (text.find_first_of(".eE") == std::string::npos) {
    try {
      return hostkit::Value(static_cast<long long>(std::stoll(text)));
    } catch (const std::out_of_range&) {
    }
  }
  return hostkit::Value(std::stod(text));
}

std::optional<hostkit::Value> bound_date(const std::string& iso) {
  const auto day = data_substrate::read_iso_day(iso);
  if (!day || day->with_time) return std::nullopt;
  return hostkit::Value(day->day);
}

// Markers stand for bound values while the text is put together (its parts
// are written in any order); they become ":pn_vN" in the order they stand.
constexpr char kMarkerOpen = '\x01';
constexpr char kMarkerClose = '\x02';

// A stored truth word in lower case, as LOWER() gives it on every dialect
// (the ASCII letters).
std::string lower_text(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The separator that starts the text of an attribute's conditions ("\n AND ",
// "\n OR " or "\n "), and the conditions after it.
std::string separator_of(const std::string& text) {
  for (const char* separator : {"\n AND ", "\n OR ", "\n "})
    if (text.starts_with(separator)) return separator;
  return {};
}

std::string body_of(const std::string& text) { return text.substr(separator_of(text).size()); }

// Conditions joined by OR inside an attribute, or two attributes joined by
// OR, between brackets, so that the OR does not reach the conditions around
// them: "\n AND ( c1 OR c2 )\n".
std::string bracketed_text(const std::string& text) {
  std::string body = body_of(text);
  while (!body.empty() && body.back() == '\n') body.pop_back();
  return separator_of(text) + "( " + body + " )\n";
}

const char* comparator_text(Comparator op) {
  switch (op) {
    case Comparator::Equal: return " = ";
    case Comparator::Less: return " < ";
    case Comparator::LessOrEqual: return " <= ";
    case Comparator::Greater: return " > ";
    case Comparator::GreaterOrEqual: return " >= ";
    case Comparator::Like: return " LIKE ";
  }
  return " = ";
}

const char* joint_text(Joint joint) { return joint == Joint::And ? " AND " : " OR "; }

class Renderer {
 public:
  Renderer(SqlDialect dialect, bool bound) : dialect_(dialect), bound_(bound) {}

  std::string statement(const TypedQuery& query) {
    if (!query.kept_groups_counted_as) return assembled(query.rows, true);
    return "SELECT COUNT(*) as " + name(*query.kept_groups_counted_as) + " FROM ( " + assembled(query.rows, false) +
           " ) kept_groups ";
  }

  std::string condition_alone(const Condition& c) { return condition(c); }

  std::vector<hostkit::Value>& values() { return values_; }

 private:
  // ---- names and values

  std::string name(std::string_view n) const { return quote_identifier_always(dialect_, n); }

  std::string column(const Column& c) const {
    return c.table.empty() ? name(c.column) : name(c.table) + "." + name(c.column);
  }

  std::string marker(hostkit::Value value) {
    values_.push_back(std::move(value));
    return std::string(1, kMarkerOpen) + std::to_string(values_.size() - 1) + kMarkerClose;
  }

  std::string text_value(const std::string& text) {
    return bound_ ? marker(hostkit::Value(text)) : text_literal(dialect_, text);
  }

  std::string number_value(const std::string& number) { return bound_ ? marker(bound_number(number)) : number; }

  // A yes/no column's own literal: SQLite and SQL Server keep it as 1 and
  // 0; PostgreSQL compares a boolean only with TRUE and FALSE, which
  // MariaDB reads as 1 and 0. No value of the ask: written, never bound.
  std::string truth_value(bool truth) const {
    if (dialect_ == SqlDialect::Sqlite || dialect_ == SqlDialect::Mssql) return truth ? "1" : "0";
    return truth ? "TRUE" : "FALSE";
  }

  std::string day(const Day& d) {
    if (d.iso) {
      if (!bound_) return date_literal(dialect_, *d.iso);
      static_cast<void>(date_literal(dialect_, *d.iso));  // the same check of its form
      if (dialect_ == SqlDialect::Sqlite) return marker(hostkit::Value(*d.iso));
      if (dialect_ != SqlDialect::Mssql)
        if (auto date = bound_date(*d.iso)) return marker(*date);
      return "CAST(" + marker(hostkit::Value(*d.iso)) + " AS DATE)";
    }
    // SQLite's current date is a function of texts, which run bound as well.
    if (bound_ && dialect_ == SqlDialect::Sqlite) {
      if (d.days_from_today == 0) return "DATE(" + marker(hostkit::Value("now")) + ")";
      const std::string shift = (d.days_from_today > 0 ? "+" : "") + std::to_string(d.days_from_today) + " days";
      return "DATE(" + marker(hostkit::Value("now")) + ", " + marker(hostkit::Value(shift)) + ")";
    }
    return current_date_expression(dialect_, d.days_from_today);
  }

  // ---- expressions

  std::string summary(const Aggregate& a, const std::string& of) {
    if (!a.rounded) return a.function + "(" + (a.distinct ? "DISTINCT " : "") + of + ")";
    // SQL Server keeps an integer column's type through AVG and SUM: the
    // column is made decimal inside the aggregate there.
    if (dialect_ == SqlDialect::Mssql) return "ROUND(" + a.function + "(CAST(" + of + std::string(MSSQL_ROUNDED_AGGREGATE_SUFFIX);
    return std::string(ROUNDED_AGGREGATE_PREFIX) + a.function + "(" + of + ")" + std::string(ROUNDED_AGGREGATE_SUFFIX);
  }

  std::string expression(const Expression& e) {
    switch (e.kind) {
      case Expression::Kind::Column: return column(e.column);
      case Expression::Kind::AllColumns: return name(e.column.table) + ".*";
      case Expression::Kind::RowCount: return "COUNT(*)";
      case Expression::Kind::NumberOfText: return numeric_cast_expression(dialect_, expression(e.of.at(0)));
      case Expression::Kind::Period: return period_expression(dialect_, e.period, expression(e.of.at(0)));
      case Expression::Kind::Summary: return summary(e.aggregate, expression(e.of.at(0)));
      case Expression::Kind::LowerCase: return "LOWER(" + expression(e.of.at(0)) + ")";
      case Expression::Kind::DayOfText: return day_of_text(e.day_order, expression(e.of.at(0)));
    }
    return {};
  }

  // The ISO day rebuilt from the parts of a day written in another fixed
  // form, which then compares with a period's bounds as text.
  std::string day_of_text(data_substrate::TextDayOrder order, const std::string& of) const {
    using data_substrate::TextDayOrder;
    const auto part = [&](int from, int length) {
      const std::string args = "(" + of + ", " + std::to_string(from) + ", " + std::to_string(length) + ")";
      return (dialect_ == SqlDialect::Sqlite ? "SUBSTR" : "SUBSTRING") + args;
    };
    const auto joined = [&](const std::string& year, const std::string& month, const std::string& day) {
      if (dialect_ == SqlDialect::Mysql)
        return "CONCAT(" + year + ", '-', " + month + ", '-', " + day + ")";
      return "(" + year + " || '-' || " + month + " || '-' || " + day + ")";
    };
    switch (order) {
      case TextDayOrder::DayMonthYear: return joined(part(7, 4), part(4, 2), part(1, 2));
      case TextDayOrder::MonthDayYear: return joined(part(7, 4), part(1, 2), part(4, 2));
      case TextDayOrder::CompactYearMonthDay: return joined(part(1, 4), part(5, 2), part(7, 2));
    }
    return of;
  }

  // ---- clauses

  // " a , b": the items of a clause, each after its separator.
  static std::string separator(std::size_t index) { return index == 0 ? " " : " , "; }

  std::string tables(const std::vector<std::string>& names) const {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) out += separator(i) + name(names[i]);
    return out;
  }

  std::string select_list(const std::vector<SelectItem>& items) {
    std::string out;
    std::size_t entries = 0;
    for (const SelectItem& item : items) {
      out += item.continues_previous ? ", " : separator(entries++);
      out += expression(item.value);
      if (item.label) out += " as " + name(*item.label);
    }
    return out;
  }

  std::string group_keys(const std::vector<GroupKey>& keys) {
    std::string out;
    std::size_t entries = 0;
    for (const GroupKey& key : keys) {
      if (key.continues_previous) out += ", ";
      else out += separator(entries++) + (key.record_column ? " " : "");
      out += expression(key.value);
    }
    return out;
  }

  std::string order_keys(const std::vector<OrderKey>& keys) {
    std::string out;
    for (std::size_t i = 0; i < keys.size(); ++i)
      out += separator(i) + expression(keys[i].value) + " " + (keys[i].descending ? "DESC" : "");
    return out;
  }

  static std::string with_keyword(std::string_view keyword, const std::string& clause) {
    return clause.empty() ? std::string() : std::string(keyword) + clause;
  }

  std::string assembled(const Query& q, bool with_limit) {
    if (q.from.empty()) return " ";
    std::string top, at_end;
    if (with_limit && q.limit) {
      const std::string n = std::to_string(*q.limit);
      switch (row_limit_form(dialect_)) {
        case RowLimitForm::Limit: at_end = " LIMIT " + n; break;
        case RowLimitForm::Top: top = "TOP " + n + " "; break;
        case RowLimitForm::FetchFirst: at_end = " FETCH FIRST " + n + " ROWS ONLY"; break;
      }
    }
    const std::string select = q.select.empty() ? std::string("* ") : select_list(q.select);
    const std::string from = tables(q.from);
    std::string where = q.where ? condition(*q.where) : std::string();
    const std::string group_by = group_keys(q.group_by);
    const std::string having = q.having ? condition(*q.having) : std::string();
    // The groups kept by a measure of theirs ("the towns with more than two
    // clubs") are values of the grouped column: the rows that hold none of it
    // make no such value, and are not kept as one.
    if (q.having) {
      const std::string present = values_held(q.group_by);
      if (!present.empty()) where = where.empty() ? present : "( " + trimmed(where) + " ) AND " + present;
    }
    const std::string order_by = order_keys(q.order_by);
    return "SELECT " + std::string(q.distinct ? "DISTINCT " : "") + top + select + "\n\n" +
           with_keyword(" FROM ", from) + "\n\n" + with_keyword(" WHERE \n", where) + "\n\n" +
           with_keyword(" GROUP BY ", group_by) + "\n" + with_keyword(" HAVING ", having) + "\n" +
           with_keyword(" ORDER BY ", order_by) + "\n\n" + at_end + "\n\n";
  }

  // ---- conditions

  std::string operand(const Filter& f) {
    const Operand& o = f.operand;
    switch (o.kind) {
      case Operand::Kind::Text: return " " + text_value(o.value) + " ";
      // A number matched by a pattern is part of the pattern's expression.
      case Operand::Kind::Number: return f.op == Comparator::Like ? o.value : number_value(o.value);
      case Operand::Kind::Column: return column(o.column);
      case Operand::Kind::SummaryOfAll:
        return "( SELECT " + o.value + "(" + expression(f.subject) + ") FROM " + name(o.table) + " )";
      case Operand::Kind::Truth:
        if (!o.stored_text.empty()) return " " + text_value(o.stored_text) + " ";
        if (o.value == "1" || o.value == "0") return o.value;
        return truth_value(o.value == "true");
      case Operand::Kind::Missing: return {};
    }
    return {};
  }

  // No value in the column: NULL, and the empty text too where the column
  // keeps those. The empty text is the statement's own constant, written
  // as a literal in the bound form as well.
  std::string missing_value(const Filter& f) {
    const std::string subject = expression(f.subject);
    if (!f.operand.empty_text_too) return subject + " IS NULL";
    return "( " + subject + " IS NULL OR " + subject + " = " + text_literal(dialect_, "") + " )";
  }

  std::string filter(const Filter& f) {
    if (f.operand.kind == Operand::Kind::Missing) return missing_value(f);
    if (f.admitted_value) return expression(f.subject) + " = " + text_value(f.operand.value);
    if (f.operand.kind == Operand::Kind::Truth && f.operand.stored_text_in_any_case && !f.operand.stored_text.empty())
      return "LOWER(" + expression(f.subject) + ")" + comparator_text(f.op) + " " +
             text_value(lower_text(f.operand.stored_text)) + " ";
    if (f.op != Comparator::Like) return expression(f.subject) + comparator_text(f.op) + operand(f);
    std::string out = " LOWER(" + expression(f.subject) + ") " + " LIKE LOWER(";
    if (f.operand.kind != Operand::Kind::Text) return out + operand(f) + " ) ";
    const std::string before = f.match == TextMatch::Contains || f.match == TextMatch::EndsWith ? "%" : "";
    const std::string after = f.match == TextMatch::Contains || f.match == TextMatch::StartsWith ? "%" : "";
    const std::string pattern = like_pattern(dialect_, f.operand.value, before, after);
    return out + " " + text_value(pattern) + " " + " ) " + "ESCAPE " + like_escape_literal(dialect_) + " ";
  }

  std::string date_range(const DateRange& d) { return date_range_on(expression(d.subject), d); }

 public:
  std::string date_range_on(const std::string& subject, const DateRange& d) {
    std::string out;
    if (d.from) out = subject + " >= " + day(*d.from);
    if (d.from && d.before) out += " AND ";
    if (d.before) out += subject + " < " + day(*d.before);
    return out;
  }

 private:

  std::string link(const Link& l) const { return column(l.from) + " = " + column(l.to); }

  std::string join(const Join& j) const {
    if (j.link_table && j.links.size() == 2) return link(j.links[0]) + " " + " AND " + link(j.links[1]) + " ";
    std::string out;
    for (std::size_t i = 0; i < j.links.size(); ++i) out += (i ? " AND " : "") + link(j.links[i]);
    return out;
  }

  static bool negated_value(const Condition& c) {
    if (const auto* f = std::get_if<Filter>(&c.node)) return f->negated;
    if (const auto* d = std::get_if<DateRange>(&c.node)) return d->negated;
    return false;
  }

  // One list's values, each between brackets, the list bracketed when it
  // offered several.
  std::string values(const Chain& chain) {
    std::string out = chain.bracketed ? "( " : "";
    for (std::size_t j = 0; j < chain.items.size(); ++j) {
      const Condition& value = chain.items[j].condition;
      out += (j == 0 ? " " : joint_text(chain.items[j].joint)) + std::string(negated_value(value) ? " NOT " : "") +
             "( " + condition(value) + " ) ";
    }
    if (chain.bracketed) out += " )\n";
    return out;
  }

  // The conditions of one attribute (or of attributes joined as
  // alternatives), as the WHERE part writes them after what it holds: no
  // joint before the first list of the WHERE part (`opens`).
  std::string attribute(const Chain& chain, bool opens) {
    if (chain.spelling == Spelling::Alternatives) {
      std::string out;
      for (std::size_t i = 0; i < chain.items.size(); ++i) {
        const std::string text = attribute(std::get<Chain>(chain.items[i].condition.node), opens && i == 0);
        out += i == 0 ? text : "\n OR " + body_of(text);
      }
      return bracketed_text(out);
    }
    std::string out;
    for (std::size_t k = 0; k < chain.items.size(); ++k) {
      const std::string conjunction = opens && k == 0 ? " " : joint_text(chain.items[k].joint);
      out += "\n" + conjunction + condition(chain.items[k].condition);
    }
    return chain.bracketed ? bracketed_text(out) : out;
  }

  static bool is_attribute(const Condition& c) {
    const auto* chain = std::get_if<Chain>(&c.node);
    return chain && (chain->spelling == Spelling::AttributeLists || chain->spelling == Spelling::Alternatives);
  }

  std::string where_part(const Chain& chain) {
    std::string out;
    for (std::size_t i = 0; i < chain.items.size(); ++i) {
      const Condition& c = chain.items[i].condition;
      if (is_attribute(c)) out += attribute(std::get<Chain>(c.node), i == 0);
      else out += (i == 0 ? " " : " AND ") + condition(c) + "\n";
    }
    return out;
  }

  // A condition as one of several joined by AND: without the separator that
  // joins it to the one before, trimmed.
  std::string alone(const Condition& c) {
    if (is_attribute(c)) return trimmed(body_of(attribute(std::get<Chain>(c.node), false)));
    return trimmed(condition(c));
  }

  std::string alone_joined(const std::vector<ChainItem>& items, std::size_t count, const char* joint) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += (i ? joint : "") + alone(items[i].condition);
    return out;
  }

  std::string related_rows(const RelatedRows& r) {
    return std::string(r.must_exist ? " EXISTS" : " NOT EXISTS") + " ( SELECT 1 FROM" + tables(r.tables) + " WHERE " +
           (r.where ? alone(*r.where) : std::string()) + " ) ";
  }

  std::string chain(const Chain& c) {
    switch (c.spelling) {
      case Spelling::Where: return where_part(c);
      case Spelling::AttributeLists:
      case Spelling::Alternatives: return attribute(c, c.opens_where);
      case Spelling::Values: return values(c);
      case Spelling::Conjuncts: return alone_joined(c.items, c.items.size(), " AND ");
      case Spelling::BesideMissingRows: {
        const std::string missing = condition(c.items.back().condition);
        if (c.items.size() == 1) return missing;
        return " " + alone_joined(c.items, c.items.size() - 1, "\n AND ") + "\n AND" + missing;
      }
      case Spelling::AfterWhere: {
        const Condition& after = c.items.at(1).condition;
        return " ( " + condition(c.items.at(0).condition) + " ) \n AND" +
               (std::holds_alternative<RelatedRows>(after.node) ? "" : " ") + condition(after);
      }
      case Spelling::CountConditions: {
        std::string out;
        for (std::size_t i = 0; i < c.items.size(); ++i) out += (i ? " AND " : " ") + condition(c.items[i].condition);
        return out;
      }
      case Spelling::BesideBestGroups:
        return " ( " + condition(c.items.at(0).condition) + " ) AND" + condition(c.items.at(1).condition);
      case Spelling::Bracketed: return "( " + trimmed(condition(c.items.at(0).condition)) + " )";
      case Spelling::BeforeRecordsReferred:
        return "( " + trimmed(condition(c.items.at(0).condition)) + " ) AND " + condition(c.items.at(1).condition);
    }
    return {};
  }

  std::string top_of_measure(const TopOfMeasure& t) {
    const std::string measure = expression(t.measure);
    std::string subquery = "SELECT " + std::string(t.highest ? "MAX(" : "MIN(") + measure + ")" + " FROM " + tables(t.from);
    if (t.where) subquery += " WHERE " + condition(*t.where);
    return " " + measure + " = ( " + subquery + " ) ";
  }

  std::string both_values(const BothValues& b) {
    const std::string key = expression(b.key);
    const std::string compared = column(b.compared);
    const std::string distinct_values =
        b.texts ? "COUNT(DISTINCT LOWER(" + compared + "))" : "COUNT(DISTINCT " + compared + ")";
    const std::string where = b.where ? condition(*b.where) : std::string();
    return key + " IN ( SELECT " + key + " FROM " + tables(b.from) + " WHERE " + where + " GROUP BY " + key +
           " HAVING " + distinct_values + " = " + number_value("2") + " ) ";
  }

  // The rows that hold a value of each grouped column of values (a record's
  // own key columns always hold one): "" when no key is such a column.
  std::string values_held(const std::vector<GroupKey>& keys) {
    std::string present;
    for (const GroupKey& key : keys)
      if (!key.record_column && key.value.kind == Expression::Kind::Column)
        present += (present.empty() ? "" : " AND ") + expression(key.value) + " IS NOT NULL";
    return present;
  }

  // When several groups all measure the same, none is the most or the least:
  // the best is then NULL and no group is kept. The group of the rows that
  // hold no value of a grouped column ("the most common voice part" where
  // some singers have none) is no value at all: it is neither measured nor
  // kept.
  std::string best_groups(const BestGroups& b) {
    const std::string measure = expression(b.measure);
    const std::string present = values_held(b.group_by);
    std::string measured = "SELECT " + measure + " AS group_measure FROM " + tables(b.from);
    if (b.where && present.empty()) measured += " WHERE " + condition(*b.where);
    else if (b.where) measured += " WHERE ( " + trimmed(condition(*b.where)) + " ) AND " + present;
    else if (!present.empty()) measured += " WHERE " + present;
    measured += " GROUP BY " + group_keys(b.group_by);
    const std::string best = std::string(b.highest ? "MAX(" : "MIN(") + "measured_groups.group_measure)";
    const std::string one_stands_out =
        "COUNT(*) = 1 OR MIN(measured_groups.group_measure) < MAX(measured_groups.group_measure)";
    const std::string kept = " " + measure + " = ( SELECT CASE WHEN " + one_stands_out + " THEN " + best +
                             " END FROM ( " + measured + " ) measured_groups ) ";
    return present.empty() ? kept : kept + "AND " + present + " ";
  }

  std::string records_referred(const RecordsReferred& r) {
    std::string out;
    for (const Column& referring : r.columns) out += (out.empty() ? "" : " AND ") + column(referring) + " IS NOT NULL";
    return out;
  }

  std::string count_compared(const CountCompared& c) {
    return expression(c.count) + " " + trimmed(comparator_text(c.op)) + " " + number_value(c.number) + " ";
  }

  std::string condition(const Condition& c) {
    return std::visit(
        [&](const auto& node) -> std::string {
          using Node = std::decay_t<decltype(node)>;
          if constexpr (std::is_same_v<Node, Filter>) return filter(node);
          else if constexpr (std::is_same_v<Node, DateRange>) return date_range(node);
          else if constexpr (std::is_same_v<Node, Join>) return join(node);
          else if constexpr (std::is_same_v<Node, Chain>) return chain(node);
          else if constexpr (std::is_same_v<Node, RelatedRows>) return related_rows(node);
          else if constexpr (std::is_same_v<Node, TopOfMeasure>) return top_of_measure(node);
          else if constexpr (std::is_same_v<Node, BothValues>) return both_values(node);
          else if constexpr (std::is_same_v<Node, BestGroups>) return best_groups(node);
          else if constexpr (std::is_same_v<Node, RecordsReferred>) return records_referred(node);
          else return count_compared(node);
        },
        c.node);
  }

  SqlDialect dialect_;
  bool bound_;
  std::vector<hostkit::Value> values_;
};

// The markers of a rendered text as ":pn_vN", numbered in the order they
// stand, with their values. A marker character inside a quoted name or a
// literal the composer wrote (a format) is part of it.
BoundStatement with_markers_named(const std::string& text, std::vector<hostkit::Value>& values, SqlDialect dialect) {
  const char name_quote = dialect == SqlDialect::Mysql ? '`' : '"';
  BoundStatement out;
  out.sql.reserve(text.size());
  char open = 0;  // the quote of the name or literal the text is in
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (open) open = c == open ? 0 : open;
    else if (c == name_quote || c == '\'') open = c;
    if (open || c != kMarkerOpen) {
      out.sql += c;
      continue;
    }
    const std::size_t close = text.find(kMarkerClose, i);
    const std::size_t index = std::stoul(text.substr(i + 1, close - i - 1));
    const std::string param = "pn_v" + std::to_string(out.params.size() + 1);
    out.sql += ":" + param;
    out.params.emplace_back(param, std::move(values.at(index)));
    i = close;
  }
  return out;
}

}  // namespace

std::string sql_text(const TypedQuery& query, SqlDialect dialect) { return Renderer(dialect, false).statement(query); }

std::string date_range_text(const DateRange& range, std::string_view column_sql, SqlDialect dialect) {
  return Renderer(dialect, false).date_range_on(std::string(column_sql), range);
}

std::string condition_text(const Condition& condition, SqlDialect dialect) {
  return Renderer(dialect, false).condition_alone(condition);
}

BoundStatement bound_statement(const TypedQuery& query, SqlDialect dialect) {
  Renderer renderer(dialect, true);
  const std::string text = line_breaks_normalised(renderer.statement(query));
  return with_markers_named(text, renderer.values(), dialect);
}

std::string line_breaks_normalised(std::string command) {
  std::string unified;
  unified.reserve(command.size());
  for (std::size_t i = 0; i < command.size(); ++i) {
    if (command[i] == '\r') {
      unified += '\n';
      if (i + 1 < command.size() && command[i + 1] == '\n') ++i;
    } else {
      unified += command[i];
    }
  }
  std::string out;
  out.reserve(unified.size());
  std::size_t i = 0;
  while (i < unified.size()) {
    if (unified[i] != '\n') {
      out += unified[i++];
      continue;
    }
    std::size_t j = i, breaks = 0, end_of_run = i;
    while (j < unified.size() && unified[j] == '\n') {
      ++breaks;
      ++j;
      while (j < unified.size() && (unified[j] == ' ' || unified[j] == '\t')) ++j;
      end_of_run = j;
    }
    if (breaks >= 3) {
      out += "\n\n";
      i = end_of_run;
    } else {
      out += unified[i++];
    }
  }
  return out;
}

}  // namespace zembrota::sro_query_builder::query
