// The embedding service: the one place where texts become sentence
// embeddings. Each text is encoded at most once and then served from a cache:
// the label cache for texts of finite sets (schema names, plan and tool
// names), the query cache for free text typed by users. A model that cannot
// be loaded is remembered for 300 seconds, during which every request that
// needs the model answers "unavailable" at once, without a load attempt or a
// log line.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/platform/encoder/embedding_matrix.h"
#include "modules/nlp/platform/encoder/sentence_encoder.h"

namespace zembrota::similarity_core {

using encoder::EmbeddingMatrix;

// Bound of the query cache: a request that would push it past this many
// entries empties it first.
inline constexpr std::size_t _QUERY_EMBEDDING_CACHE_MAX_ENTRIES = 2048;
// Bound of the label cache: past it the least recently used labels go, so a
// long-running server that sees many schemas does not grow without limit.
inline constexpr std::size_t _LABEL_EMBEDDING_CACHE_MAX_ENTRIES = 32768;
inline constexpr int _MODEL_RETRY_BACKOFF_SECONDS = 300;

// One unit-length row per text, in the order of `texts` (a text that repeats
// gets the same row at each place); a (0, 0) matrix for no texts; no value
// when the model is unavailable and some text is in neither cache. `cache` is
// "query" for free text from users; any other value means the label cache.
// Errors raised while the model encodes reach the caller; no cache changes then.
std::optional<EmbeddingMatrix> pn_embed_texts(const std::vector<std::string>& texts,
                                              std::string_view cache = "label");

// The shared model, or null when it is unavailable (failed load, or within the
// back-off period after one).
std::shared_ptr<const encoder::SentenceEmbedder> _get_model();
// The model's embedding of every text, in order.
EmbeddingMatrix _encode(const encoder::SentenceEmbedder& model, const std::vector<std::string>& texts);

// ---- test seams
namespace testing {
// Replaces where the model comes from (default: the model resolver's shared
// default model); an empty function restores it.
void set_model_provider(std::function<std::shared_ptr<const encoder::SentenceEmbedder>()> provider);
// Replaces the monotonic clock (seconds); an empty function restores it.
void set_clock(std::function<double()> clock);
// Empties both caches and forgets the failure time.
void reset_embedding_service();
struct CacheSizes {
  std::size_t label = 0;
  std::size_t query = 0;
};
CacheSizes cache_sizes();
bool label_cache_contains(const std::string& text);
}  // namespace testing

}  // namespace zembrota::similarity_core
