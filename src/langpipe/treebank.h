// Treebank sentences as training material: syntactic words with gold
// annotation, 0-based heads (-1 for the root).
#pragma once
#include <string>
#include <vector>

#include "langpipe/conllu.h"

namespace langpipe {

struct GoldWord {
  std::string form;  // what the models see (the word form, or the surface of a merged contraction)
  std::string lemma, upos, xpos, feats;
  int head = -1;
  std::string deprel;
  bool space_after = true;
};

struct GoldSentence {
  std::vector<GoldWord> words;
};

// Spanish preposition + article contractions ("del", "al") become one word,
// as the tokenizer keeps them; other multiword tokens stay split.
bool is_preposition_article_contraction(const ConlluSentence& s, const ConlluMultiword& mw);
GoldSentence to_gold(const ConlluSentence& s, const std::string& lang);
std::vector<GoldSentence> to_gold(const std::vector<ConlluSentence>& list, const std::string& lang);

// Lifts non-projective arcs to the head's head until the tree is projective.
void projectivize(std::vector<int>& heads);
bool is_projective(const std::vector<int>& heads);

}  // namespace langpipe
