// The transformer encoder of a sentence-embedding model (BERT layout, also
// XLM-R position numbering): embeddings, self-attention layers with an
// attention mask over padding, layer norm, GELU feed-forward, then mean (or
// first-token) pooling and optional L2 normalisation. Weights are read from a
// safetensors file; the pass itself is Eigen matrix arithmetic, single-threaded
// per call and free of shared mutable state, so any number of threads may
// encode at once.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "modules/nlp/platform/encoder/embedding_matrix.h"
#include "modules/nlp/platform/encoder/safetensors.h"

namespace zembrota::encoder {

class ModelFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Activation { GeluExact, GeluTanh, Relu };
enum class PositionStyle { Bert, Roberta };  // Roberta: positions start after the padding id
enum class Pooling { Mean, FirstToken };

struct TransformerConfig {
  std::size_t hidden_size = 0;
  std::size_t num_layers = 0;
  std::size_t num_heads = 0;
  std::size_t intermediate_size = 0;
  std::size_t max_positions = 0;
  std::size_t type_vocab_size = 0;
  double layer_norm_eps = 1e-12;
  Activation activation = Activation::GeluExact;
  PositionStyle positions = PositionStyle::Bert;
  std::int32_t padding_idx = 1;  // for Roberta-style positions
};

class TransformerEncoder {
 public:
  // Binds the weights of `file` (names with or without a "bert."/"roberta."/
  // "model." prefix; LayerNorm as weight/bias or gamma/beta). Throws
  // ModelFormatError for a missing tensor or a shape that does not fit.
  TransformerEncoder(std::shared_ptr<const SafetensorsFile> file, const TransformerConfig& config);
  ~TransformerEncoder();

  // One pooled vector per sequence of ids. Sequences are padded to the longest
  // of the batch; padding takes no part in attention or pooling.
  EmbeddingMatrix forward(const std::vector<std::vector<std::int32_t>>& batch, Pooling pooling,
                          bool normalize) const;

  const TransformerConfig& config() const { return config_; }
  std::size_t vocabulary_size() const;
  // Bytes of weight data the model reads (mapped or converted).
  std::size_t weight_bytes() const;

 private:
  struct Weights;
  TransformerConfig config_;
  std::shared_ptr<const SafetensorsFile> file_;
  std::unique_ptr<Weights> weights_;
};

}  // namespace zembrota::encoder
