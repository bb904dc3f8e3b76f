// The colloquial context of the sentence being answered, per execution context.
#include <algorithm>

#include "hostkit/log.h"

#include "modules/nlp/native_road/colloquial_lexicon/colloquial_lexicon.h"

namespace zembrota::colloquial_lexicon {

// The function-local static is built on the first call, so code running during static
// initialization in other files can use it too. The functions below all reach the variable through
// here.
hostkit::ContextVar<SentenceContextPtr>& _current_sentence_context_var() {
  static hostkit::ContextVar<SentenceContextPtr> variable("pn_colloquial_sentence_context");
  return variable;
}

SentenceContextPtr current_sentence_context() { return _current_sentence_context_var().get(); }

// Keep the returned token: reset_sentence_context needs it to undo this set.
hostkit::ContextVar<SentenceContextPtr>::Token set_sentence_context(SentenceContextPtr sentence_context) {
  return _current_sentence_context_var().set(std::move(sentence_context));
}

void reset_sentence_context(const hostkit::ContextVar<SentenceContextPtr>::Token& token) {
  _current_sentence_context_var().reset(token);
}

// token_ is set from context_, so context_ must be declared before token_ in the class; members
// are initialized in declaration order, not in the order written here.
use_sentence_context::use_sentence_context(SentenceContextPtr sentence_context)
    : context_(std::move(sentence_context)), token_(set_sentence_context(context_)) {}

use_sentence_context::~use_sentence_context() {
  // Destructors are noexcept by default, so an exception leaving this one would end the program.
  try {
    reset_sentence_context(token_);
  } catch (const std::exception& e) {
    // Left on another thread or context than it was entered in: that context
    // keeps its own value; nothing to restore here.
    hostkit::pn_log(1, {"use_sentence_context:", e.what()}, "YELLOW");
  }
}

std::vector<svo_reader::SVO_sub_sentence_class> current_colloquial_SVO_structures() {
  SentenceContextPtr context = current_sentence_context();
  return context ? context->SVO_structures : std::vector<svo_reader::SVO_sub_sentence_class>{};
}

// Writes into the context object itself, so holders of the same pointer see the additions. With
// nothing noted yet, {"a", "", "a"} adds just "a"; first-noted order is kept.
void note_unapplied_vorodov_texts(const std::vector<std::string>& vorodov_texts) {
  SentenceContextPtr context = current_sentence_context();
  if (!context) return;
  auto& unapplied = context->unapplied_vorodov_texts;
  for (const std::string& text : vorodov_texts)
    if (!text.empty() && std::find(unapplied.begin(), unapplied.end(), text) == unapplied.end())
      unapplied.push_back(text);
}

}  // namespace zembrota::colloquial_lexicon
