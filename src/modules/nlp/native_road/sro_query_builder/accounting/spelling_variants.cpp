#include "modules/nlp/native_road/sro_query_builder/accounting/spelling_variants.h"

#include <algorithm>

#include "modules/nlp/native_road/sro_query_builder/accounting/marked_numbers.h"

namespace zembrota::sro_query_builder::accounting {

namespace {

// The statement groups by a key of the column's table as well: each group
// is one record, whatever the spelling its text keeps.
bool groups_the_records_of(const AccountingInput& input, const StatementReading& statement, const ColumnRef& column) {
  if (!input.naming) return false;
  return std::any_of(statement.columns.begin(), statement.columns.end(), [&](const ColumnUse& use) {
    return use.clause == Clause::GroupBy && use.query_depth == 0 && use.column.table == column.table &&
           input.naming->is_key(use.column.table, use.column.column);
  });
}

// The words (or the name) of each column of the uses `counted` keeps while
// the column keeps a value in several spellings, each once.
template <typename Counted>
std::vector<std::string> words_of_several_spellings(const AccountingInput& input, const StatementReading& statement,
                                                    const Counted& counted) {
  std::vector<std::string> out;
  if (!input.keeps_several_spellings) return out;
  std::vector<ColumnRef> seen;
  for (const ColumnUse& use : statement.columns) {
    if (!counted(use) || std::find(seen.begin(), seen.end(), use.column) != seen.end()) continue;
    seen.push_back(use.column);
    if (input.keeps_several_spellings(use.column)) add_words_naming_the_column(out, input, use.column);
  }
  return out;
}

}  // namespace

std::vector<std::string> spellings_told_apart(const AccountingInput& input, const StatementReading& statement) {
  return words_of_several_spellings(input, statement, [&](const ColumnUse& use) {
    if (use.distinct) return true;
    return use.clause == Clause::GroupBy && !groups_the_records_of(input, statement, use.column);
  });
}

std::vector<std::string> links_of_several_spellings(const AccountingInput& input, const StatementReading& statement) {
  return words_of_several_spellings(input, statement, [](const ColumnUse& use) { return use.joins; });
}

std::vector<std::string> blanks_told_apart(const AccountingInput& input, const StatementReading& statement) {
  std::vector<std::string> out;
  const auto keeps_blanks = [&](const ColumnRef& column) {
    return (input.keeps_texts_beside_blanks && input.keeps_texts_beside_blanks(column)) ||
           (input.keeps_numbers_beside_blanks && input.keeps_numbers_beside_blanks(column));
  };
  for (const ColumnUse& use : statement.columns) {
    const bool counted = !use.summaries.empty() && use.summaries.front() == "count";
    if (!use.distinct || !counted || !keeps_blanks(use.column)) continue;
    // Held to a value, the column counts no blank.
    const bool held = std::any_of(statement.comparisons.begin(), statement.comparisons.end(), [&](const Comparison& c) {
      return c.column == use.column && !c.negated && !c.texts.empty() && c.query_depth == use.query_depth;
    });
    if (!held) add_words_naming_the_column(out, input, use.column);
  }
  return out;
}

std::vector<std::string> spellings_missed(const AccountingInput& input, const StatementReading& statement) {
  std::vector<std::string> out;
  if (!input.stores_another_spelling) return out;
  for (const Comparison& c : statement.comparisons) {
    const bool whole = (c.op == "=" || c.op == "like" || c.op == "in") && !c.pattern;
    if (!whole || !c.summaries.empty()) continue;
    for (const std::string& text : c.texts) {
      // A value is the one written, in its letter case too, quoted or not:
      // "genre Drama" of a column that also keeps "drama" asks for the
      // records of one of them, where LIKE would keep both and the count or
      // list mix two values the data keeps apart.
      if (input.stores_another_spelling(c.column, text, true) &&
          std::find(out.begin(), out.end(), text) == out.end())
        out.push_back(text);
    }
  }
  return out;
}

}  // namespace zembrota::sro_query_builder::accounting
