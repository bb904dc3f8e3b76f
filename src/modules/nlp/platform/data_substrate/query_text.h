// Query-text analysis: reading RQL queries and SQL commands word by word.
//
// All functions here are pure text functions, safe to call from any thread.
// They read a query after blanks have been put around "(", ")" and ",";
// parentheses are the only nesting and quoted literals are not recognised, so
// a keyword standing alone inside a literal counts like any other word.
// Keywords are matched against the upper-cased words of the text at the top
// nesting level only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zembrota::data_substrate {

// ---- Clauses at one nesting level ---------------------------------------------

// One clause that a keyword opens in a query.
struct QueryClause {
  // The section keyword as the caller passed it.
  std::string section_keyword = {};
  // The words, as written, that stood at the base level between the last split
  // character before the keyword and the keyword itself; always empty when the
  // modifiers are not taken separately.
  std::vector<std::string> section_keyword_modifiers_list = {};
  // The keyword with its modifiers, for callers that rebuild a condition:
  // - modifiers not taken separately: the keyword;
  // - no modifiers: "AND <keyword>";
  // - modifiers without a connective: "AND <modifiers> <keyword>" ("AND NOT EXISTS");
  // - modifiers holding the connective AND or OR (in any letter case), which
  //   then also hold the condition before it: "<modifiers> <keyword>"
  //   ("X price > 3 OR NOT EXISTS"): the connective is already there.
  std::string section_keyword_with_modifiers = {};
  // The clause words joined by blanks and laid out: no blanks around "(",
  // ")" and ",", and a line break in front of every "," and every BEING,
  // UNION, EXISTS, WHERE, GROUPBY and ORDERBY.
  std::string query_clause_text = {};
  // The clause words, as written, before layout.
  std::vector<std::string> query_clause_words = {};

  bool operator==(const QueryClause&) const = default;
};

struct QueryClausesOptions {
  // The number given to the top level of the text; only relative levels matter.
  int base_query_level = 0;
  // How many levels below the base level the clause words are taken from.
  int base_query_level_offset = 0;
  // Upper-case keywords that end a clause. No value or an empty list takes the
  // keyword's default list; a keyword without a default then needs a list
  // (an empty one lets its clauses run to the end of the text).
  std::optional<std::vector<std::string>> section_delimiter_keywords = std::nullopt;
  // Leave the keyword out of the clause words and collect the words in front
  // of it as modifiers.
  bool obtain_section_keyword_modifiers_separately = true;
  // Words after which a run of modifier words begins.
  std::vector<std::string> split_characters = {","};
  // Words that open and close a nesting level.
  std::vector<std::string> level_start_characters = {"("};
  std::vector<std::string> level_end_characters = {")"};
};

// Every clause that `section_keyword` (upper case: "ANY", "WHERE", "EXISTS",
// "__SUB_CLAUSE_" for a text that is itself a parenthesised sub-clause ...)
// opens at the base level of `rql_string`, in the order in which the clauses
// close. A clause closes at the first delimiter keyword at the base level, or
// at the last word when that stands at the base level; a clause still open
// when an unbalanced text ends is dropped. Throws std::invalid_argument when
// the keyword is among its own delimiters, or when no delimiter list is given
// for a keyword that has no default.
std::vector<QueryClause> obtain_query_within_level_clauses(std::string_view rql_string,
                                                           std::string_view section_keyword,
                                                           const QueryClausesOptions& options = {});

// ---- The clause table ---------------------------------------------------------

struct SectionParameters {
  int base_query_level_offset = 0;
  bool obtain_section_keyword_modifiers_separately = false;
  std::vector<std::string> section_delimiter_keywords = {};
};

struct SectionDefinition {
  std::string section = {};  // the clause name, which is also its opening keyword
  SectionParameters section_parameters = {};
};

// The 14 top-level clauses of a query, in order: DISTINCT, ANY, SET, DELETE,
// INSERT, GROUPBY, ORDERBY, LIMIT, WHERE, EXISTS, WITH, BEING, HAVING, UNION.
const std::vector<SectionDefinition>& rql_sections_definitions();

// The text of each top-level clause of one query, under its clause name, in
// table order; no value for a clause that does not occur at the top level.
class RqlSections {
 public:
  using Entry = std::pair<std::string, std::optional<std::string>>;

  explicit RqlSections(std::vector<Entry> entries) : entries_(std::move(entries)) {}

  // The clause text; throws std::out_of_range for a name outside the table.
  const std::optional<std::string>& at(std::string_view section) const;
  // The clause text, or no value (also for names outside the table).
  std::optional<std::string> get(std::string_view section) const;
  // True when the clause occurs with a non-empty text.
  bool has(std::string_view section) const;
  bool contains(std::string_view section) const;

  std::size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  const Entry* find(std::string_view section) const;
  std::vector<Entry> entries_;
};

// Cuts a query into its top-level clauses. When a keyword opens several
// clauses at the top level, the last one wins. Never fails on text input.
RqlSections parse_query_sections(std::string_view rql_string);

// ---- Splitting at chosen levels -------------------------------------------------

struct SplitWithinLevelsOptions {
  // Levels (the top level is 1) at which a split character splits.
  std::vector<int> levels_to_split = {1};
  std::vector<std::string> split_characters = {","};
  std::vector<std::string> level_start_characters = {"("};
  std::vector<std::string> level_end_characters = {")"};
};

// Splits `text` at split characters standing at one of the chosen levels, as
// in a WHERE clause's conditions or an IN list's values. A trailing split
// character yields no empty last element; an empty text gives one empty element.
std::vector<std::string> pn_split_text_within_levels(std::string_view text,
                                                     const SplitWithinLevelsOptions& options = {});

// ---- Variables of a select part ---------------------------------------------------

// A variable of a select part and the summary function around it.
struct VariableSegment {
  std::string variable_name = {};
  std::optional<std::string> function = std::nullopt;

  bool operator==(const VariableSegment&) const = default;
};

// "MAX(X.price)" -> {"X.price", "MAX"}; anything that does not start with a
// function applied to one name or path comes back unchanged with no function.
VariableSegment pn_extract_variable_and_function(std::string_view select_segment);

// True for an ASCII identifier (letter or underscore first); one line break at
// the very end is tolerated.
bool pn_is_a_variable_name(std::string_view word);

// The variables named by the select part of `sql` (from the first Any, WITH,
// SET, INSERT, GROUPBY or ORDERBY followed by white space up to the next
// clause keyword), each with its summary function; empty when there is none.
std::vector<VariableSegment> pn_extract_variable_segments_from_query_section(std::string_view sql);

}  // namespace zembrota::data_substrate
