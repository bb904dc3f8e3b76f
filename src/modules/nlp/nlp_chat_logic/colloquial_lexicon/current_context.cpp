// The colloquial context of the sentence being answered, per execution context.
#include <algorithm>

#include "modules/nlp/nlp_chat_logic/colloquial_lexicon/colloquial_lexicon.h"

namespace zembrota::colloquial_lexicon {

// The function-local static is created on first use, so code running during static initialisation
// can already call this.
hostkit::ContextVar<SentenceContextPtr>& _current_sentence_context_var() {
  static hostkit::ContextVar<SentenceContextPtr> variable("pn_colloquial_sentence_context");
  return variable;
}

SentenceContextPtr current_sentence_context() { return _current_sentence_context_var().get(); }

// The returned token is what reset_sentence_context() takes, so the caller must keep it until the
// sentence is done.
hostkit::ContextVar<SentenceContextPtr>::Token set_sentence_context(SentenceContextPtr sentence_context) {
  return _current_sentence_context_var().set(std::move(sentence_context));
}

void reset_sentence_context(const hostkit::ContextVar<SentenceContextPtr>::Token& token) {
  _current_sentence_context_var().reset(token);
}

void note_unapplied_vorodov_texts(const std::vector<std::string>& vorodov_texts) {
  // Holding the shared pointer keeps the context alive through the loop.
  SentenceContextPtr context = current_sentence_context();
  if (!context) return;
  auto& unapplied = context->unapplied_vorodov_texts;
  // The search runs on the growing list, so repeats within one call are dropped too: "a", "", "a"
  // adds a single "a".
  for (const std::string& text : vorodov_texts)
    if (!text.empty() && std::find(unapplied.begin(), unapplied.end(), text) == unapplied.end())
      unapplied.push_back(text);
}

}  // namespace zembrota::colloquial_lexicon
