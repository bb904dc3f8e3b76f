// The recording entry: cleans the texts, prepares the JSON forms, hands the
// answer to the branch of its dialect and stamps what came back.

#include <nlohmann/json.hpp>

#include "hostkit/log.h"
#include "modules/nlp/answering/answers/answers.h"
#include "modules/nlp/answering/answers/recording_detail.h"
#include "modules/nlp/answering/answers/stamps.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::sro_query_builder {
namespace {

// Records one answer: the texts are cleaned, action and labels become JSON, and the dialect
// decides whether the RQL or the ORM branch stores it. A sentence that is empty after cleaning
// ends the work before either branch is called. Confidence and dataset stamps follow only when a
// branch returns a record, and an exception from them is dropped so that the stored answer still
// reaches the caller.
bool has_names(const std::optional<std::vector<std::string>>& names) { return names && !names->empty(); }

// Stamps never fail a recording: their own failures are logged by them, and
// anything that still escapes is dropped here.
void stamp_recorded_answer(const hostkit::Record& answer, const NLAnswerRecordingOptions& options) {
  const hostkit::Value eid = answer.get("eid");
  // Each stamp has its own try block, so a failed confidence stamp does not stop the dataset
  // stamp. The answering method is stamped only along with a confidence.
  if (options.answer_confidence) {
    try {
      stamp_nlanswer_confidence(eid, options.answer_confidence, options.answering_method_type,
                                options.answering_method);
    } catch (...) {
    }
  }
  if (has_names(options.published_dataset_names) || has_names(options.consumed_dataset_names)) {
    try {
      stamp_nlanswer_datasets(eid, options.published_dataset_names, options.consumed_dataset_names);
    } catch (...) {
    }
  }
}

}  // namespace

// Each run of blanks, tabs and line ends becomes one blank, also inside quoted text: "a \n\t b"
// gives "a b". The final strip removes what a run at either end leaves.
std::string clean_answer_query_text(std::string_view db_query_string) {
  std::string text;
  text.reserve(db_query_string.size());
  bool in_blanks = false;
  for (char c : db_query_string) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!blank) text += c;
    else if (!in_blanks) text += ' ';
    in_blanks = blank;
  }
  return similarity_core::text::strip(text);
}

// Line ends are removed without a blank in their place, so "one\ntwo" gives "onetwo"; inner blanks
// and tabs stay.
std::string clean_answer_sentence_text(std::string_view nl_sentence) {
  std::string text;
  text.reserve(nl_sentence.size());
  for (char c : nl_sentence)
    if (c != '\r' && c != '\n') text += c;
  return similarity_core::text::strip(text);
}

// Gives a two-element array, action first. The ORM branch finds earlier answers by comparing this
// text for equality, so a change in its form would keep stored answers from matching.
std::string answer_action_json(std::string_view action_to_execute, const PyValue& action_specifics) {
  nlohmann::ordered_json pair = nlohmann::ordered_json::array();
  pair.push_back(std::string(action_to_execute));
  pair.push_back(compat::to_json(action_specifics));
  return compat::json_dumps(pair);
}

// The ORM branch compares this text when it looks for an answer to update, but not in its
// duplicate guard.
std::string answer_labels_json(const PyValue& nl_answer_labels) {
  return compat::json_dumps(compat::to_json(nl_answer_labels));
}

bool entity_is_nlsentence(const hostkit::Record& entity) {
  return entity.model().class_name == "NLSentence" || entity.model().table_name == "pn_nlsentence";
}

std::optional<hostkit::Record> insert_nl_answer_and_associate_connector(const void* /*self*/,
                                                                        const hostkit::Record& entity,
                                                                        std::string_view nl_sentence,
                                                                        std::string_view locale,
                                                                        const NLAnswerRecordingOptions& options) {
  answers_detail::PreparedAnswer answer;
  answer.entity = &entity;
  answer.query_text = clean_answer_query_text(options.db_query_string);
  answer.sentence_text = clean_answer_sentence_text(nl_sentence);
  // A record's type is its model: the type record's name is the model's class name.
  answer.entity_type_is_nlsentence = entity.model().class_name == "NLSentence";
  // This flag also accepts a record by its table name, while the one above goes by the class name
  // alone.
  answer.entity_is_nlsentence = entity_is_nlsentence(entity);
  if (answer.sentence_text.empty()) return std::nullopt;

  answer.locale = std::string(locale);
  answer.dialect = options.db_query_dialect;
  answer.action_json = answer_action_json(options.action_to_execute, options.action_specifics);
  answer.labels_json = answer_labels_json(options.nl_answer_labels);
  answer.content_json = options.nl_answer_content_json;
  answer.DbConnector_entity = options.DbConnector_entity;
  // When false, the ORM branch may still update an answer it finds but adds no new one.
  answer.insert_db_query = options.insert_db_query;

  std::optional<hostkit::Record> stored;
  // Dialect names must match exactly; any other value is logged and gives no record.
  if (answer.dialect == "RQL") {
    stored = answers_detail::record_answer_through_rql(answer);
  } else if (answer.dialect == "ORM SQL" || answer.dialect == "SQL") {
    stored = answers_detail::record_answer_through_orm(answer);
  } else {
    hostkit::pn_log(1, "Currenly only ORM SQL and RQL are inserted when needed, no SQL supported yet.");
  }
  // An exception from a branch goes straight to the caller, so nothing is stamped then.
  if (stored) stamp_recorded_answer(*stored, options);
  return stored;
}

}  // namespace zembrota::sro_query_builder
