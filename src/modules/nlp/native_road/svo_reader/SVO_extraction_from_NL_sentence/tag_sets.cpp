// The label and tag sets of the extraction, for the English label scheme and
// the Spanish UD labels together (their labels do not collide in meaning).
#include "modules/nlp/native_road/svo_reader/SVO_extraction_from_NL_sentence/SVO_extraction_from_NL_sentence.h"

namespace zembrota::svo_reader::SVO_extraction_from_NL_sentence {

// walk_term_phrase does not descend through these labels, so a label added here also hides any
// "per" or "each" phrase beneath it from the term above.
const std::set<std::string>& CAUSAL_MODIFIER_DEPS() {
  static const std::set<std::string> s = {"advcl", "relcl", "acl:relcl"};
  return s;
}

// Consulted by obtain_token_predicates only when include_modifier_pos is set, and then only for
// children whose label is not in non_predicate_deps.
const std::set<std::string>& MODIFIER_POS() {
  static const std::set<std::string> s = {"ADJ", "ADV", "NUM", "NOUN", "PROPN", "VERB", "X", "SYM"};
  return s;
}

const std::set<std::string>& MODIFIER_COMPARISON_POS() {
  static const std::set<std::string> s = {"ADJ", "ADV"};
  return s;
}

const std::set<std::string>& CONJUNCTIONS_POS() {
  static const std::set<std::string> s = {"CCONJ", "SCONJ", "ADP", "PART"};
  return s;
}

// A word whose tag is not listed ends add_with_conjuncts at once, so the words coordinated with it
// are not reached through it either. PRON lets "they" in; is_term still drops "me" and "you".
const std::set<std::string>& SUBJECTS_POS() {
  static const std::set<std::string> s = {"NOUN", "PROPN", "PRON", "NUM", "X"};
  return s;
}

const std::set<std::string>& OBJECTS_POS() {
  static const std::set<std::string> s = {"NOUN", "PROPN", "PRON", "NUM", "X"};
  return s;
}

// These labels also decide what counts as a verb: an AUX off the root needs such a child in
// is_verb_like.
const std::set<std::string>& SUBJECT_DEPS() {
  static const std::set<std::string> s = {"nsubj", "nsubjpass", "nsubj:pass", "csubj", "csubjpass", "csubj:pass"};
  return s;
}

// The same labels as detail::direct_object_deps plus "pobj", which objects_of reaches through the
// preposition instead.
const std::set<std::string>& OBJECT_DEPS() {
  static const std::set<std::string> s = {"dobj",      "obj",     "iobj",     "dative", "attr",     "oprd",
                                          "pobj",      "obl",     "obl:agent", "obl:arg", "obl:tmod", "npadvmod",
                                          "nmod:tmod"};
  return s;
}

}  // namespace zembrota::svo_reader::SVO_extraction_from_NL_sentence
