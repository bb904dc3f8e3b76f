// Colloquial terms: an organisation's own names for filtered sets of one
// entity type ("big customers" for the customers whose credit limit is above
// some amount), declared in the synonyms table as rows of keyword type
// "colloquial_term": `term` the entity type, `synonym` the colloquial term,
// `interpretation` the delimit sentence that defines it.
//
// When a sentence holds such a term, the parse driver parses the sentence
// with the term replaced by its entity type and builds the sentence's
// colloquial context (sentence_context.h); the context is made current while
// the sentence is answered, so that the conversion, the texts for language
// models and the card backs (texts.h) read it without a parameter on every
// call in between. Definitions are checked before a synonyms file is saved
// (ask_answerer/colloquial_definition_check.h: a check answers each
// definition's delimit sentence, so it sits with the answering).
//
// This header: the constants, the two records, the definitions of a table,
// the cheap pre-test, and the current context.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/context.h"
#include "modules/nlp/native_road/svo_reader/svo_record.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::colloquial_lexicon {

inline constexpr const char* COLLOQUIAL_TERM_KEYWORD_TYPE = "colloquial_term";
// Opens the interpretations block of a card back.
inline constexpr const char* INTERPRETATIONS_HTML_MARKER = "<!--pn-colloquial-interpretations-->";
// Rows shown when a definition is previewed during its check.
inline constexpr std::size_t COLLOQUIAL_PREVIEW_SAMPLE_ROWS = 5;

// One definition: three non-empty texts without surrounding white space.
struct ColloquialTermRow {
  std::string term;            // the schema entity type ("Customer")
  std::string synonym;         // the colloquial term ("big customers")
  std::string interpretation;  // the delimit sentence that defines it
  friend bool operator==(const ColloquialTermRow&, const ColloquialTermRow&) = default;
};

// One colloquial term found in a sentence. Offsets count code points of the
// sentence text (end exclusive); matched_text is that slice as typed.
struct ColloquialTermMatch {
  std::string term;
  std::string synonym;
  std::string interpretation;
  std::string matched_text;
  std::string replacement_text;  // what the parsed text holds in its place
  std::size_t start_char = 0;
  std::size_t end_char = 0;
  friend bool operator==(const ColloquialTermMatch&, const ColloquialTermMatch&) = default;
};

// The colloquial terms of one sentence (one intent-split piece).
struct ColloquialSentenceContext {
  std::string sentence_text;                 // as typed
  std::vector<ColloquialTermMatch> matches;  // in sentence order, never overlapping
  std::string replaced_text;                 // each match replaced: what the SVO parser parses
  // The sub-sentences of the matches' interpretations, appended to the
  // sentence's own when it is converted.
  std::vector<svo_reader::SVO_sub_sentence_class> SVO_structures;
  // Texts of the chat's delimit sentences that this sentence's query could not
  // be combined with, in the order first reported, without repeats. The one
  // field that changes while the sentence is answered, hence mutable.
  mutable std::vector<std::string> unapplied_vorodov_texts;
};
using SentenceContextPtr = std::shared_ptr<const ColloquialSentenceContext>;

// The definitions of a synonyms table, in row order: rows whose keyword_type,
// trimmed, is exactly "colloquial_term" and whose term, synonym and
// interpretation are all non-empty once trimmed. Empty for no table, no rows,
// or no keyword_type or interpretation column.
std::vector<ColloquialTermRow> colloquial_term_rows(const Frame* synonyms_df);
// The same rows of a shared (immutable) table, read once while it lives; null
// for no table.
std::shared_ptr<const std::vector<ColloquialTermRow>> colloquial_term_rows_of(
    const std::shared_ptr<const Frame>& synonyms_df);

// Without a language pipeline: true when, for some definition, every word of
// its synonym occurs in the lower-cased sentence by its first max(3, n - 2)
// code points (the whole word when shorter), anywhere and in any order. May
// say yes wrongly, never no wrongly for regularly inflected words.
bool may_contain_colloquial_lexicon(const std::optional<std::string>& sentence_text,
                                    const std::vector<ColloquialTermRow>& definitions);

// ---------------------------------------------------------------- the current context

// The context variable "pn_colloquial_sentence_context" (default none): the
// colloquial context of the sentence being answered in this execution context.
hostkit::ContextVar<SentenceContextPtr>& _current_sentence_context_var();
using SentenceContextToken = hostkit::ContextVar<SentenceContextPtr>::Token;

SentenceContextPtr current_sentence_context();
// Makes the argument current; the token puts back what was current before.
SentenceContextToken set_sentence_context(SentenceContextPtr sentence_context);
// Throws hostkit::ContextTokenError (the current value unchanged) for a token
// already used or made in another execution context.
void reset_sentence_context(const SentenceContextToken& token);

// The context current for one scope; the previous one comes back when the
// scope ends, normally or by an error.
class use_sentence_context {
 public:
  explicit use_sentence_context(SentenceContextPtr sentence_context);
  ~use_sentence_context();
  use_sentence_context(const use_sentence_context&) = delete;
  use_sentence_context& operator=(const use_sentence_context&) = delete;
  const SentenceContextPtr& context() const { return context_; }

 private:
  SentenceContextPtr context_;
  SentenceContextToken token_;
};

// A new list with the current context's interpretation sub-sentences (the
// records themselves are the context's); empty without a current context.
std::vector<svo_reader::SVO_sub_sentence_class> current_colloquial_SVO_structures();

// Records delimit texts that could not be combined with the current sentence:
// each non-empty text not yet listed, in order. Nothing happens without a
// current context.
void note_unapplied_vorodov_texts(const std::vector<std::string>& vorodov_texts);

}  // namespace zembrota::colloquial_lexicon
