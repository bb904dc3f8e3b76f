/*
 * Loads a sentence-embedding model from a folder and turns texts into one vector each. The
 * constructor reads the JSON settings first, settles the sequence limit and pooling, and then
 * opens the tokenizer and the weights. Encoding passes each text through tokenize(), then
 * encode_ids() groups the id lists into batches, runs the transformer and puts the rows back in
 * input order. The settings in Impl are written during construction and only read by the methods
 * here.
 */
#include "modules/nlp/platform/encoder/sentence_encoder.h"

#include <algorithm>
#include <fstream>
#include <numeric>
#include <sstream>

#include <nlohmann/json.hpp>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "modules/nlp/platform/encoder/safetensors.h"
#include "modules/nlp/platform/encoder/tokenizer.h"
#include "modules/nlp/platform/encoder/transformer.h"

namespace zembrota::encoder {
namespace {

namespace fs = std::filesystem;

nlohmann::json read_json(const fs::path& path) {
  std::ifstream in(path);
  if (!in) throw ModelLoadError("cannot read " + path.string());
  std::stringstream buffer;
  buffer << in.rdbuf();
  try {
    auto j = nlohmann::json::parse(buffer.str());
    // Callers use find() and value() on the result, and value() throws a JSON type error on
    // anything but an object.
    if (!j.is_object()) throw ModelLoadError(path.string() + " is not a JSON object");
    return j;
  } catch (const nlohmann::json::exception& e) {
    throw ModelLoadError("cannot parse " + path.string() + ": " + e.what());
  }
}

std::size_t size_field(const nlohmann::json& j, const char* key, std::size_t fallback) {
  auto it = j.find(key);
  // An explicit null counts as a missing key. With hidden_size 384 and no intermediate_size, for
  // instance, the caller's fallback of 4 * 384 = 1536 applies.
  if (it == j.end() || it->is_null()) return fallback;
  if (!it->is_number_integer() || it->get<long long>() < 0)
    throw ModelLoadError(std::string("config.json: ") + key + " is not a non-negative integer");
  return it->get<std::size_t>();
}

Activation activation_of(const std::string& name) {
  if (name == "gelu") return Activation::GeluExact;
  if (name == "gelu_new" || name == "gelu_pytorch_tanh" || name == "gelu_fast") return Activation::GeluTanh;
  if (name == "relu") return Activation::Relu;
  throw ModelLoadError("config.json: unsupported hidden_act '" + name + "'");
}

TransformerConfig transformer_config(const nlohmann::json& j) {
  const std::string type = j.value("model_type", "bert");
  if (type != "bert" && type != "xlm-roberta" && type != "roberta")
    throw ModelLoadError("config.json: unsupported model_type '" + type + "'");
  TransformerConfig c;
  c.hidden_size = size_field(j, "hidden_size", 0);
  c.num_layers = size_field(j, "num_hidden_layers", 0);
  c.num_heads = size_field(j, "num_attention_heads", 0);
  c.intermediate_size = size_field(j, "intermediate_size", 4 * c.hidden_size);
  c.max_positions = size_field(j, "max_position_embeddings", 512);
  c.type_vocab_size = size_field(j, "type_vocab_size", 2);
  c.layer_norm_eps = j.value("layer_norm_eps", 1e-12);
  c.activation = activation_of(j.value("hidden_act", "gelu"));
  // The position style also decides how many tokens fit, see the limit computed in the
  // constructor.
  c.positions = type == "bert" ? PositionStyle::Bert : PositionStyle::Roberta;
  c.padding_idx = static_cast<std::int32_t>(size_field(j, "pad_token_id", 1));
  if (c.hidden_size == 0 || c.num_layers == 0 || c.num_heads == 0)
    throw ModelLoadError("config.json: hidden_size, num_hidden_layers and num_attention_heads are required");
  return c;
}

fs::path tokenizer_file(const fs::path& folder) {
  // The order is the precedence: when a folder holds several of these, the first name listed wins.
  for (const char* name : {"sentencepiece.bpe.model", "tokenizer.model", "spiece.model", "sentencepiece.model"})
    if (fs::is_regular_file(folder / name)) return folder / name;
  throw ModelLoadError("no sentence-piece tokenizer model in " + folder.string());
}

Pooling pooling_of(const fs::path& folder) {
  fs::path config = folder / "1_Pooling" / "config.json";
  // Without a pooling config the mean is used. With one, a mode must be switched on explicitly,
  // and the mean wins when both flags are true.
  if (!fs::is_regular_file(config)) return Pooling::Mean;
  auto j = read_json(config);
  if (j.value("pooling_mode_mean_tokens", false)) return Pooling::Mean;
  if (j.value("pooling_mode_cls_token", false)) return Pooling::FirstToken;
  throw ModelLoadError(config.string() + ": only mean or first-token pooling is supported");
}

// Covers the space and the codes 9 to 13 (tab to carriage return). Bytes of multi-byte UTF-8
// characters are 0x80 or above, so stripping cannot cut into one.
bool is_space(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

// str(text).strip() of the ASCII white space around a text.
std::string stripped(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && is_space(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && is_space(static_cast<unsigned char>(text[e - 1]))) --e;
  return text.substr(b, e - b);
}

std::string lower_case(const std::string& text) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
  // The root locale keeps the result independent of the system's language: "I" becomes "i" even
  // under a Turkish locale, where it would lose its dot.
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

}  // namespace

struct SentenceTransformer::Impl {
  fs::path folder;
  std::unique_ptr<SentencePieceTokenizer> tokenizer;
  std::unique_ptr<TransformerEncoder> transformer;
  Pooling pooling = Pooling::Mean;
  // Stays in force when sentence_bert_config.json exists but does not set max_seq_length.
  std::size_t max_seq_length = 128;
  bool do_lower_case = false;
};

SentenceTransformer::SentenceTransformer(const fs::path& folder) : impl_(std::make_unique<Impl>()) {
  impl_->folder = folder;
  if (!fs::is_directory(folder)) throw ModelLoadError("model folder not found: " + folder.string());
  const TransformerConfig config = transformer_config(read_json(folder / "config.json"));
  if (fs::path st = folder / "sentence_bert_config.json"; fs::is_regular_file(st)) {
    auto j = read_json(st);
    impl_->max_seq_length = size_field(j, "max_seq_length", impl_->max_seq_length);
    impl_->do_lower_case = j.value("do_lower_case", false);
  } else {
    impl_->max_seq_length = std::min<std::size_t>(config.max_positions, 512);
  }
  // Roberta-style positions are numbered from padding_idx + 1, so the first padding_idx + 1 slots
  // of the table hold no token. With 514 positions and padding_idx 1, 514 - 1 - 1 = 512 tokens
  // fit; the Bert style can use every slot.
  if (config.positions == PositionStyle::Roberta && config.max_positions >= 2)
    impl_->max_seq_length = std::min(impl_->max_seq_length, config.max_positions - static_cast<std::size_t>(config.padding_idx) - 1);
  else
    impl_->max_seq_length = std::min(impl_->max_seq_length, config.max_positions);
  if (impl_->max_seq_length < 2) throw ModelLoadError("max_seq_length must leave room for the two special tokens");
  impl_->pooling = pooling_of(folder);
  const fs::path weights = folder / "model.safetensors";
  if (!fs::is_regular_file(weights))
    throw ModelLoadError("no model.safetensors in " + folder.string() + " (only safetensors weights are read)");
  try {
    impl_->tokenizer = std::make_unique<SentencePieceTokenizer>(tokenizer_file(folder));
    // Tensors read in place point into this mapping, so the file must outlive their use; shared
    // ownership lets the transformer hold on to it.
    auto file = std::make_shared<const SafetensorsFile>(weights);
    impl_->transformer = std::make_unique<TransformerEncoder>(file, config);
  } catch (const ModelLoadError&) {
    throw;
  } catch (const std::exception& e) {
    // Failures of the tokenizer or the weights, such as SafetensorsError, reach the caller as
    // ModelLoadError too.
    throw ModelLoadError(e.what());
  }
  // A surplus id would have no embedding row to look up. The opposite case, more rows than ids, is
  // accepted.
  if (impl_->tokenizer->id_count() > impl_->transformer->vocabulary_size())
    throw ModelLoadError("the tokenizer has more ids than the model has embeddings");
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
SentenceTransformer::~SentenceTransformer() = default;

std::vector<std::int32_t> SentenceTransformer::tokenize(const std::string& text) const {
  std::string prepared = stripped(text);
  if (impl_->do_lower_case) prepared = lower_case(prepared);
  // The limit includes the special tokens, which is why the constructor refuses one below 2.
  return impl_->tokenizer->encode(prepared, impl_->max_seq_length);
}

EmbeddingMatrix SentenceTransformer::encode(const std::vector<std::string>& texts) const {
  return encode(texts, EncodeOptions{});
}

EmbeddingMatrix SentenceTransformer::encode(const std::vector<std::string>& texts, const EncodeOptions& options) const {
  std::vector<std::vector<std::int32_t>> ids;
  ids.reserve(texts.size());
  for (const std::string& t : texts) ids.push_back(tokenize(t));
  return encode_ids(ids, options);
}

EmbeddingMatrix SentenceTransformer::encode_ids(const std::vector<std::vector<std::int32_t>>& ids,
                                                const EncodeOptions& options) const {
  const std::size_t width = dimension();
  EmbeddingMatrix out(ids.size(), width);
  // Longest first, so that each batch holds sequences of similar length.
  std::vector<std::size_t> order(ids.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Only indices are sorted. Lengths 3, 9, 5 give the order 1, 2, 0, so a batch size of 2 runs
  // inputs 1 and 2 together and then input 0. Being stable, the sort keeps equal lengths in input
  // order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return ids[a].size() > ids[b].size(); });
  // A batch size of 0 would never advance the loop below.
  const std::size_t batch_size = std::max<std::size_t>(options.batch_size, 1);
  for (std::size_t start = 0; start < order.size(); start += batch_size) {
    const std::size_t end = std::min(order.size(), start + batch_size);
    std::vector<std::vector<std::int32_t>> batch;
    batch.reserve(end - start);
    for (std::size_t i = start; i < end; ++i) batch.push_back(ids[order[i]]);
    EmbeddingMatrix pooled = impl_->transformer->forward(batch, impl_->pooling, options.normalize_embeddings);
    for (std::size_t i = start; i < end; ++i) {
      auto src = pooled.row(i - start);
      // Row i - start of the batch belongs to input order[i]. The copy takes its length from the
      // pooled row, so that must be exactly dimension() wide.
      std::copy(src.begin(), src.end(), out.row(order[i]).begin());
    }
  }
  return out;
}

std::size_t SentenceTransformer::dimension() const { return impl_->transformer->config().hidden_size; }
std::size_t SentenceTransformer::max_seq_length() const { return impl_->max_seq_length; }
std::size_t SentenceTransformer::weight_bytes() const { return impl_->transformer->weight_bytes(); }
const fs::path& SentenceTransformer::folder() const { return impl_->folder; }

}  // namespace zembrota::encoder
