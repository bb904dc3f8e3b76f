#include "langpipe/question_repairs.h"

#include <utility>

#include "langpipe/text_util.h"

namespace langpipe {
namespace {

TokenData& token(DocData& doc, int32_t k) { return doc.tokens[static_cast<size_t>(k)]; }

std::string lower_form(DocData& doc, int32_t k) { return text::to_lower(token(doc, k).norm); }

bool nominal(const TokenData& t) { return t.pos == "NOUN" || t.pos == "PROPN" || t.pos == "PRON"; }

// A word a noun phrase is made of.
bool phrase_word(const TokenData& t) { return nominal(t) || t.pos == "DET" || t.pos == "ADJ" || t.pos == "NUM"; }

bool form_of_do(const std::string& lower) { return lower == "do" || lower == "does" || lower == "did"; }

// The label a word of a noun phrase takes under the phrase's head.
const char* label_under_the_head(const TokenData& t) {
  if (t.pos == "DET") return "det";
  if (t.pos == "ADJ") return "amod";
  if (t.pos == "NUM") return "nummod";
  if (t.pos == "ADV") return "advmod";
  if (t.pos == "PRON") return "poss";
  return "compound";
}

// The words of [first, last) that hang outside it (or are the root) hang on
// `head`, each with the label its part of speech takes in a noun phrase.
void gather_under(DocData& doc, int32_t first, int32_t last, int32_t head) {
  for (int32_t k = first; k < last; ++k) {
    if (k == head) continue;
    TokenData& t = token(doc, k);
    if (t.head >= first && t.head < last && t.head != k) continue;
    t.head = head;
    t.dep = label_under_the_head(t);
  }
}

// The last noun, name or pronoun of [first, last); -1 when none, or when a
// word other than a noun's follows it (the phrase would have no head at its
// end, as English noun phrases have).
int32_t phrase_head(DocData& doc, int32_t first, int32_t last) {
  int32_t head = -1;
  for (int32_t k = first; k < last; ++k)
    if (nominal(token(doc, k))) head = k;
  return head == last - 1 ? head : -1;
}

struct DoQuestion {
  int32_t first = -1;        // the question word opening the sentence
  int32_t asked_first = -1;  // the first word after the question word(s)
  int32_t asked = -1;        // the asked-for noun
  int32_t aux = -1;          // the form of "do"
  int32_t subject = -1;      // the subject phrase's head
  int32_t preposition = -1;  // a preposition inside the subject phrase ("customers from Madrid")
  int32_t object_of_preposition = -1;
  int32_t verb = -1;
};

// Where the asked-for phrase starts: after "how many", "how much", "what" or
// "which" opening the sentence; -1 otherwise.
int32_t after_the_question_words(DocData& doc, int32_t begin, int32_t end) {
  if (end - begin < 2) return -1;
  const std::string first = lower_form(doc, begin);
  if (first == "what" || first == "which") return begin + 1;
  if (first != "how") return -1;
  const std::string second = lower_form(doc, begin + 1);
  return second == "many" || second == "much" ? begin + 2 : -1;
}

// The asked-for phrase runs up to the form of "do"; its last word is a noun.
bool find_the_asked_noun(DocData& doc, int32_t end, DoQuestion& q) {
  int32_t k = q.asked_first;
  while (k < end && phrase_word(token(doc, k)) && !form_of_do(lower_form(doc, k))) ++k;
  if (k == q.asked_first || k >= end || !form_of_do(lower_form(doc, k))) return false;
  const TokenData& last = token(doc, k - 1);
  if (last.pos != "NOUN" && last.pos != "PROPN") return false;
  q.asked = k - 1;
  q.aux = k;
  return true;
}

// The verb of a run [first, last) of phrase words that holds no word read as
// a verb: its last word, when that is a lower-case noun (a name is no verb)
// that leaves a phrase before it, beside the preposition; -1 otherwise.
int32_t noun_read_for_the_verb(DocData& doc, int32_t first, int32_t last, int32_t preposition) {
  const int32_t verb = last - 1;
  if (verb <= first || verb == preposition || verb == preposition + 1) return -1;
  const TokenData& t = token(doc, verb);
  return t.pos == "NOUN" && !text::is_title(t.norm) ? verb : -1;
}

// After "do": the subject phrase (with at most one prepositional phrase),
// then the verb: the first word read as a verb, or else the phrase's last
// word when it is a lower-case noun (a name is no verb).
bool find_the_subject_and_verb(DocData& doc, int32_t end, DoQuestion& q) {
  const int32_t first = q.aux + 1;
  int32_t k = first;
  for (; k < end; ++k) {
    const TokenData& t = token(doc, k);
    if (t.pos == "VERB" && k > first) {
      q.verb = k;
      break;
    }
    if (t.pos == "ADP" && q.preposition < 0 && k > first && k + 1 < end && phrase_word(token(doc, k + 1))) {
      q.preposition = k;
      continue;
    }
    if (!phrase_word(t)) break;
  }
  if (q.verb < 0) {
    q.verb = noun_read_for_the_verb(doc, first, k, q.preposition);
    // None after the preposition: it opens a phrase of the verb ("place in
    // 2024"), which then ends the subject phrase.
    if (q.verb < 0 && q.preposition >= 0) q.verb = noun_read_for_the_verb(doc, first, std::exchange(q.preposition, -1), -1);
    if (q.verb < 0) return false;
  }
  const int32_t subject_end = q.preposition >= 0 ? q.preposition : q.verb;
  q.subject = phrase_head(doc, first, subject_end);
  if (q.subject < 0) return false;
  if (q.preposition >= 0) {
    q.object_of_preposition = phrase_head(doc, q.preposition + 1, q.verb);
    if (q.object_of_preposition < 0) return false;
  }
  return true;
}

// Inside a sentence English writes its determiners in lower case: a
// capitalised word of a phrase the tagger read as one ("Atlantis customers")
// is a name.
void names_read_as_determiners(DocData& doc, int32_t first, int32_t last) {
  for (int32_t k = first; k < last; ++k) {
    TokenData& t = token(doc, k);
    if (t.pos != "DET" || t.sent_start || !text::is_title(t.norm)) continue;
    t.pos = "PROPN";
    t.tag = "NNP";
    t.lemma = t.norm;
    t.morph = "Number=Sing";
  }
}

void root_at_the_verb(DocData& doc, int32_t end, const DoQuestion& q) {
  TokenData& verb = token(doc, q.verb);
  if (verb.pos != "VERB") {
    verb.pos = "VERB";
    verb.tag = "VB";
    verb.morph = "VerbForm=Inf";
  }
  verb.head = q.verb;
  verb.dep = "ROOT";
  TokenData& aux = token(doc, q.aux);
  aux.pos = "AUX";
  aux.head = q.verb;
  aux.dep = "aux";
  // the subject phrase
  const int32_t subject_end = q.preposition >= 0 ? q.preposition : q.verb;
  token(doc, q.subject).head = q.verb;
  token(doc, q.subject).dep = "nsubj";
  gather_under(doc, q.aux + 1, subject_end, q.subject);
  if (q.preposition >= 0) {
    token(doc, q.preposition).head = q.subject;
    token(doc, q.preposition).dep = "prep";
    token(doc, q.object_of_preposition).head = q.preposition;
    token(doc, q.object_of_preposition).dep = "pobj";
    gather_under(doc, q.preposition + 1, q.verb, q.object_of_preposition);
  }
  // the asked-for phrase, question words included
  token(doc, q.asked).head = q.verb;
  token(doc, q.asked).dep = "dobj";
  gather_under(doc, q.first, q.aux, q.asked);
  // what follows the verb is the verb's
  for (int32_t k = q.verb + 1; k < end; ++k) {
    TokenData& t = token(doc, k);
    if (t.head > q.verb && t.head < end && t.head != k) continue;
    t.head = q.verb;
    if (t.dep == "ROOT") t.dep = "dep";
  }
}

}  // namespace

void read_questions_built_with_do(DocData& doc, int32_t begin, int32_t end) {
  DoQuestion q;
  q.first = begin;
  q.asked_first = after_the_question_words(doc, begin, end);
  if (q.asked_first < 0) return;
  if (!find_the_asked_noun(doc, end, q) || !find_the_subject_and_verb(doc, end, q)) return;
  names_read_as_determiners(doc, q.aux + 1, q.verb);
  root_at_the_verb(doc, end, q);
  doc.invalidate();
}

void root_counted_subjects_at_their_verb(DocData& doc, int32_t begin, int32_t end) {
  const int32_t asked_first = after_the_question_words(doc, begin, end);
  if (asked_first < 0 || asked_first == begin + 1) return;  // "what", "which": no count
  int32_t noun = -1;
  for (int32_t k = asked_first; k < end && noun < 0; ++k)
    if (token(doc, k).head == k) noun = k;
  if (noun < 0 || (token(doc, noun).pos != "NOUN" && token(doc, noun).pos != "PROPN")) return;
  if (token(doc, asked_first - 1).head != noun && token(doc, asked_first - 1).head != asked_first - 1) return;
  int32_t verb = -1;
  for (int32_t k = noun + 1; k < end && verb < 0; ++k) {
    const TokenData& t = token(doc, k);
    if (t.head == noun && t.dep == "acl" && t.pos == "VERB" && (t.tag == "VBD" || t.tag == "VBN")) verb = k;
  }
  if (verb < 0) return;
  bool has_object = false;
  for (int32_t k = verb + 1; k < end && !has_object; ++k)
    has_object = token(doc, k).head == verb && token(doc, k).dep == "dobj";
  if (!has_object) return;
  for (int32_t k = verb + 1; k < end; ++k)
    if (token(doc, k).head == noun) token(doc, k).head = verb;
  TokenData& v = token(doc, verb);
  v.head = verb;
  v.dep = "ROOT";
  TokenData& n = token(doc, noun);
  n.head = verb;
  n.dep = "nsubj";
  doc.invalidate();
}

namespace {

std::string feature(const TokenData& t, std::string_view name) {
  const std::string key = std::string(name) + "=";
  const size_t at = t.morph.find(key);
  if (at == std::string::npos || (at > 0 && t.morph[at - 1] != '|')) return "";
  const size_t from = at + key.size();
  return t.morph.substr(from, t.morph.find('|', from) - from);
}

bool spanish_question_word(const std::string& lower) {
  return lower == "cuántos" || lower == "cuántas" || lower == "qué";
}

// A plural noun the tagger read as the participle of a verb ("pedidos"): the
// noun, its lemma the singular form.
void participle_read_as_noun(TokenData& t) {
  if (t.pos != "VERB") return;
  const std::string number = feature(t, "Number");
  const std::string gender = feature(t, "Gender");
  t.pos = "NOUN";
  t.tag = "NOUN";
  t.morph = (gender.empty() ? "" : "Gender=" + gender + (number.empty() ? "" : "|")) +
            (number.empty() ? "" : "Number=" + number);
  const std::string lower = text::to_lower(t.norm);
  t.lemma = number == "Plur" && lower.size() > 2 && lower.back() == 's' ? lower.substr(0, lower.size() - 1) : lower;
}

}  // namespace

void read_spanish_questions_with_the_subject_after_the_verb(DocData& doc, int32_t begin, int32_t end) {
  int32_t k = begin;
  while (k < end && token(doc, k).pos == "PUNCT") ++k;
  const int32_t question = k, asked = k + 1, verb = k + 2;
  if (verb + 2 >= end || !spanish_question_word(lower_form(doc, question))) return;
  const TokenData& a = token(doc, asked);
  const bool asked_is_noun = a.pos == "NOUN" || (a.pos == "VERB" && feature(a, "VerbForm") == "Part");
  const TokenData& v = token(doc, verb);
  if (!asked_is_noun || (v.pos != "VERB" && v.pos != "AUX") || feature(v, "VerbForm") != "Fin") return;
  if (token(doc, verb + 1).pos != "DET") return;
  int32_t subject = verb + 1;
  while (subject < end && (token(doc, subject).pos == "DET" || token(doc, subject).pos == "ADJ" ||
                           token(doc, subject).pos == "NUM"))
    ++subject;
  if (subject >= end || token(doc, subject).pos != "NOUN") return;
  const std::string number = feature(token(doc, subject), "Number");
  if (number.empty() || number != feature(v, "Number")) return;
  // Both nouns agreeing with the verb ("¿qué cliente tiene el límite de
  // crédito más alto?"), the noun "qué" asks for stays the subject unless
  // the tagger read it as no noun at all. What "cuántos" counts is what the
  // phrase after the verb has or did ("¿cuántos pedidos tienen los
  // clientes?"); counting the doers, Spanish writes what they did without an
  // article ("¿cuántos clientes tienen pedidos?").
  if (a.pos == "NOUN" && feature(a, "Number") == number && lower_form(doc, question) == "qué") return;

  const int32_t old_root = [&] {
    for (int32_t r = begin; r < end; ++r)
      if (token(doc, r).head == r) return r;
    return verb;
  }();
  // what hung on the words that change place hangs on the verb
  for (int32_t t = begin; t < end; ++t) {
    TokenData& w = token(doc, t);
    if (t == question || t == asked || t == verb || t == subject) continue;
    if ((w.head == question || w.head == asked || w.head == old_root) && (t < question || t > subject)) w.head = verb;
  }
  TokenData& v2 = token(doc, verb);
  v2.head = verb;
  v2.dep = "ROOT";
  TokenData& x = token(doc, asked);
  participle_read_as_noun(x);
  x.head = verb;
  x.dep = "obj";
  // "cuántos" qualifies its noun as the tagger reads it in "cuántos
  // clientes hay", "qué" determines it
  TokenData& w = token(doc, question);
  const bool which = lower_form(doc, question) == "qué";
  w.head = asked;
  w.dep = which ? "det" : "amod";
  w.pos = which ? "DET" : "ADJ";
  w.tag = w.pos;
  TokenData& y = token(doc, subject);
  y.head = verb;
  y.dep = "nsubj";
  for (int32_t t = verb + 1; t < subject; ++t) {
    TokenData& d = token(doc, t);
    d.head = subject;
    d.dep = d.pos == "DET" ? "det" : d.pos == "ADJ" ? "amod" : "nummod";
  }
  doc.invalidate();
}

namespace {

// Verbs a participle completes as a state of the subject ("quedaron
// vendidos", "siguen abiertos"), not as a thing the subject has.
bool takes_a_predicative_participle(const std::string& lemma) {
  static const char* const verbs[] = {"quedar", "resultar", "seguir",  "permanecer", "parecer", "andar",
                                      "ir",     "venir",    "llevar",  "mantener",   "continuar", "acabar",
                                      "salir",  "encontrar", "ver",    "sentir"};
  for (const char* v : verbs)
    if (lemma == v) return true;
  return false;
}

bool has_child(DocData& doc, int32_t k, int32_t begin, int32_t end, std::string_view dep) {
  for (int32_t c = begin; c < end; ++c)
    if (c != k && token(doc, c).head == k && token(doc, c).dep == dep) return true;
  return false;
}

// Whether only punctuation and prepositional phrases ("en 2024") hang on `k`.
bool holds_only_phrases(DocData& doc, int32_t k, int32_t begin, int32_t end) {
  for (int32_t c = begin; c < end; ++c) {
    const TokenData& t = token(doc, c);
    if (c != k && t.head == k && t.pos != "PUNCT" && t.dep != "obl") return false;
  }
  return true;
}

}  // namespace

void read_bare_plural_participles_as_objects(DocData& doc, int32_t begin, int32_t end) {
  bool changed = false;
  for (int32_t k = begin + 1; k < end; ++k) {
    TokenData& t = token(doc, k);
    if (t.pos != "VERB" || feature(t, "VerbForm") != "Part" || feature(t, "Number") != "Plur") continue;
    const int32_t verb = k - 1;
    const TokenData& v = token(doc, verb);
    if (v.pos != "VERB" || feature(v, "VerbForm") != "Fin" || takes_a_predicative_participle(v.lemma)) continue;
    if (!holds_only_phrases(doc, k, begin, end) || has_child(doc, verb, begin, end, "obj")) continue;
    // a participle followed by its own object: "tienen asignados tres pedidos"
    if (k + 1 < end) {
      const std::string& next = token(doc, k + 1).pos;
      if (next == "NOUN" || next == "PROPN" || next == "DET" || next == "NUM") continue;
    }
    participle_read_as_noun(t);
    t.head = verb;
    t.dep = "obj";
    // what the parser hung on the participle ("en 2024") qualifies the verb
    for (int32_t c = begin; c < end; ++c)
      if (c != k && token(doc, c).head == k) token(doc, c).head = verb;
    changed = true;
  }
  if (changed) doc.invalidate();
}

}  // namespace langpipe
