#include "modules/nlp/native_road/svo_reader/composition.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "hostkit/log.h"
#include "modules/nlp/native_road/svo_reader/SVO_extraction_from_NL_sentence/SVO_extraction_from_NL_sentence.h"
#include "modules/nlp/native_road/svo_reader/construct_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/data_substrate/utilities.h"

namespace zembrota::svo_reader {
namespace {

namespace svo = SVO_extraction_from_NL_sentence;
using langpipe::Token;
using sro_query_builder::reading::Construct;
using sro_query_builder::reading::is_word_in_either_language;

const std::string kLine93(93, '_');

bool contains(const TokenList& tokens, const Token& t) { return std::find(tokens.begin(), tokens.end(), t) != tokens.end(); }

std::string lowered(const Token& t) {
  std::string word(t.text());
  std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
  return word;
}

// "show the depot code as well": "as well" says "also"; it qualifies nothing.
// Either word of such a phrase of two adverbs.
bool is_part_of_as_well(const Token& t) {
  if (t.pos_() != "ADV") return false;
  static const auto& phrases = sro_query_builder::reading::either_language_rows(Construct::Also);
  const std::string word = lowered(t);
  const auto next = t.nbor(1), before = t.nbor(-1);
  return std::any_of(phrases.begin(), phrases.end(), [&](const auto* row) {
    const std::vector<std::string>& w = row->words;
    if (w.size() != 2) return false;
    return (word == w[0] && next && next->pos_() == "ADV" && lowered(*next) == w[1]) ||
           (word == w[1] && before && lowered(*before) == w[0]);
  });
}

bool has_admitted_tag(const Token& t) {
  const std::string& pos = t.pos_();
  if (is_part_of_as_well(t)) return false;
  return svo::MODIFIER_COMPARISON_POS().count(pos) || svo::MODIFIER_POS().count(pos) || svo::CONJUNCTIONS_POS().count(pos);
}

TokenList concat(const TokenList& a, const TokenList& b) {
  TokenList out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

bool is_conjunction(const Token& t) { return t.pos_() == "CCONJ"; }

// One call's view of the parse around its subject or object.
class ModifierSearch {
 public:
  ModifierSearch(const Token& so, const TokenList& subjects, const TokenList& objects)
      : so_(so), compound_(svo::obtain_whole_entity(so).tokens) {
    for (const auto& entry : concat(subjects, objects)) {
      if (entry == so) continue;
      for (const auto& t : svo::obtain_whole_entity(entry).tokens) excluded_.push_back(t);
      // "the names of bakers and the number of loaves": the counting
      // phrase of another term is that term's, wherever the parser hangs it.
      if (const auto counting = svo::counting_noun_over(entry); counting && counting->dep_() == "conj")
        for (const auto& t : counting->subtree()) excluded_.push_back(t);
      // how another term orders the rows is that term's
      for (const auto& t : svo::ordering_phrase_of(entry)) excluded_.push_back(t);
    }
  }

  const TokenList& compound_tokens() const { return compound_; }

  // The admitted words around `t`, outside this and the other entities.
  TokenList surrounding_modifiers(const Token& t) const {
    TokenList kept;
    for (const auto& s : svo::my_surrounding_tokens(t)) {
      if (!has_admitted_tag(s) || svo::is_possessive_token(s) || contains(compound_, s)) continue;
      // The "que" that opens a clause qualifying the term links, it does not qualify.
      if (s.dep_() == "mark" && s.head() != s && svo::is_qualifying_relative_clause(s.head())) continue;
      if (!contains(excluded_, s)) kept.push_back(s);
    }
    // A conjunction left at an edge joined the phrase to a term taken out.
    while (!kept.empty() && is_conjunction(kept.back())) kept.pop_back();
    return kept;
  }

 private:
  Token so_;
  TokenList compound_;
  TokenList excluded_;
};

bool collected(const std::vector<TokenList>& groups, const TokenList& singles, const Token& t) {
  for (const auto& g : groups)
    if (contains(g, t)) return true;
  return contains(singles, t);
}

bool is_period_word(const Token& t) { return t.ent_type_() == "DATE" || t.ent_type_() == "TIME"; }

bool is_comparison(const Token& t) { return svo::MODIFIER_COMPARISON_POS().count(t.pos_()) > 0; }
bool is_connecting(const Token& t) { return svo::CONJUNCTIONS_POS().count(t.pos_()) > 0; }

// A comparison followed by its bounds; the next comparison ends the group
// unless a connecting word joins it to the comparison before it.
TokenList walk_group(const TokenList& candidates, const std::vector<TokenList>& groups, const TokenList& singles) {
  TokenList selected;
  for (size_t k = 0; k < candidates.size(); ++k) {
    const Token& c = candidates[k];
    if (k >= 2 && is_comparison(c) && !(is_connecting(candidates[k - 1]) && is_comparison(candidates[k - 2]))) break;
    if (!collected(groups, singles, c)) selected.push_back(c);
  }
  return selected;
}

// A number joins the group of the numbers around it; "more than 10 years":
// a number whose own words compare it joins their comparison's group, the
// bound it gives them.
void apply_number_rule(const Token& j, const TokenList& surrounding, std::vector<TokenList>& groups, TokenList& singles) {
  if (j.pos_() != "NUM" || surrounding.empty()) return;
  if (!collected(groups, singles, j))
    for (auto& g : groups) {
      const bool its_words = std::any_of(surrounding.begin(), surrounding.end(), [&](const Token& s) { return contains(g, s); });
      if (!its_words || !std::any_of(g.begin(), g.end(), [](const Token& t) { return is_comparison(t); })) continue;
      g.push_back(j);
      std::stable_sort(g.begin(), g.end(), [](const Token& a, const Token& b) { return a.i() < b.i(); });
      return;
    }
  for (const auto& s : surrounding)
    if (s.pos_() != "NUM") return;
  if (collected(groups, singles, j)) return;
  TokenList* target = &singles;
  for (auto& g : groups) {
    if (std::any_of(surrounding.begin(), surrounding.end(), [&](const Token& s) { return contains(g, s); })) {
      target = &g;
      break;
    }
  }
  target->push_back(j);
  std::stable_sort(target->begin(), target->end(), [](const Token& a, const Token& b) { return a.i() < b.i(); });
}

// A value the parser hung on the verb though it closes one of the object's
// modifier phrases ("order status Cancelled") joins that phrase's group, as
// it does when the parser hangs it on the object: the verb's modifiers reach
// an object only when it has none of its own, which would lose it.
void join_closing_values(const TokenList& verb_modifiers, std::vector<TokenList>& groups) {
  for (const auto& value : verb_modifiers) {
    if (!svo::is_value_closing_a_phrase(value)) continue;
    for (auto& group : groups) {
      if (contains(group, value)) break;
      const bool closes = std::any_of(group.begin(), group.end(), [&](const Token& t) {
        const auto& phrase = svo::obtain_whole_entity(t).tokens;
        return std::any_of(phrase.begin(), phrase.end(), [&](const Token& p) { return p.i() + 1 == value.i(); });
      });
      if (!closes) continue;
      group.push_back(value);
      break;
    }
  }
}

TokenList predicates_outside_terms(const TokenList& modifiers, const TokenList& subjects, const TokenList& objects);

std::string lowered_text(const Token& t) {
  std::string out(t.text());
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "how many customers are in Madrid?": the place a verb of being gives its
// subject is one more group of the subject's modifiers ("in", "Madrid"), as
// when it is written beside the subject ("customers in Madrid"). "How many
// customers are not in Madrid?": the verb's negation negates the place, and
// opens its group ("not", "in", "Madrid").
void add_phrases_placing_the_subject(const Token& verb, const TokenList& subjects, const TokenList& objects,
                                     std::vector<TokenList>& groups) {
  for (const auto& phrase : svo::phrases_placing_the_subject(verb)) {
    TokenList words;
    for (const auto& c : verb.children())
      if (c != verb && c.i() < phrase.i() &&
          (c.dep_() == "neg" || is_construct_word(lowered_text(c), Construct::Negation, "follows")))
        words.push_back(c);
    for (const auto& t : phrase.subtree())
      if (t.pos_() != "DET" && t.pos_() != "PUNCT") words.push_back(t);
    std::sort(words.begin(), words.end(), [](const Token& a, const Token& b) { return a.i() < b.i(); });
    TokenList group = predicates_outside_terms(words, subjects, objects);
    if (!group.empty()) groups.push_back(std::move(group));
  }
}

std::vector<std::string> whole_texts(const TokenList& tokens) {
  std::vector<std::string> out;
  out.reserve(tokens.size());
  for (const auto& t : tokens) out.push_back(svo::obtain_whole_entity(t).text);
  return out;
}

// The word a contraction of the English file stands for ("n't": "not"),
// where it is written all in small letters or all in capitals; else null.
const std::string* written_out_contraction(const std::string& word) {
  if (word.empty()) return nullptr;
  const bool small = std::none_of(word.begin(), word.end(), [](unsigned char c) { return std::isupper(c); });
  const bool capitals = std::none_of(word.begin(), word.end(), [](unsigned char c) { return std::islower(c); });
  if (!small && !capitals) return nullptr;
  std::string lower_case(word);
  for (char& c : lower_case) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return sro_query_builder::reading::construct_file_value("en", Construct::Contraction, lower_case);
}

std::vector<std::vector<std::string>> group_texts(const std::vector<TokenList>& groups) {
  std::vector<std::vector<std::string>> out;
  out.reserve(groups.size());
  for (const auto& g : groups) {
    out.push_back(whole_texts(g));
    // The contracted negation of "aren't", "don't" is the word "not": a
    // contraction written in small letters or in capitals.
    for (std::string& word : out.back())
      if (const std::string* written_out = written_out_contraction(word)) word = *written_out;
  }
  return out;
}

bool member_of_entity(const Token& t, const Token& of) { return contains(svo::obtain_whole_entity(of).tokens, t); }

// "the arena name and the number of shows": the counting noun joined to
// a term ("number", a conjunct of "name") counts another term ("shows");
// it is that term's modifier, never the term's it is joined to.
bool counts_another_term(const Token& t, const Token& so, const TokenList& terms) {
  if (t.dep_() != "conj" || t.head() == t) return false;
  return std::any_of(terms.begin(), terms.end(), [&](const Token& term) {
    if (term == so) return false;
    const auto counting = svo::counting_noun_over(term);
    return counting && *counting == t;
  });
}

TokenList predicates_outside_terms(const TokenList& modifiers, const TokenList& subjects, const TokenList& objects);

TokenList verb_modifiers_of(const Token& verb, const TokenList& subjects, const TokenList& objects) {
  TokenList modifiers;
  if (verb.dep_() == "cop") {
    Token predicate = verb.head();
    TokenList candidates = {predicate};
    for (const auto& t : svo::obtain_token_predicates(predicate, true).predicate_tokens) candidates.push_back(t);
    // In the order written: a negation before the verb ("no son rojos")
    // stays before the complement it negates.
    candidates = data_substrate::pn_unique_list(candidates);
    std::stable_sort(candidates.begin(), candidates.end(), [](const Token& a, const Token& b) { return a.i() < b.i(); });
    for (const auto& t : candidates) {
      if (t == verb) continue;
      const std::string& dep = t.dep_();
      if (t.pos_() == "PRON" && (dep == "obl" || dep == "nsubj" || dep == "obj")) continue;
      modifiers.push_back(t);
    }
  } else {
    modifiers = data_substrate::pn_unique_list(svo::obtain_token_predicates(verb, true).predicate_tokens);
  }
  return predicates_outside_terms(modifiers, subjects, objects);
}

// "for all the different cylinders", "for different years": after "for",
// "different" distributes as "each" does.
std::string lowered_lemma(const Token& t) {
  std::string out(t.lemma_().empty() ? t.text() : t.lemma_());
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool distributes_after_for(const Token& word, const Token& noun) {
  if (word.dep_() != "amod") return false;
  if (!is_word_in_either_language(Construct::EachAfterFor, lowered_lemma(word))) return false;
  const Token head = noun.head();
  // The English "for" alone, as the reader has read it.
  return head != noun && head.dep_() == "prep" && head.i() < noun.i() &&
         sro_query_builder::reading::construct_file_value("en", Construct::Purpose, lowered_lemma(head));
}

void drop_token(std::vector<TokenList>& groups, const Token& t) {
  for (auto& g : groups) std::erase(g, t);
  std::erase_if(groups, [](const TokenList& g) { return g.empty(); });
}

// "the average length for each kind of boat": the term a distributive
// phrase introduces keeps the phrase's words ("for", "each") as a group of
// its own, also when it has other modifiers ("of boat"); they ask to break
// the answer down by it. "for each number of cylinders", "for different
// number of cylinders": the counting noun over the term carries the phrase,
// and breaks the answer down by the term's own values, counting nothing.
// (The last term with no group of its own gets the verb's words: when they
// hold the phrase, it comes from there.)
void keep_distributive_words(const Token& term, std::vector<TokenList>& groups, const TokenList& verb_words,
                             bool last_term) {
  const bool none_of_its_own = std::all_of(groups.begin(), groups.end(), [](const TokenList& g) { return g.empty(); });
  const std::optional<Token> counting = svo::counting_noun_over(term);
  const Token holder = counting ? *counting : term;
  std::optional<Token> determiner, marker;
  bool after_for = false;
  for (const auto& c : holder.children()) {
    if (c == holder) continue;
    if (c.dep_() == "det" && svo::is_distributive_word(c)) determiner = c;
    if (c.dep_() == "case" && c.i() < holder.i()) marker = c;  // "por cada categoría"
  }
  if (!determiner)
    for (const auto& c : holder.children())
      if (c != holder && distributes_after_for(c, holder)) {
        determiner = c;
        after_for = true;
      }
  if (!determiner) return;
  if (none_of_its_own && last_term && contains(verb_words, *determiner)) return;
  if (after_for) drop_token(groups, *determiner);
  for (const auto& g : groups)
    if (contains(g, *determiner)) return;
  if (counting) {
    drop_token(groups, *counting);
    for (const auto& c : counting->children())
      if (c.dep_() == "prep" && c.i() > counting->i() && c.i() < term.i()) drop_token(groups, c);
  }
  TokenList group;
  const Token head = holder.head();
  if (head != holder && head.dep_() == "prep" && head.i() < holder.i()) group.push_back(head);
  else if (marker && marker->i() < determiner->i()) group.push_back(*marker);
  group.push_back(*determiner);
  groups.push_back(std::move(group));
}

void remember_group_words(const std::vector<TokenList>& groups, std::vector<int>& positions) {
  for (const TokenList& group : groups)
    for (const Token& t : group) positions.push_back(static_cast<int>(t.i()));
}

// The words without the numbers at one of the positions: a number an
// object's groups hold is that object's.
TokenList words_outside(const TokenList& words, const std::vector<int>& positions) {
  TokenList out;
  for (const Token& t : words)
    if (t.pos_() != "NUM" ||
        std::find(positions.begin(), positions.end(), static_cast<int>(t.i())) == positions.end())
      out.push_back(t);
  return out;
}

// "how many crates of each fruit are shipped on all barges": the term said
// of all its records takes every one of them together, so a distributive word
// the verb's leftover holds that an earlier term's groups already hold ("each"
// of the fruit) breaks nothing down by the barges.
bool said_of_all(const Token& term) {
  for (const auto& c : term.children())
    if (c != term && (c.dep_() == "det" || c.dep_() == "predet") &&
        is_word_in_either_language(Construct::AllOf, lowered_lemma(c)))
      return true;
  return false;
}

void drop_distributive_words(TokenList& words, const std::vector<int>& positions) {
  std::erase_if(words, [&](const Token& t) {
    return svo::is_distributive_word(t) &&
           std::find(positions.begin(), positions.end(), static_cast<int>(t.i())) != positions.end();
  });
}

// "¿cuál es la nota media por inspector?": the linked noun's own words
// ("media" of "nota") qualify it, not the noun of its distributive phrase
// asked for beside it; nor does a counting noun linked ("el número de
// inspecciones por inspector") count that noun.
void drop_words_of_other_terms(TokenList& words, const Token& term, const Token& linked, const TokenList& subjects,
                               const TokenList& objects) {
  const TokenList terms = concat(subjects, objects);
  std::erase_if(words, [&](const Token& w) {
    // The linked word itself only where it is a counting noun read through
    // ("número"); a linked adjective or value ("no son rojos") is the clause's.
    if (w == linked) return w != term && (w.pos_() == "NOUN" || w.pos_() == "PROPN");
    const Token head = w.head();
    return head != w && head != term && std::find(terms.begin(), terms.end(), head) != terms.end();
  });
}

// The predicate words that belong to no subject or object and to no other
// predicate word's whole entity.
TokenList predicates_outside_terms(const TokenList& modifiers, const TokenList& subjects, const TokenList& objects) {
  TokenList terms = concat(subjects, objects);
  TokenList outside_terms;
  for (const auto& t : modifiers)
    // "list the teams whose ...": the opening command the tagger joined to
    // the first term is no part of it, and no predicate word either.
    if (!svo::is_opening_command_taken_for_compound(t) &&
        std::none_of(terms.begin(), terms.end(), [&](const Token& term) { return member_of_entity(t, term); }))
      outside_terms.push_back(t);
  // The words of one name ("credit" and "limit" of "credit limit") are each
  // inside the other's whole entity: the first of them stands for the name.
  TokenList kept;
  for (size_t a = 0; a < outside_terms.size(); ++a) {
    bool inside_other = false;
    for (size_t b = 0; b < outside_terms.size() && !inside_other; ++b) {
      if (a == b || !member_of_entity(outside_terms[a], outside_terms[b])) continue;
      const bool same_name = member_of_entity(outside_terms[b], outside_terms[a]);
      if (!same_name || b < a) inside_other = true;
    }
    if (!inside_other) kept.push_back(outside_terms[a]);
  }
  return kept;
}

// `verb` is empty for an ask written without one: its record has no verb
// token and the empty verb text, and `request_predicates` stand in for the
// verb's predicates.
std::pair<SVO_sub_sentence_class, std::string> compose(const std::string& sentence_text,
                                                       const langpipe::Doc& root_sub_sentence_corpus,
                                                       const std::string& sub_sentence_type,
                                                       const SharedList<Token>& subjects,
                                                       const std::optional<Token>& verb,
                                                       const SharedList<Token>& objects,
                                                       const TokenList& request_predicates = {}) {
  std::string structure_text;
  TokenList verb_modifiers =
      verb ? verb_modifiers_of(*verb, *subjects, *objects)
           : predicates_outside_terms(data_substrate::pn_unique_list(request_predicates), *subjects, *objects);
  std::erase_if(verb_modifiers, is_part_of_as_well);

  // The numbers an object's groups already hold ("10" of "the bottom 10
  // order lines"): no leftover of the verb for the last object.
  std::vector<int> words_of_terms_groups;
  auto subject_modifiers = std::make_shared<ModifierEntries>();
  for (size_t i = 0; i < subjects->size(); ++i) {
    auto found = compose_body_of_SO_modifiers(structure_text, (*subjects)[i], *subjects, *subjects,
                                              {.type_of_element = "Obj", .element_sequence = static_cast<int>(i)});
    structure_text = found.sub_sentence_SVO_structure_text;
    auto& groups = found.so_modifiers_lists;
    if (verb && i + 1 == subjects->size()) add_phrases_placing_the_subject(*verb, *subjects, *objects, groups);
    subject_modifiers->push_back(group_texts(groups));
  }
  auto object_modifiers = std::make_shared<ModifierEntries>();
  for (size_t j = 0; j < objects->size(); ++j) {
    auto found = compose_body_of_SO_modifiers(structure_text, (*objects)[j], *subjects, *objects,
                                              {.type_of_element = "Obj", .element_sequence = static_cast<int>(j)});
    structure_text = found.sub_sentence_SVO_structure_text;
    auto& groups = found.so_modifiers_lists;
    keep_distributive_words((*objects)[j], groups, verb_modifiers, j + 1 == objects->size());
    join_closing_values(verb_modifiers, groups);
    bool all_empty = std::all_of(groups.begin(), groups.end(), [](const TokenList& g) { return g.empty(); });
    if (j + 1 == objects->size() && all_empty) {
      TokenList leftover = words_outside(verb_modifiers, words_of_terms_groups);
      if (said_of_all(objects->at(j))) drop_distributive_words(leftover, words_of_terms_groups);
      if (verb && verb->dep_() == "cop")
        drop_words_of_other_terms(leftover, (*objects)[j], verb->head(), *subjects, *objects);
      if (!leftover.empty()) groups.push_back(std::move(leftover));
    }
    remember_group_words(groups, words_of_terms_groups);
    object_modifiers->push_back(group_texts(groups));
  }

  SVO_sub_sentence_class record({.type = sub_sentence_type,
                                 .nl_sentence_text = sentence_text,
                                 .nl_sub_sentence_text = root_sub_sentence_corpus.text(),
                                 .subject_tokens = subjects,
                                 .subjects = new_list(whole_texts(*subjects)),
                                 .verb_tokens = verb ? new_list<Token>({*verb}) : new_list<Token>(),
                                 .verbs = verb ? new_list<std::string>({std::string(verb->text())}) : nullptr,
                                 .object_tokens = objects,
                                 .objects = new_list(whole_texts(*objects)),
                                 .subject_modifiers = subject_modifiers,
                                 .object_modifiers = object_modifiers});
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, {"SVO_sub_sentence_structure:", record.str()});
  const std::string verb_text = verb ? std::string(verb->text()) : "";
  hostkit::pn_log(1, {"verb_modifiers for verb: <" + verb_text + "> are:", list_form(verb_modifiers)});
  return {std::move(record), structure_text};
}

}  // namespace

SoModifiers compose_body_of_SO_modifiers(const std::string& structure_text, const Token& so,
                                         const TokenList& subjects, const TokenList& objects,
                                         const SoModifierOptions& options) {
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, kLine93);
  const std::string so_text(so.text());
  hostkit::pn_log(1, {"type_of_element :", options.type_of_element, "sentence_subject_or_object:", so_text});
  ModifierSearch search(so, subjects, objects);
  hostkit::pn_log(1, {"my_so_compound_tokens:", list_form(search.compound_tokens())});

  TokenList adjacent;
  for (const auto& t : search.compound_tokens()) {
    for (const auto& l : t.lefts()) adjacent.push_back(l);
    for (const auto& r : t.rights()) {
      // The verb of "Which city hosted ..." hung on the noun is the
      // sentence's verb, said of the noun: no word qualifying it.
      if (const auto noun = svo::question_noun_of_the_clause(r); noun && *noun == t) continue;
      adjacent.push_back(r);
      // "that are not red": the clause's verb of being stands for the words
      // that qualify the term.
      if (!has_admitted_tag(r) && svo::is_qualifying_relative_clause(r))
        for (const auto& c : r.children())
          if (c != r) adjacent.push_back(c);
    }
  }
  const std::string& dep = so.dep_();
  if (options.type_of_element == "Obj" && (dep == "nsubj" || dep == "nsubjpass") &&
      svo::is_small_clause_comparison(so.head()))
    adjacent.push_back(so.head());
  // "the number of products", "the maximum values of the codes": the
  // counting words stand above the counted term, not under it as "how many"
  // does.
  if (auto framing = svo::framing_noun_over(so)) adjacent.push_back(*framing);
  // "in descending order of age", "en orden descendente de edad": the
  // order noun and the direction written around it.
  for (const auto& t : svo::ordering_phrase_of(so)) adjacent.push_back(t);

  TokenList terms = concat(subjects, objects);
  TokenList modifier_adjacent;
  for (const auto& t : adjacent) {
    if (contains(terms, t) || counts_another_term(t, so, terms) || svo::is_opening_command_taken_for_compound(t))
      continue;
    // "the arena name and the number of shows": a counting noun listed
    // beside the term frames another term, it modifies none of this one.
    if (const Token framed = svo::requested_term(t); framed != t && framed != so && contains(terms, framed)) continue;
    if (has_admitted_tag(t) && !svo::is_possessive_token(t)) modifier_adjacent.push_back(t);
  }
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, {"so_modifier_adjacent_tokens for :", so_text, "are:", list_form(modifier_adjacent)});

  SoModifiers result;
  result.sub_sentence_SVO_structure_text = structure_text;
  auto& groups = result.so_modifiers_lists;
  TokenList singles;
  // "orders of customers from Madrid in 2024": the words of a period make a
  // group of their own, apart from the lone words of the term's other
  // phrases. Together they would read as one name ("customers Madrid 2024")
  // and lose the related record and its value the other phrases name.
  TokenList periods;
  for (const auto& j : modifier_adjacent) {
    // "How many seats do the coaches have": "how" and "many" both hung on the
    // noun; taken alone first, "how" would leave "many" no group of its own.
    // The quantity word takes it along.
    if (svo::opens_a_quantity(j))
      if (const auto next = j.nbor(1); next && contains(modifier_adjacent, *next)) continue;
    TokenList surrounding = search.surrounding_modifiers(j);
    for (const auto& s : surrounding) {
      TokenList candidates = search.surrounding_modifiers(s);
      if (candidates.size() < 2) continue;
      TokenList group = walk_group(candidates, groups, singles);
      if (group.size() >= 2) groups.push_back(std::move(group));
    }
    for (const auto& s : surrounding) {
      if (search.surrounding_modifiers(s).size() >= 2) continue;
      if (collected(groups, singles, s) || contains(periods, s)) continue;
      (is_period_word(s) ? periods : singles).push_back(s);
    }
    apply_number_rule(j, surrounding, groups, singles);
    hostkit::pn_log(1, "");
    hostkit::pn_log(1, {"sub_sentence_object_modifiers_lists for :", std::string(j.text()), "are:", list_form(groups)});
    hostkit::pn_log(1, "");
  }
  if (!singles.empty()) groups.push_back(singles);
  if (!periods.empty()) groups.push_back(periods);
  TokenList flat;
  for (const auto& g : groups) flat.insert(flat.end(), g.begin(), g.end());
  result.so_modifiers = data_substrate::pn_unique_list(flat);

  hostkit::pn_log(1, "");
  hostkit::pn_log(1, {"type_of_element :", options.type_of_element, "sentence_subject_or_object:", so_text});
  hostkit::pn_log(1, {"sub_sentence_object_modifiers_lists:", list_form(groups)});
  hostkit::pn_log(1, {"so_modifiers determined:", list_form(result.so_modifiers)});
  hostkit::pn_log(1, "");
  for (const auto& m : result.so_modifiers) hostkit::pn_log(1, {"--   so_modifier:", m.text(), m.pos_(), m.dep_()});
  hostkit::pn_log(1, kLine93);
  hostkit::pn_log(1, "");
  return result;
}

std::pair<SVO_sub_sentence_class, std::string> compose_SVO_sub_sentence_structure(
    const langpipe::Doc& sentence_corpus, const langpipe::Doc& root_sub_sentence_corpus,
    const std::string& sub_sentence_type, const SharedList<Token>& subjects, const Token& verb,
    const SharedList<Token>& objects) {
  return compose(sentence_corpus.text(), root_sub_sentence_corpus, sub_sentence_type, subjects, verb, objects);
}

std::pair<SVO_sub_sentence_class, std::string> compose_SVO_sub_sentence_structure(
    const std::string& sentence_text, const langpipe::Doc& root_sub_sentence_corpus,
    const std::string& sub_sentence_type, const SharedList<Token>& subjects, const Token& verb,
    const SharedList<Token>& objects) {
  return compose(sentence_text, root_sub_sentence_corpus, sub_sentence_type, subjects, verb, objects);
}

std::pair<SVO_sub_sentence_class, std::string> compose_SVO_sub_sentence_structure_without_verb(
    const std::string& sentence_text, const langpipe::Doc& root_sub_sentence_corpus,
    const std::string& sub_sentence_type, const SharedList<Token>& sub_sentence_subjects,
    const SharedList<Token>& sub_sentence_objects, const TokenList& request_predicates) {
  return compose(sentence_text, root_sub_sentence_corpus, sub_sentence_type, sub_sentence_subjects, std::nullopt,
                 sub_sentence_objects, request_predicates);
}

}  // namespace zembrota::svo_reader
