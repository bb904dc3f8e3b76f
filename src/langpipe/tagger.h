// Part-of-speech tagger: greedy left-to-right averaged perceptron. Each class
// is a (universal tag, fine tag) pair; English fine tags are Penn tags, and
// for Spanish (whose main treebank has none) the fine tag is the universal tag.
#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "langpipe/clusters.h"
#include "langpipe/hash_index.h"
#include "langpipe/perceptron.h"
#include "langpipe/treebank.h"

namespace langpipe {

struct TaggerTrainOptions {
  int epochs = 10;
  uint64_t seed = 1;
  float prune = 0.0f;
  const WordClusters* clusters = nullptr;  // word cluster features when given
  std::ostream* log = nullptr;
};

class Tagger {
 public:
  // Tags of one sentence given its word forms (the tokens' `norm`).
  std::vector<int> predict(const std::vector<std::string>& forms) const;
  // The same, with the classes of some words given (`fixed[k]` >= 0): the
  // words after them are tagged in their light.
  std::vector<int> predict(const std::vector<std::string>& forms, const std::vector<int>& fixed) const;
  const std::string& upos(int cls) const { return upos_[static_cast<size_t>(cls)]; }
  const std::string& xpos(int cls) const { return xpos_[static_cast<size_t>(cls)]; }
  // "UPOS|XPOS", the class's name in the lemma and feature tables.
  const std::string& class_name(int cls) const { return names_[static_cast<size_t>(cls)]; }
  int n_classes() const { return static_cast<int>(upos_.size()); }
  // True when the training text held the word (compared in lower case).
  bool knows(std::string_view lower_form) const;

  // File form: class names, the hashed word tables and the weights.
  void save(ByteWriter& w) const;
  static Tagger load(ByteReader& r);
  static Tagger load_file(const std::filesystem::path& file);  // a tagger.bin
  void prune(float threshold) { model_ = model_.pruned(threshold); }
  size_t n_features() const { return model_.n_features(); }
  static Tagger train(const std::vector<GoldSentence>& sentences, const TaggerTrainOptions& options);

  struct Word {  // per-word feature hashes
    uint64_t word, lower, shape, suf[4], pre[2], amb;
    uint64_t cc, cf;  // coarse and fine word cluster
  };

 private:
  std::vector<Word> describe(const std::vector<std::string>& forms) const;
  void extract(const std::vector<Word>& words, size_t i, int p1, int p2, std::vector<uint64_t>& out) const;
  // Fills the hashed lookup tables from the word tables (frequent
  // unambiguous words -> class; words -> hash of the classes they were
  // seen with), and the class names.
  void index(const std::map<std::string, int>& tagdict, const std::map<std::string, uint64_t>& ambiguity);
  void name_classes();

  LinearModel model_;
  WordClusters clusters_;
  std::vector<std::string> upos_, xpos_, names_;
  // Keyed by the hash of the lower-cased word; ambiguity values index
  // ambiguity_sigs_.
  HashIndex tagdict_index_, ambiguity_index_;
  Table<uint64_t> ambiguity_sigs_;
};

}  // namespace langpipe
