// Sentence embeddings from a model folder in the layout of the model hub's
// sentence-transformers snapshots:
//   config.json                 transformer shape (model_type "bert" or "xlm-roberta")
//   model.safetensors           weights
//   sentencepiece.bpe.model     tokenizer (or tokenizer.model / spiece.model)
//   sentence_bert_config.json   max_seq_length, do_lower_case (optional)
//   1_Pooling/config.json       mean or first-token pooling (optional: mean)
// Loading reads only local files; nothing is ever downloaded.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "modules/nlp/platform/encoder/embedding_matrix.h"

namespace zembrota::encoder {

// What the embedding service needs of a model: texts in, one row per text out.
class SentenceEmbedder {
 public:
  virtual ~SentenceEmbedder() = default;
  // Unit-length rows (when the model normalises), in the order of `texts`.
  virtual EmbeddingMatrix encode(const std::vector<std::string>& texts) const = 0;
  virtual std::size_t dimension() const = 0;
};

// A model folder that cannot be used: a missing file, an unsupported model
// type or tokenizer, weights that do not fit the configuration.
class ModelLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct EncodeOptions {
  bool normalize_embeddings = true;
  // Texts per forward pass; texts are grouped by length first, so that a
  // batch pads little.
  std::size_t batch_size = 32;
};

class SentenceTransformer final : public SentenceEmbedder {
 public:
  // Throws ModelLoadError (with the reason) when the folder cannot be used.
  explicit SentenceTransformer(const std::filesystem::path& folder);
  ~SentenceTransformer() override;

  EmbeddingMatrix encode(const std::vector<std::string>& texts) const override;
  EmbeddingMatrix encode(const std::vector<std::string>& texts, const EncodeOptions& options) const;
  // The forward pass on given id sequences (special tokens included).
  EmbeddingMatrix encode_ids(const std::vector<std::vector<std::int32_t>>& ids, const EncodeOptions& options) const;
  // Model ids of one text, as `encode` feeds them to the transformer.
  std::vector<std::int32_t> tokenize(const std::string& text) const;

  std::size_t dimension() const override;
  std::size_t max_seq_length() const;
  // Bytes of weights the model reads (memory-mapped float tensors count here;
  // the operating system shares their pages and loads them on first use).
  std::size_t weight_bytes() const;
  const std::filesystem::path& folder() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zembrota::encoder
