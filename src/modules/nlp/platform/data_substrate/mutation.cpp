#include "modules/nlp/platform/data_substrate/mutation.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "modules/nlp/platform/data_substrate/orm_spec.h"
#include "modules/nlp/platform/data_substrate/query_text.h"

namespace zembrota::data_substrate {
namespace {

constexpr std::string_view kMutatingNames[] = {"INSERT", "SET", "UPDATE", "DELETE", "CREATE", "ALTER", "DROP", "RENAME"};

// Clause names that the query-section table knows; the others are searched
// the way that table searches SET.
bool in_section_table(std::string_view name) { return name == "SET" || name == "DELETE" || name == "INSERT"; }

std::string_view strip(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Whether `name` (ASCII capitals) occurs in `text`, letter case aside. A
// clause opens only at a word whose capitals equal the name, and no character
// but these ASCII letters has capitals made of the names' letters alone, so a
// text without the name has no such clause.
bool mentions(std::string_view text, std::string_view name) {
  const auto same = [](char a, char b) { return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b; };
  return std::search(text.begin(), text.end(), name.begin(), name.end(), same) != text.end();
}

std::optional<std::string> section_text(std::string_view text, const RqlSections& sections, std::string_view name) {
  if (in_section_table(name)) return sections.get(name);
  // Every read is checked here and most never name these clauses: finding
  // that out by splitting the whole text into words again for each name was
  // most of the check's work.
  if (!mentions(text, name)) return std::nullopt;
  QueryClausesOptions options;
  options.base_query_level_offset = 0;
  options.obtain_section_keyword_modifiers_separately = false;
  options.section_delimiter_keywords = std::vector<std::string>{"GROUPBY", "ORDERBY", "LIMIT", "WHERE",
                                                                "WITH",    "HAVING",  "UNION"};
  auto clauses = obtain_query_within_level_clauses(strip(text), name, options);
  if (clauses.empty()) return std::nullopt;
  return clauses.back().query_clause_text;
}

// Whether an ASCII text spells none of the clause names, case aside: it then
// opens none of those clauses (most reads of the own database are such
// texts), and is not split into words. A text with any other character is
// read whole: some letters have ASCII capitals (a small long "s" has "S"),
// which the reading of the clauses folds.
bool plainly_names_no_mutating_clause(std::string_view text) {
  if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) return false;
  return std::none_of(std::begin(kMutatingNames), std::end(kMutatingNames),
                      [&](std::string_view name) { return mentions(text, name); });
}

}  // namespace

MutationVerdict executable_command_is_mutable(std::string_view sql_query_command) {
  if (plainly_names_no_mutating_clause(sql_query_command)) return {false, ""};
  const RqlSections sections = parse_query_sections(sql_query_command);
  for (std::string_view name : kMutatingNames) {
    auto text = section_text(sql_query_command, sections, name);
    if (text && !text->empty()) return {true, std::string(name)};
  }
  return {false, ""};
}

MutationVerdict _orm_command_is_mutable(const OrmCommand& command) {
  if (const auto* statement = command.statement()) {
    std::string kind = hostkit::sql::statement_kind(*statement);
    if (kind != "SELECT") return {true, kind};
    return {false, ""};
  }
  if (command.record() || command.records()) return {true, "INSERT"};
  return {false, ""};
}

MutationVerdict executable_orm_command_is_mutable(const OrmCommand& command) {
  if (const auto* spec = command.spec_json(); spec && spec->is_object()) {
    auto statement = pn_build_orm_query_from_spec(*spec);
    if (!statement) return {true, "NON_EXECUTABLE"};
    return _orm_command_is_mutable(OrmCommand(std::move(*statement)));
  }
  return _orm_command_is_mutable(command);
}

}  // namespace zembrota::data_substrate
