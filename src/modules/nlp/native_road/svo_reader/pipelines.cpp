#include "modules/nlp/native_road/svo_reader/pipelines.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "hostkit/log.h"
#include "modules/nlp/native_road/svo_reader/classification.h"
#include "modules/nlp/native_road/svo_reader/construct_words.h"
#include "modules/nlp/native_road/svo_reader/written_names.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/lexicon/lexicon.h"
#include "modules/nlp/platform/model_cache_resolver/model_cache_resolver.h"
#include "modules/nlp/platform/pipeline_fetcher/pipeline_fetcher.h"
#include "modules/nlp/platform/quoted_text.h"

namespace zembrota::svo_reader {
namespace {

using sro_query_builder::reading::Construct;
using sro_query_builder::reading::construct_file_value;

std::vector<std::string> lower_words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c >= 0x80) {
      word += static_cast<char>(std::tolower(c));
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

double overlap(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.empty() || b.empty()) return 0.0;
  int shared = 0;
  for (const auto& w : a)
    if (std::find(b.begin(), b.end(), w) != b.end()) ++shared;
  return shared / std::sqrt(static_cast<double>(a.size() * b.size()));
}

// The tokens the text puts between quotation marks, one range [first, last)
// per quoted value: a value is read as one name, whatever its words are.
std::vector<std::pair<int32_t, int32_t>> quoted_value_ranges(const langpipe::Doc& doc) {
  std::vector<std::pair<int32_t, int32_t>> ranges;
  for (const auto& [from, to] : quoted_text::quoted_spans(doc.text())) {
    int32_t first = -1, last = -1;
    for (auto t : doc) {
      if (t.idx() < from || t.idx() + t.text().size() > to) continue;
      if (first < 0) first = t.i();
      last = t.i() + 1;
    }
    if (first >= 0) ranges.emplace_back(first, last);
  }
  return ranges;
}

// The schema's names that share no token with a quoted value: the value is
// read whole, not split by a name that starts or ends inside it.
std::vector<std::pair<int32_t, int32_t>> names_outside(std::vector<std::pair<int32_t, int32_t>> names,
                                                       const std::vector<std::pair<int32_t, int32_t>>& quoted) {
  std::erase_if(names, [&](const auto& name) {
    return std::any_of(quoted.begin(), quoted.end(),
                       [&](const auto& value) { return name.first < value.second && value.first < name.second; });
  });
  return names;
}

// English names of a measure per unit ("Price Per Metre", "Pages per minute
// color"): said whole, their "per" is a word of the name, not a breakdown
// of the answer by the unit.
std::vector<std::pair<int32_t, int32_t>> names_of_a_rate(const langpipe::Doc& doc,
                                                         std::vector<std::pair<int32_t, int32_t>> names) {
  std::erase_if(names, [&](const auto& name) {
    for (int32_t k = name.first + 1; k + 1 < name.second; ++k)
      if (construct_file_value("en", Construct::RateJoint, lexicon::folded(doc[k].text()))) return false;
    return true;
  });
  return names;
}

const ClassificationData& placeholder_classification() {
  static const ClassificationData data = {{"no classification", {""}}};
  return data;
}

// One locale's pipeline: built once under its own lock, published atomically.
struct LocaleSlot {
  std::mutex build_lock;
  std::atomic<std::shared_ptr<const NlpPipeline>> pipeline;
};

struct PipelineRegistry {
  std::mutex lock;  // guards the map only
  std::map<std::string, std::shared_ptr<LocaleSlot>> slots;
  std::atomic<std::shared_ptr<const std::pair<Nlp, std::string>>> current;
};

PipelineRegistry& registry() {
  static PipelineRegistry r;
  return r;
}

std::shared_ptr<LocaleSlot> slot_for(const std::string& locale) {
  auto& r = registry();
  std::lock_guard guard(r.lock);
  auto& slot = r.slots[locale];
  if (!slot) slot = std::make_shared<LocaleSlot>();
  return slot;
}

std::shared_ptr<LocaleSlot> existing_slot(const std::string& locale) {
  auto& r = registry();
  std::lock_guard guard(r.lock);
  auto it = r.slots.find(locale);
  return it == r.slots.end() ? nullptr : it->second;
}

std::uint64_t next_pipeline_serial() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

Nlp use_as_current(const std::string& locale, Nlp pipeline) {
  registry().current.store(std::make_shared<const std::pair<Nlp, std::string>>(pipeline, locale));
  return pipeline;
}

Nlp build_pipeline(const std::string& locale, bool high_accuracy, const ClassificationData& classification_data) {
  hostkit::pn_log(1, {"", "_______________________________________________________________________________"});
  hostkit::pn_log(1, {"Creating the nlp pipeline for language:", locale}, "BLUE");
  const ClassificationData& data = classification_data.empty() ? placeholder_classification() : classification_data;
  // The online component would embed with the sentence model; resolving its
  // local copy keeps a build free of network access.
  (void)model_cache_resolver::resolve_local_sentence_model(model_cache_resolver::DEFAULT_SENTENCE_MODEL_NAME);
  std::string package = spacy_model_name_for_locale(locale, high_accuracy);
  hostkit::pn_log(1, "Loading model: " + package + " with config mode: " +
                         (high_accuracy ? "Online/Transformer" : "Offline/Spacy"),
                  "BLUE");
  try {
    return std::make_shared<const NlpPipeline>(pipeline_fetcher::load_spacy_model(package), package, data);
  } catch (const pipeline_fetcher::PipelinePackageError&) {
    hostkit::pn_log(1, "Error: Model '" + package + "' could not be loaded or downloaded automatically.", "RED");
    throw;
  }
}

nlohmann::ordered_json classification_json(const ClassificationData& data) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [label, samples] : data) out[label] = samples;
  return out;
}

ClassificationData classification_from_json(const nlohmann::ordered_json& json) {
  if (!json.is_object()) throw std::invalid_argument("the stored classification data is not a mapping");
  ClassificationData data;
  for (const auto& [label, samples] : json.items()) data.emplace_back(label, samples.get<std::vector<std::string>>());
  return data;
}

// The stored configuration, checked: the language its pipeline is built for.
std::string stored_config_language(std::string_view config) {
  const auto json = nlohmann::ordered_json::parse(config);
  const auto& lang = json.at("nlp").at("lang");
  if (!lang.is_string()) throw std::invalid_argument("the stored configuration names no language");
  return lang.get<std::string>();
}

// With caching on: the pipeline the store holds for the locale, or null
// when it holds none.
Nlp stored_pipeline(const std::string& locale, data_substrate::KeyValueStore& store) {
  const std::string pipeline_key = "nlp_pipeline_" + locale;
  if (!store.exists(pipeline_key)) return nullptr;
  hostkit::pn_log(1, {"Retrieving the existing nlp pipeline in memory for language:", locale});
  auto entry = [&](const std::string& key) {
    std::optional<std::string> value = store.get(key);
    if (!value) throw std::invalid_argument("the key-value store has no entry " + key);
    return std::move(*value);
  };
  StoredPipeline stored;
  stored.pipeline = entry(pipeline_key);
  stored.config = entry("nlp_config_" + locale);
  stored.vocab = entry("nlp_vocab_" + locale);
  return rebuild_pipeline(locale, stored);
}

void store_pipeline(const std::string& locale, const NlpPipeline& pipeline, bool high_accuracy,
                    data_substrate::KeyValueStore& store) {
  hostkit::pn_log(1, "Caching the nlp pipeline in Redis...");
  StoredPipeline stored = serialise_pipeline(pipeline, high_accuracy);
  store.setnx("nlp_pipeline_" + locale, std::move(stored.pipeline));
  store.setnx("nlp_config_" + locale, std::move(stored.config));
  store.setnx("nlp_vocab_" + locale, std::move(stored.vocab));
}

}  // namespace

StoredPipeline serialise_pipeline(const NlpPipeline& pipeline, bool high_accuracy) {
  const nlohmann::ordered_json data = classification_json(pipeline.classification_data());
  nlohmann::ordered_json bundle = {{"package", pipeline.package_name()}, {"classy_classification", data}};
  // The model's bytes go beside the JSON, after a line of their own.
  StoredPipeline stored;
  stored.pipeline = bundle.dump() + "\n" + pipeline.pipeline().to_bytes();
  stored.config = nlohmann::ordered_json{
      {"nlp", {{"lang", pipeline.lang()}, {"pipeline", pipeline.pipe_names()}}},
      {"components",
       {{"classy_classification",
         {{"data", data},
          {"model", high_accuracy ? model_cache_resolver::resolve_local_sentence_model(
                                        model_cache_resolver::DEFAULT_SENTENCE_MODEL_NAME)
                                  : std::string("spacy")}}}}}}
                      .dump();
  stored.vocab = pipeline.pipeline().vocabulary_bytes();
  return stored;
}

Nlp rebuild_pipeline(const std::string& locale, const StoredPipeline& stored) {
  // A blank pipeline of the language the configuration names, then the
  // stored state; the vocabulary entry must still read, though the rebuilt
  // pipeline takes its words from the pipeline entry.
  const std::string lang = stored_config_language(stored.config);
  (void)langpipe::Pipeline::blank(lang);
  (void)langpipe::read_vocabulary_bytes(stored.vocab);
  const std::size_t end_of_json = stored.pipeline.find('\n');
  if (end_of_json == std::string::npos) throw std::invalid_argument("the stored pipeline entry is damaged");
  const auto bundle = nlohmann::ordered_json::parse(std::string_view(stored.pipeline).substr(0, end_of_json));
  langpipe::Pipeline model = langpipe::Pipeline::from_bytes(std::string_view(stored.pipeline).substr(end_of_json + 1));
  if (model.lang() != lang || lang != locale)
    throw std::invalid_argument("the stored pipeline is not one of the language " + locale);
  return std::make_shared<const NlpPipeline>(std::move(model), bundle.at("package").get<std::string>(),
                                             classification_from_json(bundle.at("classy_classification")));
}

TextClassifier::TextClassifier(ClassificationData data) : data_(std::move(data)) {
  for (const auto& [label, samples] : data_) {
    std::vector<std::vector<std::string>> words;
    for (const auto& sample : samples) words.push_back(lower_words(sample));
    sample_words_.push_back(std::move(words));
  }
}

Classification TextClassifier::classify(std::string_view text) const {
  Classification out;
  if (data_.empty()) return out;
  if (data_.size() == 1) return {{data_[0].first, 1.0}};
  auto words = lower_words(text);
  std::vector<double> scores;
  double total = 0.0;
  for (const auto& samples : sample_words_) {
    double best = 0.0;
    for (const auto& sample : samples) best = std::max(best, overlap(words, sample));
    scores.push_back(best + 1e-3);  // a little mass for every class keeps unseen texts uniform
    total += scores.back();
  }
  for (size_t k = 0; k < data_.size(); ++k) out.emplace_back(data_[k].first, scores[k] / total);
  return out;
}

NlpPipeline::NlpPipeline(langpipe::Pipeline pipeline, std::string package_name, ClassificationData classification_data)
    : pipeline_(std::move(pipeline)),
      package_name_(std::move(package_name)),
      classifier_(std::move(classification_data)),
      serial_(next_pipeline_serial()) {}

ParseHandle NlpPipeline::operator()(std::string_view text) const {
  // One ask parses the same few texts several times on one thread: the intent
  // split and the driver parse the sentence with its final mark, the
  // colloquial look-up parses it as written, and the reader parses an empty
  // corpus. A parse is immutable and depends only on the pipeline and the
  // text, so the last few are kept per thread. Pipelines are told apart by a
  // serial number, never by address: a new pipeline may reuse a freed one's.
  struct Kept {
    std::uint64_t pipeline = 0;
    std::size_t names = 0;
    std::string text;
    ParseHandle parse;
  };
  constexpr std::size_t kKept = 4;
  thread_local std::array<Kept, kKept> kept;  // most recently used first
  // The schema's names of several words are read as one in Spanish, whose
  // names put their head first ("Fecha del pedido"); English ones are
  // compounds the parser reads whole already ("Order Date"). English fields
  // named by one word are nouns where they are listed ("make" of "the id,
  // make, model and year").
  const std::shared_ptr<const WrittenNames> names = current_written_names();
  const std::size_t names_key = names ? names->key : 0;
  for (std::size_t k = 0; k < kKept; ++k) {
    if (!kept[k].parse || kept[k].pipeline != serial_ || kept[k].names != names_key || kept[k].text != text) continue;
    std::rotate(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(k), kept.begin() + static_cast<std::ptrdiff_t>(k) + 1);
    return kept.front().parse;
  }
  // Asks write schema labels as the screens show them, capitalised.
  langpipe::Doc doc = pipeline_.make_doc(text);
  langpipe::AnnotateOptions options{.labels_written_with_capitals = true};
  options.quoted_values = quoted_value_ranges(doc);
  if (names && lang() == "es") options.names_written_as_one = names_outside(written_name_spans(doc, *names), options.quoted_values);
  if (names && lang() == "en") options.fields_named_by_one_word = field_word_positions(doc, *names);
  if (names && lang() == "en") options.compound_names = names_outside(english_table_name_spans(doc, *names), options.quoted_values);
  if (names && lang() == "en")
    options.names_written_as_one = names_outside(names_of_a_rate(doc, written_name_spans(doc, *names)), options.quoted_values);
  options.can_be_adjective = [](std::string_view word) { return lexicon::Lexicon::instance().is_adjective(word); };
  options.can_be_noun = [](std::string_view word) { return lexicon::Lexicon::instance().is_noun(word); };
  // "the mean price": a summary word of the English construct vocabulary
  // said of a noun ("media" of "the media types" is a Spanish one).
  options.summary_adjective = [](std::string_view word) {
    for (const Construct summary : {Construct::Average, Construct::Maximum, Construct::Minimum})
      if (construct_words_of("en", summary, "").count(word) > 0) return true;
    return false;
  };
  // "List the names of ...": a command word of the English frame vocabulary.
  options.opening_command = [](std::string_view word) { return construct_words_of("en", Construct::Frame, "").count(word) > 0; };
  pipeline_.annotate(doc, options);
  ParseHandle parse = std::make_shared<const langpipe::Doc>(std::move(doc));
  std::rotate(kept.begin(), kept.end() - 1, kept.end());
  kept.front() = {serial_, names_key, std::string(text), parse};
  return parse;
}

Classification NlpPipeline::cats(std::string_view text) const { return classifier_.classify(text); }

std::vector<std::string> NlpPipeline::pipe_names() const {
  auto names = pipeline_.pipe_names();
  names.push_back("classy_classification");
  return names;
}

std::string spacy_model_name_for_locale(const std::string& locale, bool high_accuracy) {
  if (locale == "en") return high_accuracy ? "en_core_web_trf" : "en_core_web_lg";
  if (locale == "es") return high_accuracy ? "es_dep_news_trf" : "es_core_news_lg";
  return "";
}

Nlp initialize_nlp_model(const std::string& locale, data_substrate::KeyValueStore* redis_db,
                         const InitializeNlpModelOptions& options) {
  const bool high_accuracy = data_substrate::pn_obtain_config()->getboolean("nlp", "enable_nlp_using_external_libraries");
  auto slot = slot_for(locale);
  if (Nlp ready = slot->pipeline.load()) return use_as_current(locale, ready);
  std::lock_guard guard(slot->build_lock);
  if (Nlp ready = slot->pipeline.load()) return use_as_current(locale, ready);
  const bool caching = options.cache_nlp && redis_db;
  Nlp built = caching ? stored_pipeline(locale, *redis_db) : nullptr;
  if (!built) {
    built = build_pipeline(locale, high_accuracy, options.classification_data);
    if (caching) store_pipeline(locale, *built, high_accuracy, *redis_db);
  }
  slot->pipeline.store(built);
  return use_as_current(locale, built);
}

Nlp initialize_nlp_model_with_classification(const hostkit::Record* entity, const std::string& locale,
                                             const void* redis_db, const Frame* schema_entity_attributes) {
  // The vocabularies only train a pipeline that is still to be built; a built
  // one keeps the classes of its build, so they are not read again per ask.
  if (auto slot = existing_slot(locale))
    if (Nlp ready = slot->pipeline.load()) {
      (void)data_substrate::pn_obtain_config()->getboolean("nlp", "enable_nlp_using_external_libraries");
      return use_as_current(locale, ready);
    }
  auto entity_types = initialize_entity_types_classification(redis_db);
  auto attribute_types = initialize_attribute_types_classification(redis_db);
  ClassificationData data = train_entity_types_classification_data(
      entity, locale, schema_entity_attributes, classification_names(*attribute_types, "attribute_type_name"),
      classification_names(*entity_types, "entity_type_name"));
  // Caching off: the store is not read here.
  return initialize_nlp_model(locale, nullptr, {.cache_nlp = false, .classification_data = std::move(data)});
}

std::pair<Nlp, std::string> initialize_nlp(const hostkit::Record& entity, const void* redis_db,
                                           const Frame* schema_entity_attributes, bool include_dbpedia) {
  const hostkit::Value& language = entity.get("nl_sentence_language");
  const std::string new_locale = language.is_text() ? language.as_text() : "";
  auto [current, previous_locale] = current_nlp_pipeline();
  if (current && previous_locale != new_locale) {
    hostkit::pn_log(1, "");
    hostkit::pn_log(1, {"nlp pipeline: switching from language", previous_locale, "to", new_locale});
  }
  Nlp pipeline = initialize_nlp_model_with_classification(&entity, new_locale, redis_db, schema_entity_attributes);
  if (include_dbpedia) {
    // No knowledge-base linker is available offline; entity spans keep no
    // external record and the semantic context shows their links only.
    hostkit::pn_log(1, "DBpedia entity linking is not available; continuing without it.", "YELLOW");
  }
  return {pipeline, new_locale};
}

Nlp _loaded_nlp_pipeline(const std::string& locale) {
  auto slot = existing_slot(locale);
  return slot ? slot->pipeline.load() : nullptr;
}

std::pair<Nlp, std::string> current_nlp_pipeline() {
  auto current = registry().current.load();
  if (!current) return {nullptr, ""};
  return *current;
}

namespace detail {

void install_pipeline_for_tests(const std::string& locale, Nlp pipeline) {
  slot_for(locale)->pipeline.store(pipeline);
}

void forget_pipelines_for_tests() {
  auto& r = registry();
  std::lock_guard guard(r.lock);
  r.slots.clear();
  r.current.store(nullptr);
}

}  // namespace detail
}  // namespace zembrota::svo_reader
