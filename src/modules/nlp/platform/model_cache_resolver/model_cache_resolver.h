// The sentence-embedding model of the process and its local model-hub copy.
//
// A model hub name resolves to its snapshot folder in the local hub cache
// (HF_HUB_CACHE, else HF_HOME/hub, else XDG_CACHE_HOME/huggingface/hub, else
// ~/.cache/huggingface/hub; models--<org>--<name>/refs/main names the
// snapshot under snapshots/). Models are only ever read from there: this
// system never downloads one, so a model that is not cached cannot be loaded
// and every meaning-based tier reports "no match" instead.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "modules/nlp/platform/encoder/sentence_encoder.h"

namespace zembrota::model_cache_resolver {

inline constexpr const char* DEFAULT_SENTENCE_MODEL_NAME = "sentence-transformers/paraphrase-multilingual-MiniLM-L12-v2";

using SentenceModel = encoder::SentenceEmbedder;

// The model is not in the local cache (and is never downloaded).
class ModelNotCached : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The one shared model per name (the name exactly as passed), loaded at the
// first call under a process-wide lock, so concurrent callers wait for one
// load and share its instance. Logs "Loading sentence-transformer model
// '<name>'." before each load attempt. Throws ModelNotCached when the name
// does not resolve to a local snapshot, encoder::ModelLoadError when the
// snapshot cannot be used; nothing is remembered of a failure.
std::shared_ptr<const SentenceModel> get_sentence_transformer_model(
    const std::string& model_name = DEFAULT_SENTENCE_MODEL_NAME);

// The snapshot folder of the model in the local hub cache, or `model_name`
// unchanged (after logging in red that it is not cached). Never throws and
// never touches the network.
std::string resolve_local_sentence_model(const std::string& model_name);

// The hub cache folder the resolver reads, from the environment as above.
std::string local_hub_cache_dir();

// ---- test seams
// Replaces how a resolved snapshot folder becomes a model (default: the
// sentence-piece/safetensors encoder); an empty function restores it.
using ModelLoader = std::function<std::shared_ptr<const SentenceModel>(const std::string& folder)>;
void set_model_loader_for_testing(ModelLoader loader);
// Forgets every loaded model.
void clear_sentence_model_cache_for_testing();

}  // namespace zembrota::model_cache_resolver
