// A tiny sentence-embedding model written by the tests themselves: random
// weights in the safetensors layout of a BERT (or XLM-R) encoder, a small
// sentence-piece vocabulary trained on a few sentences, and the JSON files of
// a sentence-transformers snapshot. Also the reference forward pass, written
// with plain loops, that the encoder is checked against.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#if defined(ZEMBROTA_HAVE_SENTENCEPIECE)
#include <sentencepiece_trainer.h>
#endif

namespace simtest {

// heads must divide hidden, since each head takes hidden / heads columns (8 / 2 = 4). With roberta
// set, positions start at 2, which leaves max_positions - 2 = 38 usable ones, still more than
// max_seq_length.
struct TinyShape {
  int hidden = 8, heads = 2, layers = 2, intermediate = 16, max_positions = 40, type_vocab = 2;
  // Must be set before random_weights and write_model_files run; at 0 the word embedding table
  // would have no rows.
  int vocab = 0;  // set from the trained vocabulary
  bool roberta = false;
  int max_seq_length = 24;
};

using Tensor = std::vector<float>;
using Tensors = std::map<std::string, std::pair<std::vector<int>, Tensor>>;

// Writes tensors as F32 safetensors (header padded to 8 bytes).
inline void write_safetensors(const std::filesystem::path& path, const Tensors& tensors) {
  // File layout: an 8-byte header length, the JSON header, then the raw tensor data. The map
  // iterates in name order, so this loop and the writing loop below visit the tensors alike and
  // the offsets fit the data.
  nlohmann::json header = nlohmann::json::object();
  std::size_t offset = 0;
  for (const auto& [name, t] : tensors) {
    std::size_t bytes = t.second.size() * 4;
    // Offsets count from the start of the data, not of the file. With hidden 8,
    // embeddings.LayerNorm.bias comes first and takes bytes 0 to 32, and its weight 32 to 64.
    header[name] = {{"dtype", "F32"}, {"shape", t.first}, {"data_offsets", {offset, offset + bytes}}};
    offset += bytes;
  }
  header["__metadata__"] = {{"format", "pt"}};
  // JSON ignores trailing blanks, so the padding below changes only the length, which must be
  // taken after it.
  std::string text = header.dump();
  while ((text.size() + 8) % 8) text.push_back(' ');
  std::ofstream out(path, std::ios::binary);
  std::uint64_t n = text.size();
  // The length goes out lowest byte first, whatever the byte order of the host.
  for (int i = 0; i < 8; ++i) out.put(static_cast<char>((n >> (8 * i)) & 0xFF));
  out << text;
  for (const auto& [name, t] : tensors) out.write(reinterpret_cast<const char*>(t.second.data()), t.second.size() * 4);
}

// All values come from one generator in call order, so adding, removing or moving an add call
// changes every tensor after it for the same seed.
inline Tensors random_weights(const TinyShape& s, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<float> normal(0.0f, 0.5f);
  Tensors t;
  auto add = [&](const std::string& name, std::vector<int> shape, float bias = 0.0f, bool ones = false) {
    std::size_t n = 1;
    for (int d : shape) n *= d;
    Tensor v(n);
    // With ones set, values lie close to 1 (deviation 0.05), which keeps the layer norm gains from
    // shrinking or flipping their inputs.
    for (auto& x : v) x = ones ? 1.0f + 0.1f * normal(rng) : bias + normal(rng);
    t[name] = {shape, v};
  };
  add("embeddings.word_embeddings.weight", {s.vocab, s.hidden});
  add("embeddings.position_embeddings.weight", {s.max_positions, s.hidden});
  add("embeddings.token_type_embeddings.weight", {s.type_vocab, s.hidden});
  add("embeddings.LayerNorm.weight", {s.hidden}, 0, true);
  add("embeddings.LayerNorm.bias", {s.hidden});
  for (int l = 0; l < s.layers; ++l) {
    std::string p = "encoder.layer." + std::to_string(l) + ".";
    for (const char* m : {"attention.self.query", "attention.self.key", "attention.self.value", "attention.output.dense"}) {
      add(p + m + ".weight", {s.hidden, s.hidden});
      add(p + m + ".bias", {s.hidden});
    }
    add(p + "attention.output.LayerNorm.weight", {s.hidden}, 0, true);
    add(p + "attention.output.LayerNorm.bias", {s.hidden});
    // Weight shapes are output by input, stored row by row; Reference::linear indexes them as W[o
    // * in + i] and depends on this.
    add(p + "intermediate.dense.weight", {s.intermediate, s.hidden});
    add(p + "intermediate.dense.bias", {s.intermediate});
    add(p + "output.dense.weight", {s.hidden, s.intermediate});
    add(p + "output.dense.bias", {s.hidden});
    add(p + "output.LayerNorm.weight", {s.hidden}, 0, true);
    add(p + "output.LayerNorm.bias", {s.hidden});
  }
  // Reference::embed averages the token rows and never reads this tensor, so an encoder that
  // applied it would disagree with the reference.
  add("pooler.dense.weight", {s.hidden, s.hidden});
  return t;
}

inline const std::vector<std::string>& tiny_corpus() {
  static const std::vector<std::string> lines = {
      "show the customers of each region",
      "list all orders placed last month",
      "muestra los clientes de cada región",
      "total amount of invoices per customer",
      "which products have the highest price",
      "cuántos pedidos hay por cliente",
      "average order value by sales representative",
      "the invoice lines of the latest order",
      "employees hired this year in the sales department",
      "productos más vendidos del año",
  };
  return lines;
}

// Trains the vocabulary into `folder`/sentencepiece.bpe.model; returns 0, -1
// when this build cannot train, -2 when training fails.
inline int train_tiny_vocabulary(const std::filesystem::path& folder) {
#if defined(ZEMBROTA_HAVE_SENTENCEPIECE)
  std::filesystem::path corpus = folder / "corpus.txt";
  {
    // The inner scope closes the stream, so the corpus is fully on disk before the trainer opens
    // it.
    std::ofstream out(corpus);
    for (int i = 0; i < 20; ++i)
      for (const auto& l : tiny_corpus()) out << l << "\n";
  }
  // The limit is soft, so the trained vocabulary may hold fewer than 120 pieces; take
  // TinyShape::vocab from the model, not from this number. Blanks separate the options, so the
  // folder path must contain none.
  std::string args = "--input=" + corpus.string() + " --model_prefix=" + (folder / "sentencepiece.bpe").string() +
                     " --vocab_size=120 --model_type=unigram --character_coverage=1.0 --hard_vocab_limit=false"
                     " --minloglevel=2";
  auto status = sentencepiece::SentencePieceTrainer::Train(args);
  if (!status.ok()) return -2;
  std::filesystem::remove(corpus);
  std::filesystem::remove(folder / "sentencepiece.bpe.vocab");
  return 0;
#else
  (void)folder;
  return -1;
#endif
}

// Writes the JSON side of a snapshot.
inline void write_model_files(const std::filesystem::path& folder, const TinyShape& s) {
  // Two values must agree with the reference pass: the epsilon 1e-12 is written out again in
  // Reference::norm, and "gelu" is the exact erf form used in embed.
  nlohmann::json config = {{"model_type", s.roberta ? "xlm-roberta" : "bert"},
                           {"hidden_size", s.hidden},
                           {"num_hidden_layers", s.layers},
                           {"num_attention_heads", s.heads},
                           {"intermediate_size", s.intermediate},
                           {"max_position_embeddings", s.max_positions},
                           {"type_vocab_size", s.type_vocab},
                           {"layer_norm_eps", 1e-12},
                           {"hidden_act", "gelu"},
                           {"pad_token_id", 1},
                           {"vocab_size", s.vocab}};
  std::ofstream(folder / "config.json") << config.dump(2);
  std::ofstream(folder / "sentence_bert_config.json")
      << nlohmann::json{{"max_seq_length", s.max_seq_length}, {"do_lower_case", false}}.dump();
  // An output stream creates no directories, so this has to come before the pooling file is
  // written.
  std::filesystem::create_directories(folder / "1_Pooling");
  std::ofstream(folder / "1_Pooling" / "config.json")
      << nlohmann::json{{"word_embedding_dimension", s.hidden}, {"pooling_mode_mean_tokens", true},
                        {"pooling_mode_cls_token", false}}
             .dump();
  std::ofstream(folder / "modules.json") << R"([{"idx":0,"name":"0","path":"","type":"sentence_transformers.models.Transformer"},{"idx":1,"name":"1","path":"1_Pooling","type":"sentence_transformers.models.Pooling"}])";
}

// ---------------------------------------------------------------- reference pass

struct Reference {
  // Only references are held: the tensors and the shape must outlive this object, so don't build
  // it from temporaries.
  const Tensors& w;
  const TinyShape& s;

  // A missing tensor name throws std::out_of_range instead of yielding an empty tensor.
  const Tensor& t(const std::string& name) const { return w.at(name).second; }

  std::vector<std::vector<double>> linear(const std::vector<std::vector<double>>& x, const std::string& name, int out,
                                          int in) const {
    const Tensor& W = t(name + ".weight");
    const Tensor& b = t(name + ".bias");
    std::vector<std::vector<double>> y(x.size(), std::vector<double>(out));
    for (std::size_t r = 0; r < x.size(); ++r)
      for (int o = 0; o < out; ++o) {
        double acc = b[o];
        for (int i = 0; i < in; ++i) acc += W[o * in + i] * x[r][i];
        y[r][o] = acc;
      }
    return y;
  }

  // Normalises each row in place with the population variance: {1, 3} has mean 2 and variance 1
  // and becomes {-1, 1} before gain and bias. The epsilon keeps a constant row from dividing by
  // zero.
  void norm(std::vector<std::vector<double>>& x, const std::string& name) const {
    const Tensor& g = t(name + ".weight");
    const Tensor& b = t(name + ".bias");
    for (auto& row : x) {
      double mean = 0, var = 0;
      for (double v : row) mean += v;
      mean /= row.size();
      for (double v : row) var += (v - mean) * (v - mean);
      var /= row.size();
      for (std::size_t i = 0; i < row.size(); ++i) row[i] = (row[i] - mean) / std::sqrt(var + 1e-12) * g[i] + b[i];
    }
  }

  // Mean-pooled, L2-normalised embedding of one id sequence.
  std::vector<double> embed(const std::vector<std::int32_t>& ids) const {
    // ids must not be empty, or the final scaling divides zero by zero. Ids and positions index
    // the tables unchecked, so they must lie within vocab and max_positions.
    const int H = s.hidden, n = static_cast<int>(ids.size());
    std::vector<std::vector<double>> x(n, std::vector<double>(H));
    for (int p = 0; p < n; ++p) {
      // RoBERTa positions start after the padding id 1, so the first token reads row 2.
      int pos = s.roberta ? 2 + p : p;
      for (int i = 0; i < H; ++i)
        x[p][i] = t("embeddings.word_embeddings.weight")[ids[p] * H + i] +
                  t("embeddings.position_embeddings.weight")[pos * H + i] +
                  t("embeddings.token_type_embeddings.weight")[i];
    }
    norm(x, "embeddings.LayerNorm");
    const int d = H / s.heads;
    for (int l = 0; l < s.layers; ++l) {
      std::string p = "encoder.layer." + std::to_string(l) + ".";
      auto q = linear(x, p + "attention.self.query", H, H);
      auto k = linear(x, p + "attention.self.key", H, H);
      auto v = linear(x, p + "attention.self.value", H, H);
      std::vector<std::vector<double>> ctx(n, std::vector<double>(H, 0.0));
      for (int h = 0; h < s.heads; ++h)
        for (int i = 0; i < n; ++i) {
          // There is no mask: every token attends to all the others, so ids must come without
          // padding.
          std::vector<double> sc(n);
          double mx = -1e300;
          for (int j = 0; j < n; ++j) {
            double dotp = 0;
            for (int e = 0; e < d; ++e) dotp += q[i][h * d + e] * k[j][h * d + e];
            sc[j] = dotp / std::sqrt(static_cast<double>(d));
            mx = std::max(mx, sc[j]);
          }
          double sum = 0;
          // Subtracting the maximum leaves the softmax unchanged but keeps exp from overflowing:
          // scores 1000 and 999 become 1 and about 0.37.
          for (double& z : sc) sum += (z = std::exp(z - mx));
          for (int j = 0; j < n; ++j)
            for (int e = 0; e < d; ++e) ctx[i][h * d + e] += sc[j] / sum * v[j][h * d + e];
        }
      // Joins the heads' columns; the input is added back before the norm, not after it, as BERT
      // does.
      auto a = linear(ctx, p + "attention.output.dense", H, H);
      for (int i = 0; i < n; ++i)
        for (int e = 0; e < H; ++e) a[i][e] += x[i][e];
      norm(a, p + "attention.output.LayerNorm");
      auto inner = linear(a, p + "intermediate.dense", s.intermediate, H);
      for (auto& row : inner)
        for (double& z : row) z = 0.5 * z * (1.0 + std::erf(z / std::sqrt(2.0)));
      // The second residual adds a, the normalised attention result, not the layer's input x.
      auto o = linear(inner, p + "output.dense", H, s.intermediate);
      for (int i = 0; i < n; ++i)
        for (int e = 0; e < H; ++e) o[i][e] += a[i][e];
      norm(o, p + "output.LayerNorm");
      x = o;
    }
    std::vector<double> pooled(H, 0.0);
    for (const auto& row : x)
      for (int e = 0; e < H; ++e) pooled[e] += row[e] / n;
    // At unit length, the dot product of two embeddings is their cosine similarity.
    double len = 0;
    for (double z : pooled) len += z * z;
    len = std::sqrt(len);
    for (double& z : pooled) z /= len;
    return pooled;
  }
};

}  // namespace simtest
