// The stages of answer_ask_natively, each a small function of its own so the
// command, the tests and the benchmark see the same path.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/ask/ask.h"
#include "modules/nlp/nlp_chat_logic/svo_reader/svo_record.h"

namespace zembrota::sro_query_builder::ask_detail {

// One sentence of the ask as the reader left it.
struct ReadSentence {
  std::string text;
  std::vector<svo_reader::SVO_sub_sentence_class> sub_sentences;
};

// What the conversion chose for one sentence: the executable command of each
// sentence schema that has one, with the schema's text and labels.
struct SentenceCommand {
  std::string text;
  std::string sql;
  std::string command_type;
  PyValue labels = PyValue::list();
  std::string schema_json;
  std::string action_to_execute = "query";
};
struct ConvertedSentence {
  std::vector<SentenceCommand> commands;
  std::optional<data_substrate::DbConnector> connector;  // none: the host's own database
  double match_probability = 0.0;
  std::optional<std::string> error;  // the conversion failed with an error
  bool matched = false;              // some candidate matched the ask's terms
  bool schemas = false;              // the chosen candidate gave sentence schemas
  std::vector<std::string> unused_words;  // content words of the ask the schemas leave unused
};

// The sentence record the ask is answered as: `options.sentence`, else a
// transient one holding the ask and its locale.
hostkit::Record sentence_record_for(const std::string& ask, const NativeAskOptions& options);

// The ask read into sentences (throws when the language pipeline fails).
std::vector<ReadSentence> read_ask_sentences(const hostkit::Record& sentence, const std::string& ask);

// The query driver over the candidates of the options.
ConvertedSentence convert_sentence(const hostkit::Record& sentence, const ReadSentence& read,
                                   const NativeAskOptions& options);

// Runs one command read-only on the connector's database (none: the host's own)
// and fills columns, rows, row_count, error and query_seconds of `answer`.
void execute_command(const std::string& sql, const std::optional<data_substrate::DbConnector>& connector,
                     const NativeAskOptions& options, NativeSentenceAnswer& answer);

// The alias the answer names its database by.
std::string connector_alias(const std::optional<data_substrate::DbConnector>& connector);

}  // namespace zembrota::sro_query_builder::ask_detail
