// What a sub-sentence asks the native road to do: the action word (a keyword
// of type "action_to_execute" found for its verb, refined for the verbs
// "create", "apply" and "use") and the action specifics (the keywords and
// other words of its objects and of every modifier group of its objects).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "modules/nlp/native_road/svo_reader/svo_record.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::ask_answerer {

struct DeterminedAction {
  std::string action_to_execute;
  // Object keywords, modifier keywords, object words, modifier words.
  std::vector<std::string> action_specifics;
};

// `verb` is the lemma of the sub-sentence's first verb ("" when none);
// `verb_as_written`, when given, is looked up when the lemma names no action
// (a lemma the pipeline got wrong must not turn a delimit sentence into a
// query). Failures of the keyword lookup reach the caller.
DeterminedAction determine_action_to_execute(const std::string& verb, const std::vector<std::string>& objects,
                                             const svo_reader::ModifierEntries& object_modifiers,
                                             const std::string& locale, const std::shared_ptr<const Frame>& synonyms_df,
                                             const std::optional<std::string>& verb_as_written = std::nullopt);

// The same for a parsed sub-sentence: the lemma of its first verb (and the
// verb as written), its objects and their modifier groups.
DeterminedAction determine_action_of_sub_sentence(const svo_reader::SVO_sub_sentence_class& sub_sentence,
                                                  const std::string& locale,
                                                  const std::shared_ptr<const Frame>& synonyms_df);

// True when an "agentic_action" sentence is first tried by the deterministic
// plan and tool chain ([nlp] answer_asks_via_deterministic_plan_and_execution,
// fallback false) and its verb does not ask for the agents ("use ...").
bool answers_agentic_action_deterministically_first(const std::string& action_to_execute, const std::string& verb,
                                                    const std::string& locale,
                                                    const std::shared_ptr<const Frame>& synonyms_df);

}  // namespace zembrota::ask_answerer
