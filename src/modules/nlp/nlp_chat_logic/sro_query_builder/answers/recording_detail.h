// The values that the recording entry prepares for its storing branches.
#pragma once

#include <optional>
#include <string>

#include "hostkit/models.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/answers/answers.h"

namespace zembrota::sro_query_builder::answers_detail {

struct PreparedAnswer {
  const hostkit::Record* entity = nullptr;
  std::string sentence_text;  // cleaned
  std::string query_text;     // cleaned
  std::string locale;
  std::string dialect;
  std::string action_json;
  std::string labels_json;
  std::string content_json;
  // The record's type is NLSentence (the RQL branch narrows to its answers).
  bool entity_type_is_nlsentence = false;
  // The record is a sentence by type, class or table (the ORM branch narrows).
  bool entity_is_nlsentence = false;
  const hostkit::Record* DbConnector_entity = nullptr;
  bool insert_db_query = true;
};

// The ORM branch ("ORM SQL", "SQL"): one transaction for the answer row and its
// links. Throws AnswerRecordingError when a write does not land.
std::optional<hostkit::Record> record_answer_through_orm(const PreparedAnswer& answer);

// The RQL branch: composes its commands; their execution is disabled, so the
// first one raises.
std::optional<hostkit::Record> record_answer_through_rql(const PreparedAnswer& answer);

// The RQL texts of the branch (the sentence restriction appended when the
// record's type is NLSentence).
std::string update_db_query_rql(bool restrict_to_sentence);
std::string insert_db_query_into_NLSentence_rql(bool restrict_to_sentence);

}  // namespace zembrota::sro_query_builder::answers_detail
