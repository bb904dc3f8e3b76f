// Transition-based dependency parser: arc-hybrid transitions with the root
// at the end of the buffer (one root per sentence), an averaged perceptron
// choosing SHIFT / LEFT / RIGHT, trained with a dynamic oracle and
// exploration, and a second perceptron that labels each arc when it is made
// (the dependent is complete then, so its own children inform the label).
// Parsing is greedy or searches a beam: over the greedy model's move
// log-probabilities, or over raw scores of a model trained as a whole
// sentence at a time (max-violation updates).
#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "langpipe/clusters.h"
#include "langpipe/hash_index.h"
#include "langpipe/move_network.h"
#include "langpipe/perceptron.h"
#include "langpipe/treebank.h"

namespace langpipe {

struct ParserTrainOptions {
  int epochs = 15;
  uint64_t seed = 1;
  float explore_probability = 0.9f;  // follow the model's own (wrong) moves from the second epoch
  float prune = 0.0f;
  int min_word_count = 2;  // rarer words are one "<rare>" feature
  // Morphological features appended to the tag the parser sees (for a
  // language whose tags alone are coarse).
  std::vector<std::string> tag_features;
  // Extra feature groups: word endings, and word clusters (when given).
  bool suffix_features = false;
  // The labeler also reads the labels of the head's children so far.
  bool sibling_labels = false;
  const WordClusters* clusters = nullptr;
  // Above 1: whole-sentence training with a beam of this width (the model
  // then parses with that beam); 1: greedy training with a dynamic oracle.
  int beam = 1;
  // A feed-forward network scores the moves instead of the perceptron (the
  // perceptron labeler still names the arcs).
  struct Network {
    bool on = false;
    int epochs = 12;
    int hidden = 200;
    int threads = 4;
    int batch = 512;
    float learning_rate = 1e-3f;
    float dropout = 0.3f;
    // From this epoch on (0-based; negative: never) the examples come from
    // the network's own parses of the training text, each configuration
    // marked with the moves that lose no gold arc.
    int explore_from = -1;
    // Words whose products with the first-layer weights are kept in the model.
    int precomputed_words = 1000;
  } network;
  std::ostream* log = nullptr;
};

// The tag a parser sees: the tagger's class plus the listed features of the
// word's morphology, e.g. "VERB|VERB|VerbForm=Inf".
std::string compose_parser_tag(const std::string& tag_class, std::string_view feats,
                               const std::vector<std::string>& features);

// One word as the parser sees it.
struct ParserWord {
  std::string form;  // the token's norm
  std::string tag;   // the tagger's class, e.g. "NOUN|NNS"
};

class Parser {
 public:
  // heads: 0-based, -1 for the root; labels: indices into label().
  void parse(const std::vector<ParserWord>& words, std::vector<int>& heads, std::vector<int>& labels) const;
  const std::string& label(int k) const { return labels_[static_cast<size_t>(k)]; }
  int n_labels() const { return static_cast<int>(labels_.size()); }
  const std::vector<std::string>& tag_features() const { return tag_features_; }

  // File form: labels and settings, then the hashed vocabularies and the
  // weight tables as they lie in memory.
  void save(ByteWriter& w) const;
  static Parser load(ByteReader& r);
  // Drops weights below `threshold` (smaller model, faster lookups).
  void prune(float threshold) {
    moves_ = moves_.pruned(threshold);
    labeler_ = labeler_.pruned(threshold);
  }
  size_t n_features() const { return moves_.n_features() + labeler_.n_features(); }
  // The move network, when moves are scored by one (else null).
  const MoveNetwork* move_network() const { return net_.get(); }
  // A network parser also adds `weight` times the move scores of a
  // perceptron parser trained on the same data (same vocabulary and feature
  // groups); weight 0 drops them.
  // With `skip_above` > 0 the network is consulted only when the weighted
  // perceptron scores of the two best valid moves are closer than that (the
  // clear decisions keep the perceptron's choice, at its speed).
  void mix_moves_from(const Parser& perceptron, float weight, float skip_above = 0.0f);
  float move_mix() const { return mix_; }
  float move_mix_skip() const { return mix_skip_; }
  // Search width at parse time (1: greedy) and, when positive, how far below
  // the best hypothesis's score another may fall and stay in the beam (most
  // steps then keep one hypothesis). A positive `local_scale` is for a
  // greedily trained model: move scores times the scale become
  // log-probabilities (softmax over the valid moves) before they add up.
  // Saved with the model.
  void set_beam(int width, float margin, float local_scale = 0.0f);
  int beam_width() const { return beam_width_; }
  float beam_margin() const { return beam_margin_; }
  float beam_scale() const { return beam_scale_; }
  // `tags[s][i]` is the tag the parser should see for word i of sentence s
  // (predicted tags, so training matches parse time).
  static Parser train(const std::vector<GoldSentence>& sentences, const std::vector<std::vector<std::string>>& tags,
                      const ParserTrainOptions& options);

  struct Lex {
    uint64_t w, t;
    uint64_t suf;     // last three letters
    uint64_t cc, cf;  // coarse and fine word cluster
    bool punct;
    int32_t wid = 0, tid = 0;  // the move network's word and tag ids
  };
  // Feature groups a model was trained with.
  enum FeatureGroups : uint32_t { kSuffixFeatures = 1, kClusterFeatures = 2, kBeamSearch = 4, kSiblingLabels = 8,
                               kNeuralMoves = 16, kMixedMoves = 32 };
  struct State;

 private:
  void index_network_vocabularies();
  std::vector<Lex> describe(const std::vector<ParserWord>& words) const;
  State parse_greedy(const std::vector<Lex>& lex) const;
  State parse_beam(const std::vector<Lex>& lex) const;
  void move_features(const State& s, std::vector<uint64_t>& out) const;
  // The move network's input ids for a configuration.
  void network_ids(const State& s, int32_t* ids) const;
  // Move scores of a configuration (perceptron or network).
  void score_moves(const State& s, std::vector<uint64_t>& feats, float* scores) const;
  void label_features(const State& s, int head, int dep, std::vector<uint64_t>& out) const;
  int predict_label(const State& s, int head, int dep, std::vector<uint64_t>& scratch, std::vector<float>& scores) const;

  std::vector<std::string> labels_;
  std::vector<std::string> tag_features_;
  uint32_t groups_ = 0;
  int beam_width_ = 1;
  float beam_margin_ = 0.0f;
  float beam_scale_ = 0.0f;
  WordClusters clusters_;
  HashIndex vocab_index_;  // words frequent enough to be features of their own, by hash
  LinearModel moves_, labeler_;
  // The move network and its vocabularies (ids in order of the lists).
  std::shared_ptr<const MoveNetwork> net_;
  float mix_ = 0.0f;  // weight of the perceptron's move scores beside the network's
  float mix_skip_ = 0.0f;  // perceptron margin above which the network is not asked (0: always asked)
  std::vector<std::string> net_words_, net_tags_;  // while training
  HashIndex net_word_index_, net_tag_index_;       // word/tag hash -> the network's id
  friend struct ParserTraining;
  friend struct ParserBeam;
};

}  // namespace langpipe
