// What the steps of one RQL to SQL conversion level share: the level's
// working state, the SQL of its sub-clauses, and the sub-clauses found in its
// words.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/platform/data_substrate/query_text.h"
#include "modules/nlp/views/rql_converter/rql_conversion.h"

namespace zembrota::rql_converter {

struct RqlConversion::SubQueries {
  std::vector<std::string> derived_tables;   // FROM entries of BEING sub-queries
  std::vector<std::string> existence_tests;  // WHERE elements
  std::string union_sql;                     // the union operands, written after the WHERE block
  std::string sub_query_clauses_sql_string;  // every sub-clause's SQL after its clause type (the log)
};

struct RqlConversion::Level {
  std::string rql_string;  // masked
  int recursion_level = 0;
  bool include_returning_sql_clause = true;
  std::string rql_string_without_sub_query_clauses;
  data_substrate::RqlSections parsed_rql{{}};
  std::vector<WhereTriplet> rql_where_svo_triplets;
  VariableMap rql_variables_map_df;
  SubQueries sub_queries;
  std::string converted_sql_string;
  std::string converted_sql_string_before_sub_queries;
  // The variable of the entity an UPDATE or INSERT writes.
  std::string mutable_entity_type_variable;
  std::string set_entity_variable;
  bool inserts = false;
  // The variables a WITH ... BEING sub-query defines.
  std::vector<std::string> with_variables;
};

namespace detail {

// The sub-clauses of a level found in its words: each "(" at the top level
// that opens the text or follows UNION, BEING or EXISTS, to its ")".
struct SubClauseSpans {
  enum class Kind { Opening, Union, Being, Exists };
  struct Span {
    Kind kind;
    std::size_t first;  // word index of "("
    std::size_t last;   // word index of the matching ")"
  };
  std::vector<Span> spans;
  // The type of each existence test in text order: "AND EXISTS" or "AND NOT EXISTS".
  std::vector<std::string> existence_tests;
  // The level's words without the spans, joined by blanks.
  std::string text_without_sub_clauses;
};

// Throws RqlError for an EXISTS that is not a condition of its own (words
// other than one NOT before it in its condition). `shown` writes a masked text
// back as the user wrote it, for messages.
SubClauseSpans find_sub_clause_spans(std::string_view masked_text,
                                     const std::function<std::string(std::string_view)>& shown);

}  // namespace detail
}  // namespace zembrota::rql_converter
