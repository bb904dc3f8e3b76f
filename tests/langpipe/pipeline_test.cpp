/*
 * Exercises whole pipelines: the packaged English and Spanish models, deliberately damaged copies
 * of a model folder, and blank pipelines that carry rules but no models. Tests that need a working
 * model share one cache, while the damage test writes only to a temporary copy, so the packaged
 * files stay as they are. Trained output is mostly checked for properties that must hold in any
 * analysis, such as one root per sentence, and for a few fixed words. The entity table runs on
 * blank pipelines, so retraining a model cannot change its results.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "langpipe/pipeline.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// The packaged models are loaded once for the whole binary.
const langpipe::Pipeline& packaged(const std::string& lang) {
  // References into a std::map stay valid when other keys are added, so a caller may keep the "en"
  // pipeline while "es" is being loaded. They are const, so one test cannot change the settings
  // another one sees.
  static std::map<std::string, langpipe::Pipeline> cache;
  auto it = cache.find(lang);
  // The load runs before the insertion. If it throws, nothing is stored and the next call tries
  // again.
  if (it == cache.end()) it = cache.emplace(lang, langpipe::Pipeline::load_packaged(lang)).first;
  return it->second;
}

// A writable copy of a packaged model folder.
fs::path copy_model(const testsupport::TempDir& tmp, const std::string& lang) {
  // The copy has no overwrite option, so a second copy of the same language into the same TempDir
  // would throw.
  fs::path src = langpipe::find_model_dir(lang);
  fs::path dst = tmp.path() / lang;
  fs::copy(src, dst, fs::copy_options::recursive);
  return dst;
}

// Returns the message of the ModelError, or "" when the folder loads. A file name is never found
// in "", so the checks below also fail when a damaged folder loads without complaint. Other
// exception types are not caught and fail the test.
std::string load_error(const fs::path& dir) {
  try {
    langpipe::Pipeline::load(dir);
  } catch (const langpipe::ModelError& e) {
    return e.what();
  }
  return "";
}

TEST(Pipeline, PackagedModelsLoad) {
  for (const char* lang : {"en", "es"}) {
    const auto& p = packaged(lang);
    EXPECT_EQ(p.lang(), lang);
    EXPECT_TRUE(p.has_parser());
    // Looks for the word in the raw JSON text only; the value behind it is not read.
    EXPECT_NE(p.info().meta_json.find("accuracy"), std::string::npos);
  }
}

// The steps share one folder and depend on their order: a file has to be whole again before the
// next one is damaged, or the error could name the earlier file.
TEST(Pipeline, DamagedModelFilesGiveAClearErrorNamingTheFile) {
  testsupport::TempDir tmp;
  fs::path dir = copy_model(tmp, "es");
  // Reads the whole file, lets the callback edit the bytes in place and writes them back. The
  // temporary stream closes at the end of its statement, so the new bytes are on disk before
  // load_error opens the file.
  auto rewrite = [&](const char* file, auto change) {
    fs::path f = dir / file;
    std::string bytes = testsupport::read_file(f);
    change(bytes);
    std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
  };
  std::string original_parser = testsupport::read_file(dir / "parser.bin");

  rewrite("parser.bin", [](std::string& b) { b.resize(b.size() / 2); });  // truncated
  EXPECT_NE(load_error(dir).find("parser.bin"), std::string::npos);

  // Starts from the saved bytes because the file on disk is still cut in half. The XOR mask is not
  // zero, so the byte is sure to change, and the length stays right: the size alone cannot reveal
  // this damage.
  rewrite("parser.bin", [&](std::string& b) {  // one flipped byte in the compressed data
    b = original_parser;
    b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x5A);
  });
  std::string flipped = load_error(dir);
  EXPECT_NE(flipped.find("parser.bin"), std::string::npos) << flipped;

  // The restored copy must load. This shows that the two errors above came from the damage and not
  // from the copying.
  rewrite("parser.bin", [&](std::string& b) { b = original_parser; });
  EXPECT_EQ(load_error(dir), "");

  rewrite("tagger.bin", [](std::string& b) { b = "not a model"; });
  EXPECT_NE(load_error(dir).find("tagger.bin"), std::string::npos);

  // Puts the tagger back first, so that the next error can only concern morphology.bin. That file
  // then gets the intact bytes of another component, which must be refused although nothing in
  // them is corrupt.
  fs::copy_file(langpipe::find_model_dir("es") / "tagger.bin", dir / "tagger.bin", fs::copy_options::overwrite_existing);
  fs::copy_file(dir / "lemmatizer.bin", dir / "morphology.bin", fs::copy_options::overwrite_existing);  // wrong component
  EXPECT_NE(load_error(dir).find("morphology.bin"), std::string::npos);

  fs::remove(dir / "morphology.bin");
  EXPECT_NE(load_error(dir).find("morphology.bin"), std::string::npos);

  // morphology.bin is still absent here, yet the message has to name meta.json. A folder that does
  // not exist is reported through the same file name.
  rewrite("meta.json", [](std::string& b) { b = "{ broken"; });
  EXPECT_NE(load_error(dir).find("meta.json"), std::string::npos);
  EXPECT_NE(load_error(tmp.path() / "nowhere").find("meta.json"), std::string::npos);
}

TEST(Pipeline, BlankPipelineTokenizesAndSplitsOnly) {
  auto nlp = langpipe::Pipeline::blank("en");
  auto doc = nlp("Show me 5 orders. Who paid $20?");
  EXPECT_FALSE(doc.is_tagged());
  EXPECT_FALSE(doc.is_parsed());
  EXPECT_EQ(doc.sents().size(), 2u);
  EXPECT_EQ(doc[0].pos_(), "");
  // Without a parse, a token is its own head.
  EXPECT_EQ(doc[0].head(), doc[0]);
  ASSERT_EQ(doc.ents().size(), 2u);
  EXPECT_EQ(doc.ents()[1].label_(), "MONEY");
  EXPECT_EQ(nlp.pipe_names(), (std::vector<std::string>{"tokenizer", "senter", "entity_ruler"}));
}

TEST(Pipeline, EveryParsedSentenceIsOneTree) {
  const auto& nlp = packaged("en");
  auto doc = nlp("Show the orders. Then list the customers who paid late, and the amounts.");
  for (const auto& sent : doc.sents()) {
    int roots = 0;
    for (auto t : sent.tokens()) {
      // In a Doc the root is the token that is its own head, so this counts roots. Two of them in
      // a sentence would mean two separate trees.
      roots += t.head() == t;
      // A sentence covers the half-open range from start to end, and no head may point into a
      // neighbouring sentence.
      EXPECT_GE(t.head().i(), sent.start());
      EXPECT_LT(t.head().i(), sent.end());
      EXPECT_FALSE(t.dep_().empty());
      // following heads always reaches the root (no cycles)
      EXPECT_LE(t.ancestors().size(), static_cast<size_t>(sent.size()));
    }
    EXPECT_EQ(roots, 1);
    EXPECT_EQ(sent.root().dep_(), "ROOT");
  }
}

TEST(Pipeline, ConlluModeKeepsTheFilesWordsAndUsesUdLabels) {
  const char* input =
      "# text = Dámelo del almacén.\n"
      "1-3\tDámelo\t_\t_\t_\t_\t_\t_\t_\t_\n"
      "1\tda\t_\t_\t_\t_\t_\t_\t_\t_\n"
      "2\tme\t_\t_\t_\t_\t_\t_\t_\t_\n"
      "3\tlo\t_\t_\t_\t_\t_\t_\t_\t_\n"
      "4-5\tdel\t_\t_\t_\t_\t_\t_\t_\t_\n"
      "4\tde\t_\t_\t_\t_\t_\t_\t_\t_\n"
      "5\tel\t_\t_\t_\t_\t_\t_\t_\t_\n"
      "6\talmacén\t_\t_\t_\t_\t_\t_\t_\tSpaceAfter=No\n"
      "7\t.\t_\t_\t_\t_\t_\t_\t_\t_\n\n";
  auto in = langpipe::parse_conllu(input);
  auto out = packaged("es").annotate_conllu(in[0]);
  // The range lines "1-3" and "4-5" are not words, so seven remain, and the ranges are kept in
  // multiwords.
  ASSERT_EQ(out.words.size(), 7u);
  EXPECT_EQ(out.multiwords.size(), 2u);
  int roots = 0;
  for (const auto& w : out.words) {
    // Heads in CoNLL-U count from 1 and 0 marks the root, unlike in a Doc, where the root points
    // to itself.
    roots += w.head == 0;
    EXPECT_EQ(w.deprel == "root", w.head == 0);
    EXPECT_GE(w.head, 0);
    EXPECT_LE(w.head, 7);
    EXPECT_NE(w.upos, "_");
  }
  EXPECT_EQ(roots, 1);
  EXPECT_EQ(out.words[3].upos, "ADP");  // de
  EXPECT_EQ(out.words[4].upos, "DET");  // el
  EXPECT_EQ(out.words[4].deprel, "det");
  EXPECT_EQ(out.words[0].lemma, "dar");
  EXPECT_EQ(langpipe::parse_conllu(langpipe::format_conllu(out)).size(), 1u);
}

struct EntCase {
  const char* lang;
  const char* text;
  std::vector<std::pair<std::string, std::string>> ents;  // text, label
};

class EntityRules : public ::testing::TestWithParam<EntCase> {};

TEST_P(EntityRules, FindsTheExpectedEntities) {
  const auto& c = GetParam();
  // The pipeline is a temporary that is gone after this statement, so the Doc has to remain usable
  // without it.
  auto doc = langpipe::Pipeline::blank(c.lang)(c.text);
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& e : doc.ents()) found.emplace_back(std::string(e.text()), e.label_());
  // Compares the whole list in text order, so a surplus entity fails as well as a missing one.
  EXPECT_EQ(found, c.ents) << c.text;
}

// Numbers are absorbed by the longer entity around them: "the last 3 months" is one DATE with no
// CARDINAL for the 3, and "$1,500" is one MONEY. In "the first 10 customers" nothing joins the
// two, so "first" and "10" come out separately. The empty list expects no entity at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntityRules,
    ::testing::Values(
        EntCase{"en", "orders shipped in 2024", {{"2024", "DATE"}}},
        EntCase{"en", "total sales last year", {{"last year", "DATE"}}},
        EntCase{"en", "invoices from January 15, 2024 to 2024-03-01",
                {{"January 15, 2024", "DATE"}, {"2024-03-01", "DATE"}}},
        EntCase{"en", "revenue above $1,500 or 20% in the last 3 months",
                {{"$1,500", "MONEY"}, {"20%", "PERCENT"}, {"the last 3 months", "DATE"}}},
        EntCase{"en", "the first 10 customers at 5 pm", {{"first", "ORDINAL"}, {"10", "CARDINAL"}, {"5 pm", "TIME"}}},
        EntCase{"en", "two million euros", {{"two million euros", "MONEY"}}},
        EntCase{"en", "the 3rd order yesterday", {{"3rd", "ORDINAL"}, {"yesterday", "DATE"}}},
        EntCase{"en", "show me the customers", {}},
        EntCase{"es", "ventas del año pasado", {{"año pasado", "DATE"}}},
        EntCase{"es", "facturas de 15 de enero de 2024 por 300 euros",
                {{"15 de enero de 2024", "DATE"}, {"300 euros", "MONEY"}}},
        EntCase{"es", "un 15 por ciento este mes", {{"15 por ciento", "PERCENT"}, {"este mes", "DATE"}}},
        EntCase{"es", "el primer pedido de ayer", {{"primer", "ORDINAL"}, {"ayer", "DATE"}}}));

}  // namespace
