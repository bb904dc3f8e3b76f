// Repairs of questions built with "do": "how many orders did Madrid
// customers place in 2024?", "what products does each supplier deliver?".
//
// After a form of "do" an English question comes to its verb in the bare
// form; what stands between them is the verb's subject, and what the
// question word asks for (counted or listed) is the verb's object. The
// parser may read such a question otherwise: "did" as a verb of its own (a
// clause of the counted noun), the bare verb as a noun ("place") and, with
// it, the subject and the verb as one noun phrase ("Madrid customers place").
// Works in place on one parsed sentence in the English scheme.
#pragma once
#include "langpipe/doc.h"

namespace langpipe {

// Tokens [begin, end) form one parsed sentence. A sentence that opens with
// "how many"/"how much" or "what"/"which", then the asked-for noun, a form
// of "do", a subject phrase (nouns, names, adjectives, determiners, one
// prepositional phrase) and the verb (a word the tagger read as a verb, or
// else the phrase's last noun) is rooted at that verb: "do" is its
// auxiliary, the subject phrase's head its "nsubj", the asked-for noun its
// "dobj", and what follows the verb ("in 2024") hangs on it. Any other
// sentence is left as it is.
void read_questions_built_with_do(DocData& doc, int32_t begin, int32_t end);

// A counted noun is the subject of the verb after it when that verb has an
// object: in "how many inspections had result code FAIL?" the parser may
// make "inspections" the root and "had" a clause of it, as if the verb were
// a participle describing the noun ("orders shipped in 2024"), which takes
// no object. When "how many" or "how much" opens the sentence, the noun it
// counts is the root, and a past-tense verb or participle hung on it as its
// clause has a direct object, that verb becomes the root and the noun its
// "nsubj"; what followed the verb and hung on the noun hangs on the verb.
// English scheme.
void root_counted_subjects_at_their_verb(DocData& doc, int32_t begin, int32_t end);

// Spanish questions that put the subject after the verb: in "¿cuántos
// pedidos hicieron los clientes de Madrid en 2024?" the asked-for noun is the
// object and "los clientes" the subject, though the parser may read the
// question word as the subject, the noun as a participle ("pedidos" of
// "pedir") and the customers as the object. When "cuántos", "cuántas" or
// "qué" and one noun open the question, a finite verb follows it, and after
// the verb a noun phrase with its determiner agrees with the verb in number
// (after "qué": while the asked-for noun does not, or was read as a
// participle), that phrase's noun is the verb's "nsubj", the asked-for noun
// its "obj" and the question word hangs on that noun. UD labels.
void read_spanish_questions_with_the_subject_after_the_verb(DocData& doc, int32_t begin, int32_t end);

// A plural noun the tagger read as a participle right after a finite verb
// that has no object: in "¿cuántos clientes tienen pedidos?" and "los
// clientes que hicieron pedidos" the parser may hang "pedidos" on the verb as
// a complement or on the noun before as a clause. A participle agrees with
// the noun it describes, and the compound tenses write theirs in the
// singular ("han pedido"): a plural participle with nothing but phrases
// hanging on it (those then hang on the verb), no noun after it and a verb
// that takes no participle as a state of its subject ("quedaron vendidos")
// is that verb's object, a noun. UD labels.
void read_bare_plural_participles_as_objects(DocData& doc, int32_t begin, int32_t end);

}  // namespace langpipe
