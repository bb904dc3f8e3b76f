// The RQL branch of answer recording. RQL is composed and never executed in
// this system, so the branch ends with the disabled-execution error at its
// first command, the update, and writes nothing.
#include "modules/nlp/nlp_chat_logic/sro_query_builder/answers/recording_detail.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::sro_query_builder::answers_detail {
namespace {

constexpr const char* kAnswerFields =
    "DBQUERY nl_answer_name %(nl_answer_name)s , DBQUERY nl_sentence %(nl_sentence)s , DBQUERY nl_answer_description "
    "%(nl_sentence)s , DBQUERY nl_sentence_language %(nl_sentence_language)s , DBQUERY db_query_dialect "
    "%(db_query_dialect)s , DBQUERY db_query_string %(db_query_text)s , DBQUERY action_to_execute "
    "%(action_to_execute)s , DBQUERY nl_answer_labels %(nl_answer_labels)s , DBQUERY nl_answer_content_json "
    "%(nl_answer_content_json)s";

std::string sentence_restriction(bool restrict_to_sentence, const char* answer_variable) {
  if (!restrict_to_sentence) return "";
  return std::string(", NL_SENTENCE is NLSentence , NL_SENTENCE eid %(entity_eid)s , NL_SENTENCE is_interpreted_as ") +
         answer_variable + " ";
}

}  // namespace

std::string update_db_query_rql(bool restrict_to_sentence) {
  return std::string("SET   ") + kAnswerFields +
         "    WHERE   DBQUERY is NLAnswer , DBQUERY nl_answer_name %(nl_answer_name)s , DBQUERY nl_sentence_language "
         "%(nl_sentence_language)s , DBQUERY db_query_dialect %(db_query_dialect)s , DBQUERY action_to_execute "
         "%(action_to_execute)s , DBQUERY nl_answer_labels %(nl_answer_labels)s " +
         sentence_restriction(restrict_to_sentence, "DBQUERY");
}

std::string insert_db_query_into_NLSentence_rql(bool restrict_to_sentence) {
  return std::string("INSERT NLAnswer DBQUERY :   ") + kAnswerFields +
         "    WHERE   NOT EXISTS (        OTHER_DBQUERY is_instance_of NLAnswer ,      OTHER_DBQUERY nl_sentence "
         "%(nl_sentence)s ,      OTHER_DBQUERY nl_sentence_language %(nl_sentence_language)s ,      OTHER_DBQUERY "
         "db_query_dialect %(db_query_dialect)s ,      OTHER_DBQUERY action_to_execute %(action_to_execute)s " +
         sentence_restriction(restrict_to_sentence, "OTHER_DBQUERY") + "               ) ";
}

std::optional<hostkit::Record> record_answer_through_rql(const PreparedAnswer& answer) {
  // The update is composed with its parameters bound by the executor; its
  // execution is where the branch stops.
  const std::string command = update_db_query_rql(answer.entity_type_is_nlsentence);
  (void)command;
  data_substrate::pn_execute_rql();
}

}  // namespace zembrota::sro_query_builder::answers_detail
