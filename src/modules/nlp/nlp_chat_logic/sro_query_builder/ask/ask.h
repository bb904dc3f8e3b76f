// One ask answered on the native path, start to end: the ask is read into
// sentences and their subject-verb-object sub-sentences, each sentence is
// converted into sentence schemas over the candidate databases, the chosen
// schemas' commands are run read-only, and the rows come back per sentence.
//
// This is what `zembrota ask` runs. It answers with the native path only (no
// language model, no stored answers replayed) and records nothing itself: the
// caller decides whether the answer is stored (record_native_answer).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/value.h"
#include "modules/nlp/nlp_chat_logic/dataset_pool/dataset_pool.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/sro_model.h"
#include "modules/nlp/platform/data_substrate/connectors.h"

namespace zembrota::sro_query_builder {

struct NativeAskOptions {
  std::string locale = "en";
  // The connector the caller works with; none: the host's own database first
  // among the candidates (the host's own database and the registered connectors).
  std::optional<data_substrate::DbConnector> connector = std::nullopt;
  // True: answer on `connector` alone (a database named on the command line);
  // no other candidate is tried.
  bool only_this_connector = false;
  // The stored NL sentence being answered (its chat gives the scope); null: a
  // transient sentence record made from the ask.
  const hostkit::Record* sentence = nullptr;
  // Most rows fetched per sentence; none or 0: all.
  std::optional<long long> results_row_limit = std::nullopt;
  // False: compose the commands but run none (no rows).
  bool execute = true;
  // A command still running after this long is stopped (where the database
  // offers a statement time-out); none: no limit.
  std::optional<long long> query_timeout_ms = 60000;
  // True: on the host's own database, record ids in the rows are shown as
  // the records' titles (for people reading the rows; ids otherwise).
  bool entity_titles = false;
  // The moment periods of the ask are measured from ("last year", "since
  // March"); none: the current local time.
  std::optional<hostkit::DateTime> now = std::nullopt;
  // The request's dataset pool: every answered sentence publishes its result
  // into it, and later sentences combine what is there ("intersect them");
  // null: a pool of this ask alone.
  dataset_pool::DatasetPool* dataset_pool = nullptr;
};

// Where the native path stopped for a sentence that got no rows.
enum class NativeAskStage { None, Parse, Convert, Compose, Execute };
// "", "parse", "convert", "compose", "execute".
std::string native_ask_stage_name(NativeAskStage stage);

// One answered (or unanswered) sentence of the ask.
struct NativeSentenceAnswer {
  std::string text;                     // the sentence as it was converted
  std::string sql;                      // the executable command; "" when none was composed
  std::string dialect;                  // its command type ("SQL"); "" when none
  std::string connector;                // alias of the database it ran on ("local_app_db": the host's own)
  std::optional<data_substrate::DbConnector> connector_record;  // none: the host's own database
  double match_probability = 0.0;       // SRO-to-SVO match probability of the chosen candidate (0-100+)
  // Content words of the ask the answer does not use ("Atlantis" of
  // "customers from Atlantis", a value stored nowhere): the answer is not
  // filtered by them, and they lowered match_probability.
  std::vector<std::string> unused_words;
  std::vector<std::string> columns;
  std::vector<std::vector<hostkit::Value>> rows;
  long long row_count = 0;              // rows the command returned (before any row limit cut)
  std::optional<std::string> error;     // why the sentence got no answer, when it got none
  NativeAskStage failed_stage = NativeAskStage::None;
  // The stage failed with an error (a throw, a refused command), as opposed to
  // finding nothing to answer with.
  bool broken = false;
  std::string action_to_execute = "query";
  PyValue nl_answer_labels = PyValue::list(); // clause labels of the command: (name, label) pairs
  std::string sentence_schema_json;            // the chosen sentence schema, as JSON text ("" when none)
  double query_seconds = 0.0;                  // time spent running the command
  // "native_svo_sro", or "dataset_set_operation" for a combination of
  // datasets published earlier in the request (no command then).
  std::string answering_method = "native_svo_sro";
  std::string dataset_operation;               // "Intersect", "Union" or "Join" (translated); "" otherwise
  std::vector<std::string> published_datasets; // names this sentence registered in the pool
  std::vector<std::string> consumed_datasets;  // names it read from the pool
  // How the sentence's colloquial terms were read, and the chat delimits
  // its query could not be combined with.
  std::vector<std::string> interpretations;
  std::vector<std::string> unapplied_delimits;
  std::vector<std::string> notes;              // what else the reader should know about this answer

  bool answered() const { return !error && (!sql.empty() || !dataset_operation.empty()); }
};

struct NativeAskAnswer {
  std::string ask;
  std::string locale;
  std::vector<NativeSentenceAnswer> sentences;
  // A failure of the whole ask (the language pipeline could not be loaded,
  // the host database could not be read); sentences is then empty.
  std::optional<std::string> error;

  // At least one sentence answered and none failed with an error of its command.
  bool answered() const;
  // The JSON document of `zembrota ask --json`:
  // {"ask", "locale", "sentences": [{"text", "sql", "dialect", "connector",
  //  "match_probability", "unused_words", "columns", "rows", "error", "answering_method",
  //  "dataset_operation", "datasets_published", "datasets_used",
  //  "interpretations", "unapplied_delimits", "notes"}]}.
  std::string to_json(int indent = 2) const;
};

// Parses, converts, composes and runs `ask`, one sentence after another: a
// naming phrase ("..., call this result big customers") names the sentence's
// result; colloquial terms are read through their definitions; an apply
// option ("Order the ...", "Filter the ...") starts from the previous sentence
// (of this ask, else the chat's latest recorded answer); a sentence the
// native path cannot answer may combine datasets published before it. Never
// throws for a failure of
// the ask itself: failures are reported in the answer (per sentence, or as the
// whole ask's error). Reads run read-only on every database.
NativeAskAnswer answer_ask_natively(const std::string& ask, const NativeAskOptions& options = {});

// A connector record for a database URL that is not registered (nothing is
// stored): its alias is `alias`, or the URL's database name (the file name
// without extension for SQLite). Throws std::invalid_argument for a malformed URL.
data_substrate::DbConnector transient_connector_for_url(const std::string& url,
                                                        const std::optional<std::string>& alias = std::nullopt);

}  // namespace zembrota::sro_query_builder
