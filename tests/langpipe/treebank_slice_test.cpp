// The analyses of the shipped models, pinned on the first sentences of the
// treebank development and test sets: one digest per sentence of both the
// CoNLL-U re-annotation and the raw-text pipeline (tokens, lemmas, tags,
// features, heads, labels, entities). Any change to the model files, their
// format or the code that reads them that moves an analysis shows here.
// After retraining on purpose, LANGPIPE_PRINT_DIGESTS=1 prints the new table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "build_paths.h"
#include "langpipe/conllu.h"
#include "langpipe/pipeline.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kSentencesPerSet = 20;

struct Set {
  const char* file;
  const char* lang;
  std::vector<const char*> digests;
};

const Set kSets[] = {
#include "treebank_slice_digests.inc"
};

// The treebanks live beside the repository (../shared/data/ud, or further
// up from a worktree), or where LANGPIPE_UD_DIR says.
fs::path treebank_dir() {
  if (const char* d = std::getenv("LANGPIPE_UD_DIR"); d && *d) return d;
  for (fs::path up = fs::path(ZEMBROTA_SOURCE_TREE).parent_path(); !up.empty() && up != up.root_path();
       up = up.parent_path())
    if (fs::exists(up / "shared" / "data" / "ud")) return up / "shared" / "data" / "ud";
  return {};
}

std::string hex_fnv(const std::string& text) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

std::string analysis(const langpipe::Pipeline& nlp, const langpipe::ConlluSentence& s) {
  std::string out = langpipe::format_conllu(nlp.annotate_conllu(s));
  langpipe::Doc doc = nlp(s.text());
  for (auto t : doc)
    out += std::string(t.text()) + "\t" + t.lemma_() + "\t" + t.pos_() + "\t" + t.tag_() + "\t" + t.morph().str() + "\t" +
           std::to_string(t.head().i()) + "\t" + t.dep_() + "\t" + t.ent_iob_() + t.ent_type_() + "\n";
  return out;
}

TEST(TreebankSlice, ShippedModelsGiveTheRecordedAnalyses) {
  const fs::path dir = treebank_dir();
  if (dir.empty()) GTEST_SKIP() << "no treebanks beside the repository (set LANGPIPE_UD_DIR)";
  const bool print = std::getenv("LANGPIPE_PRINT_DIGESTS") != nullptr;
  std::map<std::string, langpipe::Pipeline> pipelines;
  for (const Set& set : kSets) {
    auto it = pipelines.find(set.lang);
    if (it == pipelines.end()) it = pipelines.emplace(set.lang, langpipe::Pipeline::load_packaged(set.lang)).first;
    auto sentences = langpipe::read_conllu_file(dir / set.file);
    ASSERT_GE(sentences.size(), kSentencesPerSet) << set.file;
    if (print) std::printf("    {\"%s\", \"%s\", {", set.file, set.lang);
    for (size_t k = 0; k < kSentencesPerSet; ++k) {
      const std::string text = analysis(it->second, sentences[k]);
      const std::string digest = hex_fnv(text);
      if (print) {
        std::printf("%s\"%s\"", k ? ", " : "", digest.c_str());
        continue;
      }
      ASSERT_EQ(set.digests.size(), kSentencesPerSet) << set.file;
      EXPECT_EQ(digest, set.digests[k]) << set.file << ", sentence " << k + 1 << ": " << sentences[k].text() << "\n"
                                        << text;
    }
    if (print) std::printf("}},\n");
  }
}

}  // namespace
