// Model files used in place: a file replaced while a pipeline has it mapped
// leaves that pipeline as it was; packed files load through an unpacked copy
// in the user's cache; and a payload with a valid checksum but damaged
// contents is refused or parses without reading past its tables; weights
// probed a few times are read from the file without mapping its pages, and
// what was read once is not read again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "langpipe/model_io.h"
#include "langpipe/model_layout.h"
#include "langpipe/perceptron.h"
#include "langpipe/pipeline.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kSentences = {"muestra los clientes de Madrid", "¿Cuántos pedidos hizo cada cliente en 2024?",
                                             "Los empleados del almacén cobran más que los vendedores."};

// Everything the pipeline says about the sentences, one token per line.
std::string analysis(const langpipe::Pipeline& nlp) {
  std::string out;
  for (const auto& text : kSentences) {
    langpipe::Doc doc = nlp(text);
    for (auto t : doc)
      out += std::string(t.text()) + " " + t.lemma_() + " " + t.pos_() + " " + t.tag_() + " " + t.morph().str() + " " +
             std::to_string(t.head().i()) + " " + t.dep_() + "\n";
  }
  return out;
}

fs::path copy_of_spanish(const testsupport::TempDir& tmp) {
  fs::path dir = tmp.path() / "es";
  fs::copy(langpipe::find_model_dir("es"), dir, fs::copy_options::recursive);
  return dir;
}

// The read calls this process has made (pread included), as the kernel counts
// them; reading the count makes a few itself.
long long read_calls_so_far() {
  std::ifstream io("/proc/self/io");
  std::string name;
  long long value = 0;
  while (io >> name >> value)
    if (name == "syscr:") return value;
  return -1;
}

struct Component {
  const char* file;
  const char* name;
};
const Component kComponents[] = {{langpipe::layout::kTokenizer, "tokenizer"},
                                 {langpipe::layout::kTagger, "tagger"},
                                 {langpipe::layout::kLemmatizer, "lemmatizer"},
                                 {langpipe::layout::kMorphology, "morphology"},
                                 {langpipe::layout::kParser, "parser"}};

TEST(ModelFiles, AFileReplacedWhileMappedDoesNotChangeWhatTheLoadedPipelineReads) {
  testsupport::TempDir tmp;
  fs::path dir = copy_of_spanish(tmp);
  langpipe::Pipeline loaded = langpipe::Pipeline::load(dir);
  const std::string before = analysis(loaded);

  // A tagger of another language, renamed over the file as the trainer and
  // the build write theirs.
  fs::path english_tagger = langpipe::find_model_dir("en") / langpipe::layout::kTagger;
  langpipe::write_model_file(dir / langpipe::layout::kTagger, "tagger",
                             langpipe::read_model_payload(english_tagger, "tagger"));

  EXPECT_EQ(analysis(loaded), before);
  EXPECT_NE(analysis(langpipe::Pipeline::load(dir)), before) << "a new load reads the new file";
}

TEST(ModelFiles, PackedFilesLoadThroughOneUnpackedCopyInTheUserCache) {
  testsupport::TempDir tmp;
  fs::path dir = copy_of_spanish(tmp);
  const std::string expected = analysis(langpipe::Pipeline::load(dir));
  // The small components packed (the large ones take long to compress).
  for (const char* file : {langpipe::layout::kTokenizer, langpipe::layout::kLemmatizer, langpipe::layout::kMorphology}) {
    std::string name = fs::path(file).stem().string();
    langpipe::write_model_file(dir / file, name, langpipe::read_model_payload(dir / file, name),
                               langpipe::ModelFileForm::kPacked);
  }
  const fs::path cache = tmp.path() / "cache";
  testsupport::ScopedEnv xdg("XDG_CACHE_HOME", cache.string());
  EXPECT_EQ(analysis(langpipe::Pipeline::load(dir)), expected);

  const fs::path copies = cache / "zembrota" / "langpipe";
  std::vector<fs::path> made;
  for (const auto& entry : fs::directory_iterator(copies)) made.push_back(entry.path());
  ASSERT_EQ(made.size(), 3u);
  struct stat first {};
  ASSERT_EQ(stat(made[0].c_str(), &first), 0);

  EXPECT_EQ(analysis(langpipe::Pipeline::load(dir)), expected);
  struct stat again {};
  ASSERT_EQ(stat(made[0].c_str(), &again), 0);
  EXPECT_EQ(again.st_ino, first.st_ino) << "a second load uses the copy it finds";

  // A damaged copy is made again; a cache that cannot be written leaves the
  // copies in memory.
  for (const auto& copy : made) {
    std::string bytes = testsupport::read_file(copy);
    bytes[bytes.size() - 1] ^= 0x01;
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << bytes;
  }
  EXPECT_EQ(analysis(langpipe::Pipeline::load(dir)), expected);
  for (const auto& copy : made)  // "<16 hex digits>-<component>.bin"
    EXPECT_NO_THROW(langpipe::read_model_payload(copy, copy.stem().string().substr(17)));

  testsupport::ScopedEnv unwritable("XDG_CACHE_HOME", (dir / langpipe::layout::kMeta).string());
  EXPECT_EQ(analysis(langpipe::Pipeline::load(dir)), expected);
}

// A file whose checksum matched is marked so and not read whole again; any
// later change to it (in place, keeping its size) is checked and refused.
TEST(ModelFiles, AMarkedFileIsCheckedAgainAfterAChange) {
  testsupport::TempDir tmp;
  fs::path dir = copy_of_spanish(tmp);
  const auto a_minute_ago = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  for (const auto& entry : fs::directory_iterator(dir)) fs::last_write_time(entry.path(), a_minute_ago);
  const fs::path tagger = dir / langpipe::layout::kTagger;
  EXPECT_NO_THROW(langpipe::Pipeline::load(dir));
  char mark[128];
  if (getxattr(tagger.c_str(), "user.langpipe.checked", mark, sizeof mark) <= 0)
    GTEST_SKIP() << "no extended attributes here: every load checks the whole file";
  EXPECT_NO_THROW(langpipe::Pipeline::load(dir));

  std::string bytes = testsupport::read_file(tagger);
  bytes[bytes.size() / 2] ^= 0x20;
  {
    std::fstream f(tagger, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(bytes.size() / 2));
    f.put(bytes[bytes.size() / 2]);
  }
  try {
    (void)langpipe::Pipeline::load(dir);
    ADD_FAILURE() << "a changed marked file loaded";
  } catch (const langpipe::ModelError& e) {
    EXPECT_NE(std::string(e.what()).find("checksum"), std::string::npos) << e.what();
  }
}

// Payloads rewritten with valid checksums: a cut anywhere is refused naming
// the file, and changed bytes where the counts and sizes lie are refused or
// load into a pipeline that parses without reading past its tables.
TEST(ModelFiles, DamagedPayloadsBehindAValidChecksumNeverReadPastTheFile) {
  testsupport::TempDir tmp;
  fs::path dir = copy_of_spanish(tmp);
  std::mt19937 rng(7);
  for (const auto& c : kComponents) {
    SCOPED_TRACE(c.file);
    const fs::path file = dir / c.file;
    const std::string payload = langpipe::read_model_payload(file, c.name);
    const size_t n = payload.size();
    for (size_t cut : {size_t{0}, size_t{1}, size_t{3}, size_t{9}, size_t{40}, size_t{100}, size_t{300}, size_t{1000},
                       n / 3, n / 2, n - 1}) {
      if (cut >= n) continue;
      langpipe::write_model_file(file, c.name, payload.substr(0, cut));
      try {
        (void)langpipe::Pipeline::load(dir);
        ADD_FAILURE() << "a payload cut at " << cut << " of " << n << " loaded";
      } catch (const langpipe::ModelError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
      }
    }
    for (int round = 0; round < 12; ++round) {
      std::string changed = payload;
      const size_t span = std::min<size_t>(n, 2048);
      for (int k = 0; k < 3; ++k) changed[rng() % span] = static_cast<char>(rng());
      langpipe::write_model_file(file, c.name, changed);
      try {
        langpipe::Pipeline p = langpipe::Pipeline::load(dir);
        (void)analysis(p);
      } catch (const langpipe::ModelError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
      }
    }
    langpipe::write_model_file(file, c.name, payload);
  }
  EXPECT_NO_THROW(langpipe::Pipeline::load(dir));
}

// A process that probes a loaded model's weights a few thousand times reads
// them from the file, and maps none of their pages (every fault on the
// mapping would also map the pages around it); one that probes them often
// uses them in place. Both give the scores of the model as built, feature by
// feature, in both forms of the tables.
TEST(ModelFiles, WeightsProbedAFewTimesAreReadFromTheFileAndScoreAsInPlace) {
  testsupport::TempDir tmp;
  for (int classes : {3, 40}) {  // weights inside the slots, and in a side array
    SCOPED_TRACE(std::to_string(classes) + " classes");
    std::vector<std::pair<uint32_t, std::vector<langpipe::LinearModel::Entry>>> features;
    for (uint32_t k = 1; k <= 200000; ++k)
      features.push_back({langpipe::feature_key(k * 7919ull), {{static_cast<uint8_t>(k % classes), static_cast<float>(k % 13) - 6.0f},
                                                                {static_cast<uint8_t>((k + 1) % classes), 0.25f * static_cast<float>(k % 5)}}});
    langpipe::ByteWriter w;
    langpipe::LinearModel::build(classes, features).save(w);
    const fs::path file = tmp.path() / ("weights-" + std::to_string(classes) + ".bin");
    langpipe::write_model_file(file, "weights", w.buffer());
    langpipe::ByteReader in_memory(w.buffer(), "weights");
    const langpipe::LinearModel expected = langpipe::LinearModel::load(in_memory);
    langpipe::ByteReader mapped = langpipe::open_model_file(file, "weights");
    const langpipe::LinearModel loaded = langpipe::LinearModel::load(mapped);
    mapped.expect_end();

    auto same_scores = [&](uint64_t first) {
      std::vector<uint64_t> feats;
      for (uint64_t k = first; k < first + 150; ++k) feats.push_back(k * 7919ull);  // hits, and misses past the last key
      std::vector<float> want(static_cast<size_t>(classes)), got(static_cast<size_t>(classes));
      expected.score(feats.data(), feats.size(), want.data());
      loaded.score(feats.data(), feats.size(), got.data());
      return want == got;
    };
    for (uint64_t first : {1ull, 5000ull, 199900ull}) EXPECT_TRUE(same_scores(first)) << first;
    EXPECT_LE(testsupport::resident_bytes_mapped_from(file), size_t{64} << 10)
        << "of " << fs::file_size(file) << " bytes, after the first probes";
    // the same probes again: what was read is copied, not read from the file again
    const long long before = read_calls_so_far();
    const long long counting_cost = read_calls_so_far() - before;
    const long long start = read_calls_so_far();
    for (uint64_t first : {1ull, 5000ull, 199900ull}) EXPECT_TRUE(same_scores(first)) << first;
    EXPECT_EQ(read_calls_so_far() - start, counting_cost) << "read calls made by probes made before";
    // past the reads a process makes before it uses the mapping
    for (uint64_t first = 1; first < 200000; first += 150) ASSERT_TRUE(same_scores(first)) << first;
    EXPECT_GT(testsupport::resident_bytes_mapped_from(file), size_t{64} << 10) << "used in place after many probes";
    for (uint64_t first : {1ull, 5000ull, 199900ull}) EXPECT_TRUE(same_scores(first)) << first;
  }
}

// A server parses the same words ask after ask: probes it made before are
// copied from what was kept, and they count toward using the file in place
// as reads of the file do. Past that count a feature never probed is scored
// from the mapping, with no read call.
TEST(ModelFiles, WeightsProbedAgainAndAgainAreUsedInPlaceInTheEnd) {
  testsupport::TempDir tmp;
  for (int classes : {3, 40}) {  // weights inside the slots, and in a side array
    SCOPED_TRACE(std::to_string(classes) + " classes");
    std::vector<std::pair<uint32_t, std::vector<langpipe::LinearModel::Entry>>> features;
    for (uint32_t k = 1; k <= 20000; ++k)
      features.push_back({langpipe::feature_key(k * 7919ull), {{static_cast<uint8_t>(k % classes), static_cast<float>(k % 13) - 6.0f}}});
    langpipe::ByteWriter w;
    langpipe::LinearModel::build(classes, features).save(w);
    const fs::path file = tmp.path() / ("repeated-" + std::to_string(classes) + ".bin");
    langpipe::write_model_file(file, "weights", w.buffer());
    langpipe::ByteReader in_memory(w.buffer(), "weights");
    const langpipe::LinearModel expected = langpipe::LinearModel::load(in_memory);
    langpipe::ByteReader mapped = langpipe::open_model_file(file, "weights");
    const langpipe::LinearModel loaded = langpipe::LinearModel::load(mapped);
    mapped.expect_end();
    auto same_scores = [&](uint64_t first) {
      std::vector<uint64_t> feats;
      for (uint64_t k = first; k < first + 100; ++k) feats.push_back(k * 7919ull);
      std::vector<float> want(static_cast<size_t>(classes)), got(static_cast<size_t>(classes));
      expected.score(feats.data(), feats.size(), want.data());
      loaded.score(feats.data(), feats.size(), got.data());
      return want == got;
    };
    // 100 probes a round: the rounds make more reads than a process makes
    // before it uses the file in place, all but the first round's copied.
    for (uint32_t round = 0; round * 100 < 2 * langpipe::ModelBytes::kReadsBeforeMapping; ++round)
      ASSERT_TRUE(same_scores(1)) << round;
    const long long before = read_calls_so_far();
    const long long counting_cost = read_calls_so_far() - before;
    const long long start = read_calls_so_far();
    EXPECT_TRUE(same_scores(15000));
    EXPECT_EQ(read_calls_so_far() - start, counting_cost) << "read calls made by probes of features never probed";
  }
}

}  // namespace
