// The "goal_seeking" action: each goal phrase, joined to the verbs of the
// sentence's first sub-sentence, is looked for in the text of the records of
// the entity types within the sentence's reach. Finding those entity types is
// an RQL query, which this system does not run yet: every phrase is refused,
// the refusal logged, and the caller told that the sentence is not answered
// and why; nothing is written into the answer and nothing is recorded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/view.h"
#include "modules/nlp/nlp_chat_logic/svo_reader/svo_record.h"

namespace zembrota::action_executor {

// The RQL query of the entity types whose records match `goal_to_seek`
// (parameters goal_to_seek and nlsentence_eid).
extern const char* const distinct_cwetypes_for_goal_seeking_rql;

struct GoalSeekingResult {
  // The sentence's parse HTML with the identification block appended.
  std::string sentence_doc_as_html;
  // Whether some goal phrase was looked for; why not when none was.
  bool answered = false;
  std::optional<std::string> why_not_answered;
};

// The goal text of a phrase: the first sub-sentence's verb tokens joined by
// blanks, a blank, the phrase.
std::string goal_text(const std::vector<svo_reader::SVO_sub_sentence_class>& sub_sentences, const std::string& phrase);

// The tab id of entity type `row` of phrase `phrase`: unique for every
// sentence, sequence number, phrase and row ("<eid>-<sequence>-<phrase>-<row>").
std::string goal_seeking_tab_id(std::int64_t eid, std::int64_t sequence, std::size_t phrase, std::size_t row);

GoalSeekingResult execute_goal_seeking_type_commands(const hostkit::View& self, const hostkit::Record& entity,
                                                     const std::vector<svo_reader::SVO_sub_sentence_class>& sub_sentences,
                                                     const std::string& sentence_doc_as_html,
                                                     const std::vector<std::string>& goal_phrases);

}  // namespace zembrota::action_executor
