// A language pipeline: tokenizer, sentence splitter and, when trained
// models are loaded, tagger, lemmatizer, morphology, dependency parser and
// the rule-based entity recogniser. A Pipeline is cheap to copy (it shares
// its immutable components) and safe to use from several threads at once.
#pragma once
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "langpipe/conllu.h"
#include "langpipe/doc.h"
#include "langpipe/model_io.h"

namespace langpipe {

struct AnnotateOptions {
  // English only: relabel the universal-dependencies analysis into the
  // English scheme (dobj, pobj, prep, attr, ...). Off gives the UD analysis.
  bool english_labels = true;
  bool entities = true;
  // Short asks that write labels as a screen shows them ("las mejores 10
  // Alertas y el Nombre del proveedor"): capitalised common words are read as
  // such and the parse repairs of parse_repairs.h are made. Off for running
  // text, where a capital inside a sentence mostly starts a name.
  bool labels_written_with_capitals = false;
  // Token ranges [first, last) that each name one thing (names of the caller's
  // own, such as the labels of a data schema: "la Fecha del pedido"): their
  // first word is tagged a noun and the rest no verb, and after parsing they
  // are joined into one name (see join_as_one_name).
  std::vector<std::pair<int32_t, int32_t>> names_written_as_one;
  // Token ranges [first, last) the writer put between quotation marks: each is
  // one value, whatever its words look like ("Rock and Roll", "Confirmed").
  // A value some word of which the tagger reads as a word of a clause (a
  // verb, a conjunction) has its words tagged as proper nouns (numbers and marks
  // keep their tags), and one of several words is joined into one name after
  // parsing (see join_as_one_name). Ranges must not overlap those of
  // names_written_as_one.
  std::vector<std::pair<int32_t, int32_t>> quoted_values;
  // English: tokens that are the whole one-word name of a field of the
  // caller's ("make"): listed among nouns, such a word read as a verb is a
  // noun (see tag_fields_listed_as_nouns).
  std::vector<int32_t> fields_named_by_one_word;
  // English: token ranges [first, last) that each name one thing of the
  // caller's by several words ("garment orders"): the words before the last
  // read as adjectives or verbs are tagged as nouns, so that the parse makes
  // them one compound (see tag_compound_names_as_nouns).
  std::vector<std::pair<int32_t, int32_t>> compound_names;
  // English: whether a word (lower case) can be an adjective, by the
  // caller's lexicon; adjectives listed before the noun they share and read
  // as nouns are tagged as adjectives (see tag_adjectives_listed_before_their_noun).
  // Empty: no such repair.
  std::function<bool(std::string_view lower_form)> can_be_adjective;
  // English: whether a word (lower case) can be a noun, by the same lexicon:
  // a word read as a noun before a noun that can only be an adjective
  // ("distinct" of "distinct nationalities") is one. Empty: no such repair.
  std::function<bool(std::string_view lower_form)> can_be_noun;
  // English: whether a word (lower case) says a summary of the noun it is
  // said of ("mean", "average"), by the caller's vocabulary: read as a verb
  // or a noun right before a noun, with no subject before it, it is the
  // adjective (see tag_summary_words_said_of_a_noun). Empty: no such repair.
  std::function<bool(std::string_view lower_form)> summary_adjective;
  // English: whether a word (lower case) is a command an ask opens with
  // ("list", "show"), by the caller's vocabulary: read as a noun before an
  // article at the sentence's start, it is the imperative verb (see
  // tag_opening_commands_read_as_nouns). Empty: no such repair.
  std::function<bool(std::string_view lower_form)> opening_command;
};

struct ModelInfo {
  std::string lang;
  std::string name;
  std::string version;
  std::string meta_json;  // the model folder's meta.json as text
};

class Pipeline {
 public:
  // Loads a model folder (meta.json, tokenizer.bin, tagger.bin, lemmatizer.bin,
  // morphology.bin, parser.bin): the files are mapped and checked, and the
  // components use their tables in place (see model_io.h). Throws
  // ModelError naming the damaged file.
  static Pipeline load(const std::filesystem::path& model_dir);
  // Tokenizer and sentence splitter only.
  static Pipeline blank(std::string_view lang);
  // The packaged model folder of a language ("en", "es"); see find_model_dir.
  static Pipeline load_packaged(std::string_view lang);

  Doc operator()(std::string_view text, const AnnotateOptions& options = {}) const;
  // Tokens and sentences only.
  Doc make_doc(std::string_view text) const;
  // Tags, lemmatises, parses and finds entities over the doc's existing tokens
  // and sentences.
  void annotate(Doc& doc, const AnnotateOptions& options = {}) const;

  // CoNLL-U in, CoNLL-U out: keeps the file's words and sentences and writes
  // predicted lemmas, tags, features, heads and labels in the UD scheme.
  ConlluSentence annotate_conllu(const ConlluSentence& sentence) const;

  // The pipeline as bytes (its model's checked payloads, or only its
  // language for a blank one) and the pipeline rebuilt from them; the
  // rebuilt one parses as the original. Throws ModelError for bytes that are
  // not a pipeline's, truncated or damaged.
  std::string to_bytes() const;
  static Pipeline from_bytes(std::string_view bytes);
  // The words the tokenizer knows, as bytes (read back with
  // read_vocabulary_bytes).
  std::string vocabulary_bytes() const;

  const std::string& lang() const;
  bool has_parser() const;
  const ModelInfo& info() const;
  std::vector<std::string> pipe_names() const;  // "tokenizer", "senter", "tagger", ...
  // The texts the lemmatizer's edit rules append after their cut, each once,
  // the empty text among them: every lemma the pipeline writes is the start
  // of its word's form (any case, apostrophes and accents perhaps plainer)
  // followed by one of these.
  std::vector<std::string> lemma_endings() const;

  struct Impl;

 private:
  explicit Pipeline(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<const Impl> impl_;
};

// Where the packaged model of a language lives: $LANGPIPE_MODEL_DIR/<lang>,
// the build tree's unpacked copy (models/langpipe/<lang> of the build
// folder), $ZEMBROTA_HOME/models/langpipe/<lang>, the source tree's
// models/langpipe/<lang>, ./models/langpipe/<lang>; the first that holds a
// meta.json. Empty when none. (The source tree keeps its files packed; they
// load through an unpacked copy in the user's cache, made on first use.)
std::filesystem::path find_model_dir(std::string_view lang);

// The words of Pipeline::vocabulary_bytes; throws ModelError for bytes that
// are not a vocabulary.
std::vector<std::string> read_vocabulary_bytes(std::string_view bytes);

}  // namespace langpipe
