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
    if (std::any_of(named.begin(), named.end(),
                    [&](const NamedElement& e) { return same_column({e.table, e.column}, key); }))
      return true;
  }
  return false;
}

bool joins_by(const StatementReading& statement, const ColumnRef& column) {
  return std::any_of(statement.columns.begin(), statement.columns.end(), [&](const ColumnUse& use) {
    return use.joins && use.query_depth == 0 && same_column(use.column, column);
  });
}

// The words of the phrases the table was found for; its name when none.
void add_words_naming_the_table(std::vector<std::string>& out, const AccountingInput& input, const std::string& table) {
  std::vector<std::string> words;
  for (const ElementWords& e : input.elements)
    if (e.element.column.empty() && detail::same_in_any_case(e.element.table, table))
      for (const std::string& word : e.words)
        if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
  if (words.empty()) words.push_back("table " + table);
  for (std::string& word : words)
    if (std::find(out.begin(), out.end(), word) == out.end()) out.push_back(std::move(word));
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

std::vector<std::string> joins_for_present_records(const AccountingInput& input, const StatementReading& statement) {
  std::vector<std::string> out;
  if (!input.refers_to_absent_records || !input.links_between || !input.naming) return out;
  // Whether `referring` is a reference of its table to the records of
  // `referred`'s table (links_between gives the referring column first).
  const auto refers = [&](const ColumnRef& referring, const ColumnRef& referred) {
    for (const auto& [from, to] : input.links_between(referring.table, referred.table))
      if (same_column(from, referring) && same_column(to, referred)) return true;
    return false;
  };
  // A table joined along a second link too relates two others ("the trips
  // made with a bus ticket": the ticket between trip and kind): every
  // reading goes through its records.
  const auto links_of = [&](const std::string& table) {
    return std::count_if(statement.comparisons.begin(), statement.comparisons.end(), [&](const Comparison& c) {
      return c.other_column && (detail::same_in_any_case(c.column.table, table) ||
                                detail::same_in_any_case(c.other_column->table, table));
    });
  };
  // The referring rows are read for the records another reference of
  // theirs names ("the different dogs entered": the entries joined to the
  // dogs, or their dog reference read itself), not as records of their own:
  // whether each names a present record of the joined table is then no part
  // of the ask ("paddlers in a crew" asks it).
  const auto read_for_other_records = [&](const ColumnRef& reference) {
    if (links_of(reference.table) >= 2) return true;
    for (const ColumnUse& use : statement.columns) {
      if (use.joins || !detail::same_in_any_case(use.column.table, reference.table) ||
          detail::same_in_any_case(use.column.column, reference.column))
        continue;
      for (const auto& [entity, table] : input.naming->tables()) {
        if (detail::same_in_any_case(table, reference.table)) continue;
        for (const auto& [from, to] : input.links_between(reference.table, table))
          if (detail::same_in_any_case(from.table, reference.table) &&
              detail::same_in_any_case(from.column, use.column.column))
            return true;
      }
    }
    return false;
  };
  for (const Comparison& c : statement.comparisons) {
    if (c.op != "=" || !c.other_column || c.negated || !c.summaries.empty()) continue;
    for (const auto& [reference, key] : {std::pair{c.column, *c.other_column}, std::pair{*c.other_column, c.column}}) {
      if (detail::same_in_any_case(reference.table, key.table) || statement.uses_table_columns(key.table) ||
          links_of(key.table) != 1 || among(statement.tables_of_absent_rows, key.table) ||
          among(statement.tables_of_absent_rows, reference.table))
        continue;
      if (refers(reference, key) && input.refers_to_absent_records(reference) && read_for_other_records(reference))
        add_words_naming_the_table(out, input, key.table);
    }
  }
  // "how many different customers borrowed there": the records counted,
  // kept by a block of related rows that refer to them. Counted as the
  // reference's values ("the different customers of the loans"), the
  // references naming an absent record are counted as well.
  const auto counted_outside_the_block = [&](const ColumnRef& key) {
    return std::any_of(statement.columns.begin(), statement.columns.end(), [&](const ColumnUse& use) {
      return !use.joins && use.query_depth == 0 && same_column(use.column, key) && !use.summaries.empty() &&
             use.summaries.front() == "count";
    });
  };
  // The referring rows read only in the block (not joined to the counted
  // records outside it as well, as a measure of the best groups is).
  const auto read_only_in_a_block = [&](const std::string& table) {
    return std::none_of(statement.columns.begin(), statement.columns.end(), [&](const ColumnUse& use) {
      return use.query_depth == 0 && detail::same_in_any_case(use.column.table, table);
    });
  };
  for (const Comparison& c : statement.comparisons) {
    if (c.op != "=" || !c.other_column || c.negated || !c.summaries.empty() || c.query_depth == 0) continue;
    for (const auto& [reference, key] : {std::pair{c.column, *c.other_column}, std::pair{*c.other_column, c.column}}) {
      if (detail::same_in_any_case(reference.table, key.table) || among(statement.tables_of_absent_rows, key.table) ||
          among(statement.tables_of_absent_rows, reference.table))
        continue;
      if (refers(reference, key) && input.refers_to_absent_records(reference) && counted_outside_the_block(key) &&
          read_only_in_a_block(reference.table))
        add_words_naming_the_table(out, input, key.table);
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
      return u.query_depth == 0 && u.clause == clause && u.summaries.empty() && same_column(u.column, column);
    });
  };
  // A word of the ask names the key or the reference, as the group's column.
  const auto names_the_link = [&](const ColumnRef& from, const ColumnRef& to) {
    return std::any_of(input.elements.begin(), input.elements.end(), [&](const ElementWords& e) {
      const ColumnRef column{e.element.table, e.element.column};
      return !e.element.column.empty() && (same_column(column, from) || same_column(column, to));
    });
  };
  for (const Comparison& c : statement.comparisons) {
    if (c.query_depth != 0 || !c.other_column || c.op != "=" || !c.texts.empty() || !c.numbers.empty() || c.negated)
      continue;
    for (const auto& [from, to] : input.links_between(c.column.table, c.other_column->table)) {
      const bool this_join = (same_column(from, c.column) && same_column(to, *c.other_column)) ||
                             (same_column(from, *c.other_column) && same_column(to, c.column));
      if (!this_join || !uses(to, Clause::GroupBy) || uses(from, Clause::GroupBy)) continue;
      if (!input.refers_to_absent_records(from) || !names_the_link(from, to) || !uses(to, Clause::Select)) continue;
      add_words_naming_the_column(out, input, from);
    }
  }
  return out;
}

}  // namespace zembrota::sro_query_builder::accounting
