#include "modules/nlp/native_road/sro_query_builder/composition/listed_summaries.h"

#include <algorithm>

#include "hostkit/i18n.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/ask_words.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"

namespace zembrota::sro_query_builder {
namespace {

bool joins_a_list(const ConversionState& state, const std::string& word) {
  if (!detail::has_letter(word)) return true;  // a comma
  const auto found = identify_keywords(state.locale, detail::lower(word),
                                       {.match_probability_threshold = 100,
                                        .include_keyword_types = {"conjunction_operand"},
                                        .synonyms_df = state.synonyms_df});
  return !found.keywords.empty() && found.keywords != " " && found.non_keywords.empty();
}

// The functions of a list made of aggregate words, commas and conjunctions
// (and words that frame it: "of", "values"), each once in the order written;
// empty for any other list.
// Words of the column's own name or of the term it was found for ("codes"
// of "the maximum and minimum area codes") name the column, not a summary.
std::vector<SummaryFunction> functions_listed(const ConversionState& state, const Element& element,
                                              const ModifierItem& list, std::string_view command_type) {
  const std::vector<std::string> words =
      list.is_group() ? modifier_words(list.group()) : std::vector<std::string>{detail::cell_text(list.word())};
  const schema_attribute_class* attribute = element.attribute();
  std::vector<std::string> term_words;
  if (attribute)
    for (const std::string& w : detail::split_words(attribute->svo_name)) term_words.push_back(detail::lower(w));
  const auto names_the_column = [&](const std::string& word) {
    return attribute && (is_own_label_text(*attribute, word) ||
                         std::find(term_words.begin(), term_words.end(), detail::lower(word)) != term_words.end());
  };
  std::vector<SummaryFunction> out;
  bool joined = false;
  for (const std::string& word : words) {
    if (joins_a_list(state, word)) {
      joined = true;
      continue;
    }
    // "the highest and lowest values of": words that frame the list.
    if (names_the_column(word) || is_function_word(state.locale, detail::lower(word)) ||
        accounting::is_frame_word(state.locale, detail::lower(word)))
      continue;
    const SummaryFunction f = identify_summary_function(state, ModifierItem(new_modifier_group({word})), command_type);
    if (f.empty()) return {};
    if (std::none_of(out.begin(), out.end(), [&](const SummaryFunction& o) { return o.function_name == f.function_name; }))
      out.push_back(f);
  }
  if (!joined || out.size() < 2) return {};
  return out;
}

void replace_once(std::string& text, const std::string& from, const std::string& to) {
  if (const auto at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
}

// `shown` with `to` in the place of `from`: its function and the word of its
// label ("(avg)" or its translation).
SummaryDecision with_function(const ConversionState& state, const SummaryDecision& shown, const SummaryFunction& from,
                              const SummaryFunction& to) {
  SummaryDecision d = shown;
  d.aggregate.function = to.function_name;
  const std::string translated_from = "(" + hostkit::translate(from.term, state.locale) + ")";
  if (d.aggregate_function_label_suffix == translated_from)
    d.aggregate_function_label_suffix = "(" + hostkit::translate(to.term, state.locale) + ")";
  else
    replace_once(d.aggregate_function_label_suffix, "(" + from.term + ")", "(" + to.term + ")");
  return d;
}

}  // namespace

std::vector<SummaryDecision> further_listed_summaries(const ConversionState& state, const Element& element,
                                                      const SummaryDecision& shown,
                                                      std::string_view executable_command_type) {
  const ModifierListPtr* lists = element_modifier_lists(element);
  if (!lists || !*lists || shown.aggregate.empty() || shown.record_key_counted) return {};
  for (const ModifierItem& list : **lists) {
    const std::vector<SummaryFunction> listed = functions_listed(state, element, list, executable_command_type);
    if (listed.empty() || shown.aggregate.function != listed.front().function_name) continue;
    std::vector<SummaryDecision> out;
    for (std::size_t k = 1; k < listed.size(); ++k) out.push_back(with_function(state, shown, listed.front(), listed[k]));
    return out;
  }
  return {};
}

}  // namespace zembrota::sro_query_builder
