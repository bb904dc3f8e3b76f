// An ask answered by the system's own road outside a chat page, as the
// terminal, the accuracy tool and the native agent tool want it: the ask goes
// through the answering entry (one answering pass, the native road with the
// dataset set operation, no language model, nothing recorded) and the
// entry's result is read back as the sentences of `zembrota ask`: command,
// rows, where the native road stopped, unused words, notes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/value.h"
#include "modules/nlp/answering/ask_answerer/entry.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/native_road/sro_query_builder/ask/ask.h"
#include "modules/nlp/platform/data_substrate/connectors.h"

namespace zembrota::ask_answerer {

struct NativeAskOptions {
  std::string locale = "en";
  // The connector to answer on; none: the host's own database first among
  // the candidates (the host's own database and the registered connectors).
  std::optional<data_substrate::DbConnector> connector = std::nullopt;
  // True: answer on `connector` alone (a database named on the command line);
  // no other candidate is tried.
  bool only_this_connector = false;
  // Most rows kept per sentence (the row count still tells them all); none or 0: all.
  std::optional<long long> results_row_limit = std::nullopt;
  // False: compose the commands but run none (no rows).
  bool execute = true;
  // True: on the host's own database, record ids in the rows are shown as
  // the records' titles (for people reading the rows; ids otherwise).
  bool entity_titles = false;
  // The moment periods of the ask are measured from ("last year", "since
  // March"); none: the current local time.
  std::optional<hostkit::DateTime> now = std::nullopt;
  // A query still running after this long is stopped (where the database
  // offers a statement time-out); none: no limit.
  std::optional<long long> query_timeout_ms = 60000;
  // The request's dataset pool: every answered sentence publishes its result
  // into it, and later sentences combine what is there ("intersect them");
  // null: a pool of this ask alone.
  dataset_pool::DatasetPool* dataset_pool = nullptr;
};

// Answers `ask` as a temporary answer record that is never stored, with the
// ask's length and time limits of the settings ([nlp] max_ask_characters,
// max_ask_words, ask_deadline_seconds) and one budget for the stored-value
// searches of all its sentences. Never throws for a failure of the ask
// itself: failures are reported in the answer (per sentence, or as the whole
// ask's error). Reads run read-only on every database.
// A temporary answer record for `ask` that is never stored (answering it
// stores nothing either).
hostkit::Record unsaved_answer_record(const std::string& ask, const std::string& locale);

sro_query_builder::NativeAskAnswer answer_ask_natively(const std::string& ask, const NativeAskOptions& options = {});

// How a record's answer is read into sentences.
struct SentenceReading {
  bool executed = true;  // the entry ran the commands
  std::optional<long long> results_row_limit = std::nullopt;
  bool entity_titles = false;
};

// The sentences of one record of the entry's answer: one per composed command
// (one without a command when none was composed), with the rows its query
// returned, or, for a set operation, the combined dataset from `pool`.
std::vector<sro_query_builder::NativeSentenceAnswer> sentences_of_record(const RecordAnswer& record,
                                                                          const dataset_pool::DatasetPool* pool,
                                                                          const SentenceReading& how = {});

}  // namespace zembrota::ask_answerer
