/*
 * Scores the tables and columns of the schema by how many words of a span name them, and keeps the
 * best of each kind. bind() asks named_by_word() for each content word; that fills a per-word
 * cache from work_out_named_by_word(), which looks up the word itself, then the nouns it measures
 * as an adjective or a verb. named_by_age() stands apart from this path: it starts from the
 * vocabulary's words for the older end, not from a span, and keeps only columns.
 */
#include "modules/nlp/native_road/sro_query_builder/accounting/span_binding.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "modules/nlp/native_road/sro_query_builder/conversion/adjective_measures.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/reading/word_classes.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder::accounting {

bool same_table_name(const std::string& a, const std::string& b) { return detail::same_in_any_case(a, b); }

// Two elements that stand for tables both have an empty column, so they match on the table alone;
// a table never matches one of its own columns.
bool same_element(const NamedElement& a, const NamedElement& b) {
  return detail::same_in_any_case(a.table, b.table) && detail::same_in_any_case(a.column, b.column);
}

bool same_column(const ColumnRef& a, const ColumnRef& b) {
  return detail::same_in_any_case(a.table, b.table) && detail::same_in_any_case(a.column, b.column);
}

// An index past the last word gets a shared empty list. The reference points into a list held by
// its own shared_ptr, so it stays good while the binder lives.
const std::vector<NamedElement>& SpanBinder::named_by_word(std::size_t i) const {
  static const std::vector<NamedElement> kNothing;
  if (i >= reading_.words.size()) return kNothing;
  if (named_by_word_.size() < reading_.words.size()) named_by_word_.resize(reading_.words.size());
  auto& kept = named_by_word_[i];
  // Null means not yet worked out. A word that names nothing keeps a non-null pointer to an empty
  // list, so it is not looked up again.
  if (!kept) kept = std::make_shared<const std::vector<NamedElement>>(work_out_named_by_word(i));
  return *kept;
}

// The elements a noun an adjective measures names. Units counted in the
// plural ("the longest" measures "days", "hours") measure amounts: a column
// of moments a day is said of ("inspection_date") is no length of time.
std::vector<NamedElement> SpanBinder::measured_by_the_noun(const std::string& noun) const {
  std::vector<NamedElement> out = naming_.named_by(noun);
  const lexicon::Lexicon& lex = lexicon::Lexicon::instance();
  const std::vector<std::string> singulars = lexicon::english_singular_candidates(noun);
  // The noun counts as a plural when one of its singular candidates differs from it and is itself
  // a noun: "days" gives "day", so columns of moments are dropped below, while tables stay.
  const bool counted_units = std::any_of(singulars.begin(), singulars.end(),
                                         [&](const std::string& one) { return one != noun && lex.is_noun(one); });
  if (counted_units)
    std::erase_if(out, [&](const NamedElement& e) { return !e.column.empty() && naming_.holds_moments(e.table, e.column); });
  return out;
}

std::vector<NamedElement> SpanBinder::work_out_named_by_word(std::size_t i) const {
  std::vector<NamedElement> out;
  const reading::Word& w = reading_.words[i];
  // Adds only elements not yet listed, so an element reached through both the word and a noun it
  // measures appears once. bind() relies on this to give an element at most one point per word.
  auto take = [&](const std::vector<NamedElement>& elements) {
    for (const NamedElement& e : elements)
      if (std::none_of(out.begin(), out.end(), [&](const NamedElement& o) { return same_element(o, e); }))
        out.push_back(e);
  };
  take(naming_.named_by(w.lower));
  if (w.lemma != w.lower) take(naming_.named_by(w.lemma));
  // An adjective, or a word the vocabulary knows the end of ("la más cara",
  // whatever the tagger took "cara" for); a participle measures what its
  // verb names ("paid").
  const bool adjective = w.pos == "ADJ" || w.pos == "ADV" || w.tag == "JJS" || w.tag == "JJR" ||
                         vocabulary_->is(reading::Construct::End, w.lower) ||
                         (!reading::is_spanish_locale(reading_.locale) && reading::is_english_superlative(w.tag, w.pos, w.lower));
  // A word without a part of speech is tried as an adjective. The verb branch is reached only when
  // this one is not taken, and it looks its nouns up directly, so columns of moments stay in for a
  // participle.
  if (measured_nouns_ && (adjective || w.pos.empty()))
    for (const std::string& noun : measured_nouns_(w.lower)) take(measured_by_the_noun(noun));
  else if (w.pos == "VERB" || w.tag == "VBN" || w.tag == "VBD")
    for (const std::string& noun : nouns_measured_by_verb(w.lower, w.lemma, reading_.locale)) take(naming_.named_by(noun));
  return out;
}

std::vector<NamedElement> SpanBinder::named_by_age() const {
  std::vector<NamedElement> out;
  const lexicon::Lexicon& lexicon = lexicon::Lexicon::instance();
  // The nouns the adjective of the older end measures ("old": "age"), in
  // English, the lexicon's language, and in Spanish.
  static const std::vector<std::string> of_the_older_end = [] {
    std::vector<std::string> out;
    // Rows of several words are passed over, since each entry is looked up below as a single
    // adjective. The list is built once, on the first call.
    for (const reading::VocabularyRow* row : reading::construct_file_rows_of("en", reading::Construct::End))
      if (reading::end_value(*row) == reading::End::Older && row->words.size() == 1) out.push_back(row->words.front());
    return out;
  }();
  std::vector<std::string> nouns;
  for (const std::string& adjective : of_the_older_end)
    for (std::string& noun : lexicon.adjective_attributes(adjective)) nouns.push_back(std::move(noun));
  // Walks a copy, because appending to `nouns` while iterating over it would invalidate the
  // iterators; the copy also keeps the Spanish nouns just added from being looked up as English.
  for (const std::string& noun : std::vector<std::string>(nouns))
    for (const lexicon::Translation& t : lexicon.spanish_of_english(noun))
      if (t.pos == "n") nouns.push_back(t.lemma);
  for (const std::string& noun : nouns)
    for (const NamedElement& e : naming_.named_by(noun))
      if (!e.column.empty() && std::none_of(out.begin(), out.end(), [&](const NamedElement& o) { return same_element(o, e); }))
        out.push_back(e);
  return out;
}

SpanBinding SpanBinder::bind(const reading::Span& span) const {
  SpanBinding out;
  // Each element scored by how many words of the span name it.
  std::vector<std::pair<NamedElement, int>> scored;
  // The span's last word is included, and a span reaching past the reading is cut at its end.
  for (std::size_t i = span.first; i <= span.last && i < reading_.words.size(); ++i) {
    const reading::Word& w = reading_.words[i];
    if (is_function_word(reading_.locale, w.lower)) continue;
    for (const NamedElement& e : named_by_word(i)) {
      auto it = std::find_if(scored.begin(), scored.end(), [&](const auto& s) { return same_element(s.first, e); });
      if (it == scored.end()) scored.emplace_back(e, 1);
      else ++it->second;
    }
  }
  // "the invoice total": a word naming the table that owns a column named
  // by another word points at that column.
  for (auto& [e, score] : scored) {
    if (e.column.empty()) continue;
    for (std::size_t i = span.first; i <= span.last && i < reading_.words.size(); ++i) {
      const auto& named = named_by_word(i);
      const bool names_column = std::any_of(named.begin(), named.end(), [&](const NamedElement& n) { return same_element(n, e); });
      const bool names_owner = std::any_of(named.begin(), named.end(), [&](const NamedElement& n) {
        return n.column.empty() && same_table_name(n.table, e.table);
      });
      // At most one extra point per column, and only from a word that does not name the column
      // itself, as that word was already counted. If "invoice" names a table and "total" a column
      // in it and in another table, the scores are 2 and 1, and only the invoice column is kept.
      if (names_owner && !names_column) {
        ++score;
        break;
      }
    }
  }
  // Tables and columns compete separately, so a well-named column does not push out the tables.
  int best_column = 0, best_table = 0;
  for (const auto& [e, score] : scored) (e.column.empty() ? best_table : best_column) = std::max(
      e.column.empty() ? best_table : best_column, score);
  // Ties are all kept, in the order the span's words first named them. A score is at least 1, so a
  // best of 0 just means that kind stays empty.
  for (const auto& [e, score] : scored) {
    if (e.column.empty() && score == best_table) out.tables.push_back(e);
    if (!e.column.empty() && score == best_column) out.columns.push_back(e);
  }
  return out;
}

}  // namespace zembrota::sro_query_builder::accounting
