#include "modules/nlp/nlp_chat_logic/sro_query_builder/accounting/demands_met.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "hostkit/log.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/detail.h"

namespace zembrota::sro_query_builder::accounting {
namespace {

namespace rd = reading;
using rd::Construct;

bool has_summary(const std::vector<std::string>& summaries, std::string_view f) {
  return std::find(summaries.begin(), summaries.end(), f) != summaries.end();
}

bool same_column(const ColumnRef& c, const NamedElement& e) {
  return detail::lower(c.column) == detail::lower(e.column) &&
         (c.table.empty() || same_table_name(c.table, e.table));
}

bool among(const ColumnRef& c, const std::vector<NamedElement>& elements) {
  return std::any_of(elements.begin(), elements.end(), [&](const NamedElement& e) { return same_column(c, e); });
}

bool in_tables(const std::string& table, const std::vector<NamedElement>& elements) {
  return std::any_of(elements.begin(), elements.end(),
                     [&](const NamedElement& e) { return same_table_name(e.table, table); });
}

std::optional<double> number_of(const std::string& text) {
  if (!detail::is_numeric_word(text)) return std::nullopt;
  return std::strtod(text.c_str(), nullptr);
}

bool same_number(const std::string& written, double value) {
  const auto n = number_of(written);
  return n && std::fabs(*n - value) < 1e-9;
}

class DemandCheck {
 public:
  explicit DemandCheck(const DemandCheckInput& in)
      : in_(in), r_(*in.reading), s_(*in.statement), binder_(r_, *in.naming, in.measured_nouns) {}

  // "the customer ids of the accounts": a phrase of several words that all
  // name one column asks for that column; a column the statement uses
  // only to join, or another column of the same table, does not answer it.
  std::vector<std::string> phrases_unanswered() const {
    std::vector<std::string> out;
    const std::vector<std::size_t>& content = r_.content;
    std::size_t k = 0;
    while (k < content.size()) {
      std::size_t last = k;
      while (last + 1 < content.size() && content[last + 1] == content[last] + 1 && phrase_word(content[last + 1]))
        ++last;
      if (phrase_word(content[k]) && last > k && content[k] >= in_.first && content[last] <= in_.last) {
        const rd::Span span{content[k], content[last]};
        const std::vector<NamedElement> named = fully_named(span, true);
        // A phrase that names a table whole ("poker players") names its records.
        if (!named.empty() && fully_named(span, false).empty() && !any_used(named)) out.push_back(r_.text_of(span));
      }
      k = last + 1;
    }
    return out;
  }

  bool phrase_word(std::size_t i) const {
    const rd::Word& w = r_.words[i];
    if (w.quoted || detail::is_numeric_word(w.text)) return false;
    if (!w.pos.empty() && w.pos != "NOUN" && w.pos != "ADJ" && w.pos != "PROPN") return false;
    return std::none_of(r_.values.begin(), r_.values.end(),
                        [&](const rd::WrittenValue& v) { return v.span.holds(i) && v.kind != rd::WrittenValue::Kind::Word; });
  }

  // The columns (or the tables) every word of the span names.
  std::vector<NamedElement> fully_named(const rd::Span& span, bool columns_wanted) const {
    std::vector<NamedElement> out;
    bool first = true;
    for (std::size_t i = span.first; i <= span.last; ++i) {
      std::vector<NamedElement> columns;
      for (const NamedElement& e : binder_.named_by_word(i))
        if (e.column.empty() != columns_wanted) columns.push_back(e);
      if (first) out = columns;
      else
        std::erase_if(out, [&](const NamedElement& e) {
          return std::none_of(columns.begin(), columns.end(), [&](const NamedElement& c) { return same_element(c, e); });
        });
      first = false;
      if (out.empty()) break;
    }
    return out;
  }

  bool any_used(const std::vector<NamedElement>& columns) const {
    return std::any_of(s_.columns.begin(), s_.columns.end(),
                       [&](const ColumnUse& u) { return !u.joins && among(u.column, columns); });
  }

 public:
  std::vector<std::string> unmet() {
    std::vector<std::string> out = phrases_unanswered();
    for (const rd::Demand& d : r_.demands) {
      if (d.words.first < in_.first || d.words.last > in_.last) continue;
      if (met(d)) continue;
      if (hostkit::pn_log_enabled(2)) {
        std::string bound;
        for (const rd::Span& span : d.of) {
          const SpanBinding b = binder_.bind(span);
          bound += " [" + r_.text_of(span) + ":";
          for (const NamedElement& e : b.tables) bound += " " + e.table;
          for (const NamedElement& e : b.columns) bound += " " + e.table + "." + e.column;
          bound += "]";
        }
        hostkit::pn_log(2, "Demand unmet: " + r_.text_of(d.words) + bound);
      }
      const std::string words = r_.text_of(d.words);
      if (std::find(out.begin(), out.end(), words) == out.end()) out.push_back(words);
    }
    return out;
  }

 private:
  // ---------------------------------------------------------------- binding

  // The columns the demand's spans name, the likelier span first: those of
  // the first span that names any.
  std::vector<NamedElement> columns_of(const std::vector<rd::Span>& spans) const {
    for (const rd::Span& span : spans) {
      const SpanBinding b = binder_.bind(span);
      if (!b.columns.empty()) return b.columns;
    }
    return {};
  }

  std::vector<NamedElement> tables_of(const std::vector<rd::Span>& spans) const {
    std::vector<NamedElement> out;
    for (const rd::Span& span : spans)
      for (const NamedElement& t : binder_.bind(span).tables) out.push_back(t);
    return out;
  }

  // Every column any of the spans names.
  std::vector<NamedElement> all_columns_of(const std::vector<rd::Span>& spans) const {
    std::vector<NamedElement> out;
    for (const rd::Span& span : spans)
      for (const NamedElement& c : binder_.bind(span).columns) out.push_back(c);
    return out;
  }

  // The count demand whose words a span starts in ("the average number of
  // rooms": the average is of the count's noun).
  const rd::Demand* count_in(const rd::Span& span) const {
    for (const rd::Demand& d : r_.demands)
      if (d.construct == Construct::Count && d.words.first >= span.first && d.words.first <= span.last) return &d;
    for (const rd::Demand& d : r_.demands)
      if (d.construct == Construct::Count && d.words.first == span.last + 1) return &d;
    return nullptr;
  }

  // ---------------------------------------------------------------- the demands

  bool met(const rd::Demand& d) const {
    switch (d.construct) {
      case Construct::Count: return count_met(d);
      case Construct::Sum: return summary_met(d, "sum") || total_of_a_count(d) || names_a_column_used(d);
      case Construct::Average: return summary_met(d, "avg") || names_a_column_used(d);
      case Construct::Maximum: return summary_met(d, "max") || extreme_met(d, rd::End::High) || names_a_column_used(d);
      case Construct::Minimum: return summary_met(d, "min") || extreme_met(d, rd::End::Low) || names_a_column_used(d);
      case Construct::Extreme: return extreme_met(d, d.end) || extreme_value_met(d);
      case Construct::Mode: return mode_met(d);
      case Construct::Limit: return !d.rows || (s_.limit && *s_.limit == *d.rows);
      case Construct::Group: return group_met(d);
      case Construct::Distinct: return distinct_met(d);
      case Construct::Order: return order_met(d);
      case Construct::Comparison:
      case Construct::ComparisonAfter: return comparison_met(d);
      case Construct::Pattern: return pattern_met(d);
      case Construct::Negation: return negation_met(d);
      case Construct::Both: return both_met(d);
      case Construct::Either: return either_met(d);
      default: return true;
    }
  }

  bool count_met(const rd::Demand& d) const {
    const bool counts = s_.summaries.count("count") > 0;
    // "the number of employees" kept in a column of its own: the column
    // shown or summed answers it.
    const auto named = all_columns_of(d.of);
    const bool column_of_counts = std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      return !u.joins && among(u.column, named) && !has_summary(u.summaries, "count") &&
             (u.clause == Clause::Select || has_summary(u.summaries, "sum"));
    });
    // "how many units were ordered": a count of no table's records is the
    // sum of what is counted in a column.
    if (!counts) return column_of_counts || (tables_of(d.of).empty() && s_.summaries.count("sum"));
    const auto columns = columns_of(d.of);
    const auto tables = tables_of(d.of);
    std::vector<const ColumnUse*> counted;
    for (const ColumnUse& u : s_.columns)
      if (has_summary(u.summaries, "count") && !u.joins) counted.push_back(&u);
    // "how many advisors" where advisors are values of a column, not records
    // of a table: the values counted once each, as "how many different
    // countries" asks.
    const bool values_counted = d.distinct || (tables.empty() && !columns.empty());
    if (values_counted) {
      if (column_of_counts && !d.distinct) return true;
      return std::any_of(counted.begin(), counted.end(), [&](const ColumnUse* u) {
               return u->distinct && (columns.empty() || among(u->column, columns));
             }) ||
             (s_.distinct && !counted.empty());
    }
    // Records of the table the words name: a count of one of its columns
    // (its key, or a row of it), or of every row.
    if (tables.empty() || counted.empty()) return true;
    return std::any_of(counted.begin(), counted.end(), [&](const ColumnUse* u) {
      return u->column.column == "*" || in_tables(u->column.table, tables) || among(u->column, columns);
    });
  }

  // A summary of what the demand names: its column summarised by `f`. Each
  // demand of the same function needs a column of its own ("the maximum
  // and the minimum price" holds both of one column, but "the average age
  // and the average salary" two).
  // "the max temperature" of a column max_temperature: the summary word
  // is a word of the column's name, so the column itself answers and no
  // summary of it is asked.
  std::optional<NamedElement> column_named_with_the_word(const rd::Demand& d) const {
    for (const rd::Span& span : d.of) {
      if (span.first != d.words.last + 1) continue;
      const rd::Span whole{d.words.first, span.last};
      const SpanBinding with = binder_.bind(whole);
      if (with.columns.size() != 1) continue;
      // every word of the whole span names the column
      bool all = true;
      for (std::size_t k = whole.first; k <= whole.last && all; ++k) {
        const auto named = binder_.named_by_word(k);
        all = std::any_of(named.begin(), named.end(), [&](const NamedElement& e) { return same_element(e, with.columns.front()); });
      }
      if (all) return with.columns.front();
    }
    return std::nullopt;
  }

  bool summary_met(const rd::Demand& d, std::string_view f) const {
    // "the total of the invoices" over a column named total.
    for (const NamedElement& column : binder_.named_by_word(d.words.first))
      if (!column.column.empty() && d.words.size() == 1)
        for (const ColumnUse& u : s_.columns)
          if (!u.joins && same_column(u.column, column) && has_summary(u.summaries, f)) return true;
    if (const auto named = column_named_with_the_word(d)) {
      for (const ColumnUse& u : s_.columns)
        if (!u.joins && same_column(u.column, *named) && has_summary(u.summaries, f)) return false;
      return std::any_of(s_.columns.begin(), s_.columns.end(),
                         [&](const ColumnUse& u) { return !u.joins && same_column(u.column, *named); });
    }
    std::vector<rd::Span> spans = d.of;
    for (const rd::Span& span : d.of)
      if (const rd::Demand* count = count_in(span)) spans.insert(spans.end(), count->of.begin(), count->of.end());
    const auto columns = columns_of(spans);
    bool any = false;
    for (const ColumnUse& u : s_.columns) {
      if (!has_summary(u.summaries, f) || u.joins) continue;
      any = true;
      if (columns.empty() || among(u.column, columns)) return true;
    }
    // A count summed or averaged as a column: "the average number of rooms".
    return any && columns.empty();
  }

  // "how many bookings are there in total", "the total count of enzymes":
  // the total of a count is the count.
  bool total_of_a_count(const rd::Demand& d) const {
    return s_.summaries.count("count") &&
           std::any_of(r_.demands.begin(), r_.demands.end(), [&](const rd::Demand& other) {
             return other.construct == Construct::Count && other.words.first >= in_.first &&
                    other.words.last <= in_.last && &other != &d;
           });
  }

  // "the total score", "the average price" kept in a column of that name:
  // the summary word is a word of the column's name, and the column is used.
  bool names_a_column_used(const rd::Demand& d) const {
    for (const rd::Span& span : d.of) {
      const rd::Span whole{std::min(span.first, d.words.first), std::max(span.last, d.words.last)};
      if (whole.size() > span.size() + d.words.size() + 1) continue;
      const SpanBinding with = binder_.bind(whole), without = binder_.bind(span);
      for (const NamedElement& column : with.columns) {
        if (std::any_of(without.columns.begin(), without.columns.end(),
                        [&](const NamedElement& c) { return same_element(c, column); }) &&
            with.columns.size() >= without.columns.size())
          continue;
        const bool used = std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
          return !u.joins && same_column(u.column, column);
        });
        if (used) return true;
      }
    }
    return false;
  }

  // "the highest elevation", "the oldest age": the value at the measure's
  // end, a maximum or minimum of what the demand names.
  bool extreme_value_met(const rd::Demand& d) const {
    if (d.counts_following_noun || d.rows) return false;
    const auto columns = columns_of(d.of);
    if (columns.empty()) return false;
    for (const ColumnUse& u : s_.columns) {
      if (u.query_depth != 0 || u.joins || !among(u.column, columns)) continue;
      const bool moments = in_.naming->holds_moments(u.column.table, u.column.column);
      const int wanted = rd::end_direction(d.end == rd::End::None ? rd::End::High : d.end, moments);
      if ((wanted > 0 && has_summary(u.summaries, "max")) || (wanted < 0 && has_summary(u.summaries, "min")))
        return true;
    }
    return false;
  }

  // "the most common city": the groups of the value ranked by how many
  // records they hold, in the direction asked, the top picked.
  bool mode_met(const rd::Demand& d) const {
    const bool picks_rows = s_.limit.has_value() || s_.having;
    if (!picks_rows || !s_.grouped) return false;
    const auto columns = columns_of(d.of);
    const bool grouped_by_it = columns.empty() || std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      return u.clause == Clause::GroupBy && among(u.column, columns);
    }) || std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      return u.clause == Clause::GroupBy && in_tables(u.column.table, tables_of(d.of));
    });
    if (!grouped_by_it) return false;
    for (const OrderKey& key : s_.order) {
      if (key.query_depth != 0 || !has_summary(key.summaries, "count")) continue;
      return (d.end == rd::End::Low) != key.descending;
    }
    return false;
  }

  // Which end the statement takes of a measure: +1 the high end (a
  // descending order, a maximum), -1 the low one; 0 when it takes none.
  int end_taken(const OrderKey& key) const { return key.descending ? 1 : -1; }

  bool extreme_met(const rd::Demand& d, rd::End end) const {
    // The rows at one end: an order of the measure with a limit, the rows
    // equal to its extreme (ties kept), or the groups with the best measure.
    const bool picks_rows = s_.limit.has_value() || s_.having ||
                            std::any_of(s_.comparisons.begin(), s_.comparisons.end(),
                                        [](const Comparison& c) { return c.with_query; });
    // "the cheapest tools", "the builders with the most designs": records
    // of a plural, no number said, ranked whole in the direction asked.
    const bool ranks_a_list = d.construct == Construct::Extreme && !d.rows && ranks_plural_records(d);
    if (!picks_rows && d.construct == Construct::Extreme && !ranks_a_list) return false;
    if (d.rows && (!s_.limit || *s_.limit != *d.rows)) return false;
    // "the vehicle with the most seats" where the seats are a column
    // (num_seats): the column measures, no count of records.
    const bool counts = d.counts_following_noun && !tables_of(d.of).empty();
    const auto columns = counts ? std::vector<NamedElement>{} : columns_of(d.of);
    const auto tables = counts ? tables_of(d.of) : std::vector<NamedElement>{};
    for (const OrderKey& key : s_.order) {
      if (key.query_depth != 0) continue;
      const bool counted = has_summary(key.summaries, "count");
      bool measures = false;
      if (counts) measures = counted;
      else if (key.column) measures = columns.empty() ? !counted : among(*key.column, columns);
      // "the newest band", "the oldest member": the one column of moments
      // (or of ages) of the records measures time, whatever it is named.
      if (!measures && key.column && !counted) measures = measures_time(d, end, *key.column);
      if (!measures) continue;
      const bool moments = key.column && in_.naming->holds_moments(key.column->table, key.column->column);
      const int wanted = rd::end_direction(end == rd::End::None ? rd::End::High : end, moments && !counted);
      if (wanted != 0 && end_taken(key) != wanted) return false;
      (void)tables;
      return true;
    }
    // A summary of the measure ("the maximum price" as MAX(price)) meets
    // "maximum"/"minimum" without rows picked.
    return false;
  }

  // A column that measures what a time end ("newest", "earliest") or an age
  // end ("oldest") points at, when no word names one: the only column of
  // moments of its table (for ages also a column of ages).
  bool measures_time(const rd::Demand&, rd::End end, const ColumnRef& column) const {
    const bool time = end == rd::End::Later || end == rd::End::Earlier;
    const bool age = end == rd::End::Older || end == rd::End::Younger;
    if (!time && !age) return false;
    if (age && among(column, binder_.named_by_age())) return true;
    if (!in_.naming->holds_moments(column.table, column.column)) return false;
    int moments = 0;
    for (const NamedElement& c : in_.naming->columns_of_table(column.table))
      if (in_.naming->holds_moments(c.table, c.column)) ++moments;
    return moments == 1;
  }

  // The superlative is said of records in the plural ("the cheapest tools",
  // "the builders with the most designs").
  bool ranks_plural_records(const rd::Demand& d) const {
    for (std::size_t k = d.words.last + 1; k < r_.words.size() && k <= d.words.last + 3; ++k)
      if (r_.words[k].pos == "NOUN" || r_.words[k].pos == "PROPN") return r_.words[k].plural && !d.counts_following_noun;
    for (std::size_t k = d.words.first; k-- > 0 && k + 6 > d.words.first;)
      if (r_.words[k].pos == "NOUN") return r_.words[k].plural;
    return false;
  }

  bool group_met(const rd::Demand& d) const {
    // "for each party, its theme": a listing per record asks for no group
    // unless something is summarised.
    if (s_.summaries.empty() && !s_.grouped) return true;
    if (!s_.grouped) return s_.summaries.empty();
    const auto columns = all_columns_of(d.of);
    const auto tables = tables_of(d.of);
    if (columns.empty() && tables.empty()) return true;
    for (const ColumnUse& u : s_.columns) {
      if (u.clause != Clause::GroupBy) continue;
      if (among(u.column, columns) || in_tables(u.column.table, tables)) return true;
    }
    return false;
  }

  bool distinct_met(const rd::Demand& d) const {
    if (s_.distinct || s_.grouped) return true;
    const auto columns = all_columns_of(d.of);
    return std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      return u.distinct && (columns.empty() || among(u.column, columns));
    });
  }

  bool order_met(const rd::Demand& d) const {
    const OrderKey* first = nullptr;
    for (const OrderKey& key : s_.order)
      if (key.query_depth == 0) {
        first = &key;
        break;
      }
    if (!first) return false;
    if (d.direction == rd::Direction::Ascending && first->descending) return false;
    if (d.direction == rd::Direction::Descending && !first->descending) return false;
    if (d.of.empty()) return true;
    // "in descending order of the number of guests": ordered by the count.
    for (const rd::Span& span : d.of)
      if (count_in(span)) return has_summary(first->summaries, "count") ||
                                 (first->column && among(*first->column, all_columns_of(d.of)));
    const auto columns = all_columns_of(d.of);
    if (columns.empty()) return true;
    return std::any_of(s_.order.begin(), s_.order.end(), [&](const OrderKey& key) {
      return key.query_depth == 0 && key.column && among(*key.column, columns);
    });
  }

  // The operators a comparison of the statement may be written with for
  // the demand's operator.
  static bool same_op(const Comparison& c, rd::CompareOp op) {
    const std::string& o = c.op;
    switch (op) {
      case rd::CompareOp::Eq: return !c.negated && (o == "=" || (o == "like" && !c.pattern) || o == "in");
      case rd::CompareOp::Ne: return c.negated || o == "<>" || o == "!=";
      case rd::CompareOp::Lt: return o == "<" && !c.negated;
      case rd::CompareOp::Le: return o == "<=" && !c.negated;
      case rd::CompareOp::Gt: return o == ">" && !c.negated;
      case rd::CompareOp::Ge: return o == ">=" && !c.negated;
      case rd::CompareOp::Between: return o == "between";
    }
    return false;
  }

  bool compares_number(const Comparison& c, double value) const {
    return std::any_of(c.numbers.begin(), c.numbers.end(), [&](const std::string& n) { return same_number(n, value); }) ||
           std::any_of(c.texts.begin(), c.texts.end(), [&](const std::string& n) { return same_number(n, value); });
  }

  bool comparison_met(const rd::Demand& d) const {
    std::vector<double> numbers;
    for (const rd::WrittenValue& v : d.values)
      if (v.kind == rd::WrittenValue::Kind::Number && v.number) numbers.push_back(*v.number);
    // Dates, names and words are compared through the conditions' own
    // readers; the operator and the column are checked for numbers.
    if (numbers.empty()) return true;
    std::vector<rd::Span> spans = d.of;
    if (d.unit) spans.push_back(*d.unit);
    auto columns = all_columns_of(spans);
    // "older than 40", "mayores de 40": what an age is kept in.
    if (d.end == rd::End::Older || d.end == rd::End::Younger)
      for (const NamedElement& c : binder_.named_by_age()) columns.push_back(c);
    const auto counted = d.unit ? binder_.bind(*d.unit).tables : std::vector<NamedElement>{};
    auto on_measure = [&](const Comparison& c) {
      if (has_summary(c.summaries, "count")) return !counted.empty() || columns.empty();
      return among(c.column, columns);
    };
    auto op_for = [&](const Comparison& c) {
      // "older than" on a column of moments (a birth year) is a lower value.
      if ((d.end == rd::End::Older || d.end == rd::End::Younger) && in_.naming->holds_moments(c.column.table, c.column.column))
        return rd::mirrored(d.op);
      return d.op;
    };
    if (d.op == rd::CompareOp::Between && numbers.size() >= 2) {
      const double low = std::min(numbers[0], numbers[1]), high = std::max(numbers[0], numbers[1]);
      for (const Comparison& c : s_.comparisons)
        if (c.op == "between" && compares_number(c, low) && compares_number(c, high) && on_measure(c)) return true;
      bool from = false, to = false;
      for (const Comparison& c : s_.comparisons) {
        if (!on_measure(c)) continue;
        from = from || ((c.op == ">=" || c.op == ">") && compares_number(c, low));
        to = to || ((c.op == "<=" || c.op == "<") && compares_number(c, high));
      }
      return from && to;
    }
    for (const Comparison& c : s_.comparisons) {
      if (!compares_number(c, numbers.front())) continue;
      if (!same_op(c, op_for(c))) continue;
      if (!columns.empty() || !counted.empty()) {
        if (on_measure(c)) return true;
        continue;
      }
      // Nothing of the ask names the column compared: a guess, unless the
      // value can only be of that column ("made in 2016 or later": a year,
      // and the one column of moments of the table).
      return is_year(numbers.front()) && only_column_of_moments(c.column);
    }
    return false;
  }

  static bool is_year(double value) { return value >= 1000 && value <= 2999 && std::floor(value) == value; }

  // The column is the one column of its table named for moments.
  bool only_column_of_moments(const ColumnRef& column) const {
    if (!in_.naming->holds_moments(column.table, column.column)) return false;
    int moments = 0;
    for (const NamedElement& c : in_.naming->columns_of_table(column.table))
      if (in_.naming->holds_moments(c.table, c.column)) ++moments;
    return moments == 1;
  }

  bool pattern_met(const rd::Demand& d) const {
    if (d.values.empty()) return false;
    const std::string value = detail::lower(d.values.front().text);
    const auto columns = all_columns_of(d.of);
    for (const Comparison& c : s_.comparisons) {
      if (c.op != "like" || !c.pattern) continue;
      const bool holds = std::any_of(c.texts.begin(), c.texts.end(),
                                     [&](const std::string& t) { return detail::lower(t) == value; });
      if (!holds) continue;
      if (columns.empty() || among(c.column, columns)) return true;
    }
    return false;
  }

  bool negation_met(const rd::Demand&) const {
    return s_.negation || std::find(s_.set_operations.begin(), s_.set_operations.end(), "except") !=
                              s_.set_operations.end();
  }

  // Whether a written value is compared by some condition of the statement.
  bool value_compared(const rd::WrittenValue& v) const {
    const std::string value = detail::lower(v.text);
    for (const Comparison& c : s_.comparisons) {
      if (v.number && compares_number(c, *v.number)) return true;
      if (std::any_of(c.texts.begin(), c.texts.end(), [&](const std::string& t) { return detail::lower(t) == value; }))
        return true;
    }
    return false;
  }

  int values_compared(const rd::Demand& d) const {
    int n = 0;
    for (const rd::WrittenValue& v : d.values) n += value_compared(v) ? 1 : 0;
    return n;
  }

  // "both 'A' and 'B'": records holding each value, which one row of a
  // condition "A or B" does not say.
  bool both_met(const rd::Demand& d) const {
    if (d.values.size() < 2 || values_compared(d) < 2) return true;
    if (std::find(s_.set_operations.begin(), s_.set_operations.end(), "intersect") != s_.set_operations.end())
      return true;
    // The records kept by how many distinct values their rows hold.
    const bool counts_values = std::any_of(s_.columns.begin(), s_.columns.end(), [](const ColumnUse& u) {
      return u.query_depth > 0 && u.distinct && has_summary(u.summaries, "count");
    });
    return counts_values || !s_.disjunction;
  }

  bool either_met(const rd::Demand& d) const {
    if (d.values.size() < 2) return true;
    const int compared = values_compared(d);
    if (compared == 0) return true;
    if (compared < 2) return false;
    return s_.disjunction;
  }

  const DemandCheckInput& in_;
  const rd::AskReading& r_;
  const StatementReading& s_;
  SpanBinder binder_;
};

}  // namespace

std::vector<std::string> unmet_demands(const DemandCheckInput& input) {
  if (!input.reading || !input.statement || !input.naming) return {};
  return DemandCheck(input).unmet();
}

std::vector<std::string> unasked_parts(const DemandCheckInput& input) {
  std::vector<std::string> out;
  if (!input.reading || !input.statement) return out;
  const StatementReading& s = *input.statement;
  const rd::AskReading& r = *input.reading;
  // Alternatives of ranges ("price > 10 OR price < 5") come only from an
  // "or" of the ask; "and" between two ranges keeps both.
  const bool asks_either = std::any_of(r.demands.begin(), r.demands.end(), [&](const rd::Demand& d) {
    return d.construct == Construct::Either && d.words.first >= input.first && d.words.last <= input.last;
  });
  if (s.disjunction && !asks_either) {
    std::vector<const Comparison*> ranges;
    for (const Comparison& c : s.comparisons)
      if ((c.op == "<" || c.op == ">" || c.op == "<=" || c.op == ">=") && c.query_depth == 0 && !c.other_column &&
          c.summaries.empty())
        ranges.push_back(&c);
    if (ranges.size() >= 2) out.push_back("and");
  }
  return out;
}

}  // namespace zembrota::sro_query_builder::accounting
