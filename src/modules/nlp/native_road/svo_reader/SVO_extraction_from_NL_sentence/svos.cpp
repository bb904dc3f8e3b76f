// Subjects, verbs and objects of a parsed sentence, and its copular clauses.
#include <algorithm>

#include "modules/nlp/native_road/svo_reader/SVO_extraction_from_NL_sentence/SVO_extraction_from_NL_sentence.h"
#include "modules/nlp/native_road/svo_reader/construct_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::svo_reader::SVO_extraction_from_NL_sentence {
namespace {

using sro_query_builder::reading::Construct;
using sro_query_builder::reading::construct_file_value;
using sro_query_builder::reading::either_language_value;

bool in(const std::set<std::string>& set, const std::string& value) { return set.count(value) > 0; }

bool contains(const Tokens& tokens, const Token& t) { return std::find(tokens.begin(), tokens.end(), t) != tokens.end(); }

void add_unique(Tokens& tokens, const Token& t) {
  if (!contains(tokens, t)) tokens.push_back(t);
}

using detail::direct_object_deps;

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

bool has_child_of_dep(const Token& t, const std::string& dep) {
  for (const auto& c : t.children())
    if (c != t && c.dep_() == dep) return true;
  return false;
}

bool is_nominal(const Token& t) { return t.pos_() == "NOUN" || t.pos_() == "PROPN"; }

// A noun phrase hung on a word without a preposition, or taken for a
// conjunct with no conjunction or comma before it ("lista los clientes" read
// as "list" + "the customers"): an object in all but its label.
bool is_bare_noun_phrase(const Token& t) {
  const std::string& dep = t.dep_();
  const bool joined_without_conjunction = dep == "conj" && !has_child_of_dep(t, "cc") && !has_child_of_dep(t, "punct");
  if (dep != "nmod" && dep != "appos" && !joined_without_conjunction) return false;
  return is_nominal(t) && !has_child_of_dep(t, "case") && has_child_of_dep(t, "det");
}

bool opens_the_sentence(const Token& t) {
  for (auto before = t.nbor(-1); before; before = before->nbor(-1))
    if (!before->is_punct()) return false;
  return true;
}

bool governs_bare_noun_phrase(const Token& t) {
  for (const auto& c : t.rights())
    if (is_bare_noun_phrase(c)) return true;
  return false;
}

// A command word the tagger took for a noun or adjective: the root, first in
// the sentence, without a determiner of its own, governing an object or a
// bare noun phrase ("List the customers", "lista los clientes").
bool is_command_word_taken_for_noun(const Token& t) {
  if (t.dep_() != "ROOT" || !(is_nominal(t) || t.pos_() == "ADJ")) return false;
  if (has_child_with(t, {"dobj", "obj"})) return true;
  return opens_the_sentence(t) && !has_child_of_dep(t, "det") && governs_bare_noun_phrase(t);
}

bool has_morph(const Token& t, const std::string& feature, const std::string& value) {
  auto values = t.morph().get(feature);
  return std::find(values.begin(), values.end(), value) != values.end();
}

// "pedidos de marzo": a noun the tagger took for the participle of a verb
// ("pedir"), opening the ask at its root with no subject and no auxiliary,
// followed by a "de" phrase. It names what is asked for.
bool is_noun_taken_for_participle(const Token& t) {
  if (t.dep_() != "ROOT" || t.pos_() != "VERB" || !has_morph(t, "VerbForm", "Part")) return false;
  if (!opens_the_sentence(t) || has_child_with(t, SUBJECT_DEPS()) || has_child_with(t, {"aux", "aux:pass", "cop"}))
    return false;
  for (const auto& c : t.rights()) {
    if (c.dep_() != "obl" && c.dep_() != "nmod") continue;
    for (const auto& m : c.children())
      if (m != c && m.dep_() == "case" && construct_file_value("es", Construct::Of, m.text())) return true;
  }
  return false;
}

}  // namespace

namespace {

// "which", "qué": a word of the construct vocabulary that opens a question
// by the noun after it.
bool opens_a_question_by_its_noun(const Token& t) {
  std::string word(t.text());
  std::transform(word.begin(), word.end(), word.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return is_construct_word(word, Construct::Question);
}

}  // namespace

// "Which judges rated Sencha?" parsed as "judges" + a participle "rated"
// with the name as its complement: a noun or a name right after the verb,
// with nothing of its own, is the verb's object.
std::optional<Token> name_taken_for_complement(const Token& verb) {
  for (const auto& c : verb.children()) {
    if (c == verb || c.dep_() != "xcomp" || !is_nominal(c) || c.i() != verb.i() + 1) continue;
    bool bare = true;
    for (const auto& g : c.children())
      if (g != c && g.dep_() != "compound" && g.dep_() != "flat") bare = false;
    if (bare) return c;
  }
  return std::nullopt;
}

// "Which city hosted the most fairs?" parsed with the question's noun as the
// root and the verb as a clause of it: a verb with an object of its own,
// hung on a root noun that a question word determines (or is read as the
// subject of), is said of that noun.
std::optional<Token> question_noun_of_the_clause(const Token& verb) {
  if (verb.dep_() != "acl" || !(has_child_with(verb, {"dobj", "obj"}) || name_taken_for_complement(verb)))
    return std::nullopt;
  const Token noun = verb.head();
  if (noun == verb || noun.dep_() != "ROOT" || !is_nominal(noun) || noun.i() > verb.i()) return std::nullopt;
  for (const auto& c : noun.children())
    if (c != noun && (c.dep_() == "det" || c.dep_() == "nsubj") && c.i() < noun.i() && opens_a_question_by_its_noun(c))
      return noun;
  return std::nullopt;
}

bool is_value_closing_a_phrase(const Token& t) {
  if (t.pos_() != "VERB" || t.dep_() != "xcomp" || !has_morph(t, "VerbForm", "Part")) return false;
  for (const auto& c : t.children())
    if (c != t) return false;
  const auto before = t.nbor(-1);
  if (!before || !is_nominal(*before) || *before == t.head()) return false;
  const std::string& dep = before->dep_();
  return dep == "pobj" || dep == "nmod" || dep == "obl";
}

namespace {

// "be", "estar": a verb of being of the construct files, not one that says a
// thing is there ("haber").
bool is_verb_of_being_lemma(const Token& t) {
  const std::string* being = either_language_value(Construct::Being, t.lemma_());
  return being && being->empty() && (t.pos_() == "AUX" || t.pos_() == "VERB");
}

// A negation of what follows it ("not", "no"): the detail "follows" of its
// row of the construct vocabulary.
bool is_negation_word(const Token& t) {
  std::string word(t.text());
  std::transform(word.begin(), word.end(), word.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return t.dep_() == "neg" || is_construct_word(word, Construct::Negation, "follows");
}

}  // namespace

bool is_qualifying_relative_clause(const Token& clause) {
  if (clause.dep_() != "relcl" && clause.dep_() != "acl:relcl") return false;
  if (clause.head() == clause || !is_nominal(clause.head())) return false;
  bool relative_subject = false, being = false;
  int content = 0;
  for (const auto& t : clause.subtree()) {
    if (t.is_punct()) continue;
    // The relative pronoun, its subject ("that", "que"; the Spanish parser
    // may mark the clause with it instead).
    const bool relative = has_morph(t, "PronType", "Rel") ||
                          (t.dep_() == "mark" && construct_file_value("es", Construct::ClauseMark, t.lemma_()));
    if ((in(SUBJECT_DEPS(), t.dep_()) || t.dep_() == "mark") && relative) {
      relative_subject = true;
    } else if (is_verb_of_being_lemma(t)) {
      being = true;
    } else if (is_negation_word(t)) {
      continue;
    } else if (t.pos_() == "ADJ" || t.pos_() == "ADV" || (t.pos_() == "VERB" && has_morph(t, "VerbForm", "Part"))) {
      ++content;
    } else {
      return false;
    }
  }
  return relative_subject && being && content == 1;
}

bool is_in_qualifying_relative_clause(const Token& t) {
  if (is_qualifying_relative_clause(t)) return true;
  return t.head() != t && is_verb_of_being_lemma(t) && is_qualifying_relative_clause(t.head());
}

namespace {

// "..., sorted by rating descending" hung on the command verb, or set off by
// a comma after a clause on the records ("whose age is over 25, sorted by
// ..."): a participle of ordering with its "by" phrase orders what the
// command lists.
bool orders_by_a_phrase(const Token& t) {
  // An English verb of ordering in its dictionary form.
  const std::string lemma = t.lemma_();
  const std::string* ordering = construct_file_value("en", Construct::OrderingVerb, lemma);
  if (!ordering || *ordering != lemma) return false;
  if (t.head() == t) return false;
  const bool on_the_command = t.head().pos_() == "VERB" && t.head().dep_() == "ROOT";
  const auto before = t.nbor(-1);
  // Hung on a listed noun ("the names, ordered by ..."), it is that noun's.
  const std::string& head_pos = t.head().pos_();
  const bool after_a_comma = before && before->text() == "," && head_pos != "NOUN" && head_pos != "PROPN" &&
                             head_pos != "PRON";
  if (!on_the_command && !after_a_comma) return false;
  for (const auto& c : t.children())
    if (c != t && (c.dep_() == "agent" || c.dep_() == "prep") && construct_file_value("en", Construct::By, c.lower_()))
      return true;
  return false;
}

// Verbs of the sentence: real verbs that head a predicate, a copula that heads
// its clause (English scheme), and a command word mis-tagged as a noun at the
// root.
bool is_verb_like(const Token& t) {
  const std::string& dep = t.dep_();
  if (dep == "aux" || dep == "auxpass" || dep == "aux:pass" || dep == "cop" || dep == "amod") return false;
  // A part of a compound name ("hire date") names, it does not act.
  if (dep == "compound" || dep == "flat" || dep == "fixed") return false;
  if (is_in_qualifying_relative_clause(t)) return false;
  if (t.pos_() == "VERB") {
    if (is_noun_taken_for_participle(t) || is_value_closing_a_phrase(t)) return false;
    if (dep == "acl" && !has_child_with(t, SUBJECT_DEPS()) && !has_child_with(t, {"dobj", "obj"}) &&
        !orders_by_a_phrase(t) && !question_noun_of_the_clause(t))
      return false;
    return true;
  }
  if (t.pos_() == "AUX") return dep == "ROOT" || has_child_with(t, SUBJECT_DEPS());
  return is_command_word_taken_for_noun(t);
}

bool is_term(const Token& t, const std::set<std::string>& pos) {
  return in(pos, t.pos_()) && !is_speaker_or_listener(t);
}

// "the names of lighthouses and their region names", "the name of each
// lighthouse and the title of its region": a noun coordinated with the noun
// of a term's "of" phrase that a possessive ("their", "its") says of that
// noun's records (itself or the noun of its own "of" phrase); not a relative
// "whose", which opens a clause about them.
bool said_of_the_records_before(const Token& conjunct) {
  auto has_possessive = [](const Token& noun) {
    for (const auto& c : noun.children())
      if (c != noun && c.dep_() == "poss" && c.tag_() == "PRP$") return true;
    return false;
  };
  if (has_possessive(conjunct)) return true;
  for (const auto& noun : of_phrase_nouns(conjunct))
    if (has_possessive(noun)) return true;
  return false;
}

// "the names of ferrymen and the boats they sail": a noun coordinated with the
// bare noun of a term's "of" phrase that has a determiner of its own starts
// a phrase of its own, asked for beside the term, not one more thing the term
// is of ("the names of ferrymen and rowers").
bool opens_a_phrase_of_its_own(const Token& noun, const Token& conjunct) {
  const auto determined = [](const Token& t) {
    for (const auto& c : t.children())
      if (c != t && c.dep_() == "det") return true;
    return false;
  };
  return !determined(noun) && determined(conjunct);
}

// The token and the words coordinated with it that are terms too, each as
// the term it stands for (the products of "the number of products").
void add_with_conjuncts(const Token& t, const std::set<std::string>& pos, Tokens& out) {
  if (!is_term(t, pos)) return;
  const Token term = requested_term(t);
  add_unique(out, term);
  for (const auto& c : t.children())
    if (c != t && c.dep_() == "conj") add_with_conjuncts(c, pos, out);
  // "a chart for the tickets and the ticket title": the words coordinated
  // with what the chart draws are drawn too.
  if (term != t)
    for (const auto& c : term.children())
      if (c != term && c.dep_() == "conj") add_with_conjuncts(c, pos, out);
  // "the names of bakers and the number of loaves": the parser may join
  // the counting noun to the noun of the term's "of" phrase; it counts a term
  // of its own, asked for beside this one. So is a noun said of those
  // records by a possessive ("and their region names"), and one with a
  // determiner of its own after a bare noun ("and the routes they fly").
  for (const auto& noun : of_phrase_nouns(term))
    for (const auto& c : noun.children())
      if (c != noun && c.dep_() == "conj" &&
          (requested_term(c) != c || said_of_the_records_before(c) || opens_a_phrase_of_its_own(noun, c)))
        add_with_conjuncts(c, pos, out);
}

// "each customer" of "how many orders did each customer place?": a subject
// with a distributive determiner asks for one answer per member, as "per
// customer" does; it is read as the term the answer is broken down by.
bool is_distributive_subject(const Token& t) {
  if (!in(SUBJECT_DEPS(), t.dep_())) return false;
  for (const auto& c : t.children())
    if (c != t && c.dep_() == "det" && is_distributive_word(c)) return true;
  return false;
}

Tokens subjects_of(const Token& verb) {
  Tokens out;
  for (const auto& c : verb.children())
    if (c != verb && in(SUBJECT_DEPS(), c.dep_()) && !is_distributive_subject(c))
      add_with_conjuncts(c, SUBJECTS_POS(), out);
  return out;
}

bool is_verb_of_being(const Token& verb) { return either_language_value(Construct::Being, verb.lemma_()) != nullptr; }

// "in Madrid" of "the customers are in Madrid": a prepositional phrase on a
// verb of being whose subject is a noun says where, or of what, the subject
// is; it qualifies the subject as "the customers in Madrid" does.
// One answer per member ("in each country", "per city", "por país"): a
// grouping the verb's distributive words already read.
// Its prepositions are the "by" and the group words of the construct
// vocabulary ("by", "per", "por").
bool distributes_by(std::string_view lowered_word) {
  return is_construct_word(lowered_word, Construct::By) || is_construct_word(lowered_word, Construct::Group, "");
}

bool distributes(const Token& phrase) {
  std::string word(phrase.text());
  std::transform(word.begin(), word.end(), word.begin(), [](unsigned char ch) { return std::tolower(ch); });
  if (distributes_by(word)) return true;
  for (const auto& t : phrase.subtree()) {
    std::string text(t.text());
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (is_distributive_word(t) || (t.dep_() == "case" && distributes_by(text))) return true;
  }
  return false;
}

// A period ("in 2024", "en marzo de 2024") stays the verb's: the date terms
// are read from there; so does a grouping.
bool is_phrase_placing_subject(const Token& c) {
  if (distributes(c)) return false;
  auto is_period = [](const Token& t) { return t.ent_type_() == "DATE" || t.ent_type_() == "TIME"; };
  if (c.dep_() == "prep") {
    for (const auto& p : c.children())
      if (p != c && p.dep_() == "pobj" && !is_period(p)) return true;
    return false;
  }
  return c.dep_() == "obl" && has_child_of_dep(c, "case") && is_nominal(c) && !is_period(c);
}

// "count the products per category": the distributive phrase qualifies the
// request, so its noun is an object of the verb like one written after it.
void add_distributive_nouns(const Token& term, Tokens& out) {
  for (const auto& noun : detail::distributive_nouns(term)) add_with_conjuncts(noun, OBJECTS_POS(), out);
}

// "in descending order of weight", "en orden descendente de peso": what the
// rows are ordered by, written as the "of" noun after the order noun (a
// direction word between), is one more term of the request, as in "ordered
// by weight".
void add_ordering_nouns(const Token& term, Tokens& out) {
  for (const auto& t : term.subtree()) {
    if (!is_order_noun(t)) continue;
    for (auto next = t.nbor(1); next && next->i() <= t.i() + 3; next = next->nbor(1)) {
      std::string word(next->text());
      std::transform(word.begin(), word.end(), word.begin(), [](unsigned char ch) { return std::tolower(ch); });
      if (!either_language_value(Construct::Of, word)) continue;
      if (auto noun = next->nbor(1); noun && (noun->pos_() == "NOUN" || noun->pos_() == "PROPN"))
        add_with_conjuncts(*noun, OBJECTS_POS(), out);
      else if (noun && noun->pos_() == "DET" && noun->nbor(1) && noun->nbor(1)->pos_() == "NOUN")
        add_with_conjuncts(*noun->nbor(1), OBJECTS_POS(), out);
      break;
    }
  }
}

// "Which run has the most nights?" parsed with "Which" as the verb's object
// and "run" (a word that is a verb too) as its subject: the question word
// right before the verb's subject noun determines that noun, as it does in
// "Which voyage has the most nights?"; it is no object of its own.
bool question_word_of_the_subject(const Token& verb, const Token& word) {
  if (!opens_a_question_by_its_noun(word)) return false;
  for (const auto& g : word.children())
    if (g != word) return false;
  for (const auto& c : verb.children())
    if (c != verb && in(SUBJECT_DEPS(), c.dep_()) && c.i() == word.i() + 1 && c.pos_() == "NOUN") return true;
  return false;
}

Tokens objects_of(const Token& verb) {
  Tokens out;
  const bool command_word_taken_for_noun = verb.pos_() != "VERB" && verb.pos_() != "AUX";
  const Tokens places = phrases_placing_the_subject(verb);
  if (question_noun_of_the_clause(verb))
    if (const auto name = name_taken_for_complement(verb)) add_with_conjuncts(*name, OBJECTS_POS(), out);
  for (const auto& c : verb.children()) {
    if (c == verb || contains(places, c) || question_word_of_the_subject(verb, c)) continue;
    const std::string& dep = c.dep_();
    if (in(direct_object_deps(), dep) || (command_word_taken_for_noun && is_bare_noun_phrase(c))) {
      add_with_conjuncts(c, OBJECTS_POS(), out);
      add_distributive_nouns(c, out);
      add_ordering_nouns(c, out);
    } else if (dep == "conj" && !out.empty() && is_nominal(c) &&
               (command_word_taken_for_noun || c.i() > out.front().i())) {
      // "lista los clientes y los productos", "show name, city, rating for
      // all clubs", "explain the names, venues, and number of performers": a
      // noun phrase listed after the object was coordinated with the command
      // word (a verb or a word taken for a noun) instead of the objects before it.
      add_with_conjuncts(c, OBJECTS_POS(), out);
    }
    if (in(SUBJECT_DEPS(), dep)) add_distributive_nouns(c, out);
    if (is_distributive_subject(c)) add_with_conjuncts(c, OBJECTS_POS(), out);
    if (dep == "prep" || dep == "agent") {
      for (const auto& p : c.children())
        if (p.dep_() == "pobj") add_with_conjuncts(p, OBJECTS_POS(), out);
    }
    // "antes de junio", "después de 2020": an adverb that introduces a noun
    // as a preposition does ("before June").
    if (dep == "advmod" && c.pos_() == "ADV") {
      for (const auto& p : c.children())
        if (p != c && p.dep_() == "obl" && has_child_of_dep(p, "case")) add_with_conjuncts(p, OBJECTS_POS(), out);
    }
  }
  return out;
}

// A coordinated verb without a subject of its own shares its head verb's.
Tokens inherited_subjects(const Token& verb) {
  Token v = verb;
  Tokens subjects = subjects_of(v);
  if (subjects.empty())
    if (const auto noun = question_noun_of_the_clause(v)) add_with_conjuncts(*noun, SUBJECTS_POS(), subjects);
  while (subjects.empty() && v.dep_() == "conj" && v.head() != v) {
    v = v.head();
    subjects = subjects_of(v);
  }
  return subjects;
}

std::string entity_text(const Token& t) { return obtain_whole_entity(t).text; }

void sort_by_position(Tokens& tokens) { std::sort(tokens.begin(), tokens.end()); }

}  // namespace

Tokens phrases_placing_the_subject(const Token& verb) {
  Tokens out;
  if (!is_verb_of_being(verb)) return out;
  const Tokens subjects = subjects_of(verb);
  if (subjects.empty() || !std::all_of(subjects.begin(), subjects.end(), is_nominal)) return out;
  for (const auto& c : verb.children())
    if (c != verb && in(direct_object_deps(), c.dep_()) && c.dep_() != "obl") return {};
  for (const auto& c : verb.children())
    if (c != verb && is_phrase_placing_subject(c)) out.push_back(c);
  return out;
}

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

Tokens findNominalRequestTerms(const langpipe::Doc& sentence) {
  Tokens terms;
  for (const auto& t : sentence)
    if (is_verb_like(t) || t.dep_() == "cop") return {};
  for (const auto& t : sentence) {
    if (t.dep_() != "ROOT") continue;
    if (is_noun_taken_for_participle(t)) {
      terms.push_back(t);
    } else if (requested_term(t) != t) {
      // "gráfico de barras del número de pedidos", its chart word tagged
      // as an adjective: the ask names what the chart draws.
      terms.push_back(requested_term(t));
    } else if (is_nominal(t) || t.pos_() == "X") {
      add_with_conjuncts(t, OBJECTS_POS(), terms);
    } else {
      continue;
    }
    add_distributive_nouns(t, terms);
  }
  sort_by_position(terms);
  return terms;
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
    // "¿cuál es la edad y la ciudad natal de cada profesor?": the nouns
    // coordinated with the linked one are asked for with it.
    add_with_conjuncts(linked, SUBJECTS_POS(), subjects);
    if (subjects.empty()) continue;
    sort_by_position(subjects);
    // "¿cuál es el precio medio por categoría?": one answer per category, as
    // "muestra el precio medio por categoría" asks.
    // So too of a counting noun the clause asks through ("el número de
    // pedidos por cliente").
    Tokens objects = subjects;
    for (const auto& s : subjects) add_distributive_nouns(s, objects);
    add_distributive_nouns(linked, objects);
    sort_by_position(objects);
    clauses.push_back({t, subjects, objects});
  }
  return clauses;
}

}  // namespace zembrota::svo_reader::SVO_extraction_from_NL_sentence
