// Colloquial terms: an organisation's own names for filtered sets of one
// entity type, declared in the synonyms table (keyword type
// "colloquial_term"). Only what the sentence reader needs is built so far:
// the definitions, the cheap pre-test, and the sentence context entry point,
// whose term matching comes with the colloquial-terms deliverable.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hostkit/context.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::colloquial_lexicon {

struct ColloquialTermRow {
  std::string term;
  std::string synonym;
  std::string interpretation;
};

// Rows of keyword type "colloquial_term" with a non-empty interpretation, texts
// trimmed, in table order; empty for no table or a table without the columns.
std::vector<ColloquialTermRow> colloquial_term_rows(const Frame* synonyms_df);

// Without the language pipeline: true when every word of some term's synonym
// occurs in the lower-cased sentence, compared by its first letters (so that
// plurals and verb forms pass). May say yes wrongly, never no wrongly for
// regular inflections.
bool may_contain_colloquial_lexicon(const std::string& sentence_text, const std::vector<ColloquialTermRow>& definitions);

struct ColloquialSentenceContext {
  std::string sentence_text;
  std::string replaced_text;  // what the SVO parser parses
  // Texts of the chat's delimit sentences that this sentence's query could not
  // be combined with, in the order first reported, without repeats. The one
  // field that changes while the sentence is answered, hence mutable.
  mutable std::vector<std::string> unapplied_vorodov_texts;
};

// The colloquial context of a sentence, or null when no term matches. Term
// matching is not built yet: no sentence has a context so far.
std::shared_ptr<const ColloquialSentenceContext> build_sentence_context(const std::string& sentence_text,
                                                                        const Frame* synonyms_df, const void* nlp,
                                                                        bool parse_interpretations = true);

// ---------------------------------------------------------------- the current context

using SentenceContextPtr = std::shared_ptr<const ColloquialSentenceContext>;

// The context variable "pn_colloquial_sentence_context" (default none): the
// colloquial context of the sentence being answered in this execution context.
hostkit::ContextVar<SentenceContextPtr>& _current_sentence_context_var();

SentenceContextPtr current_sentence_context();
hostkit::ContextVar<SentenceContextPtr>::Token set_sentence_context(SentenceContextPtr sentence_context);
void reset_sentence_context(const hostkit::ContextVar<SentenceContextPtr>::Token& token);

// Records delimit texts that could not be combined with the current sentence:
// each non-empty text not yet listed, in order. Nothing happens without a
// current context.
void note_unapplied_vorodov_texts(const std::vector<std::string>& vorodov_texts);

}  // namespace zembrota::colloquial_lexicon
