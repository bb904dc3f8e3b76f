// Answer recording: every answering path stores what it produced as an
// NLAnswer of the sentence that was asked, through one entry,
// insert_nl_answer_and_associate_connector.
//
// For the dialects "ORM SQL" and "SQL" the answer is written in the host's own
// database: an existing answer of the same sentence with the same language,
// dialect, action and labels is updated in place, otherwise a new answer is
// inserted (unless one with the same sentence text, language, dialect and
// action exists) and linked to its sentence; the answer is then linked to the
// connector its query ran on. The answer row and its links are written in one
// transaction: either all of them are stored or none is, and a write that
// does not land is raised as AnswerRecordingError.
//
// The dialect "RQL" is composed only: recording it ends in the error of the
// disabled RQL execution. Any other dialect is logged and stores nothing.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/session.h"
#include "hostkit/sqlite_log_folds.h"
#include "modules/nlp/native_road/sro_query_builder/module_state.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"

namespace zembrota::sro_query_builder {

// A recording whose writes did not all land (a failed or lost update, insert
// or link write). Nothing of that recording stays stored.
class AnswerRecordingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct NLAnswerRecordingOptions {
  // The generated query; line breaks and runs of blanks are folded on storing.
  std::string db_query_string = "";
  // "RQL", "ORM SQL", "SQL" or another dialect name (compared exactly).
  std::string db_query_dialect = std::string(native_data_access_dialect);
  // The connector the query ran on; null (or an unsaved connector such as the
  // host's own database) means no connector link.
  const hostkit::Record* DbConnector_entity = nullptr;
  std::string action_to_execute = "query";
  // The action's specifics and the command's clause labels, stored as JSON
  // text in Python's json.dumps default form.
  PyValue action_specifics = PyValue::list();
  PyValue nl_answer_labels = PyValue::list();
  // Whether a new answer may be inserted; an existing one is updated either way.
  bool insert_db_query = true;
  // The answer content, already encoded; stored unchanged.
  std::string nl_answer_content_json = "";
  // Stamped after the store when given (clamped to 0..1).
  std::optional<double> answer_confidence = std::nullopt;
  std::optional<std::string> answering_method_type = std::nullopt;
  std::optional<std::string> answering_method = std::nullopt;
  // Stamped after the store when either is non-empty.
  std::optional<std::vector<std::string>> published_dataset_names = std::nullopt;
  std::optional<std::vector<std::string>> consumed_dataset_names = std::nullopt;
};

// Stores the answer of `entity` (as a rule the NLSentence of the ask) and
// returns the stored or refreshed NLAnswer record, or none when no answer came
// out: a sentence text that is empty once its line breaks are removed, an
// unsupported dialect, an insert that was not allowed or was refused as a
// duplicate. `self` is the calling answerer and is not used.
// Throws AnswerRecordingError when a write did not land (nothing stays
// stored), data_substrate::NotImplementedError for the dialect "RQL", and
// compat::TypeError/ValueError for specifics or labels that JSON cannot hold.
// Stamping failures never fail the recording.
std::optional<hostkit::Record> insert_nl_answer_and_associate_connector(const void* self, const hostkit::Record& entity,
                                                                        std::string_view nl_sentence,
                                                                        std::string_view locale,
                                                                        const NLAnswerRecordingOptions& options = {});

// One transaction for an answer's recording on this thread and the stamps
// written on it right after (its confidence, its savings): one commit instead
// of one per write. The recording must be the transaction's first write (its
// duplicate checks read outside a transaction, as a recording of its own
// does); a failed recording rolls the transaction back, a failed stamp only
// itself. The recording lock of the answered record (one of a few locks of the
// process, shared by the recordings of one sentence) is taken when the
// recording starts (what comes before it, the texts cleaned and the JSON forms
// made, needs no order) and held until the transaction ends, so that two
// recordings of one sentence still see each other's answer. A transaction
// records the answer of one record.
// Not committed, the transaction rolls back when it goes.
class AnswerRecordingTransaction {
 public:
  AnswerRecordingTransaction();
  ~AnswerRecordingTransaction();
  AnswerRecordingTransaction(const AnswerRecordingTransaction&) = delete;
  AnswerRecordingTransaction& operator=(const AnswerRecordingTransaction&) = delete;
  // Throws AnswerRecordingError when the commit fails (nothing stays stored).
  void commit();

 private:
  struct Joined;
  std::unique_lock<std::mutex> lock_;
  // Its commit leaves folding the log to threads that hold no recording lock.
  hostkit::db::FoldsLeftToOthers folds_;
  std::unique_ptr<hostkit::Session> session_;
  std::unique_ptr<Joined> joined_;
};

// ---- the prepared values, exposed for the other writers and readers of answers

// The query as stored: CR and LF become blanks, runs of blanks and tabs one
// blank, white space trimmed at both ends.
std::string clean_answer_query_text(std::string_view db_query_string);
// The sentence as stored: CR and LF deleted, white space trimmed at both ends.
std::string clean_answer_sentence_text(std::string_view nl_sentence);
// JSON text of [action_to_execute, action_specifics] and of the labels, in the
// form every writer and lookup of stored answers compares.
std::string answer_action_json(std::string_view action_to_execute, const PyValue& action_specifics);
std::string answer_labels_json(const PyValue& nl_answer_labels);
// True when the record is a sentence: its model is NLSentence or its table
// pn_nlsentence.
bool entity_is_nlsentence(const hostkit::Record& entity);

}  // namespace zembrota::sro_query_builder
