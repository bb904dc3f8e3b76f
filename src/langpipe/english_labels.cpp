/*
 * Copies one sentence into parallel arrays, rewrites the tree there in several passes, and writes
 * the new heads and labels back to the doc's tokens. The passes share one Tree and edit it in
 * place, so their order matters. Copulas are raised first, which can turn a predicate into an
 * "obl" that the preposition pass then splits into prep and pobj. Coordinators move after that,
 * when the conjuncts have their final heads. The remaining labels are translated last, because the
 * passes recognise structure by UD names such as "cop", "case" and "conj".
 */
#include "langpipe/english_labels.h"

#include <map>
#include <string>
#include <vector>

#include "langpipe/text_util.h"

namespace langpipe {
namespace {

// One sentence as arrays: heads are sentence-local, -1 for the root.
struct Tree {
  // All the vectors run in parallel: index k is the same token in each, and size() relies on head
  // alone.
  std::vector<int> head;
  std::vector<std::string> dep, pos, tag, lemma, lower;

  int size() const { return static_cast<int>(head.size()); }
  // Scans the whole sentence and returns a fresh list in ascending order. Callers can therefore
  // re-head the children while they loop over them.
  std::vector<int> children(int h) const {
    std::vector<int> out;
    for (int k = 0; k < size(); ++k)
      if (head[static_cast<size_t>(k)] == h) out.push_back(k);
    return out;
  }
  const std::string& d(int k) const { return dep[static_cast<size_t>(k)]; }
  const std::string& p(int k) const { return pos[static_cast<size_t>(k)]; }
  int& h(int k) { return head[static_cast<size_t>(k)]; }
  // The label is taken by value, so a caller may pass a reference into dep itself, as
  // invert_copulas does with the predicate's label.
  void set(int k, int new_head, std::string label) {
    head[static_cast<size_t>(k)] = new_head;
    dep[static_cast<size_t>(k)] = std::move(label);
  }
};

bool starts_with(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

bool is_nominal(const std::string& pos) {
  return pos == "NOUN" || pos == "PROPN" || pos == "PRON" || pos == "NUM" || pos == "DET" || pos == "SYM" || pos == "X";
}

bool is_negation(const std::string& lower) { return lower == "not" || lower == "n't" || lower == "never" || lower == "nt"; }

// Degree words that stay with an adjective when the copula takes over: "is very happy".
bool is_degree_word(const std::string& lower) {
  static const char* const words[] = {"very", "so", "too", "more", "most", "less", "least", "quite", "rather",
                                      "extremely", "really", "pretty", "as", "how", "fairly", "highly", "much"};
  for (const char* w : words)
    if (lower == w) return true;
  return false;
}

// Tells a coordinated clause from a coordinated predicate. In "she is tired and he is angry",
// "angry" has its own subject and copula; in "tired and hungry", "hungry" has neither.
bool has_subject_or_copula(const Tree& t, int k) {
  for (int c : t.children(k))
    if (starts_with(t.d(c), "nsubj") || starts_with(t.d(c), "csubj") || t.d(c) == "cop" || t.d(c) == "expl") return true;
  return false;
}

// Which dependents of a predicate move to its copula when the copula becomes the head.
bool moves_to_copula(const Tree& t, int pred, int cop, int child) {
  const std::string& lab = t.d(child);
  if (starts_with(lab, "nsubj") || starts_with(lab, "csubj") || starts_with(lab, "aux") || lab == "mark" ||
      lab == "advcl" || starts_with(lab, "obl") || lab == "parataxis" || lab == "discourse" || lab == "expl" ||
      lab == "vocative" || lab == "cop" || lab == "dislocated" || lab == "ccomp" || starts_with(lab, "advcl"))
    return true;
  if (lab == "punct") return child < pred || child > cop;  // clause punctuation, not inside the predicate
  // Negation moves to the copula wherever it stands. Other adverbs move too, except a degree word
  // between copula and predicate: in "is very happy" the "very" stays on "happy", while in "is
  // still happy" the "still" goes to "is".
  if (lab == "advmod") {
    if (is_negation(t.lower[static_cast<size_t>(child)])) return true;
    bool between = child > cop && child < pred;
    return !(between && is_degree_word(t.lower[static_cast<size_t>(child)]));
  }
  // A conjunct that is a clause or a verb coordinates with the whole clause, now headed by the
  // copula; a bare one stays with the predicate it extends.
  if (lab == "conj") return has_subject_or_copula(t, child) || t.p(child) == "VERB";
  if (lab == "cc") return false;
  return false;
}

// Worked example: "She is very happy" starts with "happy" as root and the other three words below
// it. Afterwards "is" is the root, "She" and "happy" (acomp) hang on "is", and "very" still hangs
// on "happy".
void invert_copulas(Tree& t) {
  for (int pred = 0; pred < t.size(); ++pred) {
    int cop = -1;
    for (int c : t.children(pred))
      if (t.d(c) == "cop") { cop = c; break; }
    if (cop < 0) continue;
    // the copula takes the predicate's place in the tree
    t.set(cop, t.head[static_cast<size_t>(pred)], t.d(pred));
    bool pp_predicate = false;
    for (int c : t.children(pred))
      if (t.d(c) == "case" && (t.p(c) == "ADP" || t.tag[static_cast<size_t>(c)] == "IN")) pp_predicate = true;
    std::string label;
    if (pp_predicate) label = "obl";  // re-headed below: "is in stock" -> prep + pobj
    else if (t.p(pred) == "ADJ" || t.p(pred) == "VERB") label = "acomp";
    else if (t.p(pred) == "ADV") label = "advmod";
    else label = "attr";
    for (int c : t.children(pred))
      if (c != cop && moves_to_copula(t, pred, cop, c)) t.h(c) = cop;
    // This must come after the copula has taken over the predicate's old head and label. Done
    // earlier, the copula would receive itself as head and the old attachment would be lost.
    t.set(pred, cop, label);
    // "cop" siblings that moved (a second copula) stay auxiliaries
    for (int c : t.children(cop))
      if (t.d(c) == "cop") t.dep[static_cast<size_t>(c)] = "aux";
  }
}

// "There are two orders": the noun is an attribute of "be".
void existential_attributes(Tree& t) {
  for (int k = 0; k < t.size(); ++k) {
    // Matches by prefix, so subtypes such as "nsubj:pass" are covered as well.
    if (!starts_with(t.d(k), "nsubj")) continue;
    int h = t.head[static_cast<size_t>(k)];
    if (h < 0 || t.lemma[static_cast<size_t>(h)] != "be") continue;
    // Only an expletive "there" counts, so a clause with expletive "it" keeps its subject label.
    for (int c : t.children(h))
      if (t.d(c) == "expl" && t.lower[static_cast<size_t>(c)] == "there") {
        t.dep[static_cast<size_t>(k)] = "attr";
        break;
      }
  }
}

// Case markers become heads of their nominals: "customers from Madrid" ->
// prep(customers, from), pobj(from, Madrid).
void reheaded_prepositions(Tree& t) {
  for (int n = 0; n < t.size(); ++n) {
    // A copy, not a reference: the set() calls below overwrite this token's label with "pobj", and
    // the old label is still tested afterwards.
    const std::string lab = t.d(n);
    bool oblique = starts_with(lab, "obl") || (starts_with(lab, "nmod") && lab != "nmod:poss") || lab == "conj" ||
                   lab == "ROOT" || lab == "advcl" || lab == "acl" || lab == "xcomp";
    if (!oblique) continue;
    int marker = -1;
    // Takes the leftmost adposition before the nominal. Case markers that follow it, or that are
    // not tagged as adpositions, are left alone.
    for (int c : t.children(n))
      if (t.d(c) == "case" && (t.p(c) == "ADP" || t.tag[static_cast<size_t>(c)] == "IN" ||
                               t.tag[static_cast<size_t>(c)] == "TO") && c < n) {
        marker = c;
        break;
      }
    if (marker < 0) continue;
    int h = t.head[static_cast<size_t>(n)];
    // Relies on the left-to-right loop: by the time "Paris" is reached, "Madrid" has already
    // become pobj of the first "from". The second "from" then gets that first "from" as its head,
    // and "Paris" goes below the second. When the first conjunct is not a pobj, nothing changes.
    if (lab == "conj") {
      // "from Madrid and from Paris": the second preposition coordinates with the first
      if (h >= 0 && t.d(h) == "pobj") {
        t.set(marker, t.head[static_cast<size_t>(h)], "conj");
        t.set(n, marker, "pobj");
      }
      continue;
    }
    if (lab == "ROOT") {
      t.set(marker, -1, "ROOT");
    } else {
      // The agent role passes from the noun to its preposition: "written by Ann" gives
      // agent(written, by) and pobj(by, Ann).
      t.set(marker, h, lab == "obl:agent" ? "agent" : "prep");
    }
    t.set(n, marker, "pobj");
    // the nominal's other left dependents that belong to the phrase stay; a
    // second case marker ("out of") hangs on the first
    for (int c : t.children(n))
      if (t.d(c) == "case" && c < n && (t.p(c) == "ADP" || t.tag[static_cast<size_t>(c)] == "IN")) t.set(c, marker, "prep");
    // clause-level dependents of a root nominal move with the head role
    if (lab == "ROOT")
      for (int c : t.children(n))
        if (starts_with(t.d(c), "nsubj") || t.d(c) == "punct" || starts_with(t.d(c), "aux") || t.d(c) == "cop")
          t.h(c) = marker;
  }
}

// Coordinators and the commas between conjuncts hang on the first conjunct.
void coordination_on_first_conjunct(Tree& t) {
  for (int k = 0; k < t.size(); ++k) {
    int j = t.head[static_cast<size_t>(k)];
    if (j < 0 || t.d(j) != "conj") continue;
    // In UD these tokens hang on the conjunct that follows them. In "apples, pears and plums" the
    // comma moves from "pears" to "apples" and "and" moves from "plums" to "apples". Punctuation
    // after a conjunct stays with it.
    if (t.d(k) == "cc" || (t.d(k) == "punct" && k < j)) t.h(k) = t.head[static_cast<size_t>(j)];
  }
}

// Rules that need the word, its tag or its part of speech come before the plain table lookup. A
// label that is not in the table, such as "attr" or "pobj" set by the earlier passes, is returned
// unchanged.
std::string simple_relabel(const Tree& t, int k) {
  static const std::map<std::string, std::string> table = {
      {"nsubj:pass", "nsubjpass"}, {"csubj:pass", "csubjpass"}, {"aux:pass", "auxpass"}, {"obj", "dobj"},
      {"iobj", "dative"}, {"nmod:poss", "poss"}, {"compound:prt", "prt"}, {"det:predet", "predet"},
      {"cc:preconj", "preconj"}, {"acl:relcl", "relcl"}, {"advcl:relcl", "relcl"}, {"flat", "compound"},
      {"flat:name", "compound"}, {"nmod:unmarked", "npadvmod"}, {"obl:unmarked", "npadvmod"},
      {"obl:tmod", "npadvmod"}, {"obl:npmod", "npadvmod"}, {"nmod:tmod", "npadvmod"}, {"nmod:npmod", "npadvmod"},
      {"nmod:desc", "nmod"}, {"nsubj:outer", "nsubj"}, {"csubj:outer", "csubj"}, {"discourse", "intj"},
      {"vocative", "npadvmod"}, {"list", "dep"}, {"goeswith", "dep"}, {"reparandum", "dep"}, {"orphan", "dep"},
      {"dislocated", "dep"}, {"fixed", "dep"}, {"obl:agent", "agent"}, {"root", "ROOT"}, {"cop", "aux"}};
  const std::string& lab = t.d(k);
  const std::string& lower = t.lower[static_cast<size_t>(k)];
  if (lab == "advmod" && is_negation(lower)) return "neg";
  // The infinitive marker "to" becomes an auxiliary of its verb, while other markers keep "mark".
  if (lab == "mark" && t.tag[static_cast<size_t>(k)] == "TO") return "aux";
  if (lab == "xcomp" && t.p(k) == "ADJ") return "acomp";
  if (lab == "obl" || lab == "nmod") return is_nominal(t.p(k)) ? "npadvmod" : "advmod";  // no preposition left
  if (lab == "case" && (t.p(k) == "ADP" || t.tag[static_cast<size_t>(k)] == "IN")) return "prep";
  auto it = table.find(lab);
  return it == table.end() ? lab : it->second;
}

}  // namespace

void convert_to_english_scheme(DocData& doc, int32_t begin, int32_t end) {
  Tree t;
  for (int32_t k = begin; k < end; ++k) {
    const TokenData& tok = doc.tokens[static_cast<size_t>(k)];
    // Doc heads are absolute and a root points to itself; here heads are relative to begin and a
    // root is -1. With begin 10, token 12 with head 14 becomes index 2 with head 4. A head outside
    // the range also becomes -1.
    t.head.push_back(tok.head == k || tok.head < begin || tok.head >= end ? -1 : tok.head - begin);
    t.dep.push_back(tok.head == k ? "ROOT" : tok.dep);
    t.pos.push_back(tok.pos);
    t.tag.push_back(tok.tag);
    t.lemma.push_back(text::to_lower(tok.lemma));
    t.lower.push_back(text::to_lower(tok.norm));
  }
  invert_copulas(t);
  existential_attributes(t);
  reheaded_prepositions(t);
  coordination_on_first_conjunct(t);
  for (int k = 0; k < t.size(); ++k) {
    // Also covers tokens whose head lay outside the range, which kept their own label until now.
    // Relabelling in place is possible because simple_relabel reads only token k's own entries.
    if (t.head[static_cast<size_t>(k)] < 0) t.dep[static_cast<size_t>(k)] = "ROOT";
    else t.dep[static_cast<size_t>(k)] = simple_relabel(t, k);
  }
  for (int k = 0; k < t.size(); ++k) {
    TokenData& tok = doc.tokens[static_cast<size_t>(begin + k)];
    int h = t.head[static_cast<size_t>(k)];
    // Back to the doc's convention, where a root is its own head.
    tok.head = h < 0 ? begin + k : begin + h;
    tok.dep = t.dep[static_cast<size_t>(k)];
  }
  doc.invalidate();
}

}  // namespace langpipe
