// The stages of answer_ask_natively, each a small function of its own so the
// command, the tests and the benchmark see the same path.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "modules/nlp/nlp_chat_logic/colloquial_lexicon/colloquial_lexicon.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/ask/ask.h"
#include "modules/nlp/nlp_chat_logic/svo_reader/svo_record.h"

namespace zembrota::sro_query_builder::ask_detail {

// One sentence of the ask as the reader left it.
struct ReadSentence {
  std::string text;
  std::vector<svo_reader::SVO_sub_sentence_class> sub_sentences;
  // Its colloquial terms, or null when it holds none.
  colloquial_lexicon::SentenceContextPtr colloquial_context = nullptr;
};

// What the answering pass adds to the conversion of one sentence.
struct SentenceConversion {
  // " " lets the driver treat the sentence as a plain ask; an apply option
  // action replaces one option of the previous sentence's query.
  std::string action_to_execute = " ";
  std::optional<std::string> main_sub_sentence_applies = std::nullopt;
  // Apply: the previous sentence's schemas without the replaced option, and
  // that sentence's database (none: the host's own).
  std::vector<SRO_sentence_schema_class> start_schemas = {};
  std::optional<std::optional<data_substrate::DbConnector>> connector = std::nullopt;
  // The action the commands carry (the previous sentence's, for an apply).
  std::optional<std::string> action_of_commands = std::nullopt;
  // The sub-sentences of the sentence's colloquial terms' interpretations.
  std::vector<svo_reader::SVO_sub_sentence_class> colloquial_SVO_structures = {};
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
  std::vector<SRO_sentence_schema_class> chosen;  // the chosen candidate's sentence schemas
};

// The sentence record the ask is answered as: `options.sentence`, else a
// transient one holding the ask and its locale.
hostkit::Record sentence_record_for(const std::string& ask, const NativeAskOptions& options);

// The ask read into sentences (throws when the language pipeline fails).
std::vector<ReadSentence> read_ask_sentences(const hostkit::Record& sentence, const std::string& ask);

// The query driver over the candidates of the options.
ConvertedSentence convert_sentence(const hostkit::Record& sentence, const ReadSentence& read,
                                   const NativeAskOptions& options, const SentenceConversion& how = {});

// The answers of one read sentence on the native path: one per composed command.
std::vector<NativeSentenceAnswer> answer_sentence(const hostkit::Record& sentence, const ReadSentence& read,
                                                  const NativeAskOptions& options, const SentenceConversion& how = {},
                                                  ConvertedSentence* converted_out = nullptr);
NativeSentenceAnswer unanswered(const std::string& text, NativeAskStage stage, std::string why, bool broken = false);

// The ask without its naming phrases ("..., call this result big customers"),
// sentence by sentence, with the name each sentence's result is to take. A
// sentence that is only a naming phrase names the result of the sentence
// after it (of the one before it when it comes last).
struct NamedSentence {
  std::string text;                 // the sentence without its naming phrase
  std::optional<std::string> name;  // snake case
};
struct NamedAsk {
  std::string cleaned_ask;
  std::vector<NamedSentence> sentences;
};
NamedAsk take_publish_directives(const hostkit::Record& sentence, const std::string& ask, const std::string& locale);

// The sentences of one ask answered in turn, with what they share: the
// dataset pool, the pending result name, the previous sentence's schemas.
class AnsweringPass {
 public:
  AnsweringPass(const hostkit::Record& sentence, const NativeAskOptions& options);
  ~AnsweringPass();
  AnsweringPass(const AnsweringPass&) = delete;
  AnsweringPass& operator=(const AnsweringPass&) = delete;
  // The names the ask's sentences give their results (take_publish_directives).
  void name_sentences(std::vector<NamedSentence> sentences);
  std::vector<NativeSentenceAnswer> answer(const ReadSentence& read);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Runs one command read-only on the connector's database (none: the host's own)
// and fills columns, rows, row_count, error and query_seconds of `answer`.
void execute_command(const std::string& sql, const std::optional<data_substrate::DbConnector>& connector,
                     const NativeAskOptions& options, NativeSentenceAnswer& answer);

// The alias the answer names its database by.
std::string connector_alias(const std::optional<data_substrate::DbConnector>& connector);

}  // namespace zembrota::sro_query_builder::ask_detail
