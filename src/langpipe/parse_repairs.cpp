#include "langpipe/parse_repairs.h"

#include <algorithm>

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

bool is_comma(const DocData& doc, int32_t k) { return text_of(doc, doc.tokens[static_cast<size_t>(k)]) == ","; }

// The conjunction ("and") that hangs on `head` and stands right before the
// phrase of `k` (only articles and compound words between them); -1 when none.
int32_t conjunction_before(const DocData& doc, int32_t k, int32_t head, int32_t begin) {
  for (int32_t c = k - 1; c >= begin; --c) {
    const TokenData& t = doc.tokens[static_cast<size_t>(c)];
    if (t.head == head && t.dep == "cc") return c;
    if (t.head != k && t.head != c + 1) return -1;
  }
  return -1;
}

int depth_of(const DocData& doc, int32_t k);
bool hangs_under(const DocData& doc, int32_t k, int32_t first, int32_t last);

}  // namespace

void root_the_leading_imperative(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  TokenData& first = tok(begin);
  const int32_t root = first.head;
  if (first.pos != "VERB" || (first.dep != "csubj" && first.dep != "advcl") || root <= begin + 1 || root >= end) return;
  if (tok(root).head != root || tok(root).pos != "VERB" || !is_comma(doc, root - 1)) return;
  for (int32_t k = begin + 1; k < root - 1; ++k) {
    TokenData& subject = tok(k);
    if (subject.head != root || (subject.dep != "nsubj" && subject.dep != "nsubjpass") || !is_noun(subject)) continue;
    const int32_t cc = conjunction_before(doc, k, root, begin);
    if (cc <= begin || !is_noun(tok(cc - 1))) return;  // no list it continues: leave the parse as it is
    subject.head = cc - 1;
    subject.dep = "conj";
    tok(cc).head = cc - 1;
  }
  tok(root - 1).head = root;
  first.head = begin;
  first.dep = "ROOT";
  first.tag = "VB";
  tok(root).head = begin;
  tok(root).dep = "conj";
  doc.invalidate();
}

namespace {

// The object of the preposition at `p`: its "pobj", or the noun after it
// that the parser hung the preposition on; -1 when none.
int32_t object_of_preposition(const DocData& doc, int32_t p, int32_t end) {
  for (int32_t c = p + 1; c < end; ++c)
    if (doc.tokens[static_cast<size_t>(c)].head == p && doc.tokens[static_cast<size_t>(c)].dep == "pobj") return c;
  const int32_t head = doc.tokens[static_cast<size_t>(p)].head;
  return head > p && head < end && is_noun(doc.tokens[static_cast<size_t>(head)]) ? head : -1;
}

// A bare lower-case singular noun that a preposition with an object follows
// ("group by the Status"): the shape of an imperative verb read as a noun. An
// article before the word (before a comma that precedes it) is not its own.
bool bare_word_before_its_preposition(const DocData& doc, int32_t k, int32_t begin, int32_t end) {
  const TokenData& word = doc.tokens[static_cast<size_t>(k)];
  if (k + 1 >= end || word.pos != "NOUN" || word.tag != "NN" || !text::is_lower_word(text_of(doc, word))) return false;
  for (int32_t c = k + 1; c < end; ++c)
    if (doc.tokens[static_cast<size_t>(c)].head == k && doc.tokens[static_cast<size_t>(c)].dep == "det") return false;
  if (doc.tokens[static_cast<size_t>(k + 1)].pos != "ADP") return false;
  const int32_t object = object_of_preposition(doc, k + 1, end);
  return object > k + 1 && has_determiner(doc, object, begin, end);
}

// Words before the comma at `comma` that the parser hung on the word after
// it belong to the list item they stand in ("and the Raised At , group":
// "the" and "Raised" hung on "group"): the item's last word heads them and
// becomes a conjunct of the item before its conjunction.
void return_words_to_their_item(DocData& doc, int32_t comma, int32_t word, int32_t begin) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  int32_t cc = -1;
  for (int32_t c = comma - 1; c > begin && cc < 0; --c)
    if (tok(c).dep == "cc") cc = c;
  const int32_t last = comma - 1;
  if (cc < 0 || last <= cc || !is_noun(tok(last))) return;
  bool moved = false;
  for (int32_t c = cc + 1; c < comma; ++c)
    if (tok(c).head == word) {
      tok(c).head = c == last ? tok(cc).head : last;
      moved = true;
    }
  if (!moved) return;
  tok(last).head = tok(cc).head;
  tok(last).dep = "conj";
  for (int32_t c = cc + 1; c < last; ++c)
    if (tok(c).head == last && tok(c).dep == "conj") tok(c).dep = "compound";
}

void make_verb(DocData& doc, int32_t k, int32_t head, const char* dep, int32_t end) {
  TokenData& word = doc.tokens[static_cast<size_t>(k)];
  const int32_t object = object_of_preposition(doc, k + 1, end);
  word.pos = "VERB";
  word.tag = "VB";
  word.morph = "VerbForm=Inf";
  word.head = head;
  word.dep = dep;
  doc.tokens[static_cast<size_t>(k + 1)].head = k;
  doc.tokens[static_cast<size_t>(k + 1)].dep = "prep";
  doc.tokens[static_cast<size_t>(object)].head = k + 1;
  doc.tokens[static_cast<size_t>(object)].dep = "pobj";
}

// Conjuncts after the clause verb `verb` (up to the next comma) whose head
// lies before it continue the clause's own list: each becomes a conjunct of
// the noun before its conjunction.
void keep_conjuncts_in_their_clause(DocData& doc, int32_t verb, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  for (int32_t j = verb + 2; j < end && !is_comma(doc, j); ++j) {
    if (tok(j).dep != "conj" || tok(j).head >= verb || !is_noun(tok(j))) continue;
    const int32_t cc = conjunction_before(doc, j, tok(j).head, verb);
    if (cc <= verb + 2 || !is_noun(tok(cc - 1))) continue;
    tok(j).head = cc - 1;
    tok(cc).head = cc - 1;
  }
}

}  // namespace

void imperatives_read_as_names(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  if (end - begin < 3) return;
  for (int32_t k = begin; k < end; ++k)
    if (tok(k).pos == "VERB" || tok(k).pos == "AUX") return;
  TokenData& first = tok(begin);
  if (!is_noun(first) || !text::is_title(text_of(doc, first)) || tok(begin + 1).pos != "DET") return;
  int32_t noun = first.head;
  if (noun == begin) {
    // The word read as the root, the noun its apposition or object.
    noun = -1;
    for (int32_t k = begin + 2; k < end && noun < 0; ++k)
      if (tok(k).head == begin && is_noun(tok(k)) &&
          (tok(k).dep == "appos" || tok(k).dep == "dobj" || tok(k).dep == "parataxis"))
        noun = k;
    // A name with its apposition ("Paris the capital") lists nothing: an
    // ask lists what it wants ("all the Cities and the City Name").
    if (noun < 0 || tok(begin + 1).head != noun) return;
    if (!has_dependant(doc, noun, "conj", begin, end) && tok(begin + 1).dep != "predet") return;
  } else {
    if (noun <= begin || noun >= end) return;
    if (first.dep != "nsubj" && first.dep != "compound" && first.dep != "npadvmod") return;
    if (tok(noun).head != noun || !is_noun(tok(noun))) return;
  }
  first.pos = "VERB";
  first.tag = "VB";
  first.morph = "VerbForm=Inf";
  first.head = begin;
  first.dep = "ROOT";
  tok(noun).head = begin;
  tok(noun).dep = "dobj";
  // What hung on the noun as the sentence's own (its final stop) hangs on the verb.
  for (int32_t k = begin + 1; k < end; ++k)
    if (tok(k).head == noun && tok(k).dep == "punct" && k == end - 1) tok(k).head = begin;
  doc.invalidate();
}

void objects_read_as_adverbial_nouns(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  const int32_t verb = begin;
  if (tok(verb).head != verb || tok(verb).pos != "VERB" || tok(verb).tag != "VB") return;
  for (int32_t k = begin + 1; k < end; ++k)
    if (tok(k).head == verb && (tok(k).dep == "dobj" || tok(k).dep == "obj")) return;
  for (int32_t k = begin + 1; k < end; ++k) {
    TokenData& noun = tok(k);
    if (noun.head != verb || noun.dep != "npadvmod" || !is_noun(noun) || !has_determiner(doc, k, begin, end)) continue;
    noun.dep = "dobj";
    break;
  }
  doc.invalidate();
}

// An object noun of the verb; "which" of "Which X have ..." is none.
bool has_noun_object(const DocData& doc, int32_t verb, int32_t begin, int32_t end) {
  for (int32_t c = begin; c < end; ++c) {
    const TokenData& t = doc.tokens[static_cast<size_t>(c)];
    if (c != verb && t.head == verb && t.dep == "dobj" && is_noun(t)) return true;
  }
  return false;
}

// The noun after the comparative's "than" that carries a number, with the
// "than" and the number; none (-1) when the comparative has no such phrase.
struct CountedAfterThan {
  int32_t than = -1;
  int32_t noun = -1;
  int32_t number = -1;
};
CountedAfterThan counted_after_than(const DocData& doc, int32_t adjective, int32_t end) {
  auto tok = [&](int32_t k) -> const TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  const int32_t than = adjective + 1;
  if (than >= end || tok(than).head != adjective || tok(than).dep != "prep" || tok(than).lemma != "than") return {};
  for (int32_t noun = than + 1; noun < end; ++noun) {
    if (tok(noun).head != than || tok(noun).dep != "pobj" || !is_noun(tok(noun))) continue;
    for (int32_t k = than + 1; k < noun; ++k)
      if (tok(k).head == noun && tok(k).dep == "nummod") return {than, noun, k};
    return {};
  }
  return {};
}

// The counted noun becomes the verb's object, the comparative hangs on its
// number.
void count_as_object(DocData& doc, int32_t verb, int32_t adjective, const CountedAfterThan& counted) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  tok(counted.noun).head = verb;
  tok(counted.noun).dep = "dobj";
  tok(adjective).head = counted.number;
  tok(adjective).dep = "advmod";
  tok(counted.than).dep = "dep";
  doc.invalidate();
}

// "that have fewer than 3 books" parsed alone: the parser may make the
// comparative the root and "have" its auxiliary. "have" becomes the clause's
// verb, in the comparative's place, and the words hung on the comparative
// (its subject, the punctuation) hang on it.
bool comparative_heads_its_have(DocData& doc, int32_t adjective, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  const int32_t have = adjective - 1;
  if (have < begin || tok(have).head != adjective || tok(have).dep != "aux" || tok(have).lemma != "have") return false;
  const CountedAfterThan counted = counted_after_than(doc, adjective, end);
  if (counted.noun < 0) return false;
  const bool root = tok(adjective).head == adjective;
  for (int32_t k = begin; k < end; ++k)
    if (k != adjective && k != have && k != counted.than && tok(k).head == adjective) tok(k).head = have;
  tok(have).head = root ? have : tok(adjective).head;
  tok(have).dep = tok(adjective).dep;
  tok(have).pos = "VERB";
  count_as_object(doc, have, adjective, counted);
  return true;
}

void counts_read_as_objects_of_a_comparative(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  for (int32_t adjective = begin; adjective < end; ++adjective) {
    const TokenData& a = tok(adjective);
    if (a.tag != "JJR") continue;
    if (comparative_heads_its_have(doc, adjective, begin, end)) return;
    // "Which kennels have more than 4 puppies?": the comparative may also be
    // read as the verb's object itself.
    if ((a.dep != "acomp" && a.dep != "dobj") || a.head == adjective) continue;
    const int32_t verb = a.head;
    if (tok(verb).pos != "VERB" && tok(verb).pos != "AUX") continue;
    if (has_noun_object(doc, verb, begin, end)) continue;
    const CountedAfterThan counted = counted_after_than(doc, adjective, end);
    if (counted.noun < 0) continue;
    count_as_object(doc, verb, adjective, counted);
    return;
  }
}

void verbs_read_as_nouns_after_a_comma(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  int32_t root = -1;
  bool has_verb = false;
  for (int32_t k = begin; k < end; ++k) {
    if (tok(k).head == k) root = k;
    if (tok(k).pos == "VERB" || tok(k).pos == "AUX") has_verb = true;
  }
  if (root < 0) return;
  if (!has_verb && root == begin && bare_word_before_its_preposition(doc, begin, begin, end)) {
    make_verb(doc, begin, begin, "ROOT", end);
    doc.invalidate();
    return;
  }
  if (tok(root).pos != "VERB") return;
  for (int32_t k = begin + 1; k + 1 < end; ++k) {
    TokenData& word = tok(k);
    if (k <= root || (word.dep != "conj" && word.dep != "appos") || !is_comma(doc, k - 1)) continue;
    if (!bare_word_before_its_preposition(doc, k, begin, end)) continue;
    // The list it was read into names things with their article (or it was
    // read as a noun coordinated with the root verb itself).
    if (word.head < begin || (word.head != root && !has_determiner(doc, word.head, begin, end))) continue;
    return_words_to_their_item(doc, k - 1, k, begin);
    make_verb(doc, k, root, "conj", end);
    tok(k - 1).head = k;
    keep_conjuncts_in_their_clause(doc, k, end);
  }
  doc.invalidate();
}

void nouns_coordinated_with_a_verb(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  for (int32_t k = begin + 2; k < end; ++k) {
    TokenData& noun = tok(k);
    const int32_t verb = noun.head;
    if (!is_noun(noun) || noun.dep != "conj" || verb < begin || verb >= k || tok(verb).pos != "VERB") continue;
    int32_t cc = -1;
    for (int32_t c = k - 1; c > verb; --c) {
      if (tok(c).dep == "cc") {
        cc = c;
        break;
      }
      if (tok(c).head != k && tok(c).head != c + 1) break;
    }
    if (cc < 0 || tok(cc).head != verb || !is_noun(tok(cc - 1)) || cc - 1 <= verb) continue;
    noun.head = cc - 1;
    tok(cc).head = cc - 1;
  }
  doc.invalidate();
}

void plural_nouns_read_as_verbs_before_of(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  for (int32_t k = begin + 2; k + 1 < end; ++k) {
    TokenData& word = tok(k);
    if (word.pos != "VERB" || word.tag != "VBZ" || word.head == k || text_of(doc, tok(k + 1)) != "of") continue;
    TokenData& cc = tok(k - 1);
    const std::string_view conjunction = text_of(doc, cc);
    if (conjunction != "and" && conjunction != "or") continue;
    const int32_t noun = k - 2;
    // A noun the verb took as its subject makes a clause ("the price
    // changes of ..."): left as parsed.
    if (!is_noun(tok(noun)) || !plural(doc, tok(noun)) || tok(noun).head == k) continue;
    const std::string_view text = text_of(doc, word);
    word.pos = "NOUN";
    word.tag = "NNS";
    word.lemma = std::string(text.substr(0, text.size() - 1));
    word.morph = "Number=Plur";
    word.dep = "conj";
    word.head = noun;
    cc.head = noun;
    cc.dep = "cc";
  }
  doc.invalidate();
}

void plural_subjects_read_as_verbs_after_a_question_word(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  if (end - begin < 3) return;
  const std::string question = text::to_lower(text_of(doc, tok(begin)));
  if (question != "which" && question != "what") return;
  const int32_t noun = begin + 1, verb = begin + 2;
  TokenData& word = tok(noun);
  const std::string_view text = text_of(doc, word);
  const TokenData& next = tok(verb);
  const bool read_as_verb = word.pos == "VERB" && word.tag == "VBZ";
  // the question word a second subject of the verb, or the root with the verb its clause
  const TokenData& asking = tok(begin);
  const bool subject_parsed_apart = word.tag == "NNS" && next.pos == "VERB" &&
                                    ((asking.head == verb && asking.dep == "nsubj") || asking.head == begin);
  if ((!read_as_verb && !subject_parsed_apart) || text.size() < 3 || text.back() != 's') return;
  // a bare form after the word read as a verb ("What lakes contain ...", the
  // noun taken for "does") is the present tense that agrees with the noun
  const bool bare_after_it = read_as_verb && next.pos == "VERB" && next.tag == "VB";
  const bool finite = next.tag == "VBD" || next.tag == "VBP" || next.tag == "VBZ" || next.tag == "MD" || bare_after_it;
  if ((next.pos != "VERB" && next.pos != "AUX") || !finite) return;
  if (bare_after_it) tok(verb).tag = "VBP";
  // An auxiliary with its participle after it ("were flown"), or "do" and a
  // modal with the bare verb after them ("do not have"), a negation or an
  // adverb between: that verb is the sentence's.
  int32_t main = verb;
  if (next.pos == "AUX") {
    int32_t k = verb + 1;
    while (k < end && (tok(k).dep == "neg" || tok(k).pos == "ADV" || tok(k).pos == "PART")) ++k;
    const bool takes_a_bare_verb = next.lemma == "do" || next.tag == "MD";
    if (k < end && tok(k).pos == "VERB" &&
        (tok(k).tag == "VBN" || tok(k).tag == "VBG" || (takes_a_bare_verb && tok(k).tag == "VB")))
      main = k;
  }
  const bool passive = main != verb && tok(main).tag == "VBN" && next.lemma == "be";
  // What hung on the word read as the root, on the question word or on any
  // word the parser left as a root hangs on the verb.
  std::vector<int32_t> roots;
  for (int32_t k = begin; k < end; ++k)
    if (tok(k).head == k) roots.push_back(k);
  const auto hung_apart = [&](int32_t head) {
    return head == noun || head == begin || std::find(roots.begin(), roots.end(), head) != roots.end();
  };
  for (int32_t k = begin; k < end; ++k) {
    if (k == noun || k == main || k == begin || !hung_apart(tok(k).head)) continue;
    tok(k).head = main;
    if (tok(k).dep == "ROOT") tok(k).dep = k == verb ? (passive ? "auxpass" : "aux") : "dep";
  }
  word.pos = "NOUN";
  word.tag = "NNS";
  if (word.lemma == text) word.lemma = std::string(text.substr(0, text.size() - 1));
  word.morph = "Number=Plur";
  word.head = main;
  word.dep = passive ? "nsubjpass" : "nsubj";
  TokenData& root = tok(main);
  root.head = main;
  root.dep = "ROOT";
  tok(begin).head = noun;
  tok(begin).dep = "det";
  doc.invalidate();
}

void attach_words_hung_on_auxiliaries(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  bool changed = false;
  for (int32_t aux = begin; aux < end; ++aux) {
    const TokenData& a = tok(aux);
    if (a.dep != "aux" && a.dep != "auxpass" && a.dep != "aux:pass") continue;
    const int32_t verb = a.head;
    if (verb == aux || verb < begin || verb >= end || tok(verb).head == aux) continue;
    for (int32_t k = begin; k < end; ++k)
      if (k != aux && tok(k).head == aux) {
        tok(k).head = verb;
        changed = true;
      }
  }
  if (changed) doc.invalidate();
}

void subjects_before_a_comma_rejoin_their_list(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  for (int32_t v = begin + 2; v < end; ++v) {
    if (tok(v).pos != "VERB" || !is_comma(doc, v - 1)) continue;
    for (int32_t k = begin + 1; k < v - 1; ++k) {
      TokenData& subject = tok(k);
      if (subject.head != v || (subject.dep != "nsubj" && subject.dep != "nsubjpass") || !is_noun(subject)) continue;
      // The conjunction right before the subject's phrase (only its own words between).
      int32_t cc = -1;
      for (int32_t c = k - 1; c > begin; --c) {
        if (tok(c).dep == "cc") {
          cc = c;
          break;
        }
        if (tok(c).head != k && tok(c).head != c + 1) break;
      }
      if (cc < 0 || !is_noun(tok(cc - 1))) continue;
      subject.head = cc - 1;
      subject.dep = "conj";
      tok(cc).head = cc - 1;
      if (tok(v - 1).head == k || tok(v - 1).head < v - 1) tok(v - 1).head = v;
    }
  }
  doc.invalidate();
}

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

void adjectives_listed_before_their_noun(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  const auto separator = [&](int32_t k) { return is_comma(doc, k) || tok(k).pos == "CCONJ"; };
  for (int32_t noun = begin + 3; noun < end; ++noun) {
    if (!is_noun(tok(noun)) || tok(noun - 1).pos != "ADJ") continue;
    // The run: adjectives and separators back from the noun, starting and
    // ending with an adjective, a conjunction among its separators.
    int32_t first = noun - 1;
    bool conjunction = false;
    while (first - 2 >= begin && separator(first - 1)) {
      int32_t k = first - 1;
      while (k > begin && separator(k)) {
        conjunction = conjunction || tok(k).pos == "CCONJ";
        --k;
      }
      if (tok(k).pos != "ADJ" || separator(k)) break;
      first = k;
    }
    if (first == noun - 1 || !conjunction) continue;
    const auto member = [&](int32_t k) { return k >= first && k <= noun; };
    // Read so already: the first adjective on the noun, the others its conjuncts.
    bool read_so = tok(first).head == noun && tok(first).dep == "amod";
    for (int32_t k = first + 1; k < noun && read_so; ++k)
      if (!separator(k) && (tok(k).head != first || tok(k).dep != "conj")) read_so = false;
    if (read_so) continue;
    // The word of the run standing highest, whose place the noun takes (a
    // comma may hang anywhere).
    int32_t highest = -1;
    for (int32_t k = first; k <= noun; ++k)
      if (!separator(k) && (!member(tok(k).head) || tok(k).head == k)) {
        if (highest < 0 || depth_of(doc, k) < depth_of(doc, highest)) highest = k;
      }
    if (highest < 0 || depth_of(doc, highest) < 0) continue;
    if (highest != noun) {
      const bool root = tok(highest).head == highest;
      tok(noun).head = root ? noun : tok(highest).head;
      tok(noun).dep = tok(highest).dep;
      // An adjective's relation is no noun's: the noun is the verb's object,
      // or the subject of "is".
      if (!root && !is_nominal(tok(noun).dep) && tok(noun).dep != "dobj" && tok(noun).dep != "pobj" &&
          tok(noun).dep != "attr" && tok(noun).dep != "conj")
        tok(noun).dep = tok(tok(noun).head).pos == "VERB" ? "dobj" : "nsubj";
    }
    // What hung on the run's words (the article) hangs on the noun.
    for (int32_t k = begin; k < end; ++k)
      if (!member(k) && member(tok(k).head) && tok(k).head != noun) tok(k).head = noun;
    tok(first).head = noun;
    tok(first).dep = "amod";
    for (int32_t k = first + 1; k < noun; ++k) {
      tok(k).head = first;
      tok(k).dep = separator(k) ? (tok(k).pos == "CCONJ" ? "cc" : "punct") : "conj";
    }
  }
  doc.invalidate();
}

void adjectives_hung_on_the_verb_of_their_noun(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  const auto complement_of_a_verb = [&](int32_t k) {
    const int32_t verb = tok(k).head;
    return tok(k).pos == "ADJ" && tok(k).dep == "acomp" && verb != k && verb < k && tok(verb).pos == "VERB";
  };
  bool changed = false;
  for (int32_t noun = begin + 2; noun < end; ++noun) {
    if (!is_noun(tok(noun)) || tok(noun).dep != "dobj" || tok(noun).head == noun) continue;
    // The object hung on the adjective before it ("Show monthly pay"): it
    // is the verb's.
    const int32_t before = noun - 1;
    if (tok(noun).head == before && complement_of_a_verb(before)) {
      tok(noun).head = tok(before).head;
      for (int32_t k = begin; k < end; ++k)
        if (k != noun && tok(k).head == before && k != before) tok(k).head = noun;
    }
    const int32_t verb = tok(noun).head;
    if (tok(verb).pos != "VERB" || verb >= noun) continue;
    for (int32_t k = noun - 1; k > verb && complement_of_a_verb(k) && tok(k).head == verb; --k) {
      tok(k).head = noun;
      tok(k).dep = "amod";
      changed = true;
    }
  }
  if (changed) doc.invalidate();
}

void adjectives_listed_after_their_noun(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  const auto separator = [&](int32_t k) { return is_comma(doc, k) || tok(k).pos == "CCONJ"; };
  for (int32_t noun = begin; noun + 3 < end; ++noun) {
    const int32_t first = noun + 1;
    if (!is_noun(tok(noun)) || tok(first).pos != "ADJ" || tok(first).head != noun || tok(first).dep != "amod")
      continue;
    for (int32_t k = first + 1; k < end; ++k) {
      if (separator(k)) continue;
      if (tok(k).pos != "ADJ" || !separator(k - 1)) break;
      if (tok(k).head != noun || tok(k).dep != "conj") continue;
      tok(k).head = first;
      for (int32_t c = begin; c < end; ++c)
        if (tok(c).head == k && tok(c).dep == "nmod") tok(c).head = noun;
        else if (tok(c).head == k && separator(c)) tok(c).head = k;
    }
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
    // joined to the sentence's verb: "Consolida los más vendidos 10 Libros")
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

void clauses_of_whose_hung_on_the_verb(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  for (int32_t whose = begin + 1; whose < end; ++whose) {
    if (tok(whose).tag != "WP$") continue;
    const int32_t subject = tok(whose).head;
    if (subject == whose || (tok(subject).dep != "nsubj" && tok(subject).dep != "nsubjpass")) continue;
    const int32_t verb = tok(subject).head;
    if (verb == subject || tok(verb).dep != "ccomp") continue;
    // The noun said of stands right before "whose", outside the clause.
    const int32_t noun = whose - 1;
    if (!is_noun(tok(noun)) || noun == verb || hangs_under(doc, noun, verb, verb + 1)) continue;
    tok(verb).head = noun;
    tok(verb).dep = "relcl";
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
  // A finite verb in the plural is no imperative of an ask ("Llegan los paquetes").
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

// The preposition that says whose a noun is: "of", "de", "del".
bool is_of(const DocData& doc, const TokenData& p) {
  const std::string word = text::to_lower(text_of(doc, p));
  return word == "of" || word == "de" || word == "del";
}

// The phrase of the noun is an "of" phrase ("of the clubs", "de los
// productos"): it says whose the noun before is.
bool says_whose(const DocData& doc, int32_t k, int32_t begin, int32_t end, bool english_scheme) {
  const TokenData& t = doc.tokens[static_cast<size_t>(k)];
  const auto is_of = [&](const TokenData& p) { return langpipe::is_of(doc, p); };
  if (english_scheme) return t.head != k && is_of(doc.tokens[static_cast<size_t>(t.head)]);
  for (int32_t c = begin; c < end; ++c) {
    const TokenData& p = doc.tokens[static_cast<size_t>(c)];
    if (c != k && p.head == k && p.dep == "case" && is_of(p)) return true;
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

void possessed_conjuncts_join_the_listed_noun(DocData& doc, int32_t begin, int32_t end, bool english_scheme) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  // The noun a word of a noun's prepositional phrase belongs to; -1 when it
  // is no such word.
  const auto owner = [&](int32_t k) -> int32_t {
    const TokenData& t = tok(k);
    if (t.head == k) return -1;
    if (english_scheme) {
      if (t.dep != "pobj") return -1;
      const int32_t preposition = t.head;
      if (tok(preposition).dep != "prep" || tok(preposition).head == preposition) return -1;
      return tok(preposition).head;
    }
    return t.dep == "nmod" ? t.head : -1;
  };
  for (int32_t k = begin; k < end; ++k) {
    TokenData& noun = tok(k);
    if (!is_noun(noun) || noun.dep != "conj" || noun.head == k || !has_possessive(doc, k, begin, end)) continue;
    const int32_t conjunct = noun.head;
    // Coordinated with a participle that describes a noun ("artisans born
    // after 1990 and their rates"), it is said of that noun's records.
    const bool of_a_participle = tok(conjunct).pos == "VERB" && tok(conjunct).dep == "acl" &&
                                 tok(conjunct).head != conjunct && is_noun(tok(tok(conjunct).head));
    // Up the chain of phrases to the noun listed first ("names"), past the
    // one the phrase of the conjunct hangs on directly ("clubs").
    int32_t listed = of_a_participle ? tok(conjunct).head : owner(conjunct), steps = 1;
    if (listed < 0 || !is_noun(tok(listed))) continue;
    for (int32_t up = owner(listed); up >= 0 && is_noun(tok(up)); up = owner(up), ++steps) listed = up;
    if (!of_a_participle && steps < 2 && says_whose(doc, conjunct, begin, end, english_scheme)) continue;
    noun.head = listed;
    // The English scheme hangs the conjunction on the first conjunct.
    if (english_scheme)
      for (int32_t c = conjunct + 1; c < k; ++c)
        if (tok(c).head == conjunct && tok(c).dep == "cc") tok(c).head = listed;
  }
  doc.invalidate();
}

void nouns_with_an_of_phrase_join_the_listed_noun(DocData& doc, int32_t begin, int32_t end, bool english_scheme) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  const auto is_of = [&](int32_t k) { return langpipe::is_of(doc, tok(k)); };
  // The noun whose "of" phrase holds the noun k; -1 when none.
  const auto whose = [&](int32_t k) -> int32_t {
    const TokenData& t = tok(k);
    if (t.head == k) return -1;
    if (english_scheme) {
      const int32_t preposition = t.head;
      if (t.dep != "pobj" || !is_of(preposition) || tok(preposition).head == preposition) return -1;
      return is_noun(tok(tok(preposition).head)) ? tok(preposition).head : -1;
    }
    if (t.dep != "nmod" || !is_noun(tok(t.head))) return -1;
    for (int32_t c = begin; c < k; ++c)
      if (tok(c).head == k && tok(c).dep == "case" && is_of(c)) return t.head;
    return -1;
  };
  // The noun k heads an "of" phrase of its own.
  const auto has_of_phrase = [&](int32_t k) {
    for (int32_t c = k + 1; c < end; ++c) {
      if (english_scheme && tok(c).head == k && tok(c).dep == "prep" && is_of(c)) return true;
      if (!english_scheme && tok(c).head == k && tok(c).dep == "nmod" && whose(c) == k) return true;
    }
    return false;
  };
  for (int32_t k = begin; k < end; ++k) {
    TokenData& noun = tok(k);
    if (!is_noun(noun) || noun.dep != "conj" || noun.head == k || !has_determiner(doc, k, begin, end)) continue;
    const int32_t conjunct = noun.head;
    const int32_t listed = whose(conjunct);
    if (listed < 0 || !has_of_phrase(k)) continue;
    noun.head = listed;
    if (english_scheme)
      for (int32_t c = conjunct + 1; c < k; ++c)
        if (tok(c).head == conjunct && tok(c).dep == "cc") tok(c).head = listed;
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

namespace {

// The word becomes a noun, keeping only the features a noun has.
void tag_as_noun(TokenData& word) {
  std::string features;
  for (const char* name : {"Gender", "Number"})
    if (const std::string value = feature(word, name); !value.empty())
      features += (features.empty() ? "" : "|") + std::string(name) + "=" + value;
  word.pos = "NOUN";
  word.tag = "NOUN";
  word.morph = features;
}

}  // namespace

void participles_after_their_article_or_number_as_nouns(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  for (int32_t k = begin + 1; k < end; ++k) {
    TokenData& word = tok(k);
    const TokenData& before = tok(k - 1);
    if (word.pos != "VERB" || word.morph.find("VerbForm=Part") == std::string::npos || before.head != k) continue;
    const bool article = before.dep == "det" && before.morph.find("PronType=Art") != std::string::npos;
    const bool counted = before.dep == "nummod";
    if (!article && !counted) continue;
    // "tienen más de 20 pedidos": the counted noun read as a clause of the
    // verb is its object.
    const bool clause = word.dep == "csubj" || word.dep == "csubj:pass" || word.dep == "ccomp" || word.dep == "xcomp" ||
                        word.dep == "advcl";
    if (counted && clause && word.head != k && tok(word.head).pos == "VERB") word.dep = "obj";
    tag_as_noun(word);
    // The noun's own form, in the singular ("pedidos" -> "pedido").
    std::string lemma = text::to_lower(text_of(doc, word));
    if (word.morph.find("Number=Plur") != std::string::npos && lemma.size() > 2 && lemma.back() == 's') lemma.pop_back();
    word.lemma = lemma;
    for (int32_t c = begin; c < end; ++c)
      if (c != k && tok(c).head == k && tok(c).dep == "obl") tok(c).dep = "nmod";
  }
  doc.invalidate();
}

void adjectives_read_as_objects_as_nouns(DocData& doc, int32_t begin, int32_t end) {
  auto tok = [&](int32_t k) -> TokenData& { return doc.tokens[static_cast<size_t>(k)]; };
  for (int32_t k = begin + 1; k < end; ++k) {
    TokenData& word = tok(k);
    if (word.pos != "ADJ" || word.dep != "obj" || word.head < begin || word.head >= end) continue;
    if (tok(word.head).pos != "VERB" && tok(word.head).pos != "AUX") continue;
    const TokenData& before = tok(k - 1);
    if (before.head != k || (before.pos != "DET" && before.pos != "ADV")) continue;
    tag_as_noun(word);
  }
  doc.invalidate();
}

}  // namespace langpipe
