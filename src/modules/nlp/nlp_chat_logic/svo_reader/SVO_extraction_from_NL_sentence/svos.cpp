// Subjects, verbs and objects of a parsed sentence, and its copular clauses.
#include <algorithm>

#include "modules/nlp/nlp_chat_logic/svo_reader/SVO_extraction_from_NL_sentence/SVO_extraction_from_NL_sentence.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::svo_reader::SVO_extraction_from_NL_sentence {
namespace {

bool in(const std::set<std::string>& set, const std::string& value) { return set.count(value) > 0; }

bool contains(const Tokens& tokens, const Token& t) { return std::find(tokens.begin(), tokens.end(), t) != tokens.end(); }

void add_unique(Tokens& tokens, const Token& t) {
  if (!contains(tokens, t)) tokens.push_back(t);
}

const std::set<std::string>& direct_object_deps() {
  static const std::set<std::string> s = {"dobj", "obj", "iobj", "dative", "attr", "oprd",
                                          "obl",  "obl:agent", "obl:arg", "obl:tmod", "npadvmod", "nmod:tmod"};
  return s;
}

// The one asking ("me", "you", "nos"): not a term of the ask.
bool is_speaker_or_listener(const Token& t) {
  if (t.pos_() != "PRON") return false;
  auto person = t.morph().get("Person");
  return std::find(person.begin(), person.end(), "1") != person.end() ||
         std::find(person.begin(), person.end(), "2") != person.end();
}

// "Cuál", "what", "who": the asked-for value, not a term of the clause.
bool is_question_word(const Token& t) {
  if (t.pos_() != "PRON") return false;
  auto type = t.morph().get("PronType");
  return std::find(type.begin(), type.end(), "Int") != type.end();
}

bool has_child_with(const Token& t, const std::set<std::string>& deps) {
  for (const auto& c : t.children())
    if (c != t && in(deps, c.dep_())) return true;
  return false;
}

// Verbs of the sentence: real verbs that head a predicate, a copula that heads
// its clause (English scheme), and a command word mis-tagged as a noun at the
// root that still governs an object ("List the customers").
bool is_verb_like(const Token& t) {
  const std::string& dep = t.dep_();
  if (dep == "aux" || dep == "auxpass" || dep == "aux:pass" || dep == "cop" || dep == "amod") return false;
  if (t.pos_() == "VERB") {
    if (dep == "acl" && !has_child_with(t, SUBJECT_DEPS()) && !has_child_with(t, {"dobj", "obj"})) return false;
    return true;
  }
  if (t.pos_() == "AUX") return dep == "ROOT" || has_child_with(t, SUBJECT_DEPS());
  if (dep == "ROOT" && (t.pos_() == "NOUN" || t.pos_() == "PROPN" || t.pos_() == "ADJ"))
    return has_child_with(t, {"dobj", "obj"});
  return false;
}

bool is_term(const Token& t, const std::set<std::string>& pos) {
  return in(pos, t.pos_()) && !is_speaker_or_listener(t);
}

// The token and the words coordinated with it that are terms too.
void add_with_conjuncts(const Token& t, const std::set<std::string>& pos, Tokens& out) {
  if (!is_term(t, pos)) return;
  add_unique(out, t);
  for (const auto& c : t.children())
    if (c != t && c.dep_() == "conj") add_with_conjuncts(c, pos, out);
}

Tokens subjects_of(const Token& verb) {
  Tokens out;
  for (const auto& c : verb.children())
    if (c != verb && in(SUBJECT_DEPS(), c.dep_())) add_with_conjuncts(c, SUBJECTS_POS(), out);
  return out;
}

Tokens objects_of(const Token& verb) {
  Tokens out;
  for (const auto& c : verb.children()) {
    if (c == verb) continue;
    const std::string& dep = c.dep_();
    if (in(direct_object_deps(), dep)) add_with_conjuncts(c, OBJECTS_POS(), out);
    if (dep == "prep" || dep == "agent") {
      for (const auto& p : c.children())
        if (p.dep_() == "pobj") add_with_conjuncts(p, OBJECTS_POS(), out);
    }
  }
  return out;
}

// A coordinated verb without a subject of its own shares its head verb's.
Tokens inherited_subjects(const Token& verb) {
  Token v = verb;
  Tokens subjects = subjects_of(v);
  while (subjects.empty() && v.dep_() == "conj" && v.head() != v) {
    v = v.head();
    subjects = subjects_of(v);
  }
  return subjects;
}

std::string entity_text(const Token& t) { return obtain_whole_entity(t).text; }

void sort_by_position(Tokens& tokens) { std::sort(tokens.begin(), tokens.end()); }

}  // namespace

std::string SvoEntry::str() const {
  return "(" + compat::py_repr_text(subject) + ", " + compat::py_repr_text(verb) + ", " + compat::py_repr_text(object) +
         ")";
}

FoundSVOs findSVOs(const langpipe::Doc& sentence) {
  FoundSVOs found;
  for (const auto& t : sentence)
    if (is_verb_like(t)) found.verbs.push_back(t);
  for (const auto& verb : found.verbs) {
    Tokens subjects = inherited_subjects(verb);
    Tokens objects = objects_of(verb);
    for (const auto& s : subjects) add_unique(found.subjects, s);
    for (const auto& o : objects) add_unique(found.objects, o);
    std::string verb_text = std::string(verb.text());
    if (has_child_with(verb, {"neg"})) verb_text = "!" + verb_text;
    if (subjects.empty()) subjects.push_back(Token());
    if (objects.empty()) objects.push_back(Token());
    for (const auto& s : subjects)
      for (const auto& o : objects)
        found.SVOs.push_back({s.valid() ? entity_text(s) : "", verb_text, o.valid() ? entity_text(o) : ""});
  }
  // A term that is also a verb of the sentence (a mis-tagged command word) is no term.
  std::erase_if(found.objects, [&](const Token& t) { return contains(found.verbs, t); });
  std::erase_if(found.subjects, [&](const Token& t) { return contains(found.verbs, t); });
  sort_by_position(found.subjects);
  sort_by_position(found.objects);
  return found;
}

std::vector<CopularClause> findCopularClauses(const langpipe::Doc& sentence, const Tokens& verbs) {
  std::vector<CopularClause> clauses;
  for (const auto& t : sentence) {
    if (t.dep_() != "cop") continue;
    Token linked = t.head();
    if (linked == t || contains(verbs, linked)) continue;
    Tokens subjects;
    for (const auto& s : subjects_of(linked))
      if (!is_question_word(s)) subjects.push_back(s);
    if (is_term(linked, SUBJECTS_POS())) add_unique(subjects, linked);
    if (subjects.empty()) continue;
    sort_by_position(subjects);
    clauses.push_back({t, subjects});
  }
  return clauses;
}

}  // namespace zembrota::svo_reader::SVO_extraction_from_NL_sentence
