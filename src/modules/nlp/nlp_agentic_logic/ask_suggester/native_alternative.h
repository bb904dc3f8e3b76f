// The native-syntax rephrasing of a sentence the native method left
// unanswered: one LLM call, under the suggestion time limit, asks for the
// same question in the native sentence shape and recognised vocabulary of
// the user's language; a runaway repetition loop is discarded. The answer
// shows it in a block whose buttons keep the sentence, add the rephrasing as
// a new sentence or replace the sentence with it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hostkit/value.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::ask_suggester {

// The rephrasing, or none: feature off ([nlp] enable_ask_suggester_fallback),
// no usable model, a failed or timed-out call (logged), an empty or
// degenerate reply (logged). `schema_entity_types` names the models the
// prompt may offer (at most 30 display labels).
std::optional<std::string> generate_native_syntax_alternative(const std::string& sentence_text,
                                                              const Frame* schema_entity_types = nullptr,
                                                              const std::optional<std::string>& locale = std::nullopt);

// The prompt of one rephrasing.
std::string native_syntax_alternative_prompt(const std::string& sentence_text, const std::vector<std::string>& model_labels,
                                             const std::string& resolved_locale, const std::string& vocabulary_block);

struct RepetitionLimits {
  std::size_t max_chars = 300;
  std::size_t phrase_words = 4;
  int max_repeats = 2;
};
// True for a reply longer than max_chars characters, or one in which a run of
// phrase_words consecutive words (compared exactly) occurs more than
// max_repeats times.
bool _is_degenerate_repetition(std::string_view text, const RepetitionLimits& limits = {});

// The block: caption, the rephrasing in italics, and the Keep, Add and
// Replace buttons (data-alt-action "keep", "add", "replace"), carrying the
// sentence eid and the (escaped) rephrasing as data attributes.
std::string render_native_syntax_alternative_html(const hostkit::Value& sentence_eid, const std::string& alternative_text);

}  // namespace zembrota::ask_suggester
