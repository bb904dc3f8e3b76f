/*
 * Finds the columns a statement handles in a way their stored texts would distort, and reports
 * them by the words of the ask that named them. Both checks gather columns from the statement's
 * column uses, then its orderings, then its comparisons, and keep those that a callback of the
 * input confirms. The confirmed columns pass through one shared naming step, which drops repeated
 * words, so two columns named by the same word give one entry.
 */
#include "modules/nlp/native_road/sro_query_builder/accounting/marked_numbers.h"

#include <algorithm>

#include "modules/nlp/native_road/sro_query_builder/detail.h"

namespace zembrota::sro_query_builder::accounting {

namespace {

// A summary that reads its column as numbers: all but a count.
bool reads_numbers(const std::vector<std::string>& summaries) {
  // The first summary is the one applied to the column itself. With "count" first and "max" after
  // it, the maximum is taken over counts, so the column's texts are never read as numbers.
  if (summaries.empty()) return false;
  const std::string& innermost = summaries.front();
  return innermost == "sum" || innermost == "avg" || innermost == "min" || innermost == "max";
}

// Equality does not count, nor does a comparison of a summary, whose value is not the column's
// own.
bool compares_with_a_number(const Comparison& c) {
  const bool ordering = c.op == "<" || c.op == ">" || c.op == "<=" || c.op == ">=" || c.op == "between";
  return ordering && !c.numbers.empty() && c.summaries.empty();
}

// The columns the statement sums, averages, takes the extreme of, orders or
// compares with a number, each once.
std::vector<ColumnRef> columns_read_as_numbers(const StatementReading& statement) {
  std::vector<ColumnRef> out;
  auto add = [&](const ColumnRef& column) {
    if (std::find(out.begin(), out.end(), column) == out.end()) out.push_back(column);
  };
  for (const ColumnUse& use : statement.columns)
    if (reads_numbers(use.summaries)) add(use.column);
  // An ordering without a summary ranks by the column itself, so it counts here as much as one by
  // a sum; an ordering by a count does not.
  for (const query::OrderFact& order : statement.order)
    if (order.column && (order.summaries.empty() || reads_numbers(order.summaries))) add(*order.column);
  for (const Comparison& c : statement.comparisons)
    if (compares_with_a_number(c)) add(c.column);
  return out;
}

}  // namespace

std::vector<std::string> words_naming_the_column(const AccountingInput& input, const ColumnRef& column) {
  std::vector<std::string> out;
  for (const ElementWords& e : input.elements)
    if (detail::lower_equals(e.element.table, detail::lower(column.table)) &&
        detail::lower_equals(e.element.column, detail::lower(column.column)))
      for (const std::string& word : e.words)
        if (std::find(out.begin(), out.end(), word) == out.end()) out.push_back(word);
  // The result is never empty: a confirmed column always leaves at least its bare name, without
  // the table.
  if (out.empty()) out.push_back(column.column);
  return out;
}

void add_words_naming_the_column(std::vector<std::string>& out, const AccountingInput& input, const ColumnRef& column) {
  for (const std::string& word : words_naming_the_column(input, column))
    if (std::find(out.begin(), out.end(), word) == out.end()) out.push_back(word);
}

std::vector<std::string> marked_numbers_read_as_numbers(const AccountingInput& input,
                                                        const StatementReading& statement) {
  std::vector<std::string> out;
  // Without the callback nothing is known of the stored texts, so nothing is reported.
  if (!input.keeps_marked_numbers) return out;
  for (const ColumnRef& column : columns_read_as_numbers(statement))
    if (input.keeps_marked_numbers(column)) add_words_naming_the_column(out, input, column);
  return out;
}

std::vector<std::string> blanks_read_as_zero(const AccountingInput& input, const StatementReading& statement) {
  std::vector<std::string> out;
  // The columns read from their lowest end: `numbers` those read as
  // numbers (an average too), the others as texts.
  std::vector<ColumnRef> numbers, texts;
  auto add = [](std::vector<ColumnRef>& columns, const ColumnRef& column) {
    if (std::find(columns.begin(), columns.end(), column) == columns.end()) columns.push_back(column);
  };
  // The summaries a 0 for a blank row moves (a sum and a maximum of
  // numbers above 0 stay); an empty text moves only the minimum.
  auto first = [](const std::vector<std::string>& summaries) {
    return summaries.empty() ? std::string() : summaries.front();
  };
  for (const ColumnUse& use : statement.columns) {
    const std::string f = first(use.summaries);
    if (f == "avg" || f == "min") add(numbers, use.column);
    if (f == "min") add(texts, use.column);
  }
  for (const query::OrderFact& order : statement.order) {
    // Descending order puts blanks last, so only ascending order is looked at.
    if (!order.column || order.descending) continue;
    const std::string f = first(order.summaries);
    if (f.empty() || f == "avg" || f == "min") add(numbers, *order.column);
    if (f.empty() || f == "min") add(texts, *order.column);
  }
  for (const Comparison& c : statement.comparisons) {
    // Only operators with an upper bound can let a blank in: "< 20" keeps a blank read as 0, ">
    // 20" drops it. "between" counts whatever its lower end, since 0 to 10 would take the blank
    // in.
    if ((c.op != "<" && c.op != "<=" && c.op != "between") || !c.summaries.empty()) continue;
    if (!c.numbers.empty()) add(numbers, c.column);
    if (!c.texts.empty()) add(texts, c.column);
  }
  const auto list = [&](const std::vector<ColumnRef>& columns, const std::function<bool(const ColumnRef&)>& keeps) {
    if (!keeps) return;
    for (const ColumnRef& column : columns)
      if (keeps(column)) add_words_naming_the_column(out, input, column);
  };
  // A column ordered ascending without a summary stands in both lists; the callbacks decide which
  // reading applies, and words already added for numbers are not repeated for texts.
  list(numbers, input.keeps_numbers_beside_blanks);
  list(texts, input.keeps_texts_beside_blanks);
  return out;
}

}  // namespace zembrota::sro_query_builder::accounting
