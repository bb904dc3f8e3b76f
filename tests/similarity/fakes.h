// Shared fixtures of the similarity tests: a deterministic fake embedding
// model with chosen vectors, a log recorder, a settings file, and a term
// matcher stand-in built on the fuzzy unit.
#pragma once

#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hostkit/log.h"
#include "modules/nlp/base/similarity_core/embedding_service.h"
#include "modules/nlp/base/similarity_core/fuzzy.h"
#include "modules/nlp/base/similarity_core/term_matcher_binding.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/encoder/sentence_encoder.h"
#include "support/test_support.h"

namespace simtest {

// Texts map to chosen vectors (normalised); any other text gets a fixed
// pseudo-random unit vector of its own. Records every encode call.
class FakeModel : public zembrota::encoder::SentenceEmbedder {
 public:
  // With `orthogonal_unknowns`, texts without a chosen vector get one that is
  // zero in the first four dimensions (dim must then be above four), so they
  // never resemble the chosen ones.
  explicit FakeModel(std::size_t dim = 4, bool orthogonal_unknowns = false)
      : dim_(dim), orthogonal_unknowns_(orthogonal_unknowns) {}
  void set(const std::string& text, std::vector<float> v) {
    std::lock_guard g(m_);
    v.resize(dim_, 0.0f);
    vectors_[text] = std::move(v);
  }
  zembrota::encoder::EmbeddingMatrix encode(const std::vector<std::string>& texts) const override {
    std::lock_guard g(m_);
    if (fail_with) throw std::runtime_error(*fail_with);
    calls.push_back(texts);
    zembrota::encoder::EmbeddingMatrix out(texts.size(), dim_);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      std::vector<float> v = vector_of(texts[i]);
      double n = 0;
      for (float x : v) n += double(x) * x;
      n = std::sqrt(n);
      for (std::size_t j = 0; j < dim_; ++j) out.row(i)[j] = static_cast<float>(v[j] / n);
    }
    return out;
  }
  std::size_t dimension() const override { return dim_; }

  std::vector<std::vector<std::string>> encoded_calls() const {
    std::lock_guard g(m_);
    return calls;
  }
  std::size_t encoded_text_count() const {
    std::lock_guard g(m_);
    std::size_t n = 0;
    for (const auto& c : calls) n += c.size();
    return n;
  }
  std::optional<std::string> fail_with;

 private:
  std::vector<float> vector_of(const std::string& text) const {
    if (auto it = vectors_.find(text); it != vectors_.end()) return it->second;
    std::vector<float> v(dim_);
    std::uint64_t h = std::hash<std::string>{}(text) | 1;
    for (std::size_t i = orthogonal_unknowns_ ? 4 : 0; i < dim_; ++i) {
      h ^= h << 13;
      h ^= h >> 7;
      h ^= h << 17;
      v[i] = static_cast<float>(static_cast<double>(h % 2001) / 1000.0 - 1.0);
    }
    if (orthogonal_unknowns_) v[4] += 2.0f;  // never the zero vector
    return v;
  }
  std::size_t dim_;
  bool orthogonal_unknowns_;
  mutable std::mutex m_;
  std::map<std::string, std::vector<float>> vectors_;
  mutable std::vector<std::vector<std::string>> calls;
};

// Installs a model provider for the embedding service: `model` when set,
// otherwise a failing load; counts the load attempts. Resets caches on both ends.
class ModelScope {
 public:
  explicit ModelScope(std::shared_ptr<FakeModel> model) : model_(std::move(model)) {
    zembrota::similarity_core::testing::reset_embedding_service();
    zembrota::similarity_core::testing::set_clock([this] { return now.load(); });
    zembrota::similarity_core::testing::set_model_provider([this]() -> std::shared_ptr<const zembrota::encoder::SentenceEmbedder> {
      ++loads;
      if (!model_) throw std::runtime_error("no model in the local cache");
      return model_;
    });
  }
  ~ModelScope() {
    zembrota::similarity_core::testing::set_model_provider({});
    zembrota::similarity_core::testing::set_clock({});
    zembrota::similarity_core::testing::reset_embedding_service();
  }
  std::atomic<int> loads{0};
  std::atomic<double> now{1000.0};

 private:
  std::shared_ptr<FakeModel> model_;
};

// Captures log lines (threshold raised so that level-2 lines show).
class LogRecorder {
 public:
  LogRecorder() {
    hostkit::set_log_threshold_source([] { return 9; });
    hostkit::set_log_sink([this](int relevance, const std::string& line, std::string_view color) {
      std::lock_guard g(m_);
      lines_.push_back({relevance, line, std::string(color)});
    });
  }
  ~LogRecorder() {
    hostkit::set_log_sink({});
    hostkit::set_log_threshold_source([] { return 1; });
  }
  struct Line {
    int relevance;
    std::string text;
    std::string color;
  };
  std::vector<Line> lines() const {
    std::lock_guard g(m_);
    return lines_;
  }
  std::size_t count_containing(const std::string& part) const {
    std::size_t n = 0;
    for (const auto& l : lines())
      if (l.text.find(part) != std::string::npos) ++n;
    return n;
  }

 private:
  mutable std::mutex m_;
  std::vector<Line> lines_;
};

// A packaged-settings folder of our own: pn_config.ini holds exactly `ini`.
class SettingsScope {
 public:
  explicit SettingsScope(const std::string& ini) : home_("ZEMBROTA_HOME", dir_.path().string()), cwd_(dir_.path()) {
    dir_.write("src/modules/nlp/pn_config.ini", ini);
    zembrota::data_substrate::pn_reset_config_cache();
  }
  ~SettingsScope() { zembrota::data_substrate::pn_reset_config_cache(); }

 private:
  testsupport::TempDir dir_;
  testsupport::ScopedEnv home_;
  testsupport::ScopedCwd cwd_;
};

// The term matcher's operations as the schema term matcher defines them,
// enough for these tests: fuzzy best match on processed texts, a plain
// lower-case/underscore-free normalisation, and a word percentage stub that
// records its calls.
inline void bind_test_term_matcher(std::function<double(const std::string&, const std::string&, double)> words = {}) {
  namespace sc = zembrota::similarity_core;
  sc::bind_term_matcher({
      .best_text_match =
          [](const std::string& text, const std::vector<std::string>& texts, double threshold) {
            sc::BestTextMatch r;
            std::string trimmed = text;
            trimmed.erase(0, trimmed.find_first_not_of(" \t\n"));
            trimmed.erase(trimmed.find_last_not_of(" \t\n") + 1);
            if (trimmed.empty() || texts.empty()) return r;
            auto best = sc::fuzzy::extractOne(trimmed, texts, {.scorer = sc::fuzzy::Scorer::Ratio});
            if (best && best->score >= threshold) r = {true, best->choice, best->score};
            return r;
          },
      .pn_words_within_other_words_percentage = std::move(words),
      .normalize_entity_type_name_for_matching =
          [](const std::string& name) {
            std::string out;
            for (char c : name)
              if (c != '_') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
            return out;
          },
  });
}

}  // namespace simtest
