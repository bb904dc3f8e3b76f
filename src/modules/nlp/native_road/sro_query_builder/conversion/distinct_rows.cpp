// Each row once, said of the values shown apart from any noun: "list the
// cities of the customers, without repeats", "las ciudades de los clientes,
// sin repetir". The phrase (a "distinct" row of the construct vocabulary with
// the detail "shown") asks of every column shown what "the different cities"
// asks of one: the attributes read as shown take the distinct word, and the
// statement lists their distinct values.
#include <algorithm>

#include "modules/nlp/native_road/sro_query_builder/conversion/conversion_run.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/unused_words.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"

namespace zembrota::sro_query_builder::conversion_detail {
namespace {

// The words of the phrase of each row once said of the values shown, as
// the ask writes them; none when it writes no such phrase.
std::vector<std::string> each_row_once_words(const ConversionRun& run) {
  const auto kept_reading = sentence_reading(run.state);
  const reading::AskReading& read = *kept_reading;
  const auto vocabulary = reading::Vocabulary::of(run.locale);
  std::vector<std::string> lowered;
  for (const reading::Word& word : read.words) lowered.push_back(word.lower);
  for (const reading::Demand* d : read.of_kind(reading::Construct::Distinct))
    for (const reading::VocabularyRow* row : vocabulary->phrases_at(lowered, d->words.first))
      if (row->construct == reading::Construct::Distinct && row->value == reading::kOfTheValuesShown &&
          d->words.first + row->words.size() == d->words.last + 1)
        return row->words;
  return {};
}

// The parse may leave the phrase's noun ("repeats", "duplicates") among the
// modifier words of a term: it names no value to look for.
void drop_phrase_words(ModifierList& groups, const std::vector<std::string>& phrase) {
  for (std::size_t g = 0; g < groups.size();) {
    if (!groups[g].is_group()) {
      ++g;
      continue;
    }
    std::vector<std::string> words = modifier_words(groups[g].group());
    std::erase_if(words, [&](const std::string& word) {
      return std::find(phrase.begin(), phrase.end(), detail::lower(word)) != phrase.end();
    });
    if (words.empty()) {
      groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(g));
      continue;
    }
    groups[g] = new_modifier_group(words);
    ++g;
  }
}

}  // namespace

void show_each_row_once(ConversionRun& run) {
  if (run.sentence_schema_attributes->empty()) return;
  std::vector<std::string> phrase = each_row_once_words(run);
  if (phrase.empty()) return;
  std::erase_if(phrase, [&](const std::string& word) { return is_function_word(run.locale, word); });
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects,
                                     run.sentence_schema_attributes})
    for (const Element& element : *list)
      if (ModifierListPtr modifiers = modifiers_of(element)) drop_phrase_words(*modifiers, phrase);
  const std::string distinct = first_synonym_of_term(run.synonyms_df, "distinct_modifier", "distinct");
  for (Element& element : *run.sentence_schema_attributes) {
    schema_attribute_class* attribute = element.attribute();
    if (!attribute) continue;
    if (!attribute->schema_attribute_modifiers) attribute->schema_attribute_modifiers = new_modifier_list();
    attribute->schema_attribute_modifiers->emplace_back(new_modifier_group({distinct}));
  }
  detail::log_lines(1, {"", "Each row once: the attributes shown take the distinct word", ""});
}

}  // namespace zembrota::sro_query_builder::conversion_detail
