// Language pipelines of the reader: langpipe's parser for a locale plus a
// text-classification component trained from the classification
// vocabularies. One pipeline per locale is kept for the process, each built
// once under its own lock, so that mixed English and Spanish traffic never
// rebuilds one; "the current pipeline" is only the one used last.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hostkit/models.h"
#include "langpipe/pipeline.h"
#include "modules/nlp/native_road/svo_reader/svo_record.h"
#include "modules/nlp/platform/data_substrate/key_value_store.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::svo_reader {

// Class label -> sample texts, in label order.
using ClassificationData = std::vector<std::pair<std::string, std::vector<std::string>>>;
// Class label -> probability, in label order.
using Classification = std::vector<std::pair<std::string, double>>;

// The few-shot text classifier component: a text's words against each class's
// samples (word overlap), normalised to probabilities. With one class every
// text belongs to it.
class TextClassifier {
 public:
  explicit TextClassifier(ClassificationData data);
  Classification classify(std::string_view text) const;
  const ClassificationData& data() const { return data_; }

 private:
  ClassificationData data_;
  std::vector<std::vector<std::vector<std::string>>> sample_words_;
};

class NlpPipeline {
 public:
  NlpPipeline(langpipe::Pipeline pipeline, std::string package_name, ClassificationData classification_data);

  // The parse of the text; a text parsed lately on this thread gets the same
  // (immutable) parse again.
  ParseHandle operator()(std::string_view text) const;
  // The classification component's output for a text (its "cats").
  Classification cats(std::string_view text) const;

  const std::string& lang() const { return pipeline_.lang(); }
  const std::string& package_name() const { return package_name_; }
  // The classes and samples its classification component was trained from.
  const ClassificationData& classification_data() const { return classifier_.data(); }
  const langpipe::Pipeline& pipeline() const { return pipeline_; }
  std::vector<std::string> pipe_names() const;

  // Memo of token text classifications, owned by this pipeline (so it goes
  // with it); guarded by its own lock, never held while classifying.
  struct ClassificationMemo {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<const Classification>, std::less<>> by_text;
  };
  ClassificationMemo& classification_memo() const { return memo_; }

 private:
  langpipe::Pipeline pipeline_;
  std::string package_name_;
  TextClassifier classifier_;
  mutable ClassificationMemo memo_;
  std::uint64_t serial_;  // tells this pipeline's kept parses from another's
};

using Nlp = std::shared_ptr<const NlpPipeline>;

// "en"/"es" and the accuracy mode to the package name; "" for other locales.
std::string spacy_model_name_for_locale(const std::string& locale, bool high_accuracy);

struct InitializeNlpModelOptions {
  // Keep the pipeline in the key-value store handed in (the system's own
  // callers never do): its entries are "nlp_pipeline_<locale>",
  // "nlp_config_<locale>" and "nlp_vocab_<locale>", written once with
  // set-if-absent and never replaced; once the pipeline entry exists, a
  // build of the locale rebuilds the pipeline stored there.
  bool cache_nlp = false;
  ClassificationData classification_data;  // empty: the placeholder class "no classification"
};

// The pipeline of `locale`, built on first use (reads [nlp]
// enable_nlp_using_external_libraries at every call; a missing key throws).
// Throws pipeline_fetcher::PipelinePackageError after its RED line when the
// package cannot be loaded; with caching, the store's errors and a stored
// entry that is missing or damaged (langpipe::ModelError,
// std::invalid_argument) reach the caller, and nothing is made current.
Nlp initialize_nlp_model(const std::string& locale, data_substrate::KeyValueStore* redis_db,
                         const InitializeNlpModelOptions& options = {});

// The three entries of a pipeline in a key-value store, and the pipeline
// rebuilt from them (its classification component as it was stored).
struct StoredPipeline {
  std::string pipeline;  // the whole pipeline: its model and its classification component
  std::string config;    // its configuration: language, components, classification data
  std::string vocab;     // the words its tokenizer knows
};
StoredPipeline serialise_pipeline(const NlpPipeline& pipeline, bool high_accuracy);
Nlp rebuild_pipeline(const std::string& locale, const StoredPipeline& stored);

// The pipeline of `locale` trained from the classification vocabularies.
Nlp initialize_nlp_model_with_classification(const hostkit::Record* entity, const std::string& locale,
                                             const void* redis_db, const Frame* schema_entity_attributes);

// The pipeline and locale for the language of `entity` (nl_sentence_language).
std::pair<Nlp, std::string> initialize_nlp(const hostkit::Record& entity, const void* redis_db,
                                           const Frame* schema_entity_attributes, bool include_dbpedia);

// The pipeline already built for `locale`, or null; never builds, never waits.
Nlp _loaded_nlp_pipeline(const std::string& locale);
// The pipeline used last, and its locale (null and "" before any).
std::pair<Nlp, std::string> current_nlp_pipeline();

namespace detail {
// Tests: installs a pipeline for a locale as if it had been built.
void install_pipeline_for_tests(const std::string& locale, Nlp pipeline);
// Tests: forgets every built pipeline.
void forget_pipelines_for_tests();
}  // namespace detail

}  // namespace zembrota::svo_reader
