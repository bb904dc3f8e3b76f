// The RQL branch of answer recording: the update that refreshes an existing
// answer of the sentence, else the insert of a new one (refused by the
// command itself when it would be a duplicate), then the links of a new
// answer to its sentence and of the answer to its connector. Each command
// goes through pn_execute_rql with its values bound by name. RQL does not run
// in this system, so the branch ends with the disabled-execution error at its
// first command, the update, and writes nothing; the commands, their maps and
// their order are nevertheless those a runner would be sent.
#include <stdexcept>

#include "modules/nlp/answering/answers/recording_detail.h"
#include "modules/nlp/platform/data_substrate/rql_run.h"

namespace zembrota::sro_query_builder::answers_detail {
namespace {

using hostkit::Value;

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

// The `eid` a parameter map needs; a record without one cannot be named in
// a command.
Value required_eid(const hostkit::Record& record, const char* what) {
  const Value& eid = record.get("eid");
  if (eid.is_null()) throw std::invalid_argument(std::string("the ") + what + " has no eid");
  return eid;
}

data_substrate::RqlRun run(const PreparedAnswer& answer, const std::string& command, const hostkit::db::Params& params,
                           const char* action) {
  return data_substrate::pn_execute_rql(answer.entity, answer.entity, command, params, action, "");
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

std::string associate_inserted_dbquery_to_nl_sentence_rql() {
  return "SET   NL_SENTENCE is_interpreted_as DBQUERY    WHERE   DBQUERY is NLAnswer , DBQUERY eid %(db_query_eid)s , "
         "NL_SENTENCE is NLSentence , NL_SENTENCE eid %(nl_sentence_eid)s , NOT EXISTS (        NL_SENTENCE "
         "is_interpreted_as DBQUERY                ) ";
}

std::string associate_db_connection_to_db_query_rql() {
  return "SET   DBQUERY connects_via_db_connection DB_CONNECTOR   WHERE   DBQUERY is NLAnswer , DBQUERY eid "
         "%(NLAnswer_entity_eid)s , DB_CONNECTOR is DbConnector , DB_CONNECTOR eid %(DbConnector_entity_eid)s , NOT "
         "EXISTS (        DBQUERY2 connects_via_db_connection DB_CONNECTOR2 ,      DBQUERY2 eid %(NLAnswer_entity_eid)s "
         ",      DB_CONNECTOR2 eid %(DbConnector_entity_eid)s                ) , NOT EXISTS (        DBQUERY "
         "connects_via_db_connection DB_CONNECTOR                ) ";
}

hostkit::db::Params answer_rql_parameters(const PreparedAnswer& answer) {
  return {{"nl_answer_name", Value(answer.sentence_text)},
          {"nl_sentence", Value(answer.sentence_text)},
          {"nl_sentence_language", Value(answer.locale)},
          {"db_query_text", Value(answer.query_text)},
          {"db_query_dialect", Value(answer.dialect)},
          {"action_to_execute", Value(answer.action_json)},
          {"nl_answer_labels", Value(answer.labels_json)},
          {"entity_eid", required_eid(*answer.entity, "record being answered")},
          {"nl_answer_content_json", Value(answer.content_json)}};
}

std::optional<hostkit::Record> record_answer_through_rql(const PreparedAnswer& answer) {
  const hostkit::db::Params parameters = answer_rql_parameters(answer);
  std::optional<hostkit::Record> stored;
  // An existing answer refreshed in place is not linked to the sentence again.
  const data_substrate::RqlRun updated =
      run(answer, update_db_query_rql(answer.entity_type_is_nlsentence), parameters, "update_db_query_rset");
  if (updated.rset.rowcount > 0) {
    stored = updated.rset.get_entity(0, 0);
  } else if (answer.insert_db_query) {
    const data_substrate::RqlRun inserted = run(answer, insert_db_query_into_NLSentence_rql(answer.entity_type_is_nlsentence),
                                                parameters, "insert_db_query_into_NLSentence_rset");
    // An empty result set: the duplicate test refused the insert.
    if (inserted.rset.rowcount > 0) {
      stored = inserted.rset.get_entity(0, 0);
      if (stored && answer.entity_type_is_nlsentence)
        run(answer, associate_inserted_dbquery_to_nl_sentence_rql(),
            {{"db_query_eid", required_eid(*stored, "inserted answer")},
             {"nl_sentence_eid", required_eid(*answer.entity, "record being answered")}},
            "associate_inserted_dbquery_to_nl_sentence_rset");
    }
  }
  if (stored && answer.DbConnector_entity)
    run(answer, associate_db_connection_to_db_query_rql(),
        {{"NLAnswer_entity_eid", required_eid(*stored, "answer")},
         {"DbConnector_entity_eid", required_eid(*answer.DbConnector_entity, "connector")}},
        "associate_db_connection_to_db_query_rset");
  return stored;
}

}  // namespace zembrota::sro_query_builder::answers_detail
