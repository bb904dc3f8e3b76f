/*
 * Tests the statement first and the ask second. The statement must join tables and show one plain
 * count of a column whose table is held to a record's name; only then is the noun after the count
 * phrase looked up among the input's elements. A failed test returns the empty list, so the result
 * holds one word at most.
 */
#include "modules/nlp/native_road/sro_query_builder/accounting/count_of_the_named_record.h"

#include <algorithm>

#include "modules/nlp/native_road/sro_query_builder/accounting/ask_words.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"

namespace zembrota::sro_query_builder::accounting {

std::vector<std::string> counts_of_the_named_record(const AccountingInput& input, const StatementReading& statement) {
  std::vector<std::string> out;
  // With fewer than two tables, no join can repeat the named record.
  if (statement.grouped || statement.distinct || !statement.set_operations.empty() || statement.tables.size() < 2)
    return out;
  const ColumnUse* counted = nullptr;
  for (const ColumnUse& use : statement.columns) {
    if (use.query_depth != 0 || use.clause != Clause::Select) continue;
    // A plain column shown beside the count also ends the check, and a distinct count is not
    // raised by repeated rows.
    if (use.summaries.empty() || use.summaries.front() != "count" || use.distinct) return out;
    if (counted) return out;
    counted = &use;
  }
  if (!counted || counted->column.column == "*" || counted->column.table.empty()) return out;
  if (!holds_records_to_their_name(statement, counted->column.table)) return out;
  // The noun "how many" counts: the first noun after the phrase.
  const std::vector<AskToken>& tokens = input.tokens;
  std::optional<std::size_t> noun;
  for (const DemandPhrase& p : demand_phrases(input.locale, tokens)) {
    if (p.demand != Demand::Count || p.last + 1 >= tokens.size()) continue;
    // Looks at three tokens at most: with "how many" at 0 and 1, tokens 2 to 4.
    for (std::size_t i = p.last + 1; i < tokens.size() && i <= p.last + 3; ++i)
      if (tokens[i].pos == "NOUN" || tokens[i].pos == "PROPN") {
        noun = i;
        break;
      }
    // Later count phrases are not tried, even when this one led to no noun.
    break;
  }
  if (!noun) return out;
  const AskToken& word = tokens[*noun];
  // A noun that names a table the statement reads, or a column it shows,
  // counts what it names there.
  for (const ElementWords& e : input.elements) {
    if (std::find(e.words.begin(), e.words.end(), word.lower) == e.words.end() &&
        std::find(e.words.begin(), e.words.end(), word.lemma) == e.words.end())
      continue;
    const bool read = std::any_of(statement.tables.begin(), statement.tables.end(),
                                  [&](const std::string& t) { return detail::same_in_any_case(t, e.element.table); });
    if (!read) continue;
    // An empty column means the element is the table itself.
    if (e.element.column.empty()) return out;
    const bool shown = std::any_of(statement.columns.begin(), statement.columns.end(), [&](const ColumnUse& u) {
      return u.clause == Clause::Select && same_column(u.column, {e.element.table, e.element.column});
    });
    if (shown) return out;
  }
  out.push_back(word.text);
  return out;
}

}  // namespace zembrota::sro_query_builder::accounting
