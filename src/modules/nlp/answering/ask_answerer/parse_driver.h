// The entry of the native answering path into language analysis (the reader,
// the intent split, stored answers and the colloquial lexicon together): an ask
// becomes sentence records (one per sentence to answer, in ask order), each
// with its SVO sub-sentences, its stored answer when one can be replayed or
// reused, its colloquial context and the display HTML of its parse.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "hostkit/models.h"
#include "modules/nlp/native_road/colloquial_lexicon/colloquial_lexicon.h"
#include "modules/nlp/native_road/svo_reader/pipelines.h"
#include "modules/nlp/native_road/svo_reader/svo_record.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::ask_answerer {

// One sentence of an ask ("SVO_structures_in_a_sentence_info").
struct SentenceRecord {
  // The sentence's heading, and the account of its parse when described.
  std::string sentence_doc_as_html;
  std::string SVO_structure_text;  // always ""
  std::string sentence_text;       // as the intent split left it
  // The user's own words for it: the sentence as typed where the reader
  // reworded it for parsing ("What is a role?" read as "Explain role."),
  // else the sentence text. The methods that answer from the words rather
  // than the parse (the language-model methods) are given these.
  std::string user_sentence_text;
  std::vector<svo_reader::SVO_sub_sentence_class> SVO_sub_sentences_structures_in_a_sentence;
  std::optional<hostkit::Record> existing_NLAnswer_entity;
  bool replay_existing_NLAnswer = false;
  std::shared_ptr<const colloquial_lexicon::ColloquialSentenceContext> colloquial_context;
  svo_reader::ParseHandle sentence_doc;  // null when the sentence was not parsed

  // The record's keys in order; sub-sentences without their tokens, the stored
  // answer as its eid, the parse as its text.
  nlohmann::ordered_json to_json() const;
};

// The user's own words for `record` where the reader reworded them, else "".
inline std::string users_words_if_reworded(const SentenceRecord& record) {
  return record.user_sentence_text == record.sentence_text ? std::string() : record.user_sentence_text;
}

struct ParsedAsk {
  std::vector<SentenceRecord> SVO_structures_in_all_ask_sentences_info_list;
  svo_reader::Nlp nlp;                            // the pipeline last obtained, or null
  std::optional<std::string> locale;  // its locale, or none
};

// The texts of the sentences handled so far, which the stored-answer lookup
// tries (newest first) as the earlier sentence a follow-up reuses. Kept per
// chat, the newest `max_per_chat` texts of at most `max_chats` chats (the
// least recently used chat goes first), so it stays bounded while a chat's own
// recent sentences stay findable. Thread-safe.
class HandledSentenceTexts {
 public:
  explicit HandledSentenceTexts(size_t max_per_chat = 100, size_t max_chats = 2000);
  void append(const std::string& chat_key, std::string text);
  std::vector<std::string> snapshot(const std::string& chat_key) const;
  size_t size(const std::string& chat_key) const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};
// The process-wide store used when a caller passes none.
HandledSentenceTexts& shared_handled_sentence_texts();

struct ParseAskOptions {
  // None: [nlp] use_db_query_in_nlp_if_available (a missing key throws).
  std::optional<bool> use_db_query_in_nlp_if_available = std::nullopt;
  bool include_dbpedia = false;
  // The caller's own list of handled texts; null: the process-wide store.
  std::vector<std::string>* sentences_text_to_parse_for_all_sentences = nullptr;
  // Whether a stored answer's query may run again; one refused is not
  // reused, and its sentence is parsed as if nothing were stored. Empty:
  // every stored answer found is kept.
  std::function<bool(const hostkit::Record& NLAnswer_entity)> stored_query_may_run = {};
  // Whether each record's HTML account of its parse is made; none: when the
  // sentence shows its composition (show_nl_sentence_composition), the only
  // time the account is shown.
  std::optional<bool> describe_parse = std::nullopt;
};

ParsedAsk parse_NL_sentence_into_SVO_structures(const void* self, const hostkit::Record& entity,
                                                const std::optional<std::string>& doc_to_parse_text,
                                                const void* redis_db, const Frame* schema_entity_attributes,
                                                const ParseAskOptions& options = {});

struct SplitLines {
  std::optional<std::string> locale;
  svo_reader::Nlp nlp;
  std::vector<std::string> sentence_texts;
  // Each rewritten text with the text it was rewritten from.
  std::vector<std::pair<std::string, std::string>> rewritten_from;
};
// The ask cut into sentence texts (rule-based segmenter by default, or the
// locale's pipeline), with 'What is a X?' questions rewritten.
SplitLines split_lines_to_parse(const hostkit::Record& entity, const std::vector<std::string>& doc_lines_to_parse_text_list,
                                const std::string& doc_to_parse_text, const std::optional<std::string>& locale,
                                const svo_reader::Nlp& nlp, bool include_dbpedia, const void* redis_db,
                                const Frame* schema_entity_attributes,
                                bool split_sentence_texts_to_parse_using_nlp = false);

// ---------------------------------------------------------------- display

struct SvoPrintOptions {
  bool json = false;
  bool show_trace = false;  // false: the reader's trace lines are dropped while it runs
  // The attributes of the schema the ask is read for (its names of several
  // words are parsed as one); none: no schema.
  const Frame* schema_entity_attributes = nullptr;
};

// Parses `text` as an ask in `lang` ("en" or "es") without stored answers and
// prints its sentence records: one block per sentence with every sub-sentence's
// type, subjects, verbs, objects and modifiers, or (json) one JSON document.
// This is what `zembrota parse --svo` shows. Returns 0, or 1 after printing the
// error when the ask cannot be parsed.
int print_svo_sentence_records(std::ostream& out, const std::string& text, const std::string& lang,
                               const SvoPrintOptions& options = {});

// The same output for records already made.
void write_sentence_records(std::ostream& out, const std::vector<SentenceRecord>& records, bool json);

}  // namespace zembrota::ask_answerer
