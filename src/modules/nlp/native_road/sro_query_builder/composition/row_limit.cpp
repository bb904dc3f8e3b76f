#include "modules/nlp/native_road/sro_query_builder/composition/row_limit.h"

#include <algorithm>


#include "hostkit/log.h"
#include "modules/nlp/native_road/sro_query_builder/attribute_matching.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::sro_query_builder {

namespace {

std::vector<std::string> words_of(const ModifierItem& item) {
  if (item.is_group()) return modifier_words(item.group());
  return {detail::cell_text(item.word())};
}

bool is_limit_word(const ConversionState& state, std::string_view locale, const std::string& word) {
  const std::string keywords = identify_keywords(locale, detail::lower(word),
                                                 {.match_probability_threshold = 100,
                                                  .include_keyword_types = {"limit_operand"},
                                                  .synonyms_df = state.synonyms_df})
                                   .keywords;
  return !keywords.empty() && keywords != " ";
}

// A limit term of two words starts at `i` ("más recientes", "menos
// vendidos"): the words are one term only together.
bool limit_phrase_at(const ConversionState& state, std::string_view locale, const std::vector<std::string>& words,
                     std::size_t i) {
  return i + 1 < words.size() && !detail::is_numeric_word(words[i + 1]) &&
         is_limit_word(state, locale, words[i] + " " + words[i + 1]);
}

bool holds_a_limit_word(const ConversionState& state, std::string_view locale, const ModifierList& groups) {
  for (const ModifierItem& group : groups) {
    const std::vector<std::string> words = words_of(group);
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (limit_phrase_at(state, locale, words, i)) return true;
      if (is_limit_word(state, locale, words[i]) &&
          !(state.schema_entity_attributes && words_begin_an_attribute_name(*state.schema_entity_attributes, words, i)))
        return true;  // no word after it is matched
    }
  }
  return false;
}

bool only_limit_words(const ConversionState& state, std::string_view locale, const std::vector<std::string>& words) {
  if (words.empty()) return false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (limit_phrase_at(state, locale, words, i)) {
      ++i;
      continue;
    }
    if (!is_limit_word(state, locale, words[i])) return false;
  }
  return true;
}

// The group's last numeric word as a whole number, or 1 (not counted) when
// it holds none. A numeral that is no decimal number (a fraction sign, a
// superscript) or a number beyond a row count throws, as an integer reading
// of it would.
RowLimitRequest group_row_limit(const std::vector<std::string>& words) {
  RowLimitRequest request;
  for (const std::string& word : words)
    if (detail::is_numeric_word(word)) request = {compat::py_int(word), true};
  return request;
}

// "by score from highest to lowest": the reader may leave the end of the
// phrase ("to lowest") among the records' groups. Every word of such a group
// stands in a phrase of order the sentence writes: it says the direction of
// the order, it asks for no top row.
bool inside_an_order_phrase(const ConversionState& state, std::string_view locale, const std::vector<std::string>& words) {
  const std::vector<std::string> ordering = words_in_order_phrases(locale, state.sentence_text);
  std::vector<std::string> own;
  for (const std::string& word : words)
    for (const std::string& w : detail::letter_digit_words(word)) own.push_back(detail::lower(w));
  if (own.empty()) return false;
  return std::all_of(own.begin(), own.end(), [&](const std::string& w) {
    return std::find(ordering.begin(), ordering.end(), w) != ordering.end();
  });
}

}  // namespace

std::vector<std::string> words_in_order_phrases(std::string_view locale, std::string_view text) {
  std::vector<std::string> words = detail::letter_digit_words(text);
  for (std::string& w : words) w = detail::lower(w);
  const std::vector<bool> ordering = reading::Vocabulary::of(std::string(locale))->covered_by(words, reading::Construct::Order);
  std::vector<std::string> out;
  for (std::size_t at = 0; at < words.size(); ++at)
    if (ordering[at]) out.push_back(words[at]);
  return out;
}

// Any limit word among the groups makes the element limited; the number is
// then read group after group, each starting again at 1, and the last group
// decides. So "top 5 customers with the highest credit limit" ([highest],
// [top, 5]) and "the 10 customers with the highest credit limit" ([highest],
// [10]) read their number from the last group, while a group of other words
// after the number ([top, 5], [red]) leaves one row. Limit words alone after
// the number ([10], [highest]; [top, 10], [top]) keep it.
std::optional<RowLimitRequest> read_row_limit_request(const ConversionState& state, const ModifierListPtr& modifiers,
                                                      std::string_view locale) {
  if (!modifiers) return std::nullopt;
  ModifierList groups;
  for (const ModifierItem& group : *modifiers)
    if (!inside_an_order_phrase(state, locale, words_of(group))) groups.push_back(group);
  if (!holds_a_limit_word(state, locale, groups)) return std::nullopt;
  std::optional<RowLimitRequest> request;
  for (const ModifierItem& group : groups) {
    const std::vector<std::string> words = words_of(group);
    // A group of limit words alone after a counted one ("the 10 customers
    // with the highest credit limit": [10], [highest]) says which end the
    // counted rows come from; it keeps their number.
    if (request && request->counted && only_limit_words(state, locale, words)) continue;
    request = group_row_limit(words);
    hostkit::pn_log(1, {"limit_modifiers is True.", "row_limit:", std::to_string(request->rows)});
  }
  return request;
}

std::optional<std::int64_t> detect_row_limit_from_schema_element_modifiers(
    const ConversionState& state, const ModifierListPtr& schema_element_for_any_clause_schema_entity_type_modifiers,
    std::string_view locale) {
  const auto request =
      read_row_limit_request(state, schema_element_for_any_clause_schema_entity_type_modifiers, locale);
  if (!request) return std::nullopt;
  return request->rows;
}

std::optional<std::int64_t> sentence_row_limit(const hostkit::Record* entity) {
  if (!entity) return std::nullopt;
  const Value& row_limit = entity->get("row_limit");
  if (!row_limit.is_int() || row_limit.as_int() <= 0) return std::nullopt;
  return row_limit.as_int();
}

RowLimitParts row_limit_parts(std::string_view executable_command_type, SqlDialect dialect,
                              std::optional<std::int64_t> row_limit) {
  RowLimitParts parts;
  if (!row_limit) return parts;
  const std::string n = std::to_string(*row_limit);
  if (executable_command_type == "RQL") {
    parts.at_end = " LIMIT " + n;
    return parts;
  }
  switch (row_limit_form(dialect)) {
    case RowLimitForm::Limit: parts.at_end = " LIMIT " + n; break;
    case RowLimitForm::Top: parts.after_select = "TOP " + n + " "; break;
    case RowLimitForm::FetchFirst: parts.at_end = " FETCH FIRST " + n + " ROWS ONLY"; break;
  }
  return parts;
}

}  // namespace zembrota::sro_query_builder
