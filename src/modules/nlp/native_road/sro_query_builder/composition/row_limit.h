// Row limits: the number of rows that an entity type's limit words ask for
// ("top 5 red products" -> 5), and the limit part of a composed command in
// the target's form (LIMIT n, TOP n after SELECT, FETCH FIRST n ROWS ONLY).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"

namespace zembrota::sro_query_builder {

// None when no word of any group is a limit keyword (type "limit_operand",
// full match, lower-cased). Otherwise the number of the last group: its last
// numeric word, or 1 when it holds none ("best customer"); every group is
// read, from the first, and each starts again at 1, except a group of limit
// words alone after a group that wrote a number, which keeps it. Throws (compat::ValueError)
// for a numeric word that has no whole-number reading (a fraction sign) or
// does not fit 64 bits.
std::optional<std::int64_t> detect_row_limit_from_schema_element_modifiers(
    const ConversionState& state, const ModifierListPtr& schema_element_for_any_clause_schema_entity_type_modifiers,
    std::string_view locale);

// The same reading, with whether the number was written ("top 5 products":
// 5 rows) or the limit words ask for the top row alone ("the best supplier",
// "the most expensive product": the last group holds no number).
struct RowLimitRequest {
  std::int64_t rows = 1;
  bool counted = false;
};
std::optional<RowLimitRequest> read_row_limit_request(const ConversionState& state, const ModifierListPtr& modifiers,
                                                      std::string_view locale);

// The lower-case words of `text` that stand inside a phrase of order of the
// locale's vocabulary ("sorted from oldest to newest"): they say the
// direction of an order, no extreme and no top row.
std::vector<std::string> words_in_order_phrases(std::string_view locale, std::string_view text);

// The row limit a sentence record asks for (its row_limit setting): none when
// unset, zero, or not a whole number.
std::optional<std::int64_t> sentence_row_limit(const hostkit::Record* entity);

// Where and how a composed command carries its row limit.
struct RowLimitParts {
  std::string after_select;  // "TOP n " (SQL Server)
  std::string at_end;        // " LIMIT n" or " FETCH FIRST n ROWS ONLY"
};
RowLimitParts row_limit_parts(std::string_view executable_command_type, SqlDialect dialect,
                              std::optional<std::int64_t> row_limit);

}  // namespace zembrota::sro_query_builder
