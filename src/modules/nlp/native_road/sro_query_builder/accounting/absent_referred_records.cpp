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

bool same_reference_column(const ColumnRef& a, const ColumnRef& b) {
  return detail::same_in_any_case(a.table, b.table) && detail::same_in_any_case(a.column, b.column);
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

std::vector<std::string> groups_of_references_to_absent_records(const AccountingInput& input,
                                                               const StatementReading& statement) {
  std::vector<std::string> out;
  if (!input.refers_to_absent_records || !input.links_between || !statement.set_operations.empty()) return out;
  const auto uses = [&](const ColumnRef& column, Clause clause) {
    return std::any_of(statement.columns.begin(), statement.columns.end(), [&](const ColumnUse& u) {
      return u.query_depth == 0 && u.clause == clause && u.summaries.empty() && same_reference_column(u.column, column);
    });
  };
  // A word of the ask names the key or the reference, as the group's column.
  const auto names_the_link = [&](const ColumnRef& from, const ColumnRef& to) {
    return std::any_of(input.elements.begin(), input.elements.end(), [&](const ElementWords& e) {
      const ColumnRef column{e.element.table, e.element.column};
      return !e.element.column.empty() && (same_reference_column(column, from) || same_reference_column(column, to));
    });
  };
  for (const Comparison& c : statement.comparisons) {
    if (c.query_depth != 0 || !c.other_column || c.op != "=" || !c.texts.empty() || !c.numbers.empty() || c.negated)
      continue;
    for (const auto& [from, to] : input.links_between(c.column.table, c.other_column->table)) {
      const bool this_join = (same_reference_column(from, c.column) && same_reference_column(to, *c.other_column)) ||
                             (same_reference_column(from, *c.other_column) && same_reference_column(to, c.column));
      if (!this_join || !uses(to, Clause::GroupBy) || uses(from, Clause::GroupBy)) continue;
      if (!input.refers_to_absent_records(from) || !names_the_link(from, to) || !uses(to, Clause::Select)) continue;
      add_words_naming_the_column(out, input, from);
    }
  }
  return out;
}

}  // namespace zembrota::sro_query_builder::accounting
