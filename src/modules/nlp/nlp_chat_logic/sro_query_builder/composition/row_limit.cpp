#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/row_limit.h"

#include <charconv>

#include "hostkit/log.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/detail.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/keywords.h"

namespace zembrota::sro_query_builder {

namespace {

std::optional<std::int64_t> whole_number(std::string_view word) {
  if (word.empty()) return std::nullopt;
  for (char c : word)
    if (c < '0' || c > '9') return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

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

// The last number of the group's words; none when it holds none.
std::optional<std::int64_t> last_number_of(const std::vector<std::string>& words) {
  std::optional<std::int64_t> number;
  for (const std::string& word : words)
    if (auto n = whole_number(word)) number = n;
  return number;
}

// A group made of a number alone: "the 10 customers".
std::optional<std::int64_t> count_of_the_records(const ModifierList& groups) {
  for (const ModifierItem& group : groups) {
    const std::vector<std::string> words = words_of(group);
    if (words.size() == 1)
      if (auto number = whole_number(words.front())) return number;
  }
  return std::nullopt;
}

}  // namespace

// The number is read from the group that holds the limit word, so that other
// modifier groups of the entity type ("red" in "top 5 red products") do not
// reset it. When that group holds no number, a number written alone before
// the records ("the 10 customers with the highest credit limit") is the
// limit; with neither, one record.
std::optional<std::int64_t> detect_row_limit_from_schema_element_modifiers(
    const ConversionState& state, const ModifierListPtr& schema_element_for_any_clause_schema_entity_type_modifiers,
    std::string_view locale) {
  if (!schema_element_for_any_clause_schema_entity_type_modifiers) return std::nullopt;
  const ModifierList& groups = *schema_element_for_any_clause_schema_entity_type_modifiers;
  for (const ModifierItem& group : groups) {
    const std::vector<std::string> words = words_of(group);
    bool there_is_a_limit_modifier = false;
    for (const std::string& word : words) {
      if (is_limit_word(state, locale, word)) {
        there_is_a_limit_modifier = true;
        break;
      }
    }
    if (!there_is_a_limit_modifier) continue;
    std::int64_t row_limit = last_number_of(words).value_or(count_of_the_records(groups).value_or(1));
    hostkit::pn_log(1, {"limit_modifiers is True.", "row_limit:", std::to_string(row_limit)});
    return row_limit;
  }
  return std::nullopt;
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
