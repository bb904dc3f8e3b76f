// The answer of an ask as `zembrota ask` shows it: per sentence the command
// that answered it, its rows, where the native road stopped when it did not,
// and what else the reader should know; its JSON document. The answering
// entry fills it (ask_answerer/native_ask.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/value.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::sro_query_builder {

// Where the native path stopped for a sentence that got no rows.
enum class NativeAskStage { None, Parse, Convert, Compose, Execute };
// "", "parse", "convert", "compose", "execute".
std::string native_ask_stage_name(NativeAskStage stage);

// An entity type as the data schema describes it (what "explain customers"
// shows): its row of the entity types table, the rows of its attributes and
// the relations it takes part in, each with the schema table's columns.
struct EntityTypeDescription {
  std::string name;
  Frame entity_type;
  Frame attributes;
  Frame relations;
};

// One answered (or unanswered) sentence of the ask.
struct NativeSentenceAnswer {
  std::string text;                     // the sentence as it was converted
  std::string sql;                      // the executable command; "" when none was composed
  // The typed query the command was rendered from (none for a stored or
  // changed command).
  std::shared_ptr<const query::TypedQuery> typed_query;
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
  // The entry counted the sentence as answered (the card is shown as an
  // answer, `zembrota ask` exits 0): rows of a sentence that is not claimed
  // were composed and run, but the road did not vouch for them.
  bool claimed = false;
  NativeAskStage failed_stage = NativeAskStage::None;
  // The stage failed with an error (a throw, a refused command), as opposed to
  // finding nothing to answer with.
  bool broken = false;
  std::string action_to_execute = "query";
  PyValue nl_answer_labels = PyValue::list(); // clause labels of the command: (name, label) pairs
  std::string sentence_schema_json;            // the chosen sentence schema, as JSON text ("" when none)
  // Time the sentence's query actions took (running, publishing; on the
  // first sentence of a record that composed several commands).
  double query_seconds = 0.0;
  // The method whose answer stands: "native_svo_sro", "dataset_set_operation"
  // for a combination of datasets published earlier in the request (no
  // command then), or a fallback's name; "native_svo_sro" when none answered.
  std::string answering_method = "native_svo_sro";
  std::string dataset_operation;               // "Intersect", "Union" or "Join" (translated); "" otherwise
  std::vector<std::string> published_datasets; // names this sentence registered in the pool
  std::vector<std::string> consumed_datasets;  // names it read from the pool
  // How the sentence's colloquial terms were read, and the chat delimits
  // its query could not be combined with.
  std::vector<std::string> interpretations;
  std::vector<std::string> unapplied_delimits;
  std::vector<std::string> notes;              // what else the reader should know about this answer
  // The entity types an "explain" sentence asked about, as described (its
  // command is composed, never run).
  std::vector<EntityTypeDescription> entity_type_descriptions;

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
  //  "match_probability", "unused_words", "columns", "rows", "error", "claimed", "answering_method",
  //  "dataset_operation", "datasets_published", "datasets_used",
  //  "interpretations", "unapplied_delimits", "notes"} and, for an "explain"
  //  sentence, "entity_types": [{"name", "entity_type", "attributes",
  //  "relations"}], each table as {"columns", "rows"}]}.
  std::string to_json(int indent = 2) const;
};

// A connector record for a database URL that is not registered (nothing is
// stored): its alias is `alias`, or the URL's database name (the file name
// without extension for SQLite). Throws std::invalid_argument for a malformed URL.
data_substrate::DbConnector transient_connector_for_url(const std::string& url,
                                                        const std::optional<std::string>& alias = std::nullopt);

}  // namespace zembrota::sro_query_builder
