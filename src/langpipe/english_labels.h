// Relabels a universal-dependencies analysis of English into the English
// scheme that the readers of a parse expect (nsubj, nsubjpass, dobj, pobj,
// prep, attr, acomp, dative, agent, prt, poss, neg, relcl, ...): case
// markers become heads of their nouns ("prep" over "pobj"), copulas become
// heads of their predicates ("attr"/"acomp"), coordinators attach to the
// first conjunct. Works in place on one sentence's tokens.
#pragma once
#include "langpipe/doc.h"

namespace langpipe {

// Tokens [begin, end) form one parsed sentence with UD labels ("ROOT" for the root).
void convert_to_english_scheme(DocData& doc, int32_t begin, int32_t end);

}  // namespace langpipe
