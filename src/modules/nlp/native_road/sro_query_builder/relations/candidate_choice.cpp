// The relation-candidate choice of a native answering attempt. The record
// lives in a context variable so that it reaches every relation choice of the
// attempt however deep it runs, and concurrent answers never see each other's.
#include <algorithm>
#include <memory>

#include "modules/nlp/native_road/sro_query_builder/relations/relations.h"

namespace zembrota::sro_query_builder {

void start_relation_candidate_choice(std::size_t max_relation_index) {
  _relation_candidate_choice().set(
      std::make_shared<RelationCandidateChoice>(RelationCandidateChoice{.index = max_relation_index}));
}

void end_relation_candidate_choice() { _relation_candidate_choice().set(nullptr); }

bool relation_alternative_available() {
  const RelationCandidateChoicePtr choice = _relation_candidate_choice().get();
  return choice && choice->alternative_available;
}

std::size_t relation_candidate_position(std::size_t candidates_count) {
  const RelationCandidateChoicePtr choice = _relation_candidate_choice().get();
  if (!choice || candidates_count <= 1) return 0;
  const std::size_t last = candidates_count - 1;
  if (last > choice->index) choice->alternative_available = true;
  return std::min(choice->index, last);
}

}  // namespace zembrota::sro_query_builder
