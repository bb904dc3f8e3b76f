#include "modules/nlp/native_road/sro_query_builder/accounting/repeated_link_pairs.h"

#include <algorithm>

#include "modules/nlp/native_road/sro_query_builder/accounting/ask_words.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/marked_numbers.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/schema_naming.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/span_binding.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"

namespace zembrota::sro_query_builder::accounting {

namespace {

// "different", "distinct", "unique": the ask says which of the repeats it
// counts or lists.
bool asks_for_distinct_values(const AccountingInput& input) {
  const std::vector<DemandPhrase> phrases = demand_phrases(input.locale, input.tokens);
  return std::any_of(phrases.begin(), phrases.end(), [](const DemandPhrase& p) { return p.demand == Demand::Distinct; });
}

}  // namespace

std::vector<std::string> distinct_counts_of_repeated_pairs(const AccountingInput& input,
                                                           const StatementReading& statement) {
  std::vector<std::string> out;
  // Counted per record of a group ("each binder"); the count of the records
  // themselves counts each once, whatever the rows joined to them.
  const bool grouped = std::any_of(statement.columns.begin(), statement.columns.end(), [](const ColumnUse& use) {
    return use.clause == Clause::GroupBy && use.query_depth == 0;
  });
  if (!input.repeat_together || !grouped) return out;
  if (asks_for_distinct_values(input)) return out;
  // A reference the statement reads that repeats a pair with `reference`.
  const auto paired_in_the_statement = [&](const ColumnRef& reference) {
    return std::any_of(statement.columns.begin(), statement.columns.end(), [&](const ColumnUse& other) {
      return !(other.column == reference) && input.repeat_together(reference, other.column);
    });
  };
  // The reference counted, or the key of the records it names joined to it
  // (read through the reference once the join is left out).
  const auto counts_the_pairs = [&](const ColumnRef& counted) {
    if (paired_in_the_statement(counted)) return true;
    return std::any_of(statement.comparisons.begin(), statement.comparisons.end(), [&](const Comparison& c) {
      if (c.op != "=" || !c.other_column || !c.texts.empty() || !c.numbers.empty()) return false;
      if (c.column == counted) return paired_in_the_statement(*c.other_column);
      return *c.other_column == counted && paired_in_the_statement(c.column);
    });
  };
  // A nested count of the different values held ("both A and B": two of
  // them) counts them by its own construct.
  for (const ColumnUse& use : statement.columns)
    if (use.query_depth == 0 && use.distinct && !use.summaries.empty() && use.summaries.front() == "count" &&
        counts_the_pairs(use.column))
      add_words_naming_the_column(out, input, use.column);
  return out;
}

std::vector<std::string> records_listed_once_through_repeated_pairs(const AccountingInput& input,
                                                                    const StatementReading& statement) {
  std::vector<std::string> out;
  if (!input.repeat_together || !statement.exists || statement.distinct || statement.grouped || statement.limit ||
      !statement.set_operations.empty())
    return out;
  const auto outside = [](const auto& part) { return part.query_depth == 0; };
  if (std::any_of(statement.columns.begin(), statement.columns.end(),
                  [&](const ColumnUse& use) { return outside(use) && !use.summaries.empty(); }))
    return out;
  if (asks_for_distinct_values(input)) return out;
  if (!input.naming) return out;
  // Rows that are records of their own, each with a key of one column none of
  // the references read is: a join lists one row per record. The rows of a
  // table of links whose key is the pair and more (a judge's score of an
  // entry per criterion) are details of one link, listed once.
  const auto keeps_records_of_its_own = [&](const std::string& table, const std::vector<ColumnRef>& references) {
    std::vector<std::string> keys;
    for (const NamedElement& column : input.naming->columns_of_table(table))
      if (input.naming->is_key(table, column.column)) keys.push_back(column.column);
    return keys.size() == 1 && std::none_of(references.begin(), references.end(), [&](const ColumnRef& c) {
      return detail::same_in_any_case(c.column, keys.front());
    });
  };
  for (const std::string& table : statement.tables) {
    // Rows that must not exist repeat nothing; a table the outer query reads
    // repeats its records there already.
    if (std::any_of(statement.tables_of_absent_rows.begin(), statement.tables_of_absent_rows.end(),
                    [&](const std::string& t) { return same_table_name(t, table); }))
      continue;
    if (std::any_of(statement.columns.begin(), statement.columns.end(),
                    [&](const ColumnUse& use) { return outside(use) && same_table_name(use.column.table, table); }))
      continue;
    std::vector<ColumnRef> inside;
    for (const ColumnUse& use : statement.columns)
      if (use.query_depth > 0 && same_table_name(use.column.table, table) &&
          std::none_of(inside.begin(), inside.end(), [&](const ColumnRef& c) { return c == use.column; }))
        inside.push_back(use.column);
    if (!keeps_records_of_its_own(table, inside)) continue;
    for (std::size_t i = 0; i < inside.size(); ++i)
      for (std::size_t j = i + 1; j < inside.size(); ++j)
        if (input.repeat_together(inside[i], inside[j])) {
          out.push_back("records listed once where their links repeat");
          return out;
        }
  }
  return out;
}

}  // namespace zembrota::sro_query_builder::accounting
