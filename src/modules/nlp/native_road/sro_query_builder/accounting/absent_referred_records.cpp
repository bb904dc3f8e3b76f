#include "modules/nlp/native_road/sro_query_builder/accounting/absent_referred_records.h"

#include <algorithm>

#include "modules/nlp/native_road/sro_query_builder/accounting/marked_numbers.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/schema_naming.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"

namespace zembrota::sro_query_builder::accounting {

namespace {

bool among(const std::vector<std::string>& tables, const std::string& table) {
  return std::any_of(tables.begin(), tables.end(),
                     [&](const std::string& t) { return detail::same_in_any_case(t, table); });
}

// A word of the ask naming the key column and no table: "ids" of "the
// lodge ids", where "lodge" names the table.
bool asks_for_the_key(const AccountingInput& input, const ColumnRef& key) {
  for (const AskToken& token : input.tokens) {
    if (input.naming->names_a_table(token.lower)) continue;
    const std::vector<NamedElement> named = input.naming->named_by(token.lower);
    if (std::any_of(named.begin(), named.end(), [&](const NamedElement& e) {
          return detail::same_in_any_case(e.table, key.table) && detail::same_in_any_case(e.column, key.column);
        }))
      return true;
  }
  return false;
}

bool joins_by(const StatementReading& statement, const ColumnRef& column) {
  return std::any_of(statement.columns.begin(), statement.columns.end(), [&](const ColumnUse& use) {
    return use.joins && use.query_depth == 0 && detail::same_in_any_case(use.column.table, column.table) &&
           detail::same_in_any_case(use.column.column, column.column);
  });
}

}  // namespace

std::vector<std::string> keys_grouped_past_absent_records(const AccountingInput& input,
                                                          const StatementReading& statement) {
  std::vector<std::string> out;
  if (!input.refers_to_absent_records || !input.links_between || !input.naming) return out;
  for (const ColumnUse& use : statement.columns) {
    if (use.clause != Clause::GroupBy || use.query_depth != 0) continue;
    const ColumnRef& key = use.column;
    if (!input.naming->is_key(key.table, key.column) || !joins_by(statement, key)) continue;
    for (const std::string& other : statement.tables) {
      if (detail::same_in_any_case(other, key.table)) continue;
      for (const auto& [from, to] : input.links_between(other, key.table)) {
        const bool from_other = detail::same_in_any_case(from.table, other);
        const ColumnRef& reference = from_other ? from : to;
        const ColumnRef& referred = from_other ? to : from;
        if (!detail::same_in_any_case(referred.column, key.column) || !joins_by(statement, reference) ||
            !input.refers_to_absent_records(reference) || !asks_for_the_key(input, key))
          continue;
        add_words_naming_the_column(out, input, key);
      }
    }
  }
  return out;
}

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
