// A column whose name holds a word of summing ("total_amount", "importe
// total") and the ask's "total" that may be that word, the ask's sum, or
// both. "What is the orders' total amount?", "¿cuál es el importe total
// de los pedidos?": the term is said of all the records (plural, no
// distributing word) and asks for their sum, whether the reader left "total"
// as the term's own word (Spanish writes it after the noun) or as its
// modifier. "Show the total amount of each order", "el importe total de cada
// pedido": said of each record, the word is the column's name and the ask
// lists the column per record.
#include <algorithm>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/native_road/sro_query_builder/composition/summary_functions.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/condition_records.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/conversion_run.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"

namespace zembrota::sro_query_builder::conversion_detail {
namespace {

using accounting::AskToken;

// True when the word is, on its own, the vocabulary's word for a sum.
bool names_a_sum(const ConversionRun& run, const std::string& word) {
  const auto found = identify_keywords(run.locale, ascii_lower(word),
                                       {.match_probability_threshold = 100,
                                        .include_keyword_types = {"attribute_aggregate_modifier"},
                                        .synonyms_df = run.synonyms_df});
  return ascii_lower(found.keywords) == "sum" && found.non_keywords.empty();
}

// True when the word is one of the column's own name or label words.
bool is_a_name_word(const schema_attribute_class& attribute, const std::string& word) {
  const std::string lowered = ascii_lower(word);
  for (const std::string* name : {&attribute.schema_attribute_name, &attribute.schema_attribute_label})
    for (const std::string& part : detail::letter_digit_words(*name))
      if (ascii_lower(part) == lowered) return true;
  return false;
}

bool named_with_a_sum_word(const ConversionRun& run, const schema_attribute_class& attribute) {
  for (const std::string* name : {&attribute.schema_attribute_name, &attribute.schema_attribute_label})
    for (const std::string& part : detail::letter_digit_words(*name))
      if (names_a_sum(run, part)) return true;
  return false;
}

// A word that takes the records after it one at a time ("each", "per",
// "cada"): a group word of the vocabulary that is a function word, unlike a
// verb or a noun of grouping ("grouped").
bool is_distributing_word(const ConversionRun& run, const std::string& lowered) {
  return reading::Vocabulary::of(run.locale)->is(reading::Construct::Group, lowered) &&
         is_function_word(run.locale, lowered);
}

// How the records that own the column are named right after the term and its
// "of": with a distributing word ("of each order"), in the plural ("of the
// orders"), or not at all.
enum class Owners { Unnamed, Each, All };

// True when the word names the table of the column's records, by its names
// or its labels in the ask's language ("pedidos" of a table Order).
bool names_the_owner(const ConversionRun& run, const AskToken& token, const std::string& owner) {
  const std::shared_ptr<const accounting::SchemaNaming> naming = sentence_schema_naming(run.state);
  if (!naming) return false;
  const std::string table = naming->table_of(owner);
  for (const accounting::NamedElement& named : naming->named_by(token.text))
    if (named.column.empty() && named.table == table) return true;
  return false;
}

Owners owners_after(const ConversionRun& run, const std::vector<AskToken>& tokens, std::size_t after,
                    const std::string& owner) {
  std::size_t k = after;
  if (k >= tokens.size()) return Owners::Unnamed;
  const std::string& of = tokens[k].lower;
  if (!reading::either_language_value(reading::Construct::OwnerPreposition, of)) return Owners::Unnamed;
  bool each = false;
  for (++k; k < tokens.size(); ++k) {
    if (is_distributing_word(run, tokens[k].lower)) {
      each = true;
      continue;
    }
    if (!is_function_word(run.locale, tokens[k].lower)) break;
  }
  if (k >= tokens.size() || !names_the_owner(run, tokens[k], owner)) return Owners::Unnamed;
  if (each) return Owners::Each;
  const AskToken& noun = tokens[k];
  const bool plural = noun.tag == "NNS" || noun.tag == "NNPS" || (noun.lemma != noun.lower && noun.pos == "NOUN");
  return plural ? Owners::All : Owners::Unnamed;
}

// The position just after the last word of the term in the ask, when the
// term's words stand there one after the other.
std::optional<std::size_t> end_of_term(const std::vector<AskToken>& tokens, const std::vector<std::string>& words) {
  if (words.empty()) return std::nullopt;
  for (std::size_t start = 0; start + words.size() <= tokens.size(); ++start) {
    bool same = true;
    for (std::size_t i = 0; i < words.size() && same; ++i) same = tokens[start + i].lower == ascii_lower(words[i]);
    if (same) return start + words.size();
  }
  return std::nullopt;
}

bool group_holds_a_sum(const ConversionRun& run, const ModifierItem& item) {
  if (!item.is_group()) return false;
  for (const std::string& word : modifier_words(item.group()))
    if (names_a_sum(run, word)) return true;
  return false;
}

// "importe total" of all the orders: the sum word leaves the term and stands
// alone among the column's modifiers, where it asks for the sum; a group
// that only repeated the term's words goes.
void sum_over_all_records(schema_attribute_class& attribute, const std::vector<std::string>& words,
                          std::size_t sum_at) {
  std::vector<std::string> rest = words;
  const std::string sum_word = rest[sum_at];
  rest.erase(rest.begin() + static_cast<long>(sum_at));
  attribute.svo_name = join_words(rest, rest.size());
  // A list of its own: the term's modifier list may be shared with others.
  ModifierListPtr modifiers = new_modifier_list();
  if (attribute.schema_attribute_modifiers)
    for (const ModifierItem& item : *attribute.schema_attribute_modifiers)
      if (!item.is_group() || modifier_words(item.group()) != words) modifiers->push_back(item);
  modifiers->emplace_back(new_modifier_group({sum_word}));
  attribute.schema_attribute_modifiers = std::move(modifiers);
  detail::log_lines(1, {"", detail::line({"The column", attribute.schema_attribute_name, "named with", sum_word,
                                          "is summed over all its records"}),
                        ""});
}

// "the total amount of each order": the sum word the reader hung on the
// column is the column's own name word; each record shows its value.
void list_per_record(const ConversionRun& run, schema_attribute_class& attribute) {
  ModifierListPtr modifiers = new_modifier_list();
  for (const ModifierItem& item : *attribute.schema_attribute_modifiers) {
    if (!group_holds_a_sum(run, item)) {
      modifiers->push_back(item);
      continue;
    }
    std::vector<std::string> kept;
    for (const std::string& word : modifier_words(item.group()))
      if (!(names_a_sum(run, word) && is_a_name_word(attribute, word))) kept.push_back(word);
    if (!kept.empty()) modifiers->emplace_back(new_modifier_group(kept));
  }
  attribute.schema_attribute_modifiers = std::move(modifiers);
  detail::log_lines(1, {"", detail::line({"The column", attribute.schema_attribute_name,
                                          "is listed for each of its records"}),
                        ""});
}

bool is_column_sum_word(const ConversionRun& run, const schema_attribute_class& attribute, const std::string& word) {
  return names_a_sum(run, word) && is_a_name_word(attribute, word);
}

void read_named_total(ConversionRun& run, const std::vector<AskToken>& tokens, schema_attribute_class& attribute) {
  if (!holds_numbers(run, attribute)) return;
  const std::vector<std::string> words = split_words(attribute.svo_name);
  const auto end = end_of_term(tokens, words);
  if (!end) return;
  const std::string& owner = attribute.schema_attribute_subject_name;
  const auto sum_at = std::find_if(words.begin(), words.end(),
                                   [&](const std::string& w) { return is_column_sum_word(run, attribute, w); });
  if (sum_at != words.end()) {
    // The term holds the sum word ("importe total"): summed when said of all
    // the records, with no group asked for.
    if (words.size() < 2 || run.sentence_has_explicit_group_request) return;
    if (owners_after(run, tokens, *end, owner) != Owners::All) return;
    sum_over_all_records(attribute, words, static_cast<std::size_t>(sum_at - words.begin()));
    return;
  }
  // The sum word stands right before the term ("total amount") and the
  // reader hung it on the column as its sum: listed when said of each record.
  const std::size_t before = *end - words.size();
  if (before == 0 || !is_column_sum_word(run, attribute, tokens[before - 1].text)) return;
  const bool summed = std::any_of(attribute.schema_attribute_modifiers->begin(),
                                  attribute.schema_attribute_modifiers->end(),
                                  [&](const ModifierItem& item) { return group_holds_a_sum(run, item); });
  if (summed && owners_after(run, tokens, *end, owner) == Owners::Each) list_per_record(run, attribute);
}

}  // namespace

void read_totals_named_by_a_column(ConversionRun& run) {
  if (!run.sentence_schema_attributes || !run.state.schema_entity_attributes) return;
  std::optional<std::vector<AskToken>> tokens;  // read when a column needs them
  for (Element& element : *run.sentence_schema_attributes) {
    auto* attribute = element.attribute();
    if (!attribute || !attribute->schema_attribute_modifiers || !named_with_a_sum_word(run, *attribute)) continue;
    if (!tokens) tokens = sentence_ask_tokens(run.state);
    read_named_total(run, *tokens, *attribute);
  }
}

}  // namespace zembrota::sro_query_builder::conversion_detail
