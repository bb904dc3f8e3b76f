/*
 * Turns batches of token ids into one pooled vector per sequence. The constructor uses Binder to
 * find the tensors by name, check their shapes and collect them in Weights; forward then reads
 * them without changing them. There the padded batch is one tall matrix with a row per token
 * position, sequence after sequence, and that layout holds from the embeddings through the layers
 * to pooling. Each layer mixes rows within a sequence by attention, then transforms them one by
 * one, adding its input back and normalising after both steps.
 */
#include "modules/nlp/platform/encoder/transformer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <eigen3/Eigen/Core>

namespace zembrota::encoder {
namespace {

using Mat = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
using MatMap = Eigen::Map<const Mat>;
using VecMap = Eigen::Map<const Eigen::RowVectorXf>;

std::string shape_text(const std::vector<std::int64_t>& shape) {
  std::string s = "[";
  for (std::size_t i = 0; i < shape.size(); ++i) s += (i ? ", " : "") + std::to_string(shape[i]);
  return s + "]";
}

struct Bound {
  FloatTensor tensor;
  // A view on the tensor's data, not a copy, so it must not outlive the tensor. A one-dimensional
  // tensor of n values appears as n rows by one column, which is why biases and norms go through
  // vector() instead.
  MatMap matrix() const {
    auto rows = tensor.shape.empty() ? 1 : tensor.shape[0];
    auto cols = tensor.shape.size() > 1 ? tensor.shape[1] : 1;
    return MatMap(tensor.data, rows, cols);
  }
  VecMap vector() const { return VecMap(tensor.data, static_cast<Eigen::Index>(tensor.elements())); }
};

struct Linear {
  Bound weight, bias;  // weight [out, in], bias [out]
  Mat apply(const Mat& x) const {
    // Tokens are rows here while the weight is stored as [out, in], hence the transpose: [n, in]
    // times [in, out] gives [n, out].
    Mat y = x * weight.matrix().transpose();
    y.rowwise() += bias.vector();
    return y;
  }
};

struct Norm {
  Bound gamma, beta;
};

struct Layer {
  Linear query, key, value, attention_out, intermediate, output;
  Norm attention_norm, output_norm;
};

// Works in place on each row by itself. The row [1, 3] has mean 2 and becomes [-1, 1]; its
// variance, divided by the count and not the count minus one, is 1, so apart from eps it stays
// [-1, 1] before gamma scales and beta shifts it. For a row of equal values eps keeps the square
// root above zero.
void layer_norm(Mat& x, const Norm& norm, double eps) {
  const auto gamma = norm.gamma.vector();
  const auto beta = norm.beta.vector();
  for (Eigen::Index r = 0; r < x.rows(); ++r) {
    auto row = x.row(r);
    const float mean = row.mean();
    row.array() -= mean;
    const float variance = row.squaredNorm() / static_cast<float>(row.size());
    row *= 1.0f / std::sqrt(variance + static_cast<float>(eps));
    row = row.cwiseProduct(gamma) + beta;
  }
}

void activate(Mat& x, Activation activation) {
  switch (activation) {
    case Activation::GeluExact:
      x = x.unaryExpr([](float v) { return 0.5f * v * (1.0f + std::erf(v * 0.70710678118654752f)); });
      break;
    case Activation::GeluTanh:
      x = x.unaryExpr([](float v) {
        return 0.5f * v * (1.0f + std::tanh(0.7978845608028654f * (v + 0.044715f * v * v * v)));
      });
      break;
    case Activation::Relu:
      x = x.cwiseMax(0.0f);
      break;
  }
}

}  // namespace

struct TransformerEncoder::Weights {
  Bound word, position, token_type;
  Norm embedding_norm;
  std::vector<Layer> layers;
  std::size_t bytes = 0;
};

namespace {

class Binder {
 public:
  Binder(const SafetensorsFile& file, std::size_t& bytes) : file_(file), bytes_(bytes) {
    // The first prefix under which the word embeddings exist is used for all later lookups, so
    // "roberta." leads to names such as "roberta.encoder.layer.0.output.dense.weight". The empty
    // prefix is tried first.
    for (const char* prefix : {"", "bert.", "roberta.", "model.", "0.auto_model."})
      if (file.contains(std::string(prefix) + "embeddings.word_embeddings.weight")) {
        prefix_ = prefix;
        return;
      }
    throw ModelFormatError("model weights: no embeddings.word_embeddings.weight tensor");
  }

  // The shape must match exactly, because forward multiplies and slices by the configured sizes
  // without testing the tensors again. Accepted tensors add to the byte count at float size: [10,
  // 4] adds 160 bytes.
  Bound tensor(const std::string& name, std::vector<std::int64_t> shape) {
    const std::string full = prefix_ + name;
    if (!file_.contains(full)) throw ModelFormatError("model weights: missing tensor " + full);
    Bound b{file_.floats(full)};
    if (b.tensor.shape != shape)
      throw ModelFormatError("model weights: tensor " + full + " has shape " + shape_text(b.tensor.shape) +
                             ", expected " + shape_text(shape));
    bytes_ += b.tensor.elements() * sizeof(float);
    return b;
  }

  Linear linear(const std::string& name, std::size_t out, std::size_t in) {
    auto o = static_cast<std::int64_t>(out), i = static_cast<std::int64_t>(in);
    return {tensor(name + ".weight", {o, i}), tensor(name + ".bias", {o})};
  }

  Norm norm(const std::string& name, std::size_t width) {
    auto w = static_cast<std::int64_t>(width);
    if (file_.contains(prefix_ + name + ".weight")) return {tensor(name + ".weight", {w}), tensor(name + ".bias", {w})};
    return {tensor(name + ".gamma", {w}), tensor(name + ".beta", {w})};
  }

  // Reads the row count from the file's tensor table, so the vocabulary size comes from the
  // weights and not from the configuration. The tensor call that receives it then really tests the
  // width.
  std::int64_t rows_of(const std::string& name) const {
    auto it = file_.tensors().find(prefix_ + name);
    if (it == file_.tensors().end() || it->second.shape.size() != 2)
      throw ModelFormatError("model weights: missing or malformed tensor " + prefix_ + name);
    return it->second.shape[0];
  }

 private:
  const SafetensorsFile& file_;
  std::size_t& bytes_;
  std::string prefix_;
};

}  // namespace

TransformerEncoder::TransformerEncoder(std::shared_ptr<const SafetensorsFile> file, const TransformerConfig& config)
    : config_(config), file_(std::move(file)), weights_(std::make_unique<Weights>()) {
  const std::size_t h = config.hidden_size;
  // Zero heads is tested before the remainder, which would otherwise divide by zero. Divisibility
  // lets the heads share the width without a rest: 384 with 12 heads gives 32 columns per head.
  if (h == 0 || config.num_heads == 0 || h % config.num_heads != 0 || config.num_layers == 0)
    throw ModelFormatError("model configuration: hidden size must be a positive multiple of the head count");
  // The parameter was moved into file_ in the initialiser list, so the member has to be used from
  // here on.
  Binder bind(*file_, weights_->bytes);
  const auto hh = static_cast<std::int64_t>(h);
  weights_->word = bind.tensor("embeddings.word_embeddings.weight",
                               {bind.rows_of("embeddings.word_embeddings.weight"), hh});
  weights_->position = bind.tensor("embeddings.position_embeddings.weight",
                                   {static_cast<std::int64_t>(config.max_positions), hh});
  // A configured size of 0 still asks for one row, since forward adds row 0 to every token.
  weights_->token_type = bind.tensor("embeddings.token_type_embeddings.weight",
                                     {static_cast<std::int64_t>(std::max<std::size_t>(config.type_vocab_size, 1)), hh});
  weights_->embedding_norm = bind.norm("embeddings.LayerNorm", h);
  for (std::size_t i = 0; i < config.num_layers; ++i) {
    const std::string p = "encoder.layer." + std::to_string(i) + ".";
    Layer layer{
        .query = bind.linear(p + "attention.self.query", h, h),
        .key = bind.linear(p + "attention.self.key", h, h),
        .value = bind.linear(p + "attention.self.value", h, h),
        .attention_out = bind.linear(p + "attention.output.dense", h, h),
        .intermediate = bind.linear(p + "intermediate.dense", config.intermediate_size, h),
        .output = bind.linear(p + "output.dense", h, config.intermediate_size),
        .attention_norm = bind.norm(p + "attention.output.LayerNorm", h),
        .output_norm = bind.norm(p + "output.LayerNorm", h),
    };
    weights_->layers.push_back(std::move(layer));
  }
}

TransformerEncoder::~TransformerEncoder() = default;

std::size_t TransformerEncoder::vocabulary_size() const {
  return static_cast<std::size_t>(weights_->word.tensor.shape[0]);
}

std::size_t TransformerEncoder::weight_bytes() const { return weights_->bytes; }

EmbeddingMatrix TransformerEncoder::forward(const std::vector<std::vector<std::int32_t>>& batch, Pooling pooling,
                                            bool normalize) const {
  const std::size_t h = config_.hidden_size;
  EmbeddingMatrix out(batch.size(), h);
  if (batch.empty()) return out;
  std::size_t length = 0;
  for (const auto& ids : batch) length = std::max(length, ids.size());
  if (length == 0) throw ModelFormatError("cannot encode an empty id sequence");
  const auto n = static_cast<Eigen::Index>(batch.size() * length);
  const auto hidden = static_cast<Eigen::Index>(h);
  const auto vocab = weights_->word.matrix();
  const auto positions = weights_->position.matrix();
  const auto token_type = weights_->token_type.matrix().row(0);

  // Embeddings of every position of the padded batch.
  Mat x(n, hidden);
  for (std::size_t b = 0; b < batch.size(); ++b) {
    for (std::size_t t = 0; t < length; ++t) {
      const bool real = t < batch[b].size();
      // Shorter sequences are filled with id 1, the tokenizer's kPad. These rows are embedded like
      // the others and pass the same range check.
      const std::int32_t id = real ? batch[b][t] : 1;
      if (id < 0 || id >= vocab.rows()) throw ModelFormatError("token id " + std::to_string(id) + " is out of range");
      std::size_t pos = t;
      // With padding_idx 1 the first token takes position 2 and padding takes position 1. A table
      // of 514 rows therefore holds at most 512 tokens, which the check below enforces before the
      // row is read.
      if (config_.positions == PositionStyle::Roberta)
        pos = real ? static_cast<std::size_t>(config_.padding_idx) + 1 + t : static_cast<std::size_t>(config_.padding_idx);
      if (pos >= static_cast<std::size_t>(positions.rows()))
        throw ModelFormatError("sequence longer than the model's position table");
      x.row(static_cast<Eigen::Index>(b * length + t)) = vocab.row(id) + positions.row(static_cast<Eigen::Index>(pos)) + token_type;
    }
  }
  layer_norm(x, weights_->embedding_norm, config_.layer_norm_eps);

  const std::size_t heads = config_.num_heads;
  const auto head_dim = static_cast<Eigen::Index>(h / heads);
  const float scale = 1.0f / std::sqrt(static_cast<float>(head_dim));
  const auto len = static_cast<Eigen::Index>(length);
  for (const Layer& layer : weights_->layers) {
    // The projections cover the whole batch at once; a head is then a slice of their columns. With
    // head_dim 32, head 2 uses columns 64 to 95.
    const Mat q = layer.query.apply(x), k = layer.key.apply(x), v = layer.value.apply(x);
    Mat context(n, hidden);
    for (std::size_t b = 0; b < batch.size(); ++b) {
      const auto base = static_cast<Eigen::Index>(b * length);
      const auto valid = static_cast<Eigen::Index>(batch[b].size());
      for (std::size_t hd = 0; hd < heads; ++hd) {
        const auto col = static_cast<Eigen::Index>(hd) * head_dim;
        // Row r holds the scores of query position r against all key positions of the same
        // sequence, so sequences of a batch do not see one another.
        Mat scores = (q.block(base, col, len, head_dim) * k.block(base, col, len, head_dim).transpose()) * scale;
        // Padding keys get no attention weight.
        if (valid < len) scores.rightCols(len - valid).setConstant(-std::numeric_limits<float>::infinity());
        for (Eigen::Index r = 0; r < len; ++r) {
          auto row = scores.row(r);
          // Subtracting the largest score keeps the exponentials at or below 1 and leaves the
          // softmax unchanged: [1000, 1001] would overflow, but becomes [-1, 0] and then about
          // [0.27, 0.73].
          const float m = row.leftCols(valid).maxCoeff();
          row = (row.array() - m).exp();
          row /= row.sum();
        }
        // Heads write side by side into their own columns. Together they cover all of context,
        // which starts uninitialised.
        context.block(base, col, len, head_dim) = scores * v.block(base, col, len, head_dim);
      }
    }
    Mat attended = layer.attention_out.apply(context) + x;
    layer_norm(attended, layer.attention_norm, config_.layer_norm_eps);
    Mat inner = layer.intermediate.apply(attended);
    activate(inner, config_.activation);
    x = layer.output.apply(inner) + attended;
    layer_norm(x, layer.output_norm, config_.layer_norm_eps);
  }

  for (std::size_t b = 0; b < batch.size(); ++b) {
    const auto base = static_cast<Eigen::Index>(b * length);
    const auto valid = static_cast<Eigen::Index>(batch[b].size());
    // The mean divides by the sequence's own length, not the padded one: two tokens in a batch of
    // length five give the sum of two rows divided by 2. The first token is simply the sequence's
    // first row.
    Eigen::RowVectorXf pooled = pooling == Pooling::FirstToken
                                    ? Eigen::RowVectorXf(x.row(base))
                                    : Eigen::RowVectorXf(x.middleRows(base, valid).colwise().sum() /
                                                         static_cast<float>(std::max<Eigen::Index>(valid, 1)));
    // The floor keeps an all-zero vector at zero instead of dividing by zero.
    if (normalize) pooled /= std::max(pooled.norm(), 1e-12f);
    std::copy(pooled.data(), pooled.data() + hidden, out.row(b).data());
  }
  return out;
}

}  // namespace zembrota::encoder
