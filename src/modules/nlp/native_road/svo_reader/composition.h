// Composition of one SVO sub-sentence record from a verb (or a copula) with
// the subject and object head tokens found for it, and the modifier groups of
// one subject or object.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "modules/nlp/native_road/svo_reader/svo_record.h"

namespace zembrota::svo_reader {

struct SoModifiers {
  std::string sub_sentence_SVO_structure_text;  // handed back unchanged
  TokenList so_modifiers;                       // flat, without repeats
  std::vector<TokenList> so_modifiers_lists;    // groups, in the order made
};

struct SoModifierOptions {
  std::string type_of_element = "Subj";  // only "Obj" turns on the small-clause rule
  int element_sequence = 0;
};

// The modifier groups of one subject or object: the admitted words around it
// (adjectives, comparisons with their bounds, ordinals with their counts, with
// connecting words kept between them), grouped by the phrase they stand in.
SoModifiers compose_body_of_SO_modifiers(const std::string& sub_sentence_SVO_structure_text,
                                         const langpipe::Token& sentence_subject_or_object,
                                         const TokenList& sub_sentence_subjects, const TokenList& sub_sentence_objects,
                                         const SoModifierOptions& options = {});

// One record for `sub_sentence_verb`: the subjects and objects as their whole
// entity texts with their modifier groups; the verb's own modifiers join the
// last object when it has none of its own. The subject and object token lists
// are held by the record as given (shared). The second result is always "".
std::pair<SVO_sub_sentence_class, std::string> compose_SVO_sub_sentence_structure(
    const langpipe::Doc& sentence_corpus, const langpipe::Doc& root_sub_sentence_corpus,
    const std::string& sub_sentence_type, const SharedList<langpipe::Token>& sub_sentence_subjects,
    const langpipe::Token& sub_sentence_verb, const SharedList<langpipe::Token>& sub_sentence_objects);

// Variant for a sentence whose text was re-joined without a new parse.
std::pair<SVO_sub_sentence_class, std::string> compose_SVO_sub_sentence_structure(
    const std::string& sentence_text, const langpipe::Doc& root_sub_sentence_corpus,
    const std::string& sub_sentence_type, const SharedList<langpipe::Token>& sub_sentence_subjects,
    const langpipe::Token& sub_sentence_verb, const SharedList<langpipe::Token>& sub_sentence_objects);

// The record of an ask written without a verb ("top 5 products by unit
// price"): no verb token, the empty verb text, the requested terms as its
// objects with their modifier groups; `request_predicates` (what qualifies
// the ask as a whole) join the last object as a verb's modifiers would.
std::pair<SVO_sub_sentence_class, std::string> compose_SVO_sub_sentence_structure_without_verb(
    const std::string& sentence_text, const langpipe::Doc& root_sub_sentence_corpus,
    const std::string& sub_sentence_type, const SharedList<langpipe::Token>& sub_sentence_subjects,
    const SharedList<langpipe::Token>& sub_sentence_objects, const TokenList& request_predicates);

}  // namespace zembrota::svo_reader
