#include "modules/nlp/native_road/sro_query_builder/accounting/absent_referred_records.h"

#include <algorithm>

#include "modules/nlp/native_road/sro_query_builder/accounting/marked_numbers.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"

namespace zembrota::sro_query_builder::accounting {

namespace {

bool among(const std::vector<std::string>& tables, const std::string& table) {
  return std::any_of(tables.begin(), tables.end(),
                     [&](const std::string& t) { return detail::same_in_any_case(t, table); });
}

}  // namespace

std::vector<std::string> references_to_absent_records(const AccountingInput& input,
                                                      const StatementReading& statement) {
  std::vector<std::string> out;
  if (!input.refers_to_absent_records || !input.links_between) return out;
  // "runners with no club" read as no club row for the reference to find:
  // the reference is the outer table's, the referred rows the absent ones.
  for (const std::string& absent : statement.tables_of_absent_rows)
    for (const std::string& kept : statement.tables) {
      if (among(statement.tables_of_absent_rows, kept)) continue;
      for (const auto& [from, to] : input.links_between(kept, absent)) {
        const ColumnRef& reference = detail::same_in_any_case(from.table, kept) ? from : to;
        if (detail::same_in_any_case(reference.table, kept) && input.refers_to_absent_records(reference))
          add_words_naming_the_column(out, input, reference);
      }
    }
  return out;
}

}  // namespace zembrota::sro_query_builder::accounting
