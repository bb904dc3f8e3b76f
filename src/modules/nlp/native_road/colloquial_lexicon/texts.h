// The texts that answering methods and cards make of the current colloquial
// context: a meaning note for language models, the text with terms replaced
// for the deterministic matchers, and the interpretations block of a card
// back. Without a current context, or for a text that holds none of its
// matched words, texts pass through unchanged.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "modules/nlp/native_road/colloquial_lexicon/colloquial_lexicon.h"

namespace zembrota::colloquial_lexicon {

// The current context's matches whose matched words occur in `text`
// (ignoring case), in the context's order.
std::vector<ColloquialTermMatch> _context_matches_in(const std::optional<std::string>& text);

// "(where '<matched words>' means: <interpretation>)" per match, joined by blanks.
std::string compose_meaning_note(const std::vector<ColloquialTermMatch>& matches);

// `text` with trailing white space removed, a blank and the meaning note of
// its matches; `text` itself when none of them occurs in it.
std::optional<std::string> text_for_llm(const std::optional<std::string>& text);

// `text` with every occurrence of each match's words (literally, ignoring
// case) replaced by its replacement text.
std::optional<std::string> text_for_deterministic_methods(const std::optional<std::string>& text);

// The interpretations block (marker, one paragraph per match, one for the
// unapplied delimits) of the given context, or of the current one when none
// is given; "" when there is nothing to tell.
std::string render_interpretations_html(const SentenceContextPtr& sentence_context = nullptr);

// The current context's block in front of a card back, unless the block is
// empty or the card back already holds one.
std::optional<std::string> add_interpretations_to_support_content(const std::optional<std::string>& support_content);

}  // namespace zembrota::colloquial_lexicon
