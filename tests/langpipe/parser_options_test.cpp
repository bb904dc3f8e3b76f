// The optional parser feature groups (word endings, word clusters) and the
// beam search settings travel with the model: a parser trained with them
// parses the same after a save/load round trip, and learns a toy grammar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "langpipe/clusters.h"
#include "langpipe/parser.h"

namespace {

// "DET NOUN VERB DET NOUN": the verb is the root, nouns hang on it, each
// determiner on the next word.
std::vector<langpipe::GoldSentence> toy_treebank() {
  const char* dets[] = {"the", "a", "every"};
  const char* nouns[] = {"customer", "supplier", "manager", "order"};
  const char* verbs[] = {"pays", "ships", "approves"};
  std::vector<langpipe::GoldSentence> out;
  for (const char* d : dets)
    for (const char* n : nouns)
      for (const char* v : verbs) {
        langpipe::GoldSentence s;
        auto word = [](const char* form, const char* tag, int head, const char* label) {
          langpipe::GoldWord w;
          w.form = form;
          w.upos = tag;
          w.head = head;
          w.deprel = label;
          return w;
        };
        s.words = {word(d, "DET", 1, "det"), word(n, "NOUN", 2, "nsubj"), word(v, "VERB", -1, "root"),
                   word("the", "DET", 4, "det"), word(nouns[(n[0] + v[0]) % 4], "NOUN", 2, "obj")};
        out.push_back(s);
      }
  return out;
}

TEST(ParserOptions, EndingsAndClustersSurviveSaveAndLoad) {
  auto treebank = toy_treebank();
  std::vector<std::vector<std::string>> tags, text;
  for (const auto& s : treebank) {
    tags.emplace_back();
    text.emplace_back();
    for (const auto& w : s.words) {
      tags.back().push_back(w.upos + "|" + w.upos);
      text.back().push_back(w.form);
    }
  }
  langpipe::ClusterOptions co;
  co.coarse = 4;
  co.fine = 8;
  langpipe::WordClusters clusters = langpipe::WordClusters::learn(text, co);
  langpipe::ParserTrainOptions o;
  o.epochs = 5;
  o.suffix_features = true;
  o.clusters = &clusters;
  langpipe::Parser parser = langpipe::Parser::train(treebank, tags, o);

  langpipe::ByteWriter w;
  parser.save(w);
  langpipe::ByteReader r(w.buffer(), "parser");
  langpipe::Parser loaded = langpipe::Parser::load(r);
  r.expect_end();

  // An unseen combination of known words.
  std::vector<langpipe::ParserWord> words = {{"every", "DET|DET"}, {"order", "NOUN|NOUN"}, {"ships", "VERB|VERB"},
                                              {"the", "DET|DET"},   {"manager", "NOUN|NOUN"}};
  std::vector<int> heads, labels, heads2, labels2;
  parser.parse(words, heads, labels);
  loaded.parse(words, heads2, labels2);
  EXPECT_EQ(heads, heads2);
  EXPECT_EQ(labels, labels2);
  EXPECT_EQ(heads, (std::vector<int>{1, 2, -1, 4, 2}));
  EXPECT_EQ(loaded.label(labels[1]), "nsubj");
  EXPECT_EQ(loaded.label(labels[4]), "obj");
}

langpipe::Parser round_trip(const langpipe::Parser& parser) {
  langpipe::ByteWriter w;
  parser.save(w);
  langpipe::ByteReader r(w.buffer(), "parser");
  langpipe::Parser loaded = langpipe::Parser::load(r);
  r.expect_end();
  return loaded;
}

std::vector<std::vector<std::string>> gold_tags(const std::vector<langpipe::GoldSentence>& treebank) {
  std::vector<std::vector<std::string>> tags;
  for (const auto& s : treebank) {
    tags.emplace_back();
    for (const auto& w : s.words) tags.back().push_back(w.upos + "|" + w.upos);
  }
  return tags;
}

// Parses `words` with a parser and with its saved-and-loaded copy: the toy
// grammar's tree (determiner -> noun <- verb -> noun <- determiner), the same
// on both, with subject and object labels. Returns the labels found.
std::vector<int> expect_toy_tree_on_both(const langpipe::Parser& parser, const langpipe::Parser& loaded,
                                         const std::vector<langpipe::ParserWord>& words) {
  std::vector<int> heads, labels, heads2, labels2;
  parser.parse(words, heads, labels);
  loaded.parse(words, heads2, labels2);
  EXPECT_EQ(heads, (std::vector<int>{1, 2, -1, 4, 2}));
  EXPECT_EQ(heads2, heads);
  EXPECT_EQ(labels2, labels);
  EXPECT_EQ(loaded.label(labels[1]), "nsubj");
  EXPECT_EQ(loaded.label(labels[4]), "obj");
  return labels;
}

TEST(ParserOptions, BeamTrainedParserLearnsTheGrammarAndKeepsItsWidth) {
  auto treebank = toy_treebank();
  langpipe::ParserTrainOptions o;
  o.epochs = 5;
  o.beam = 4;
  langpipe::Parser parser = langpipe::Parser::train(treebank, gold_tags(treebank), o);
  EXPECT_EQ(parser.beam_width(), 4);
  langpipe::Parser loaded = round_trip(parser);
  EXPECT_EQ(loaded.beam_width(), 4);

  std::vector<langpipe::ParserWord> words = {{"a", "DET|DET"}, {"manager", "NOUN|NOUN"}, {"pays", "VERB|VERB"},
                                              {"the", "DET|DET"}, {"supplier", "NOUN|NOUN"}};
  std::vector<int> labels = expect_toy_tree_on_both(parser, loaded, words);
  EXPECT_EQ(loaded.label(labels[0]), "det");
}

TEST(ParserOptions, SearchSettingsCanChangeAfterTraining) {
  auto treebank = toy_treebank();
  langpipe::ParserTrainOptions o;
  o.epochs = 5;
  o.beam = 4;
  langpipe::Parser parser = langpipe::Parser::train(treebank, gold_tags(treebank), o);
  parser.set_beam(3, 2.5f);
  langpipe::Parser loaded = round_trip(parser);
  EXPECT_EQ(loaded.beam_width(), 3);
  EXPECT_FLOAT_EQ(loaded.beam_margin(), 2.5f);
  parser.set_beam(0, 0.0f);  // widths below one mean greedy
  EXPECT_EQ(round_trip(parser).beam_width(), 1);

  // A wide margin keeps every hypothesis the width allows: the same parse
  // as the plain beam.
  std::vector<langpipe::ParserWord> words = {{"every", "DET|DET"}, {"order", "NOUN|NOUN"}, {"ships", "VERB|VERB"},
                                              {"the", "DET|DET"},   {"customer", "NOUN|NOUN"}};
  std::vector<int> wide_heads, wide_labels, heads, labels;
  parser.set_beam(4, 1e9f);
  parser.parse(words, wide_heads, wide_labels);
  parser.set_beam(4, 0.0f);
  parser.parse(words, heads, labels);
  EXPECT_EQ(wide_heads, heads);
  EXPECT_EQ(wide_labels, labels);
  EXPECT_EQ(heads, (std::vector<int>{1, 2, -1, 4, 2}));
}

// The move network: learns the toy grammar (greedy and with a beam over its
// move probabilities, from gold and from explored configurations), parses
// the same after a save/load round trip, and a cut-off file is reported, not
// read past.
TEST(ParserOptions, NetworkScoredMovesLearnTheGrammarAndSurviveSaveAndLoad) {
  auto treebank = toy_treebank();
  langpipe::ParserTrainOptions o;
  o.epochs = 5;
  o.min_word_count = 1;
  o.network.on = true;
  o.network.epochs = 30;
  o.network.hidden = 24;
  o.network.batch = 8;
  o.network.threads = 2;
  o.network.explore_from = 20;
  o.network.precomputed_words = 4;  // the rest go through the per-thread cache
  langpipe::Parser parser = langpipe::Parser::train(treebank, gold_tags(treebank), o);
  langpipe::Parser loaded = round_trip(parser);

  const std::vector<std::vector<langpipe::ParserWord>> sentences = {
      {{"every", "DET|DET"}, {"order", "NOUN|NOUN"}, {"ships", "VERB|VERB"}, {"the", "DET|DET"}, {"manager", "NOUN|NOUN"}},
      {{"a", "DET|DET"}, {"supplier", "NOUN|NOUN"}, {"approves", "VERB|VERB"}, {"the", "DET|DET"}, {"order", "NOUN|NOUN"}}};
  for (const auto& words : sentences) {
    expect_toy_tree_on_both(parser, loaded, words);
    // The beam over the network's move scores finds the same tree.
    loaded.set_beam(4, 0.0f, 1.0f);
    std::vector<int> heads, labels;
    loaded.parse(words, heads, labels);
    EXPECT_EQ(heads, (std::vector<int>{1, 2, -1, 4, 2}));
    loaded.set_beam(1, 0.0f);
  }

  langpipe::ByteWriter w;
  parser.save(w);
  std::string cut = w.buffer().substr(0, w.buffer().size() / 2);
  langpipe::ByteReader r(cut, "en/parser.bin");
  try {
    (void)langpipe::Parser::load(r);
    ADD_FAILURE() << "a cut-off parser loaded";
  } catch (const langpipe::ModelError& e) {
    EXPECT_NE(std::string(e.what()).find("en/parser.bin"), std::string::npos) << e.what();
  }
}

// A network parser can add a perceptron's move scores trained on the same
// data; the weight and the margin travel with the model, and a perceptron
// trained on other words is refused.
TEST(ParserOptions, PerceptronMovesMixIntoANetworkParser) {
  auto treebank = toy_treebank();
  langpipe::ParserTrainOptions o;
  o.epochs = 5;
  o.min_word_count = 1;
  langpipe::Parser perceptron = langpipe::Parser::train(treebank, gold_tags(treebank), o);
  o.network.on = true;
  o.network.epochs = 10;
  o.network.hidden = 16;
  o.network.batch = 8;
  o.network.threads = 1;
  langpipe::Parser parser = langpipe::Parser::train(treebank, gold_tags(treebank), o);
  EXPECT_THROW(perceptron.mix_moves_from(parser, 1.0f), langpipe::ModelError);

  parser.mix_moves_from(perceptron, 0.5f, 1.0f);
  langpipe::Parser loaded = round_trip(parser);
  EXPECT_FLOAT_EQ(loaded.move_mix(), 0.5f);
  EXPECT_FLOAT_EQ(loaded.move_mix_skip(), 1.0f);
  std::vector<langpipe::ParserWord> words = {{"the", "DET|DET"}, {"customer", "NOUN|NOUN"}, {"pays", "VERB|VERB"},
                                              {"a", "DET|DET"}, {"order", "NOUN|NOUN"}};
  std::vector<int> heads, labels;
  loaded.parse(words, heads, labels);
  EXPECT_EQ(heads, (std::vector<int>{1, 2, -1, 4, 2}));

  auto other = toy_treebank();
  for (auto& s : other) s.words[1].form = "client";
  langpipe::ParserTrainOptions po;
  po.epochs = 2;
  po.min_word_count = 1;
  langpipe::Parser stranger = langpipe::Parser::train(other, gold_tags(other), po);
  EXPECT_THROW(parser.mix_moves_from(stranger, 0.5f), langpipe::ModelError);
  parser.mix_moves_from(perceptron, 0.0f);  // weight 0: the network alone again
  EXPECT_FLOAT_EQ(round_trip(parser).move_mix(), 0.0f);
}

}  // namespace
