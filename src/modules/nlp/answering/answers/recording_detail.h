// The values that the recording entry prepares for its storing branches.
#pragma once

#include <optional>
#include <string>

#include "hostkit/db.h"
#include "hostkit/models.h"
#include "modules/nlp/answering/answers/answers.h"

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

// The RQL branch: the update, else the insert and the new answer's sentence
// link, then the connector link, each through pn_execute_rql. Execution is
// disabled, so the first command raises (NotImplementedError) and nothing is
// written. Throws std::invalid_argument for a record without eid.
std::optional<hostkit::Record> record_answer_through_rql(const PreparedAnswer& answer);

// The RQL texts of the branch (the sentence restriction appended when the
// record's type is NLSentence) and the named values of the update and the
// insert, in the order the commands bind them.
std::string update_db_query_rql(bool restrict_to_sentence);
std::string insert_db_query_into_NLSentence_rql(bool restrict_to_sentence);
std::string associate_inserted_dbquery_to_nl_sentence_rql();
std::string associate_db_connection_to_db_query_rql();
hostkit::db::Params answer_rql_parameters(const PreparedAnswer& answer);

}  // namespace zembrota::sro_query_builder::answers_detail
