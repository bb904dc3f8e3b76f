/*
 * Turns CoNLL-U sentences into gold training sentences and makes head arrays projective. to_gold
 * first marks the Spanish pairs to merge, then copies the words while recording where each CoNLL-U
 * id lands, and translates heads last, because a head may stand later in the sentence than its
 * dependent. projectivize works on a bare head array and shares its crossing test with
 * is_projective. to_gold does not call it, so gold heads can still be non-projective.
 */
#include "langpipe/treebank.h"

#include <algorithm>

namespace langpipe {

bool is_preposition_article_contraction(const ConlluSentence& s, const ConlluMultiword& mw) {
  // Only a two-word range can merge: 3-4 passes, 3-5 does not. Ids count from 1, so word 3 is
  // s.words[2].
  if (mw.last != mw.first + 1) return false;
  const auto& a = s.words[static_cast<size_t>(mw.first - 1)];
  const auto& b = s.words[static_cast<size_t>(mw.last - 1)];
  return a.upos == "ADP" && b.upos == "DET";
}

GoldSentence to_gold(const ConlluSentence& s, const std::string& lang) {
  GoldSentence g;
  // One slot more than there are words, so that 1-based ids index these arrays directly.
  std::vector<int> new_index(s.words.size() + 1, -1);  // conllu id -> gold index
  std::vector<bool> merged_second(s.words.size() + 1, false);
  std::vector<const ConlluMultiword*> merge_at(s.words.size() + 1, nullptr);
  if (lang == "es") {
    for (const auto& mw : s.multiwords)
      if (is_preposition_article_contraction(s, mw)) {
        merge_at[static_cast<size_t>(mw.first)] = &mw;
        merged_second[static_cast<size_t>(mw.last)] = true;
      }
  }
  for (const auto& w : s.words) {
    if (merged_second[static_cast<size_t>(w.id)]) {
      // The second half shares its partner's index: with "del" at ids 3-4 and no earlier merge,
      // ids 3 and 4 both map to 2, so heads pointing at the article still resolve.
      new_index[static_cast<size_t>(w.id)] = static_cast<int>(g.words.size()) - 1;
      continue;
    }
    new_index[static_cast<size_t>(w.id)] = static_cast<int>(g.words.size());
    GoldWord gw;
    gw.form = w.form;
    gw.lemma = w.lemma;
    gw.upos = w.upos;
    gw.xpos = w.xpos == "_" ? "" : w.xpos;
    gw.feats = w.feats == "_" ? "" : w.feats;
    gw.head = w.head;  // conllu id for now
    gw.deprel = w.deprel;
    gw.space_after = w.space_after();
    if (const auto* mw = merge_at[static_cast<size_t>(w.id)]) {
      gw.form = mw->form;
      // Lemma, tags, head and relation stay those of the preposition; only form, features and
      // spacing change.
      gw.feats.clear();
      gw.space_after = mw->space_after();
    } else if (const auto* m2 = s.multiword_at(w.id); m2 && w.id != m2->last) {
      // Inner words of a token that stays split have no space between them in the text.
      gw.space_after = false;
    }
    g.words.push_back(std::move(gw));
  }
  for (auto& gw : g.words) gw.head = gw.head <= 0 ? -1 : new_index[static_cast<size_t>(gw.head)];
  // A merged word pointing at itself (article's dependents) goes to the root's side.
  for (size_t k = 0; k < g.words.size(); ++k)
    if (g.words[k].head == static_cast<int>(k)) g.words[k].head = -1;
  return g;
}

std::vector<GoldSentence> to_gold(const std::vector<ConlluSentence>& list, const std::string& lang) {
  std::vector<GoldSentence> out;
  out.reserve(list.size());
  for (const auto& s : list) out.push_back(to_gold(s, lang));
  return out;
}

namespace {
// Is the arc (head h -> dependent d) crossed by any other arc?
bool arc_is_nonprojective(const std::vector<int>& heads, int d) {
  int h = heads[static_cast<size_t>(d)];
  int n = static_cast<int>(heads.size());
  // A root's arc is taken to reach n, one past the last word.
  int lo = std::min(h < 0 ? n : h, d), hi = std::max(h < 0 ? n : h, d);
  for (int k = lo + 1; k < hi; ++k) {
    // every word between must be dominated by h
    int a = k;
    bool dominated = false;
    // The climb is bounded so that a cycle in the heads cannot loop forever.
    for (int guard = 0; guard <= n && a >= 0; ++guard) {
      if (a == h) {
        dominated = true;
        break;
      }
      a = heads[static_cast<size_t>(a)];
    }
    if (h < 0) dominated = true;  // the artificial root dominates everything
    if (!dominated) return true;
  }
  return false;
}
}  // namespace

bool is_projective(const std::vector<int>& heads) {
  for (size_t d = 0; d < heads.size(); ++d)
    if (arc_is_nonprojective(heads, static_cast<int>(d))) return false;
  return true;
}

void projectivize(std::vector<int>& heads) {
  for (int round = 0; round < 100; ++round) {
    int worst = -1, worst_len = 0;
    for (size_t d = 0; d < heads.size(); ++d) {
      if (heads[d] < 0 || !arc_is_nonprojective(heads, static_cast<int>(d))) continue;
      int len = std::abs(heads[d] - static_cast<int>(d));
      // The shortest crossing arc is lifted first; the strict comparison keeps the leftmost on a
      // tie.
      if (worst < 0 || len < worst_len) {
        worst = static_cast<int>(d);
        worst_len = len;
      }
    }
    if (worst < 0) return;
    // In {2, 3, -1, 2}, word 1's arc to 3 spans word 2, which 3 does not dominate; word 1 moves to
    // 3's head, giving {2, 2, -1, 2}.
    heads[static_cast<size_t>(worst)] = heads[static_cast<size_t>(heads[static_cast<size_t>(worst)])];
  }
}

}  // namespace langpipe
