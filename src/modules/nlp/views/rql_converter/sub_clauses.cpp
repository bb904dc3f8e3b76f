// Sub-clauses of a query (BEING sub-queries, union operands, existence tests):
// found at the query's top level, converted one level deeper, each exactly
// once, and taken out of the query's own text by their words.
#include <algorithm>

#include "hostkit/log.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/views/rql_converter/conversion_detail.h"
#include "modules/nlp/views/rql_converter/rql_conversion.h"
#include "modules/nlp/views/rql_converter/rql_converter.h"
#include "modules/nlp/views/rql_converter/schema_index.h"

namespace zembrota::rql_converter {
namespace {

using data_substrate::obtain_query_within_level_clauses;

std::vector<data_substrate::QueryClause> clauses_of(std::string_view text, std::string_view keyword, int offset) {
  return obtain_query_within_level_clauses(text, keyword, {.base_query_level_offset = offset});
}

// The tests come first, so nothing is built or written when there are no records or log level 1 is
// off.
void log_identified(const std::vector<SubClause>& records, int recursion_level) {
  if (records.empty() || !hostkit::pn_log_enabled(1)) return;
  const std::string long_rule(87, '_');
  const std::string short_rule(83, '_');
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, long_rule);
  hostkit::pn_log(1, long_rule);
  hostkit::pn_log(1, {"In the recursion_level:", std::to_string(recursion_level)});
  hostkit::pn_log(1, "Created these sub_query_clauses:");
  for (const auto& record : records) {
    hostkit::pn_log(1, short_rule);
    hostkit::pn_log(1, {"CLAUSE_TYPE:", record.CLAUSE_TYPE});
    hostkit::pn_log(1, {"COMPLETE_CLAUSE_FOR_CONTENT:", record.COMPLETE_CLAUSE_FOR_CONTENT});
    hostkit::pn_log(1, short_rule);
  }
  hostkit::pn_log(1, long_rule);
  hostkit::pn_log(1, long_rule);
  hostkit::pn_log(1, "");
}

// Runs after conversion, so each record already carries its SQL; `sql` is the joined text of all
// of them.
void log_extracted(const std::vector<SubClause>& records, int nested_level, const std::string& sql) {
  if (records.empty() || !hostkit::pn_log_enabled(1)) return;
  const std::string long_rule(90, '_');
  const std::string short_rule(86, '_');
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, long_rule);
  hostkit::pn_log(1, long_rule);
  hostkit::pn_log(1, {"Created these sub_query_clause in recursion_level:", std::to_string(nested_level)});
  for (const auto& record : records) {
    hostkit::pn_log(1, short_rule);
    hostkit::pn_log(1, {"CLAUSE_TYPE:", record.CLAUSE_TYPE});
    hostkit::pn_log(1, "COMPLETE_CLAUSE_FOR_CONTENT:");
    hostkit::pn_log(1, record.COMPLETE_CLAUSE_FOR_CONTENT);
    hostkit::pn_log(1, "");
    hostkit::pn_log(1, "SQL_STRING:");
    hostkit::pn_log(1, record.SQL_STRING);
    hostkit::pn_log(1, short_rule);
  }
  hostkit::pn_log(1, long_rule);
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, long_rule);
  hostkit::pn_log(1, {"sub_query_clauses_sql_string:", sql});
  hostkit::pn_log(1, long_rule);
  hostkit::pn_log(1, long_rule);
}

}  // namespace

// ---- identification -------------------------------------------------------------

std::vector<SubClause> RqlConversion::identify_rql_sub_clauses(std::string_view rql_string,
                                                               std::string_view /*rql_string_without_sub_query_clauses*/,
                                                               int recursion_level) const {
  // The four passes order the records by kind, not by place in the query. Extraction relies on
  // this: the opening operand must come before the UNION records, or the union text would start
  // with the word UNION.
  std::vector<SubClause> records;
  for (const auto& clause : clauses_of(rql_string, "BEING", 0))
    records.push_back({.CLAUSE_TYPE = "FROM", .ORIGINAL_CLAUSE = clause.query_clause_text});
  for (const auto& clause : clauses_of(rql_string, "__SUB_CLAUSE_", 0))
    records.push_back({.CLAUSE_TYPE = "", .ORIGINAL_CLAUSE = clause.query_clause_text});
  for (const auto& clause : clauses_of(rql_string, "UNION", 0))
    records.push_back({.CLAUSE_TYPE = clause.section_keyword, .ORIGINAL_CLAUSE = clause.query_clause_text});
  // The modifiers are kept because extraction tells "AND EXISTS" from "AND NOT EXISTS" by this
  // exact text.
  for (const auto& clause : clauses_of(rql_string, "EXISTS", 0))
    records.push_back({.CLAUSE_TYPE = clause.section_keyword_with_modifiers, .ORIGINAL_CLAUSE = clause.query_clause_text});
  for (auto& record : records) {
    if (!record.ORIGINAL_CLAUSE.empty()) {
      // The clause text still carries its keyword, so the content is looked up with a level offset
      // of 1 and the first hit is taken. Without a hit the content stays empty.
      const auto inner = clauses_of(record.ORIGINAL_CLAUSE, "__SUB_CLAUSE_", 1);
      record.ORIGINAL_CLAUSE_CONTENT = inner.empty() ? std::string() : inner.front().query_clause_text;
    }
    // An existence test holds bare conditions, while convert_level is given a whole query. "X name
    // N" therefore becomes "Any 1 WHERE X name N"; the other kinds are passed on as they are.
    record.COMPLETE_CLAUSE_FOR_CONTENT = record.CLAUSE_TYPE.find("EXISTS") != std::string::npos
                                             ? "Any 1 WHERE " + record.ORIGINAL_CLAUSE_CONTENT
                                             : record.ORIGINAL_CLAUSE_CONTENT;
  }
  log_identified(records, recursion_level);
  return records;
}

// ---- the sub-clauses in a query's words -------------------------------------------

namespace detail {

// Walks the words once while counting parenthesis depth, and classifies each top-level "(" by the
// word before it. In "Any X WHERE X is T , EXISTS ( X name N )" the span covers words 8 to 12, the
// test is "AND EXISTS", and the text left over is "Any X WHERE X is T , EXISTS": the keyword
// stays, the parentheses and their content go. The text must have balanced parentheses, since the
// depth is not checked here.
SubClauseSpans find_sub_clause_spans(std::string_view masked_text,
                                     const std::function<std::string(std::string_view)>& shown) {
  SubClauseSpans spans;
  const std::vector<std::string> words = rql_words(masked_text);
  int level = 0;
  std::size_t condition_start = 0;  // first word of the current top-level condition
  std::optional<SubClauseSpans::Span> open;
  std::string previous_top_level_word;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "(") {
      if (level == 0) {
        const std::string before = ascii_upper(previous_top_level_word);
        // A "(" after another word, as in "COUNT ( X )", opens no span, so its words stay in the
        // text.
        if (i == 0) open = SubClauseSpans::Span{SubClauseSpans::Kind::Opening, i, i};
        else if (before == "UNION") open = SubClauseSpans::Span{SubClauseSpans::Kind::Union, i, i};
        else if (before == "BEING") open = SubClauseSpans::Span{SubClauseSpans::Kind::Being, i, i};
        else if (before == "EXISTS") open = SubClauseSpans::Span{SubClauseSpans::Kind::Exists, i, i};
      }
      ++level;
      continue;
    }
    if (word == ")") {
      --level;
      // Inner parentheses only change the depth, so a span ends at the partner of the "(" that
      // opened it.
      if (level == 0 && open) {
        open->last = i;
        spans.spans.push_back(*open);
        open.reset();
      }
      // Recording ")" keeps a second group from being read as a sub-clause too: in "UNION ( a ) (
      // b )" only the first group follows UNION.
      if (level == 0) previous_top_level_word = word;
      continue;
    }
    if (level != 0) continue;
    const std::string upper = ascii_upper(word);
    // Only top-level commas get this far, so commas inside parentheses never start a condition.
    // AND does not start one either, which is why "X is T AND EXISTS (" is refused below.
    if (word == "," || upper == "WHERE") condition_start = i + 1;
    if (upper == "EXISTS") {
      std::vector<std::string> before(words.begin() + static_cast<std::ptrdiff_t>(condition_start),
                                      words.begin() + static_cast<std::ptrdiff_t>(i));
      // For "WHERE NOT EXISTS" the condition starts after WHERE, so `before` holds just NOT.
      if (before.empty()) {
        spans.existence_tests.emplace_back("AND EXISTS");
      } else if (before.size() == 1 && ascii_upper(before[0]) == "NOT") {
        spans.existence_tests.emplace_back("AND NOT EXISTS");
      } else {
        before.push_back(word);
        throw RqlError("An EXISTS test must be a condition of its own, after a comma or WHERE and at most a NOT: \"" +
                       shown(join(before, " ")) + "\"");
      }
    }
    previous_top_level_word = word;
  }
  std::vector<std::string> kept;
  std::size_t next = 0;
  // Spans were stored as they closed at the top level, so they are in ascending order and do not
  // overlap; one forward pass is enough. Words are rejoined with single blanks, so the original
  // spacing is lost.
  for (const auto& span : spans.spans) {
    for (; next < span.first; ++next) kept.push_back(words[next]);
    next = span.last + 1;
  }
  for (; next < words.size(); ++next) kept.push_back(words[next]);
  spans.text_without_sub_clauses = join(kept, " ");
  return spans;
}

}  // namespace detail

// ---- extraction ------------------------------------------------------------------------

RqlConversion::SubQueries RqlConversion::extract_sql_subqueries_from_rql_clauses(std::vector<SubClause>& records,
                                                                                 const VariableMap& map,
                                                                                 int recursion_level) {
  SubQueries out;
  const int nested_level = recursion_level + 1;
  // Records are taken by reference because the SQL is written back into them for the log and the
  // caller.
  for (auto& record : records) {
    if (detail::trim(record.COMPLETE_CLAUSE_FOR_CONTENT).empty())
      throw RqlError("The RQL holds an empty sub-query: \"" + shown(record.ORIGINAL_CLAUSE) + "\"");
    // The enclosing map is handed down so that the sub-query can refer to variables of this level.
    record.SQL_STRING = convert_level(record.COMPLETE_CLAUSE_FOR_CONTENT, &map, nested_level, true).second;
    out.sub_query_clauses_sql_string += "\n" + record.CLAUSE_TYPE + "(\n" + record.SQL_STRING + ")\n";
    // The counter is a member and is not reset here, so names stay distinct across levels. It
    // moves after convert_level returns, so sub-queries numbered during that call get lower
    // numbers than this one. Existence tests use up a number without showing the name.
    const std::string derived_name = q("rql_subquery_" + std::to_string(++derived_tables_));
    if (record.CLAUSE_TYPE == "FROM") {
      out.derived_tables.push_back("(\n" + record.SQL_STRING + ") as " + derived_name);
    } else if (record.CLAUSE_TYPE.empty()) {
      // Each operand is wrapped as a derived table. An opening operand and one UNION give "SELECT
      // * FROM (...) as ..." followed by UNION and a second such SELECT.
      out.union_sql += "SELECT * FROM (\n" + record.SQL_STRING + ") as " + derived_name + "\n";
    } else if (record.CLAUSE_TYPE == "UNION") {
      out.union_sql += "\nUNION\nSELECT * FROM (\n" + record.SQL_STRING + ") as " + derived_name + "\n";
    } else if (record.CLAUSE_TYPE == "AND EXISTS") {
      out.existence_tests.push_back("EXISTS (\n" + record.SQL_STRING + ")");
    } else if (record.CLAUSE_TYPE == "AND NOT EXISTS") {
      out.existence_tests.push_back("NOT EXISTS (\n" + record.SQL_STRING + ")");
    } else {
      // Any other modifier before EXISTS ends here, since the comparisons above are exact.
      throw RqlError("The RQL sub-query \"" + record.CLAUSE_TYPE + "\" cannot be written in SQL");
    }
  }
  log_extracted(records, nested_level, out.sub_query_clauses_sql_string);
  return out;
}

}  // namespace zembrota::rql_converter
