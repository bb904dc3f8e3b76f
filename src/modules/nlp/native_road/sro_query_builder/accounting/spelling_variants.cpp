#include "modules/nlp/native_road/sro_query_builder/accounting/spelling_variants.h"

#include <algorithm>

#include "modules/nlp/native_road/sro_query_builder/accounting/marked_numbers.h"

namespace zembrota::sro_query_builder::accounting {

std::vector<std::string> spellings_told_apart(const AccountingInput& input, const StatementReading& statement) {
  std::vector<std::string> out;
  if (!input.keeps_several_spellings) return out;
  std::vector<ColumnRef> seen;
  for (const ColumnUse& use : statement.columns) {
    if (!use.distinct) continue;
    if (std::find(seen.begin(), seen.end(), use.column) != seen.end()) continue;
    seen.push_back(use.column);
    if (!input.keeps_several_spellings(use.column)) continue;
    for (const std::string& word : words_naming_the_column(input, use.column))
      if (std::find(out.begin(), out.end(), word) == out.end()) out.push_back(word);
  }
  return out;
}

}  // namespace zembrota::sro_query_builder::accounting
