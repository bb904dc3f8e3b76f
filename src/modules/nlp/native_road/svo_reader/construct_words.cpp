/*
 * Collects the one-word phrases of a construct from the vocabulary rows and keeps each resulting
 * set for the life of the process. The two shorter entry points both end in construct_words_of, so
 * one cache and one mutex serve them all. The mutex is held while a set is looked up and while it
 * is built.
 */
#include "modules/nlp/native_road/svo_reader/construct_words.h"

#include <deque>
#include <mutex>
#include <vector>

#include "modules/nlp/native_road/vocabulary/vocabulary.h"

namespace zembrota::svo_reader {

const ConstructWords& construct_words(Construct construct, std::optional<std::string_view> value) {
  return construct_words_of("", construct, value);
}

const ConstructWords& construct_words_of(std::string_view language, Construct construct,
                                         std::optional<std::string_view> value) {
  // The reader asks about a few constructs for every word of a parse: each
  // set is built once and found again without a copy of its key.
  struct Kept {
    std::string language;
    Construct construct;
    std::optional<std::string> value;
    ConstructWords words;
  };
  static std::mutex lock;
  // A deque leaves its elements in place when it grows at the end, so the references handed out
  // stay valid after the lock is released. A vector would move the entries and break them.
  static std::deque<Kept> kept;
  std::lock_guard guard(lock);
  // No value and the value "" are different keys: has_value() is compared first, which also makes
  // it valid to dereference k.value on the next line.
  for (const Kept& k : kept)
    if (k.language == language && k.construct == construct && k.value.has_value() == value.has_value() &&
        (!value || *k.value == *value))
      return k.words;
  Kept& made = kept.emplace_back();
  made.language = language;
  made.construct = construct;
  if (value) made.value = std::string(*value);
  namespace rd = sro_query_builder::reading;
  const auto& rows = language.empty() ? rd::either_language_rows(construct) : rd::construct_file_rows_of(language, construct);
  // Phrases of several words are passed over, because callers look up a single word at a time.
  for (const rd::VocabularyRow* row : rows)
    if (row->words.size() == 1 && (!value || row->value == *value)) made.words.insert(row->words.front());
  return made.words;
}

bool is_construct_word(std::string_view lowered_word, Construct construct, std::optional<std::string_view> value) {
  return construct_words(construct, value).count(lowered_word) > 0;
}

}  // namespace zembrota::svo_reader
