#include "modules/nlp/native_road/sro_query_builder/keywords.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/derived_files.h"
#include "modules/nlp/base/schema_loader/schema_vocabulary.h"
#include "modules/nlp/base/similarity_core/fuzzy.h"
#include "modules/nlp/base/similarity_core/sentence_context.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/module_state.h"
#include "modules/nlp/native_road/sro_query_builder/table_memo.h"
#include "modules/nlp/platform/byte_codec.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/utilities.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder {

namespace {

namespace fuzzy = similarity_core::fuzzy;
namespace text = similarity_core::text;

bool includes_all(const std::vector<std::string>& types) {
  return std::find(types.begin(), types.end(), "*") != types.end();
}

bool type_included(const std::string& type, const std::vector<std::string>& types, bool all) {
  return all || std::find(types.begin(), types.end(), type) != types.end();
}

std::size_t code_points(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The highest ratio two texts of these lengths can reach.
int ratio_bound(std::size_t a, std::size_t b) {
  if (a == 0 && b == 0) return 100;
  return static_cast<int>(std::nearbyint(200.0 * static_cast<double>(std::min(a, b)) / static_cast<double>(a + b)));
}

// ---------------------------------------------------------------- compiled vocabulary

// The keyword dictionary of one table and list of keyword types, with every
// synonym already in the form the fuzzy ratio compares (the default
// processor's), grouped by length so that a lookup only scores synonyms whose
// length lets them reach the threshold. Lookups of a text are memoised: the
// dictionary never changes, so a text always finds the same term.
class KeywordVocabulary {
 public:
  struct Hit {
    int term = -1;  // index into the dictionary, -1: none
    int probability = 0;
  };

  // `as_written`: the synonyms that name their term only as they are
  // written, in the singular or the plural (the lexicon's words).
  explicit KeywordVocabulary(KeywordDictionary dictionary, const std::unordered_set<std::string>& as_written = {})
      : dictionary_(std::move(dictionary)) {
    for (std::size_t t = 0; t < dictionary_.size(); ++t)
      for (const auto& synonym : dictionary_[t].second) {
        std::string processed = fuzzy::default_processor(synonym);
        const std::size_t length = code_points(processed);
        if (by_length_.size() <= length) by_length_.resize(length + 1);
        const bool exact = as_written.count(synonym) > 0;
        std::string plural = exact ? lexicon::english_regular_plural(processed) : std::string();
        by_length_[length].push_back({std::move(processed), static_cast<int>(t), exact, std::move(plural)});
      }
  }

  const KeywordDictionary& dictionary() const { return dictionary_; }
  const std::string& term(int index) const { return dictionary_[static_cast<std::size_t>(index)].first; }

  // The term whose synonyms best match the lower-cased text (best_text_match
  // per term at the threshold, the strictly greatest reported probability
  // winning, the first term on ties).
  Hit lookup(std::string_view lowered_text, double threshold) const {
    const std::string stripped = text::strip(lowered_text);
    if (stripped.empty() || dictionary_.empty()) return {};
    std::string processed = fuzzy::default_processor(stripped);
    std::string key = memo_key(processed, threshold);
    {
      std::shared_lock lock(memo_->mutex);
      if (auto it = memo_->hits.find(key); it != memo_->hits.end()) return it->second;
    }
    Hit hit = score(processed, threshold);
    std::unique_lock lock(memo_->mutex);
    if (memo_->hits.size() >= kMemoCapacity) memo_->hits.clear();
    memo_->hits.emplace(std::move(key), hit);
    return hit;
  }

 private:
  struct Entry {
    std::string processed;
    int term;
    bool as_written = false;
    std::string plural;  // of a synonym named as written
  };

  // A word of the lexicon names its term as written or in its plural,
  // never by a spelling near it: "interaction kind" is no "interactions".
  static bool written_as(const std::string& processed, const Entry& e) {
    return processed == e.processed || processed == e.plural;
  }
  static constexpr std::size_t kMemoCapacity = 1 << 16;

  static std::string memo_key(const std::string& processed, double threshold) {
    std::string key(sizeof threshold, '\0');
    std::memcpy(key.data(), &threshold, sizeof threshold);
    return key + processed;
  }

  Hit score(const std::string& processed, double threshold) const {
    const std::size_t length = code_points(processed);
    Hit best;
    for (std::size_t l = 0; l < by_length_.size(); ++l) {
      const int bound = ratio_bound(length, l);
      if (bound < threshold || bound <= 0 || bound < best.probability) continue;
      for (const Entry& e : by_length_[l]) {
        if (best.term >= 0 && bound == best.probability && e.term > best.term) continue;
        if (e.as_written && !written_as(processed, e)) continue;
        const int s = fuzzy::ratio(processed, e.processed);
        if (s < threshold || s <= 0) continue;
        if (s > best.probability || (s == best.probability && e.term < best.term)) best = {e.term, s};
      }
    }
    return best;
  }

  KeywordDictionary dictionary_;
  std::vector<std::vector<Entry>> by_length_;
  struct Memo {
    std::shared_mutex mutex;
    std::unordered_map<std::string, Hit> hits;
  };
  std::unique_ptr<Memo> memo_ = std::make_unique<Memo>();
};

// The synonyms of the table the lexicon gave its schema's elements.
std::unordered_set<std::string> lexicon_synonyms(const Frame& table) {
  std::unordered_set<std::string> out;
  if (!table.has_column("interpretation") || !table.has_column("synonym")) return out;
  const auto& interpretations = table.column("interpretation");
  const auto& synonyms = table.column("synonym");
  for (std::size_t i = 0; i < table.rows(); ++i)
    if (detail::cell_text(interpretations[i]) == schema_loader::kLexiconInterpretation)
      out.insert(detail::cell_text(synonyms[i]));
  return out;
}

// Compiled vocabularies by table object and keyword-type list.
detail::TableMemo<KeywordVocabulary>& vocabulary_cache() {
  static detail::TableMemo<KeywordVocabulary> cache;
  return cache;
}

std::string types_key(const std::vector<std::string>& types) {
  if (includes_all(types)) return "*";
  std::string key;
  for (const auto& t : types) key += '\x1f' + t;
  return key;
}

const std::shared_ptr<const KeywordVocabulary>& empty_vocabulary() {
  static const auto empty = std::make_shared<const KeywordVocabulary>(KeywordDictionary{});
  return empty;
}

// The vocabularies this thread used last, by table object and type list: an
// ask looks up keywords some hundred times with a handful of lists, and the
// shared cache costs a key string and a lock per look-up. The table is held
// weakly, as in the shared cache: a table gone (or another one at its
// address) finds no entry here.
class RecentVocabularies {
 public:
  std::shared_ptr<const KeywordVocabulary> find(const SynonymsTable& table, const std::vector<std::string>& types) {
    for (Kept& k : kept_) {
      if (k.address != table.get() || k.types != types) continue;
      if (auto held = k.table.lock(); held && held.get() == table.get()) return k.vocabulary;
    }
    return nullptr;
  }

  void keep(const SynonymsTable& table, const std::vector<std::string>& types,
            std::shared_ptr<const KeywordVocabulary> vocabulary) {
    Kept entry{table, table.get(), types, std::move(vocabulary)};
    if (kept_.size() < kCapacity) {
      kept_.push_back(std::move(entry));
    } else {
      kept_[next_] = std::move(entry);
      next_ = (next_ + 1) % kCapacity;
    }
  }

 private:
  struct Kept {
    std::weak_ptr<const Frame> table;
    const Frame* address;
    std::vector<std::string> types;
    std::shared_ptr<const KeywordVocabulary> vocabulary;
  };
  static constexpr std::size_t kCapacity = 16;
  std::vector<Kept> kept_;
  std::size_t next_ = 0;
};

std::shared_ptr<const KeywordVocabulary> vocabulary_for(const SynonymsTable& table,
                                                        const std::vector<std::string>& types) {
  if (!table) return empty_vocabulary();
  thread_local RecentVocabularies recent;
  if (auto kept = recent.find(table, types)) return kept;
  auto vocabulary = vocabulary_cache().get(table, types_key(types), [&](const Frame& frame) {
    return KeywordVocabulary(define_keywords("", types, &frame), lexicon_synonyms(frame));
  });
  recent.keep(table, types, vocabulary);
  return vocabulary;
}

// ---------------------------------------------------------------- identify_keywords helpers

std::vector<std::string> split_on_blank(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t pos = text.find(' ', start);
    if (pos == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, pos - start));
    start = pos + 1;
  }
}

std::optional<std::string> translated_keyword(std::string_view from_lang, const std::string& word,
                                              bool& used_translator) {
  if (detail::is_numeric_word(word) || data_substrate::pn_is_date(word) || data_substrate::pn_is_float(Value(word)))
    return std::nullopt;
  if (from_lang == "en") return word;
  used_translator = true;
  Translator translator = set_translator({.from_lang = std::string(from_lang), .to_lang = "en"});
  return translator.translate(word);
}

}  // namespace

// ---------------------------------------------------------------- dictionary

KeywordDictionary define_keywords(std::string_view /*locale*/, const std::vector<std::string>& include_keyword_types,
                                  const Frame* synonyms_df) {
  KeywordDictionary dictionary;
  if (!synonyms_df) return dictionary;
  const auto& types = synonyms_df->column("keyword_type");
  const auto& terms = synonyms_df->column("term");
  const auto& synonyms = synonyms_df->column("synonym");
  const bool all = includes_all(include_keyword_types);
  // The cells are read where they lie (a text cell is viewed, any other
  // written once into `written`, which never moves what it holds): the table
  // has thousands of rows, and only the dictionary keeps texts of its own.
  std::deque<std::string> written;
  auto text_of = [&](const hostkit::Value& cell) -> std::string_view {
    if (cell.is_text()) return cell.as_text();
    return written.emplace_back(detail::cell_text(cell));
  };

  // Rows grouped by type (types in order of first occurrence), then by term.
  // A table lists a type's rows together, and a term's, so a row of the same
  // type or term as the row before is placed without a look-up.
  std::vector<std::string_view> type_order;
  std::unordered_map<std::string_view, std::vector<std::size_t>> rows_by_type;
  std::string_view last_type;
  std::vector<std::size_t>* rows_of_last_type = nullptr;  // elements stay where they are as the map grows
  for (std::size_t i = 0; i < synonyms_df->rows(); ++i) {
    const std::string_view type = text_of(types[i]);
    if (!rows_of_last_type || type != last_type) {
      auto [it, added] = rows_by_type.try_emplace(type);
      if (added) type_order.push_back(type);
      last_type = type;
      rows_of_last_type = &it->second;
    }
    rows_of_last_type->push_back(i);
  }
  struct TermSynonyms {
    std::vector<std::string_view> in_order;
    std::unordered_set<std::string_view> seen;
  };
  std::unordered_map<std::string_view, std::size_t> position_of_term;
  for (const std::string_view type : type_order) {
    if (!type_included(std::string(type), include_keyword_types, all)) continue;
    std::vector<std::string_view> term_order;
    std::unordered_map<std::string_view, TermSynonyms> synonyms_of_term;
    std::string_view last_term;
    TermSynonyms* of_last_term = nullptr;
    for (std::size_t row : rows_by_type[type]) {
      const std::string_view term = text_of(terms[row]);
      if (!of_last_term || term != last_term) {
        auto [it, added] = synonyms_of_term.try_emplace(term);
        if (added) term_order.push_back(term);
        last_term = term;
        of_last_term = &it->second;
      }
      const std::string_view synonym = text_of(synonyms[row]);
      if (of_last_term->seen.insert(synonym).second) of_last_term->in_order.push_back(synonym);
    }
    for (const std::string_view term : term_order) {
      const auto& collected = synonyms_of_term[term].in_order;
      if (auto it = position_of_term.find(term); it != position_of_term.end()) {
        auto& list = dictionary[it->second].second;
        list.insert(list.end(), collected.begin(), collected.end());
      } else {
        position_of_term.emplace(term, dictionary.size());
        dictionary.emplace_back(std::string(term), std::vector<std::string>(collected.begin(), collected.end()));
      }
    }
  }
  return dictionary;
}

// ---------------------------------------------------------------- identify_keywords

namespace {

// The settings of the thread's outermost KeywordSettingsScope, read when first needed.
// A text's keywords as found in one vocabulary, at one threshold, against
// one parse of the ask (the verb lemmas of the words that found nothing).
struct KeptKeywords {
  std::shared_ptr<const KeywordVocabulary> vocabulary;
  similarity_core::MatchingSentenceDocPtr sentence_doc;
  double threshold = 0;
  IdentifiedKeywords found;
};

struct ScopedKeywordSettings {
  bool active = false;
  std::optional<bool> verb_lemma_fallback;
  // The keywords found in the scope, by text: a conversion asks for the same
  // words' keywords again and again (every candidate term, every modifier,
  // every check of the accounting), and nothing it reads from changes within
  // the scope.
  std::unordered_map<std::string, std::vector<KeptKeywords>> found;
};
thread_local ScopedKeywordSettings t_keyword_settings;

bool read_verb_lemma_fallback() {
  return data_substrate::pn_obtain_config()->getboolean("nlp", "keyword_verb_lemma_fallback", true);
}

}  // namespace

KeywordSettingsScope::KeywordSettingsScope() : outermost_(!t_keyword_settings.active) {
  if (outermost_) t_keyword_settings = {.active = true};
}

KeywordSettingsScope::~KeywordSettingsScope() {
  if (outermost_) t_keyword_settings = {};
}

bool keyword_verb_lemma_fallback_is_enabled() {
  ScopedKeywordSettings& scoped = t_keyword_settings;
  if (!scoped.active) return read_verb_lemma_fallback();
  if (!scoped.verb_lemma_fallback) scoped.verb_lemma_fallback = read_verb_lemma_fallback();
  return *scoped.verb_lemma_fallback;
}

namespace {

IdentifiedKeywords identify_keywords_in(const KeywordVocabulary& vocabulary, std::string_view from_lang,
                                        std::string_view text_to_identify_keywords_in,
                                        const IdentifyKeywordsOptions& options) {
  const double threshold = options.match_probability_threshold;
  auto keyword_of_word = [&](std::string_view word) -> std::optional<std::string> {
    const KeywordVocabulary::Hit hit = vocabulary.lookup(text::lower(word), threshold);
    if (hit.term < 0) return std::nullopt;
    return vocabulary.term(hit.term);
  };

  IdentifiedKeywords result;
  bool used_translator = false;
  if (auto whole = keyword_of_word(text_to_identify_keywords_in)) {
    result.keywords = *whole;
  } else {
    std::vector<std::string> keywords;
    std::optional<bool> lemma_retry;  // read once, at the first word that needs it
    for (const std::string& word : split_on_blank(text_to_identify_keywords_in)) {
      std::optional<std::string> keyword = keyword_of_word(word);
      if (!keyword) {
        if (!lemma_retry) lemma_retry = keyword_verb_lemma_fallback_is_enabled();
        if (*lemma_retry) {
          auto lemma = similarity_core::verb_lemma_in_sentence(word);
          if (lemma && !lemma->empty()) {
            keyword = keyword_of_word(*lemma);
            if (keyword)
              hostkit::pn_log(2, {"Keyword found by the verb lemma:", word, "->", *lemma, "->", *keyword});
          }
        }
      }
      if (!keyword && options.use_translator_if_needed) keyword = translated_keyword(from_lang, word, used_translator);
      if (keyword && !keyword->empty())
        keywords.push_back(std::move(*keyword));
      else
        result.non_keywords.push_back(word);
    }
    result.keywords = detail::join(keywords, " ");
  }

  if (hostkit::pn_log_enabled(3))
    detail::log_lines(
        3,
        {"", "In identify_keywords, text_to_identify_keywords_in: <" + std::string(text_to_identify_keywords_in) + ">",
         "pn_nlp_keywords: <" + result.keywords + ">",
         detail::line({"used translator", used_translator ? "True" : "False"}),
         "pn_non_keywords_list: <" + detail::texts_repr(result.non_keywords) + ">"});
  hostkit::pn_log(2, "");
  return result;
}

}  // namespace

IdentifiedKeywords identify_keywords(std::string_view from_lang, std::string_view text_to_identify_keywords_in,
                                     const IdentifyKeywordsOptions& options) {
  const auto vocabulary = vocabulary_for(options.synonyms_df, options.include_keyword_types);
  ScopedKeywordSettings& scoped = t_keyword_settings;
  // Kept only where finding them again would do nothing more: no translator
  // asked, and none of the finding's log lines written.
  if (!scoped.active || options.use_translator_if_needed || hostkit::pn_log_enabled(2))
    return identify_keywords_in(*vocabulary, from_lang, text_to_identify_keywords_in, options);
  similarity_core::MatchingSentenceDocPtr sentence_doc = similarity_core::current_matching_sentence_doc();
  const double threshold = options.match_probability_threshold;
  std::vector<KeptKeywords>& kept = scoped.found[std::string(text_to_identify_keywords_in)];
  for (const KeptKeywords& k : kept)
    if (k.vocabulary == vocabulary && k.sentence_doc == sentence_doc && k.threshold == threshold) return k.found;
  IdentifiedKeywords found = identify_keywords_in(*vocabulary, from_lang, text_to_identify_keywords_in, options);
  kept.push_back({vocabulary, std::move(sentence_doc), threshold, found});
  return found;
}

bool is_structural_keyword_term(std::string_view locale, std::string_view term, const SynonymsTable& synonyms_df,
                                double match_probability_threshold) {
  if (text::strip(term).empty()) return false;
  return !identify_keywords(locale, term,
                            {.match_probability_threshold = match_probability_threshold,
                             .include_keyword_types = STRUCTURAL_KEYWORD_TYPES(),
                             .synonyms_df = synonyms_df})
              .keywords.empty();
}

namespace testing {
std::size_t cached_vocabulary_count() { return vocabulary_cache().size(); }
}  // namespace testing

namespace detail {

bool is_numeric_word(std::string_view word) {
  if (word.empty()) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(word.data());
  const auto length = static_cast<std::int32_t>(word.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0 || u_getNumericValue(c) == U_NO_NUMERIC_VALUE) return false;
  }
  return true;
}

}  // namespace detail

namespace {

// The phrases of one table and list of keyword types (each term and each of
// its synonyms as words), longest first and otherwise in dictionary order,
// indexed by their first word: a text then only compares the phrases that
// start with its word, in the same order as the whole list.
class PhraseIndex {
 public:
  struct Phrase {
    std::vector<std::string> words;
    std::string term;
  };

  explicit PhraseIndex(const KeywordDictionary& dictionary) {
    for (const auto& [term, synonyms] : dictionary) {
      add(term, term);
      for (const auto& s : synonyms) add(s, term);
    }
    std::stable_sort(phrases_.begin(), phrases_.end(),
                     [](const Phrase& a, const Phrase& b) { return a.words.size() > b.words.size(); });
    index_first_words();
  }

  // The phrases in a binary form, in their order (kept on disk for the
  // vocabulary of a schema kept per version), and back.
  std::string form() const {
    ByteWriter out;
    out.number(phrases_.size());
    for (const Phrase& p : phrases_) {
      out.texts(p.words);
      out.text(p.term);
    }
    return out.take();
  }
  static PhraseIndex from_form(std::string_view bytes) {
    ByteReader in(bytes);
    PhraseIndex index;
    index.phrases_.resize(in.count(2));
    for (Phrase& p : index.phrases_) {
      p.words = in.texts();
      if (p.words.empty()) throw ByteCodecError("a phrase of no words");
      p.term = in.text();
    }
    in.expect_end();
    index.index_first_words();
    return index;
  }

  // The longest phrase that starts at words[i], or null.
  const Phrase* longest_at(const std::vector<std::string>& words, std::size_t i) const {
    const auto it = by_first_word_.find(words[i]);
    if (it == by_first_word_.end()) return nullptr;
    for (std::size_t p : it->second) {
      const Phrase& phrase = phrases_[p];
      if (i + phrase.words.size() <= words.size() &&
          std::equal(phrase.words.begin() + 1, phrase.words.end(), words.begin() + static_cast<std::ptrdiff_t>(i) + 1))
        return &phrase;
    }
    return nullptr;
  }

 private:
  PhraseIndex() = default;
  void index_first_words() {
    for (std::size_t p = 0; p < phrases_.size(); ++p) by_first_word_[phrases_[p].words.front()].push_back(p);
  }
  void add(const std::string& phrase, const std::string& term) {
    std::vector<std::string> words = detail::letter_digit_words(phrase);
    if (!words.empty()) phrases_.push_back({std::move(words), term});
  }

  std::vector<Phrase> phrases_;
  std::unordered_map<std::string, std::vector<std::size_t>> by_first_word_;
};

detail::TableMemo<PhraseIndex>& phrase_index_cache() {
  static detail::TableMemo<PhraseIndex> cache;
  return cache;
}

}  // namespace

std::vector<KeywordPhrase> keyword_phrases_in_text(std::string_view locale, std::string_view text,
                                                   const std::vector<std::string>& include_keyword_types,
                                                   const SynonymsTable& synonyms_df) {
  if (!synonyms_df) return {};
  const auto index = phrase_index_cache().get(synonyms_df, types_key(include_keyword_types), [&](const Frame& frame) {
    // The vocabulary of a schema kept per version has its phrases kept on
    // disk, a file for each list of keyword types asked for.
    const std::string types = types_key(include_keyword_types);
    const schema_loader::DerivationKey key =
        schema_loader::derivation_key(&frame).with("phrases\n" + std::string(locale) + "\n" + types);
    return schema_loader::derived_through_disk<PhraseIndex>(
        "phrases of" + types, key, [&] { return PhraseIndex(define_keywords(locale, include_keyword_types, &frame)); },
        PhraseIndex::from_form, [](const PhraseIndex& built) { return built.form(); });
  });
  const std::vector<std::string> words = detail::letter_digit_words(text);
  std::vector<KeywordPhrase> phrases;
  for (std::size_t i = 0; i < words.size();) {
    const PhraseIndex::Phrase* found = index->longest_at(words, i);
    if (!found) {
      ++i;
      continue;
    }
    phrases.push_back({i, found->words.size(), found->term});
    i += found->words.size();
  }
  return phrases;
}

std::vector<std::string> keyword_terms_in_text(std::string_view locale, std::string_view text,
                                               const std::vector<std::string>& include_keyword_types,
                                               const SynonymsTable& synonyms_df) {
  std::vector<std::string> terms;
  for (KeywordPhrase& phrase : keyword_phrases_in_text(locale, text, include_keyword_types, synonyms_df))
    if (std::find(terms.begin(), terms.end(), phrase.term) == terms.end()) terms.push_back(std::move(phrase.term));
  return terms;
}

std::string first_synonym_of_term(const SynonymsTable& synonyms_df, std::string_view keyword_type,
                                  const std::string& term) {
  if (!synonyms_df || !synonyms_df->has_column("term") || !synonyms_df->has_column("keyword_type")) return term;
  const Frame& table = *synonyms_df;
  const std::vector<Value>& types = table.column("keyword_type");
  const std::vector<Value>& terms = table.column("term");
  for (std::size_t r = 0; r < table.rows(); ++r)
    if (detail::cell_text_is(types[r], keyword_type) && detail::cell_text_is(terms[r], term))
      return detail::cell_text(table.at(r, "synonym"));
  return term;
}

std::string action_keywords_of_text(const std::string& locale, const std::string& text, const SynonymsTable& synonyms_df) {
  return identify_keywords(locale, text, {.include_keyword_types = {"action_to_execute"}, .synonyms_df = synonyms_df})
      .keywords;
}

std::string conjunction_term(std::string_view locale, std::string_view word, const SynonymsTable& synonyms_df) {
  const auto found = identify_keywords(locale, word,
                                       {.match_probability_threshold = 100,
                                        .include_keyword_types = {"conjunction_operand"},
                                        .synonyms_df = synonyms_df});
  return detail::lower(found.keywords);
}

std::optional<int> comparison_term_direction(std::string_view term) {
  static const std::unordered_map<std::string_view, int> directions = {
      {"larger", 1},   {"higher", 1}, {"later", 1},   {"more", 1},   {"smaller", -1},
      {"lower", -1},   {"earlier", -1}, {"less", -1}, {"lesser", -1}, {"equal", 0},
      {"equals", 0}};
  const auto found = directions.find(term);
  if (found == directions.end()) return std::nullopt;
  return found->second;
}

std::optional<reading::PatternKind> pattern_term_kind(std::string_view term) {
  if (term == "like" || term == "similar" || term == "alike") return reading::PatternKind::Contains;
  if (term == "starts_with") return reading::PatternKind::StartsWith;
  if (term == "ends_with") return reading::PatternKind::EndsWith;
  return std::nullopt;
}

std::string_view pattern_term(reading::PatternKind kind) {
  switch (kind) {
    case reading::PatternKind::StartsWith: return "starts_with";
    case reading::PatternKind::EndsWith: return "ends_with";
    case reading::PatternKind::Contains: break;
  }
  return "like";
}

bool is_negation_term(std::string_view term) { return term == "not" || term == "no" || term == "non"; }

}  // namespace zembrota::sro_query_builder
