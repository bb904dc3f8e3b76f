/*
 * Turns texts into a matrix of embeddings with one row per input text, encoding only what its
 * caches lack. A request is reduced to distinct texts, looked up under the lock, and the missing
 * ones are encoded in one batch with the lock released. The new vectors are then stored under the
 * lock and the rows are put together in input order. Labels live in a least-recently-used cache,
 * queries in a plain map that is emptied when it would overflow. A failed model load is remembered
 * so that calls within the backoff period return nothing without trying again.
 */
#include "modules/nlp/base/similarity_core/embedding_service.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <list>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "hostkit/log.h"
#include "modules/nlp/platform/model_cache_resolver/model_cache_resolver.h"

namespace zembrota::similarity_core {
namespace {

using Vector = std::shared_ptr<const std::vector<float>>;
using ModelPtr = std::shared_ptr<const encoder::SentenceEmbedder>;

// Least-recently-used map of label embeddings.
class LabelCache {
 public:
  const Vector* find(const std::string& text) {
    auto it = index_.find(text);
    if (it == index_.end()) return nullptr;
    // Moving the node to the front keeps its iterator valid, so the index needs no update. The
    // returned pointer refers into the list and must be used before a later put or clear can
    // remove the entry.
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
  }
  void put(const std::string& text, Vector v) {
    if (auto it = index_.find(text); it != index_.end()) {
      it->second->second = std::move(v);
      order_.splice(order_.begin(), order_, it->second);
      return;
    }
    order_.emplace_front(text, std::move(v));
    index_.emplace(text, order_.begin());
    while (index_.size() > _LABEL_EMBEDDING_CACHE_MAX_ENTRIES) {
      // The index entry goes first because its key is read from the list node that the next step
      // destroys.
      index_.erase(order_.back().first);
      order_.pop_back();
    }
  }
  std::size_t size() const { return index_.size(); }
  bool contains(const std::string& text) const { return index_.count(text) != 0; }
  void clear() {
    index_.clear();
    order_.clear();
  }

 private:
  std::list<std::pair<std::string, Vector>> order_;
  std::unordered_map<std::string, std::list<std::pair<std::string, Vector>>::iterator> index_;
};

struct State {
  std::mutex lock;  // _embedding_cache_lock: guards both caches, never held while loading or encoding
  LabelCache label_cache;                            // _label_embedding_cache
  std::unordered_map<std::string, Vector> query_cache;  // _query_embedding_cache
  // _model_failed_at: NaN while no load has failed.
  std::atomic<double> model_failed_at{std::numeric_limits<double>::quiet_NaN()};
  // Guards the two replaceable functions below. They are copied under this lock and called after
  // its release, so a slow model load does not block other threads that need the clock.
  std::mutex seam_lock;
  std::function<ModelPtr()> provider;
  std::function<double()> clock;
};

State& state() {
  static State s;
  return s;
}

double now_seconds() {
  State& s = state();
  std::function<double()> clock;
  {
    std::lock_guard g(s.seam_lock);
    clock = s.clock;
  }
  if (clock) return clock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ModelPtr provide_model() {
  State& s = state();
  std::function<ModelPtr()> provider;
  {
    std::lock_guard g(s.seam_lock);
    provider = s.provider;
  }
  if (provider) return provider();
  return model_cache_resolver::get_sentence_transformer_model();
}

std::vector<std::string> distinct_in_order(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  // The views point into the caller's strings, not into the copies in the output, which may move
  // as that vector grows.
  std::unordered_set<std::string_view> seen;
  for (const std::string& t : texts)
    if (seen.insert(t).second) out.push_back(t);
  return out;
}

}  // namespace

ModelPtr _get_model() {
  State& s = state();
  // NaN needs its own test because it stands for no failure. A later success does not reset the
  // stamp; once the backoff has passed, it no longer holds back a load.
  const double failed_at = s.model_failed_at.load();
  if (!std::isnan(failed_at) && now_seconds() - failed_at < _MODEL_RETRY_BACKOFF_SECONDS) return nullptr;
  try {
    ModelPtr model = provide_model();
    // A provider that returns null is handled like one that throws: the failure is stamped and
    // logged, and the backoff begins.
    if (!model) throw std::runtime_error("no model was provided");
    return model;
  } catch (const std::exception& e) {
    // The clock is read again here, so the backoff runs from the end of the failed attempt,
    // however long that took.
    s.model_failed_at.store(now_seconds());
    hostkit::pn_log(1, {"Semantic matching is unavailable, the sentence-transformer model could not be loaded:",
                        e.what()});
    return nullptr;
  }
}

EmbeddingMatrix _encode(const encoder::SentenceEmbedder& model, const std::vector<std::string>& texts) {
  // The shape is checked before rows are read by index; a matrix with too few rows would otherwise
  // be read past its end.
  EmbeddingMatrix m = model.encode(texts);
  if (m.rows != texts.size() || m.values.size() != m.rows * m.cols)
    throw std::runtime_error("the sentence-transformer model returned a matrix of the wrong shape");
  return m;
}

std::optional<EmbeddingMatrix> pn_embed_texts(const std::vector<std::string>& texts, std::string_view cache) {
  if (texts.empty()) return EmbeddingMatrix(0, 0);
  // Any cache name other than "query" selects the label cache.
  const bool query = cache == "query";
  State& s = state();
  const std::vector<std::string> distinct = distinct_in_order(texts);
  // Holds shared pointers of its own, so vectors evicted or cleared by another thread meanwhile
  // stay usable for this request.
  std::unordered_map<std::string, Vector> found;
  {
    std::lock_guard g(s.lock);
    for (const std::string& t : distinct) {
      if (query) {
        if (auto it = s.query_cache.find(t); it != s.query_cache.end()) found.emplace(t, it->second);
      } else if (const Vector* v = s.label_cache.find(t)) {
        found.emplace(t, *v);
      }
    }
  }
  std::vector<std::string> missing;
  for (const std::string& t : distinct)
    if (!found.count(t)) missing.push_back(t);
  // A request answered wholly from the cache needs no model and so still succeeds during the
  // backoff.
  if (!missing.empty()) {
    ModelPtr model = _get_model();
    if (!model) return std::nullopt;
    EmbeddingMatrix encoded = _encode(*model, missing);
    std::vector<std::pair<std::string, Vector>> fresh;
    fresh.reserve(missing.size());
    for (std::size_t i = 0; i < missing.size(); ++i) {
      auto row = encoded.row(i);
      fresh.emplace_back(missing[i], std::make_shared<const std::vector<float>>(row.begin(), row.end()));
      found.emplace(missing[i], fresh.back().second);
    }
    // Another thread may have encoded the same text in the meantime; its entry is then simply
    // overwritten.
    std::lock_guard g(s.lock);
    if (query) {
      // With a limit of 100, for instance, 98 stored queries and 3 new ones empty the map, after
      // which the 3 are stored.
      if (s.query_cache.size() + fresh.size() > _QUERY_EMBEDDING_CACHE_MAX_ENTRIES) s.query_cache.clear();
      for (auto& [t, v] : fresh) s.query_cache[t] = v;
    } else {
      for (auto& [t, v] : fresh) s.label_cache.put(t, v);
    }
  }
  const std::size_t width = found.at(texts.front())->size();
  EmbeddingMatrix result(texts.size(), width);
  // Repeated texts get their rows back here: for a, b, a only two vectors exist, and rows 0 and 2
  // are equal.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::vector<float>& v = *found.at(texts[i]);
    // Cached and new vectors can stem from different models, since replacing the provider does not
    // clear the caches.
    if (v.size() != width) throw std::runtime_error("embeddings of one request differ in width");
    std::copy(v.begin(), v.end(), result.row(i).begin());
  }
  return result;
}

namespace testing {

void set_model_provider(std::function<ModelPtr()> provider) {
  std::lock_guard g(state().seam_lock);
  state().provider = std::move(provider);
}

void set_clock(std::function<double()> clock) {
  std::lock_guard g(state().seam_lock);
  state().clock = std::move(clock);
}

// Clears the caches and the failure stamp but leaves an installed provider and clock in place.
void reset_embedding_service() {
  State& s = state();
  std::lock_guard g(s.lock);
  s.label_cache.clear();
  s.query_cache.clear();
  s.model_failed_at.store(std::numeric_limits<double>::quiet_NaN());
}

CacheSizes cache_sizes() {
  State& s = state();
  std::lock_guard g(s.lock);
  return {s.label_cache.size(), s.query_cache.size()};
}

bool label_cache_contains(const std::string& text) {
  State& s = state();
  std::lock_guard g(s.lock);
  return s.label_cache.contains(text);
}

}  // namespace testing
}  // namespace zembrota::similarity_core
