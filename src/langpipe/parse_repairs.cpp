#include "langpipe/parse_repairs.h"

#include "langpipe/text_util.h"

namespace langpipe {
namespace {

bool has_determiner(const DocData& doc, int32_t k, int32_t begin, int32_t end) {
  for (int32_t c = begin; c < end; ++c)
    if (c != k && doc.tokens[static_cast<size_t>(c)].head == k && doc.tokens[static_cast<size_t>(c)].dep == "det") return true;
  return false;
}

std::string_view text_of(const DocData& doc, const TokenData& t) { return std::string_view(doc.text).substr(t.idx, t.len); }

// Plural by its features, or, for a word the tagger gave none (a name), by a
// final "s".
bool plural(const DocData& doc, const TokenData& t) {
  if (t.morph.find("Number=Plur") != std::string::npos) return true;
  if (t.morph.find("Number=") != std::string::npos) return false;
  const std::string_view text = text_of(doc, t);
  return text.size() > 2 && (text.back() == 's' || text.back() == 'S');
}

bool has_dependant(const DocData& doc, int32_t k, std::string_view dep, int32_t begin, int32_t end) {
  for (int32_t c = begin; c < end; ++c)
    if (c != k && doc.tokens[static_cast<size_t>(c)].head == k && doc.tokens[static_cast<size_t>(c)].dep == dep) return true;
  return false;
}

bool is_noun(const TokenData& t) { return t.pos == "NOUN" || t.pos == "PROPN"; }

// The noun a prepositional modifier belongs to: the head of a UD "nmod", the
// head of the preposition over an English "pobj"; -1 otherwise.
int32_t modified_noun(const DocData& doc, int32_t modifier) {
  const TokenData& m = doc.tokens[static_cast<size_t>(modifier)];
  if (m.head == modifier) return -1;
  if (m.dep == "nmod") return m.head;
  if (m.dep != "pobj") return -1;
  const TokenData& preposition = doc.tokens[static_cast<size_t>(m.head)];
  return preposition.head == m.head ? -1 : preposition.head;
}

// An adjective, or a participle used as one ("vendidas").
bool describes_a_noun(const TokenData& t) {
  return t.pos == "ADJ" || (t.pos == "VERB" && t.morph.find("VerbForm=Part") != std::string::npos);
}

// A word that may stand between a noun's article and its number: an
// adjective or participle ("primeros", "menos vendidas") or the adverb that
// grades it ("más recientes").
bool grades_the_noun(const TokenData& t) { return describes_a_noun(t) || t.pos == "ADV"; }

// A relation a noun phrase holds to the word it hangs on.
bool is_nominal(std::string_view dep) {
  return dep == "obj" || dep == "iobj" || dep == "nsubj" || dep == "nsubj:pass" || dep == "obl" ||
         dep == "obl:agent" || dep == "nmod" || dep == "appos" || dep == "ROOT" || dep == "root";
}

int depth_of(const DocData& doc, int32_t k);
bool hangs_under(const DocData& doc, int32_t k, int32_t first, int32_t last);

}  // namespace

void lift_capitalised_conjuncts(DocData& doc, int32_t begin, int32_t end) {
  for (int32_t k = begin; k < end; ++k) {
    TokenData& conjunct = doc.tokens[static_cast<size_t>(k)];
    if (conjunct.dep != "conj" || conjunct.sent_start || !is_noun(conjunct) || !text::is_title(text_of(doc, conjunct)))
      continue;
    const int32_t modifier = conjunct.head;
    if (modifier < begin || modifier >= end || modifier == k) continue;
    const TokenData& m = doc.tokens[static_cast<size_t>(modifier)];
    if (text::is_title(text_of(doc, m)) || !has_determiner(doc, k, begin, end)) continue;
    const int32_t noun = modified_noun(doc, modifier);
    if (noun < begin || noun >= end || !is_noun(doc.tokens[static_cast<size_t>(noun)])) continue;
    conjunct.head = noun;
  }
  doc.invalidate();
}

void head_nouns_read_as_adjectives(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  for (int32_t n = begin + 2; n < end; ++n) {
    // "mejores(a) 10(number) países(n)": only the number stands between them.
    const int32_t a = n - 2, number = n - 1;
    if (!is_noun(tok(n)) || !is_noun(tok(a)) || tok(number).pos != "NUM") continue;
    const std::string& dep = tok(n).dep;
    // Either the noun hangs on the adjective read as a head, as its "amod" or,
    // capitalised, as a plural name in apposition (or as a modifier with no
    // preposition, or a conjunct with no conjunction: "las últimas(a) 10
    // Acciones(n)" read as "nmod" or "conj"), and the number hangs on the one
    // or the other...
    const bool under_the_adjective =
        tok(n).head == a && (tok(number).head == a || tok(number).head == n) &&
        (dep == "amod" || ((dep == "appos" || (dep == "nmod" && !has_dependant(doc, n, "case", begin, end)) ||
                            (dep == "conj" && !has_dependant(doc, n, "cc", begin, end))) &&
                           plural(doc, tok(n)) && plural(doc, tok(a))));
    // ...or, in "the bottom(a) 10 Exceptiondefs(n)", the noun with its number
    // is left beside the adjective, with a label no object takes.
    const bool beside_the_adjective = tok(a).head != a && tok(n).head == tok(a).head && tok(number).head == n &&
                                      (dep == "npadvmod" || dep == "appos") && has_determiner(doc, a, begin, end);
    // ...or, in "Fetch the bottom(a) 10 Tickets(n)", the adjective is read as
    // the object and the noun, holding its number, hangs on it as a measure.
    const bool measure_of_the_adjective = tok(n).head == a && tok(number).head == n &&
                                          (dep == "npadvmod" || dep == "appos") && has_determiner(doc, a, begin, end);
    if (!under_the_adjective && !beside_the_adjective && !measure_of_the_adjective) continue;
    if (under_the_adjective || measure_of_the_adjective) tok(n).head = tok(a).head == a ? n : tok(a).head;
    tok(n).dep = tok(a).dep;
    for (int32_t k = begin; k < end; ++k)
      if (k != n && k != a && tok(k).head == a) tok(k).head = n;
    tok(a).head = n;
    tok(a).dep = "amod";
  }
  doc.invalidate();
}

void attach_nouns_hung_on_conjunctions(DocData& doc, int32_t begin, int32_t end, bool english_scheme) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  for (int32_t k = begin; k < end; ++k) {
    TokenData& noun = tok(k);
    const int32_t conjunction = noun.head;
    if (!is_noun(noun) || conjunction == k || conjunction < begin || conjunction >= end) continue;
    TokenData& cc = tok(conjunction);
    if (cc.pos != "CCONJ" || cc.dep != "cc") continue;
    const int32_t first = cc.head;
    if (first == conjunction || first < begin || first >= end || first >= k) continue;
    noun.head = first;
    noun.dep = "conj";
    // UD hangs the conjunction on the conjunct it introduces.
    if (!english_scheme) cc.head = k;
  }
  doc.invalidate();
}

void head_nouns_read_as_modifiers_of_a_conjunct(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  for (int32_t k = begin; k < end; ++k) {
    TokenData& noun = tok(k);
    const int32_t later = noun.head;
    if (!is_noun(noun) || later <= k || later >= end || !is_noun(tok(later))) continue;
    if (noun.dep != "det" && noun.dep != "amod" && noun.dep != "nummod") continue;
    int32_t conjunction = -1;
    for (int32_t c = k + 1; c < later; ++c)
      if (tok(c).pos == "CCONJ" && tok(c).head == later) conjunction = c;
    if (conjunction < 0) continue;
    const bool root = tok(later).head == later;
    noun.head = root ? k : tok(later).head;
    noun.dep = tok(later).dep;
    // The label read as a conjunct of the verb leaves the noun its object.
    if (!root && tok(noun.head).pos == "VERB" && !is_nominal(noun.dep)) noun.dep = "obj";
    tok(later).head = k;
    tok(later).dep = "conj";
  }
  doc.invalidate();
}

void head_nouns_after_their_number(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  for (int32_t n = begin + 1; n < end; ++n) {
    if (!is_noun(tok(n)) || tok(n - 1).pos != "NUM") continue;
    int32_t first = n - 1;
    while (first - 1 >= begin && grades_the_noun(tok(first - 1))) --first;
    if (first - 1 >= begin && tok(first - 1).pos == "DET") --first;
    const auto member = [&](int32_t k) { return k >= first && k < n; };
    // The member standing highest, whose place the noun takes.
    int32_t highest = -1;
    for (int32_t k = first; k < n; ++k) {
      const int32_t head = tok(k).head;
      if (head != k && (member(head) || head == n)) continue;
      if (highest < 0 || depth_of(doc, k) < depth_of(doc, highest)) highest = k;
    }
    if (highest < 0 || depth_of(doc, highest) < 0) continue;
    const bool root = tok(highest).head == highest;
    const int32_t place = tok(highest).head;
    // The noun hangs on its phrase, or beside it on the same word.
    const bool under = member(tok(n).head);
    if (!under && (root || tok(n).head != place)) continue;
    if (!root && (hangs_under(doc, place, first, n + 1) || member(place) || place == n)) continue;
    std::string dep = under ? tok(highest).dep : tok(n).dep;
    // A relation no noun holds (a number's, a participle read as a verb
    // joined to the sentence's verb: "Consolida los más vendidos 10 Países")
    // leaves the phrase the verb's object.
    if (!root && tok(place).pos == "VERB" && !is_nominal(dep)) dep = "obj";
    for (size_t k = 0; k < doc.tokens.size(); ++k) {
      const auto at = static_cast<int32_t>(k);
      if (!member(at) && at != n && member(tok(at).head)) tok(at).head = n;
    }
    tok(n).head = root ? n : place;
    tok(n).dep = dep;
    for (int32_t k = first; k < n; ++k) {
      // An adverb grades the adjective after it ("más recientes").
      const bool grading = tok(k).pos == "ADV" && k + 1 < n && describes_a_noun(tok(k + 1));
      tok(k).head = grading ? k + 1 : n;
      tok(k).dep = tok(k).pos == "DET" ? "det" : tok(k).pos == "NUM" ? "nummod" : grading ? "advmod" : "amod";
    }
  }
  doc.invalidate();
}

void attach_words_hung_on_enclitics(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  for (int32_t p = begin + 1; p < end; ++p) {
    TokenData& clitic = tok(p);
    const int32_t verb = p - 1;
    if (clitic.pos != "PRON" || clitic.morph.find("PronType=Prs") == std::string::npos) continue;
    if (tok(verb).pos != "VERB" || tok(verb).idx + tok(verb).len != clitic.idx) continue;
    for (int32_t k = begin; k < end; ++k) {
      TokenData& word = tok(k);
      if (k == p || word.head != p) continue;
      word.head = verb;
      if (is_noun(word)) word.dep = "obj";
    }
    const bool was_root = clitic.head == p;
    if (was_root) tok(verb).head = verb, tok(verb).dep = clitic.dep;
    clitic.head = verb;
    if (clitic.morph.find("Case=Dat") != std::string::npos) clitic.dep = "iobj";
  }
  doc.invalidate();
}

namespace {

// The value of a morphological feature ("Gender", "Number"), or "".
std::string feature(const TokenData& t, std::string_view name) {
  const std::string key = std::string(name) + "=";
  const auto at = t.morph.find(key);
  if (at == std::string::npos) return "";
  const auto stop = t.morph.find('|', at);
  return t.morph.substr(at + key.size(), stop == std::string::npos ? std::string::npos : stop - at - key.size());
}

// A participle agrees with a noun: the same number (a noun without features
// by its final "s") and, when both have one, the same gender.
bool agrees(const DocData& doc, const TokenData& participle, const TokenData& noun) {
  const bool participle_plural = feature(participle, "Number") == "Plur";
  if (participle_plural != plural(doc, noun)) return false;
  const std::string gender = feature(participle, "Gender"), noun_gender = feature(noun, "Gender");
  return gender.empty() || noun_gender.empty() || gender == noun_gender;
}

// True when no verb but the root stands between the word and the root: the
// word is part of the main clause, no clause's.
bool in_the_main_clause(const DocData& doc, int32_t k) {
  std::size_t steps = 0;
  for (int32_t at = doc.tokens[static_cast<size_t>(k)].head; ++steps <= doc.tokens.size();
       at = doc.tokens[static_cast<size_t>(at)].head) {
    const TokenData& t = doc.tokens[static_cast<size_t>(at)];
    if (t.head == at) return true;
    if (t.pos == "VERB") return false;
  }
  return false;
}

// A noun a participle clause may describe: one of the main clause with its
// own article that agrees with the participle. A bare noun of a "de" phrase
// classifies its head ("gráfico de tendencias"), it is described by nothing.
bool may_be_described(const DocData& doc, const TokenData& participle, int32_t k, int32_t begin, int32_t end) {
  const TokenData& t = doc.tokens[static_cast<size_t>(k)];
  return is_noun(t) && t.head != k && agrees(doc, participle, t) && in_the_main_clause(doc, k) &&
         has_determiner(doc, k, begin, end);
}

// The first noun before `participle` it may describe, or -1.
int32_t described_noun(const DocData& doc, int32_t begin, int32_t end, int32_t participle) {
  const TokenData& p = doc.tokens[static_cast<size_t>(participle)];
  for (int32_t k = begin; k < participle; ++k)
    if (may_be_described(doc, p, k, begin, end)) return k;
  return -1;
}

}  // namespace

void attach_participle_clauses_to_their_noun(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  for (int32_t k = begin + 1; k < end; ++k) {
    TokenData& participle = tok(k);
    if (participle.pos != "VERB" || feature(participle, "VerbForm") != "Part") continue;
    if (participle.dep != "acl" && participle.dep != "conj") continue;
    if (tok(k - 1).pos != "PUNCT" || participle.head == k || !is_noun(tok(participle.head))) continue;
    // A participle is no conjunct of a noun: it describes one.
    participle.dep = "acl";
    if (may_be_described(doc, participle, participle.head, begin, end)) continue;
    const int32_t noun = described_noun(doc, begin, end, k);
    if (noun >= 0) participle.head = noun;
  }
  doc.invalidate();
}

void objects_read_as_subjects_of_an_opening_verb(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  if (end - begin < 2 || tok(begin).pos != "VERB" || tok(begin).head != begin) return;
  // A finite verb in the plural is no imperative of an ask ("Llegan los pedidos").
  if (feature(tok(begin), "VerbForm") == "Fin" && feature(tok(begin), "Number") == "Plur") return;
  int32_t subject = -1;
  for (int32_t k = begin + 1; k < end; ++k) {
    if (tok(k).head != begin) continue;
    if (tok(k).dep == "obj") return;  // the verb has its object
    if (subject < 0 && (tok(k).dep == "nsubj" || tok(k).dep == "nsubj:pass") && is_noun(tok(k))) subject = k;
  }
  if (subject < 0 || !has_determiner(doc, subject, begin, end)) return;
  tok(subject).dep = "obj";
  doc.invalidate();
}

namespace {

// The noun a companion phrase goes with: `at` itself when it is a noun, else
// the object of the verb `at` (-1 when it has none before `before`).
int32_t noun_accompanied(const DocData& doc, int32_t at, int32_t begin, int32_t before, bool english_scheme) {
  if (is_noun(doc.tokens[static_cast<size_t>(at)])) return at;
  const char* object = english_scheme ? "dobj" : "obj";
  int32_t found = -1;
  for (int32_t c = begin; c < before; ++c) {
    const TokenData& t = doc.tokens[static_cast<size_t>(c)];
    if (t.head == at && t.dep == object && is_noun(t)) found = c;
  }
  return found;
}

bool has_possessive(const DocData& doc, int32_t k, int32_t begin, int32_t end) {
  for (int32_t c = begin; c < end; ++c) {
    const TokenData& t = doc.tokens[static_cast<size_t>(c)];
    if (c != k && t.head == k && (t.dep == "poss" || (t.dep == "det" && t.morph.find("Poss=Yes") != std::string::npos)))
      return true;
  }
  return false;
}

}  // namespace

void coordinate_possessed_companions(DocData& doc, int32_t begin, int32_t end, bool english_scheme) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  const std::string word = english_scheme ? "with" : "con";
  for (int32_t k = begin; k < end; ++k) {
    TokenData& noun = tok(k);
    if (!is_noun(noun) || noun.head == k || !has_possessive(doc, k, begin, end)) continue;
    // The preposition: a dependant of the noun (UD) or its head (English scheme).
    int32_t preposition = -1, over = noun.head;
    if (english_scheme) {
      if (noun.dep != "pobj" || text::to_lower(text_of(doc, tok(noun.head))) != word) continue;
      preposition = noun.head;
      over = tok(preposition).head;
      if (over == preposition) continue;
    } else {
      if (noun.dep != "nmod" && noun.dep != "obl") continue;
      for (int32_t c = begin; c < k; ++c)
        if (tok(c).head == k && tok(c).dep == "case" && text::to_lower(text_of(doc, tok(c))) == word) preposition = c;
      if (preposition < 0) continue;
    }
    const int32_t companion = noun_accompanied(doc, over, begin, k, english_scheme);
    if (companion < 0) continue;
    noun.head = companion;
    noun.dep = "conj";
    tok(preposition).dep = "cc";
    // The English scheme hangs the conjunction on the first conjunct.
    if (english_scheme) tok(preposition).head = companion;
  }
  doc.invalidate();
}

void attach_nominal_conjuncts_hung_on_verbs(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  for (int32_t k = begin; k < end; ++k) {
    TokenData& noun = tok(k);
    const int32_t verb = noun.head;
    if (!is_noun(noun) || noun.dep != "conj" || verb == k || verb < begin || verb >= end) continue;
    if (tok(verb).pos != "VERB" || !has_dependant(doc, k, "cc", begin, end)) continue;
    int32_t earlier = -1;
    for (int32_t c = verb + 1; c < k; ++c)
      if (tok(c).head == verb && is_noun(tok(c)) && tok(c).dep != "conj") earlier = c;
    if (earlier < 0) continue;
    noun.head = earlier;
  }
  doc.invalidate();
}

namespace {

bool inside(int32_t k, int32_t first, int32_t last) { return k >= first && k < last; }

// The number of steps from `k` up to the root; -1 when the heads loop.
int depth_of(const DocData& doc, int32_t k) {
  int steps = 0;
  for (int32_t at = k; doc.tokens[static_cast<size_t>(at)].head != at; at = doc.tokens[static_cast<size_t>(at)].head)
    if (++steps > static_cast<int>(doc.tokens.size())) return -1;
  return steps;
}

// True when, going up from `k`, the heads reach a token of [first, last)
// before the root: the word stands inside the phrase's subtree.
bool hangs_under(const DocData& doc, int32_t k, int32_t first, int32_t last) {
  int steps = 0;
  for (int32_t at = k; doc.tokens[static_cast<size_t>(at)].head != at; at = doc.tokens[static_cast<size_t>(at)].head) {
    if (inside(doc.tokens[static_cast<size_t>(at)].head, first, last)) return true;
    if (++steps > static_cast<int>(doc.tokens.size())) return true;
  }
  return false;
}

}  // namespace

bool join_as_one_name(DocData& doc, int32_t first, int32_t last) {
  if (last - first < 2 || first < 0 || static_cast<size_t>(last) > doc.tokens.size()) return false;
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  // The part that stands highest in the sentence: its place goes to the head.
  int32_t highest = -1;
  int highest_depth = 0;
  for (int32_t k = first; k < last; ++k) {
    if (inside(tok(k).head, first, last) && tok(k).head != k) continue;
    const int depth = depth_of(doc, k);
    if (depth < 0) return false;
    if (highest < 0 || depth < highest_depth) {
      highest = k;
      highest_depth = depth;
    }
  }
  if (highest < 0) return false;
  const bool root = tok(highest).head == highest;
  const int32_t place = tok(highest).head;
  // A word the phrase hangs on that itself hangs on a part would loop.
  if (!root && hangs_under(doc, place, first, last)) return false;
  const std::string dep = tok(highest).dep;
  for (size_t k = 0; k < doc.tokens.size(); ++k) {
    const int32_t at = static_cast<int32_t>(k);
    if (!inside(at, first, last) && inside(tok(at).head, first, last)) tok(at).head = first;
  }
  tok(first).head = root ? first : place;
  tok(first).dep = dep;
  for (int32_t k = first + 1; k < last; ++k) {
    tok(k).head = first;
    tok(k).dep = "flat";
  }
  doc.invalidate();
  return true;
}

}  // namespace langpipe
