// The encoder on a tiny model that the test writes itself: loading, shapes,
// tokenisation, masking across a padded batch, pooling and normalisation,
// checked against a plain-loop forward pass to 1e-5; then the model cache
// resolver and the embedding service on top of it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "fakes.h"
#include "modules/nlp/base/similarity_core/embedding_service.h"
#include "modules/nlp/platform/encoder/safetensors.h"
#include "modules/nlp/platform/encoder/sentence_encoder.h"
#include "modules/nlp/platform/encoder/tokenizer.h"
#include "modules/nlp/platform/model_cache_resolver/model_cache_resolver.h"
#include "support/test_support.h"
#include "tiny_model.h"

namespace enc = zembrota::encoder;
namespace mcr = zembrota::model_cache_resolver;
namespace sc = zembrota::similarity_core;
namespace fs = std::filesystem;
using simtest::LogRecorder;

namespace {

// A tiny model folder, built once per test binary.
struct TinyModel {
  testsupport::TempDir dir;
  simtest::TinyShape shape;
  simtest::Tensors weights;
  // Stays false when the constructor returns early; REQUIRE_TINY_MODEL turns that into a test
  // failure.
  bool ok = false;

  // The order of the steps matters: the vocabulary must exist before the tokenizer can count its
  // ids, that count fixes shape.vocab, and the weights and model files are both written from the
  // finished shape.
  explicit TinyModel(bool roberta) {
    shape.roberta = roberta;
    fs::path f = dir.path();
    if (simtest::train_tiny_vocabulary(f) != 0) return;
    enc::SentencePieceTokenizer tok(f / "sentencepiece.bpe.model");
    shape.vocab = static_cast<int>(tok.id_count()) + 1;  // plus <mask>, as the real layout has
    weights = simtest::random_weights(shape, roberta ? 7u : 3u);
    simtest::write_safetensors(f / "model.safetensors", weights);
    simtest::write_model_files(f, shape);
    ok = true;
  }
  fs::path path() const { return dir.path(); }
};

// Built on first use and then shared by the tests, so no test may change its folder. One that
// needs damaged files works on a copy.
TinyModel& bert_model() {
  static TinyModel m(false);
  return m;
}
TinyModel& roberta_model() {
  static TinyModel m(true);
  return m;
}

// A macro and not a function, because GTEST_SKIP and ASSERT_TRUE return from the function they
// stand in. The support check comes first, so a build without sentence-piece skips and does not
// fail on a model it cannot train.
#define REQUIRE_TINY_MODEL(m)                                                   \
  if (!enc::SentencePieceTokenizer::supported()) GTEST_SKIP() << "no sentence-piece support in this build"; \
  ASSERT_TRUE((m).ok) << "could not build the tiny model"

// Lengths differ widely so that a joint batch needs padding, and the accented text brings in
// multi-byte characters.
const std::vector<std::string> kTexts = {
    "show the customers of each region",
    "total amount",
    "muestra los clientes de cada región y sus pedidos del último año",
    "x",
};

TEST(Encoder, MatchesThePlainLoopForwardPass) {
  for (TinyModel* m : {&bert_model(), &roberta_model()}) {
    REQUIRE_TINY_MODEL(*m);
    enc::SentenceTransformer model(m->path());
    EXPECT_EQ(model.dimension(), 8u);
    auto out = model.encode(kTexts);
    ASSERT_EQ(out.rows, kTexts.size());
    ASSERT_EQ(out.cols, 8u);
    simtest::Reference ref{m->weights, m->shape};
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
      // The reference gets the ids from the model's own tokenizer, so this comparison covers the
      // forward pass, pooling and normalisation, but would not notice a tokenisation error.
      auto expected = ref.embed(model.tokenize(kTexts[i]));
      for (std::size_t j = 0; j < 8; ++j) EXPECT_NEAR(out.row(i)[j], expected[j], 1e-5) << kTexts[i];
      EXPECT_NEAR(enc::dot(out.row(i), out.row(i)), 1.0, 1e-5);
    }
  }
}

TEST(Encoder, PaddingInABatchChangesNothing) {
  REQUIRE_TINY_MODEL(bert_model());
  enc::SentenceTransformer model(bert_model().path());
  // All four texts fit in one batch, so "x" is padded to the length of the longest. Encoded alone
  // it has no padding; a difference between the two would mean that padded positions leak into
  // attention or pooling.
  auto together = model.encode(kTexts, {.batch_size = 32});
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    auto alone = model.encode({kTexts[i]}, {.batch_size = 1});
    for (std::size_t j = 0; j < 8; ++j) EXPECT_NEAR(together.row(i)[j], alone.row(0)[j], 1e-6);
  }
  // Shows that the unit length seen elsewhere comes from the normalisation step and not from the
  // weights by chance.
  auto raw = model.encode(kTexts, {.normalize_embeddings = false});
  EXPECT_GT(std::abs(enc::dot(raw.row(0), raw.row(0)) - 1.0), 1e-3);  // pooled vectors are not unit length
}

TEST(Encoder, TokenisationLayoutAndTruncation) {
  REQUIRE_TINY_MODEL(bert_model());
  enc::SentenceTransformer model(bert_model().path());
  auto ids = model.tokenize("  show the customers  ");
  // At least one piece between the begin and end markers, which also keeps the loop below from
  // passing without checking anything.
  ASSERT_GE(ids.size(), 3u);
  EXPECT_EQ(ids.front(), enc::SentencePieceTokenizer::kBos);
  EXPECT_EQ(ids.back(), enc::SentencePieceTokenizer::kEos);
  for (std::size_t i = 1; i + 1 < ids.size(); ++i) EXPECT_GE(ids[i], 3);
  EXPECT_EQ(ids, model.tokenize("show the customers"));  // surrounding blanks are stripped
  std::string long_text;
  // 120 words, far beyond the limit of 24 ids. The limit includes both markers, so 22 pieces are
  // left, and the end marker must survive the cut.
  for (int i = 0; i < 40; ++i) long_text += "customers orders invoices ";
  auto cut = model.tokenize(long_text);
  EXPECT_EQ(cut.size(), 24u);
  EXPECT_EQ(cut.back(), enc::SentencePieceTokenizer::kEos);
  // Even an empty text keeps its begin and end markers, so the encoder never gets an empty
  // sequence for it.
  EXPECT_EQ(model.tokenize("").size(), 2u);
  // Characters the vocabulary never saw map to <unk>.
  auto unk = model.tokenize("\xe4\xb8\xad");
  // Searched for at any position, since sentence-piece may put a word-start piece in front of the
  // unknown one.
  EXPECT_NE(std::find(unk.begin(), unk.end(), enc::SentencePieceTokenizer::kUnk), unk.end());
}

TEST(Encoder, ConcurrentEncodingGivesTheSameVectors) {
  REQUIRE_TINY_MODEL(bert_model());
  enc::SentenceTransformer model(bert_model().path());
  auto expected = model.encode(kTexts);
  // The threads only count; the single check is made after the joins, when no thread is running
  // any more.
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int r = 0; r < 20; ++r)
        if (model.encode(kTexts).values != expected.values) ++mismatches;
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches, 0);
}

TEST(Encoder, BrokenFoldersAreReportedAsLoadErrors) {
  REQUIRE_TINY_MODEL(bert_model());
  testsupport::TempDir copy;
  // The damage is done to a copy because the other tests use the original folder. The target
  // already exists, so the files land directly in it.
  fs::copy(bert_model().path(), copy.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // Missing weights.
  fs::remove(copy.path() / "model.safetensors");
  EXPECT_THROW(enc::SentenceTransformer{copy.path()}, enc::ModelLoadError);
  // Weights of another width.
  auto shape = bert_model().shape;
  // The copied model files still describe a width of 8, so weights of width 6 must be caught by
  // the shape check at load time and not during encoding.
  shape.hidden = 6;
  simtest::write_safetensors(copy.path() / "model.safetensors", simtest::random_weights(shape, 1));
  // Caught by hand because the message matters too: it has to say that a tensor's shape is wrong.
  // FAIL covers a load that succeeds.
  try {
    enc::SentenceTransformer m{copy.path()};
    FAIL();
  } catch (const enc::ModelLoadError& e) {
    EXPECT_NE(std::string(e.what()).find("has shape"), std::string::npos) << e.what();
  }
  // Truncated file.
  std::ofstream(copy.path() / "model.safetensors") << "\x10\0\0\0";
  // The file now ends inside the eight-byte header length that opens the format, so the load must
  // fail before any header is parsed.
  EXPECT_THROW(enc::SentenceTransformer{copy.path()}, enc::ModelLoadError);
  EXPECT_THROW(enc::SentenceTransformer{copy.path() / "nowhere"}, enc::ModelLoadError);
}

TEST(Safetensors, HalfPrecisionTensorsAreConverted) {
  testsupport::TempDir dir;
  // Offsets count from the end of the header. Both types take two bytes per value, so three F16
  // values fill bytes 0 to 6 and two BF16 values bytes 6 to 10.
  nlohmann::json header = {{"h", {{"dtype", "F16"}, {"shape", {3}}, {"data_offsets", {0, 6}}}},
                           {"b", {{"dtype", "BF16"}, {"shape", {2}}, {"data_offsets", {6, 10}}}}};
  std::string text = header.dump();
  std::string file;
  std::uint64_t n = text.size();
  // The format begins with the header length as eight bytes, lowest byte first. The tensor values
  // below use the same byte order: 0xC040 is written as 40 C0.
  for (int i = 0; i < 8; ++i) file.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  file += text;
  // F16: 1.0 (0x3C00), -2.0 (0xC000), 0.5 (0x3800); BF16: 1.0 (0x3F80), -3.0 (0xC040).
  for (std::uint16_t v : {0x3C00, 0xC000, 0x3800, 0x3F80, 0xC040}) {
    file.push_back(static_cast<char>(v & 0xFF));
    file.push_back(static_cast<char>(v >> 8));
  }
  auto path = dir.write("t.safetensors", file);
  enc::SafetensorsFile f(path);
  auto h = f.floats("h");
  EXPECT_EQ(std::vector<float>(h.data, h.data + 3), (std::vector<float>{1.0f, -2.0f, 0.5f}));
  auto b = f.floats("b");
  // BF16 is the upper half of a 32-bit float, so 0xC040 widens to 0xC0400000, which is -3.0. F16
  // has a narrower exponent and needs a real conversion.
  EXPECT_EQ(std::vector<float>(b.data, b.data + 2), (std::vector<float>{1.0f, -3.0f}));
  EXPECT_THROW(f.floats("missing"), enc::SafetensorsError);
}

// ---------------------------------------------------------------- resolver

// A hub cache holding the default model as a snapshot of `source`.
struct HubCache {
  // Must be declared before env, whose initialiser reads its path. Members are destroyed in
  // reverse, so the variable stops pointing here before the folder object goes.
  testsupport::TempDir dir;
  testsupport::ScopedEnv env{"HF_HUB_CACHE", dir.path().string()};
  fs::path snapshot;
  // With a null source the snapshot folder stays empty, which is enough for tests that only
  // resolve a name or put in their own loader.
  explicit HubCache(const fs::path* source) {
    fs::path repo = dir.path() / "models--sentence-transformers--paraphrase-multilingual-MiniLM-L12-v2";
    snapshot = repo / "snapshots" / "0123abcd";
    fs::create_directories(snapshot);
    fs::create_directories(repo / "refs");
    // The ref file holds the name of the snapshot folder; the resolver goes from "main" through it
    // to the files.
    std::ofstream(repo / "refs" / "main") << "0123abcd";
    if (source) fs::copy(*source, snapshot, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  // Runs before the members are destroyed, so a model loaded from this folder is not handed to the
  // next test.
  ~HubCache() { mcr::clear_sentence_model_cache_for_testing(); }
};

TEST(Resolver, CacheFolderFromTheEnvironment) {
  // Sets all the variables involved, so the machine's own settings cannot change the result. Each
  // later block removes the current winner to uncover the next: HF_HOME, then XDG_CACHE_HOME, then
  // HOME.
  testsupport::ScopedEnv a("HF_HUB_CACHE", std::nullopt), b("HUGGINGFACE_HUB_CACHE", std::nullopt),
      c("HF_HOME", "/srv/hf"), d("XDG_CACHE_HOME", "/xdg");
  EXPECT_EQ(mcr::local_hub_cache_dir(), "/srv/hf/hub");
  testsupport::ScopedEnv e("HF_HOME", std::nullopt);
  EXPECT_EQ(mcr::local_hub_cache_dir(), "/xdg/huggingface/hub");
  testsupport::ScopedEnv f("XDG_CACHE_HOME", std::nullopt), g("HOME", "/home/u");
  EXPECT_EQ(mcr::local_hub_cache_dir(), "/home/u/.cache/huggingface/hub");
  testsupport::ScopedEnv h("HF_HUB_CACHE", "/direct");
  // HF_HUB_CACHE wins over the others and is taken as it stands, while HF_HOME gets "hub"
  // appended.
  EXPECT_EQ(mcr::local_hub_cache_dir(), "/direct");
}

TEST(Resolver, CachedModelResolvesToItsSnapshotSilently) {
  HubCache hub(nullptr);
  LogRecorder log;
  EXPECT_EQ(mcr::resolve_local_sentence_model(mcr::DEFAULT_SENTENCE_MODEL_NAME), hub.snapshot.string());
  EXPECT_TRUE(log.lines().empty());
}

TEST(Resolver, UncachedOrInvalidNamesComeBackUnchangedWithTheRedLine) {
  HubCache hub(nullptr);
  // The first name is well formed but not cached; the others must not be turned into a path. Since
  // "--" replaces the slash in folder names, "org--x/y" would give models--org--x--y, the same
  // folder as "org/x--y".
  for (std::string name : {"sentence-transformers/other-model", "../../etc", "/abs/path", "a/b/c", "org--x/y"}) {
    // A new recorder for each name, so the count of one line applies to that name alone.
    LogRecorder log;
    EXPECT_EQ(mcr::resolve_local_sentence_model(name), name);
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u) << name;
    EXPECT_NE(lines[0].text.find("Model '" + name +
                                 "' is not in the local HuggingFace cache; it will be downloaded (requires internet)."),
              std::string::npos);
    EXPECT_EQ(lines[0].color, "RED");
  }
  // A ref that names a revision outside the snapshots folder is not followed.
  std::ofstream(hub.dir.path() / "models--sentence-transformers--paraphrase-multilingual-MiniLM-L12-v2" / "refs" /
                "main")
      << "../../..";
  LogRecorder log;
  // From the snapshots folder, "../../.." leads to the parent of the hub cache, a folder that
  // exists. A mere existence check would therefore accept it.
  EXPECT_EQ(mcr::resolve_local_sentence_model(mcr::DEFAULT_SENTENCE_MODEL_NAME), mcr::DEFAULT_SENTENCE_MODEL_NAME);
}

TEST(Resolver, OneLoadForConcurrentCallersAndRetryAfterFailure) {
  HubCache hub(nullptr);
  std::atomic<int> loads{0};
  std::atomic<bool> fail{true};
  mcr::set_model_loader_for_testing([&](const std::string& folder) -> std::shared_ptr<const mcr::SentenceModel> {
    ++loads;
    EXPECT_EQ(folder, hub.snapshot.string());
    // Keeps the load running long enough for the other threads to ask while it is still under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (fail) throw std::runtime_error("broken snapshot");
    return std::make_shared<simtest::FakeModel>();
  });
  LogRecorder log;
  // The failure must not be remembered: the next call has to run the loader again.
  EXPECT_THROW(mcr::get_sentence_transformer_model(), std::runtime_error);
  fail = false;
  std::vector<std::shared_ptr<const mcr::SentenceModel>> got(4);
  std::vector<std::thread> threads;
  // Each thread writes its own element of a vector that is already full size, so no lock is
  // needed.
  for (int i = 0; i < 4; ++i) threads.emplace_back([&, i] { got[i] = mcr::get_sentence_transformer_model(); });
  for (auto& t : threads) t.join();
  // One failed load plus one shared by the four threads. Each load writes its own log line, hence
  // also two lines below.
  EXPECT_EQ(loads, 2);
  for (auto& m : got) EXPECT_EQ(m, got[0]);
  EXPECT_EQ(log.count_containing("Loading sentence-transformer model "
                                 "'sentence-transformers/paraphrase-multilingual-MiniLM-L12-v2'."),
            2u);
  // The loader refers to local variables of this test, so it has to be removed before they go out
  // of scope.
  mcr::set_model_loader_for_testing({});
}

TEST(Resolver, TheRealModelLoadsFromTheCacheAndEmbeds) {
  REQUIRE_TINY_MODEL(bert_model());
  fs::path source = bert_model().path();
  HubCache hub(&source);
  // Drops vectors cached by earlier tests, which could otherwise answer the request without
  // loading this model.
  sc::testing::reset_embedding_service();
  LogRecorder log;
  // Runs the whole chain without fakes: the service asks the resolver, which finds the snapshot
  // and loads the real encoder from it.
  auto m = sc::pn_embed_texts({"show the customers", "total amount", "show the customers"});
  ASSERT_TRUE(m);
  EXPECT_EQ(m->rows, 3u);
  EXPECT_EQ(m->cols, 8u);
  EXPECT_EQ(m->row(0)[0], m->row(2)[0]);
  // Two calls give the same object, so the loaded model is kept and not read from disk again.
  EXPECT_EQ(mcr::get_sentence_transformer_model().get(), mcr::get_sentence_transformer_model().get());
  sc::testing::reset_embedding_service();
}

TEST(Resolver, NoModelMeansUnavailableWithoutErrors) {
  testsupport::TempDir empty;
  testsupport::ScopedEnv env("HF_HUB_CACHE", empty.path().string());
  // A model still held from an earlier test would be returned without a look at the empty cache
  // folder.
  mcr::clear_sentence_model_cache_for_testing();
  sc::testing::reset_embedding_service();
  LogRecorder log;
  // Calling the resolver directly gives an exception, which the service turns into a null result.
  // This failure does not start the service's back-off, so the request below still makes one
  // attempt of its own.
  EXPECT_THROW(mcr::get_sentence_transformer_model(), mcr::ModelNotCached);
  EXPECT_FALSE(sc::pn_embed_texts({"customers"}, "query"));
  EXPECT_EQ(log.count_containing("Semantic matching is unavailable, the sentence-transformer model could not be loaded:"),
            1u);
  EXPECT_FALSE(sc::pn_embed_texts({"orders"}, "query"));  // backing off: no second attempt
  EXPECT_EQ(log.count_containing("Loading sentence-transformer model"), 2u);  // the direct call and the service's one
  sc::testing::reset_embedding_service();
}

}  // namespace
