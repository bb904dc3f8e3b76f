// Repairs of parses that grammar rules out, made after parsing.
//
// Coordination in lists of written-out names: in "el Nombre del
// proveedor y el Correo de contacto" the parser may take "Correo" as a
// conjunct of "proveedor", the noun inside the first name, though the
// capital and the article of its own start a new item of the list. Such a
// conjunct is moved up to the noun that the lower-case modifier belongs to.
// Works in place on one parsed sentence, in either label scheme.
#pragma once
#include "langpipe/doc.h"

namespace langpipe {

// Tokens [begin, end) form one parsed sentence.
void lift_capitalised_conjuncts(DocData& doc, int32_t begin, int32_t end);

// A noun never modifies another noun as an adjective: in "los mejores 10
// países" the parser may make "mejores" the head and "países" its "amod" (or,
// capitalised, a plural name in apposition).
// When such a noun follows the number that hangs on its head, it becomes the
// head of the phrase: the former head (the adjective placed before the
// number), the number and the article hang on it, and the head's place in
// the sentence is its.
void head_nouns_read_as_adjectives(DocData& doc, int32_t begin, int32_t end);

// A conjunction heads nothing: in "the first 10 Tickets and the Ticket Title"
// the parser may hang "Title" on "and". Such a noun becomes a conjunct of the
// word the conjunction coordinates (the earlier conjunct), and in UD labels
// the conjunction then hangs on the noun it introduces.
void attach_nouns_hung_on_conjunctions(DocData& doc, int32_t begin, int32_t end, bool english_scheme);

// A noun is no determiner of the label listed after it: in "Obtén los
// últimos 10 Viajes y la Fecha de salida" the parser may hang "Viajes" on
// "Fecha" ("det", "amod" or "nummod") across the conjunction that introduces
// "Fecha". The noun takes that label's place in the sentence, and the label
// becomes its conjunct.
void head_nouns_read_as_modifiers_of_a_conjunct(DocData& doc, int32_t begin, int32_t end);

// Adjectives listed before the noun they share modify it: in "the average,
// minimum and maximum age" the parser may make "minimum" the head of the
// phrase and "age" its conjunct. For a run of two or more adjectives joined
// by commas and a conjunction, right before a noun, the first adjective
// becomes the noun's "amod", the later ones its conjuncts (the commas and the
// conjunction on it), and the noun takes the place of the run's highest word.
// English scheme.
void adjectives_listed_before_their_noun(DocData& doc, int32_t begin, int32_t end);

// "Explain monthly pay of ...": with no article before the object, the
// parser may hang an adjective said right before the verb's object on the
// verb, as its complement. A complement stands after the object ("paint
// the door red"), or where the verb has none ("is red"): an adjective
// between the verb and its object, hung on the verb so, is said of the
// object, its "amod". English scheme.
void adjectives_hung_on_the_verb_of_their_noun(DocData& doc, int32_t begin, int32_t end);

// Spanish adjectives listed after the noun they share: in "la edad media y
// máxima de los jugadores" the parser may make "máxima" a conjunct of the
// noun and hang the "de" phrase on it. An adjective after the noun's "amod"
// adjective, joined to it by a comma or a conjunction and read as the noun's
// conjunct, becomes a conjunct of that adjective, and the phrases hung on it
// hang on the noun. UD labels.
void adjectives_listed_after_their_noun(DocData& doc, int32_t begin, int32_t end);

// An imperative ask is rooted at its first verb: in "Graph a trends chart for
// the 10 Categories and the Contact Name, order by the Unit Cost" the parser
// may take the clause after the comma as the main one, its verb as the root,
// the first verb as its clausal subject or adverbial clause and the labels listed before the
// comma as its subjects. The first verb then becomes the root again, the
// later verb a conjunct of it, and each such subject rejoins the list it
// continues (a conjunct of the noun before its conjunction). English scheme.
void root_the_leading_imperative(DocData& doc, int32_t begin, int32_t end);

// An ask without a verb whose first, capitalised word the parser reads as a
// name heading the noun after it ("Summarize all the Cities and the City
// Name" read as a subject named Summarize), or as a root name with the noun
// in apposition, opens with its imperative: that word becomes the root verb
// and the noun its object. English scheme.
void imperatives_read_as_names(DocData& doc, int32_t begin, int32_t end);

// A count compared is the object of its verb: in "Which publishers have
// fewer than 3 books?" the parser may read "fewer" as the verb's adjectival
// complement (or as its object) and the counted noun as the object of its
// "than". When the
// verb has no object and the noun after "than" carries the number, the noun
// becomes the verb's object and the comparative hangs on the number, as the
// parser reads "less than 3 books". So too when the parser makes the
// comparative the root of "that have fewer than 3 books" and "have" its
// auxiliary: "have" takes its place as the verb. English scheme.
void counts_read_as_objects_of_a_comparative(DocData& doc, int32_t begin, int32_t end);

// The first noun with its article after an imperative that has no object is
// its object: in "Sum up all the Exceptiondefs and the Name" the parser may
// read it as an adverbial noun ("npadvmod"). English scheme.
void objects_read_as_adverbial_nouns(DocData& doc, int32_t begin, int32_t end);

// A bare lower-case word after a comma that a preposition follows (", group
// by the Status") starts a clause of its own in a list of labels that each
// have their article: the parser may read it as one more noun of the list
// (or in apposition to one).
// It becomes a verb, a conjunct of the root verb, with the preposition
// hanging on it; a label listed after its object ("by the Status and the
// Date") that the parser hung on the list before the comma joins the
// clause's own list. The same word opening a sentence that has no verb
// ("group by the Status") is that sentence's imperative verb. English scheme.
void verbs_read_as_nouns_after_a_comma(DocData& doc, int32_t begin, int32_t end);

// A noun is never a conjunct of a verb: in "Select the first 10 Customers and
// the Email" the parser may coordinate "Email" with "Select". Such a noun,
// whose conjunction hangs on the verb too, continues the list of the noun
// before its conjunction. English scheme.
void nouns_coordinated_with_a_verb(DocData& doc, int32_t begin, int32_t end);

// A plural noun listed last with "and" and followed by "of" is no verb: in
// "show the names, opening hours and states of every kiosk" the tagger may read
// "states" as one. After a plural noun and its conjunction, a present-tense
// verb form (-s) right before "of" becomes a plural noun coordinated with
// that noun, "of" and what follows hanging on it. English scheme.
void plural_nouns_read_as_verbs_before_of(DocData& doc, int32_t begin, int32_t end);

// The noun a question word opens with is no verb: in "which riders went on
// more than one ride?" the tagger may read "riders" as one. After "which" or
// "what" opening the sentence, a present-tense verb form (-s) followed by a
// finite verb (or by a bare form, "What lakes contain ...", then that verb's
// present tense) is a plural noun, that verb's subject, with the question word
// as its determiner; the second verb is the sentence's root. So too when
// the tagger read the plural noun right but the parser made the question
// word a second subject of the verb after it, or the root with that verb its
// relative clause (a verb, not an auxiliary of a passive). After an
// auxiliary read so ("Which kites were flown ...", "Which kennels do not
// have ..."), its participle or bare verb is the root and the auxiliary
// hangs on it. English scheme.
void plural_subjects_read_as_verbs_after_a_question_word(DocData& doc, int32_t begin, int32_t end);

// A verb after a comma takes no subject from before the comma: in "..., group
// by the Phone and the Segment, order by the Limit" the parser may make
// "Segment" the subject of "order". Such a noun, introduced by a
// conjunction, is a conjunct of the noun before that conjunction. English
// scheme.
void subjects_before_a_comma_rejoin_their_list(DocData& doc, int32_t begin, int32_t end);

// An auxiliary helps its verb and heads nothing: in "Which drivers have won
// a race?" the parser may hang the question word and the subject on "have"
// while making "have" the auxiliary of "won". What hangs on an auxiliary
// hangs on the verb it helps, with the label it had. Either label scheme.
void attach_words_hung_on_auxiliaries(DocData& doc, int32_t begin, int32_t end);

// A noun after its number heads its phrase: in "Trae los primeros 10 Pagos"
// the parser may hang "Pagos" on the number or on the article, which then
// holds the verb's object; in "los más recientes 10 Viajes" or "las menos
// vendidas 10 Revistas" the limit words hang anywhere. The article, the
// adjectives or participles and the number before the noun hang on it
// ("det", "amod", "nummod"), an adverb on the adjective it grades ("advmod"),
// and the noun takes the place in the sentence of the word of them that
// stood highest (the noun's own, when the parser hung it beside them).
void head_nouns_after_their_number(DocData& doc, int32_t begin, int32_t end);

// A pronoun written onto its verb ("Enséña|me", "Muéstra|me") hangs on that
// verb and heads nothing: the parser may hang the verb's object ("los
// Socios", "los primeros 10 Viajes") or its number on it. Those words
// hang on the verb (a noun as its object), and a dative pronoun is the
// verb's indirect object.
void attach_words_hung_on_enclitics(DocData& doc, int32_t begin, int32_t end);

// A clause opened by "whose" is said of the noun right before it: in "show
// the classes whose room is different from studio" the parser may hang the
// clause's verb on the imperative as its complement ("ccomp"). A clause
// whose subject is owned by "whose", hung so, and standing right after a
// noun outside it, becomes that noun's relative clause ("relcl"). English
// scheme.
void clauses_of_whose_hung_on_the_verb(DocData& doc, int32_t begin, int32_t end);

// A participle clause after a comma describes the noun it agrees with: in
// "Enséñame los primeros 10 Viajes y la Fecha de salida y el Destino,
// agrupados por la Fecha de salida, ordenados por la Duración" the parser may
// hang "agrupados" on "Fecha" and "ordenados" on the last label grouped by,
// or make "ordenados" a conjunct of the object. A conjunct becomes a clause
// ("acl") of its noun; a clause, when it disagrees in number or gender with
// that noun, the noun stands in another clause or has no article of its own
// ("un gráfico de tendencias para las Tareas, agrupadas por ..."), hangs
// on the first noun of the main clause with its article that it agrees with
// (the verb's object, or the noun a chart is for).
void attach_participle_clauses_to_their_noun(DocData& doc, int32_t begin, int32_t end);

// An ask that opens with its verb asks for what follows it: in "Consolida
// todas las Tareas y los Proyectos" the parser may read "Tareas" as
// the verb's subject (a subject after its verb, as Spanish allows). A noun
// with its article that the opening root verb holds as its subject, when the
// verb has no object, is its object.
void objects_read_as_subjects_of_an_opening_verb(DocData& doc, int32_t begin, int32_t end);

// "con" / "with" before a noun with a possessive asks for that noun beside
// the one it goes with: "socios con su cuota" is "socios y su cuota", "show
// the members with their fee" lists the fee with the members. Such a noun
// (its phrase hung on the noun, or on the verb) becomes a conjunct of that
// noun (of the verb's object), the preposition its conjunction. Without the
// possessive ("members with a fee over 50") the phrase may filter, and keeps
// its reading.
void coordinate_possessed_companions(DocData& doc, int32_t begin, int32_t end, bool english_scheme);

// A noun with a possessive listed after a chain of phrases is said of the
// records those phrases name, and asked for beside the noun they hang on:
// in "the names of the rowing clubs on the river Dee and their towns" the parser
// may coordinate "towns" with "Dee", in "the names of artisans born after
// 1990 and their rates" "rates" with the participle. Such a conjunct (of a
// participle describing a noun of the chain, of a noun two phrases or more
// down from the chain's first noun, or of a phrase of another preposition
// than "of") becomes a conjunct of the chain's first noun ("names"); one of
// the "of" phrase right under it ("the names of the rowing clubs and their towns")
// keeps its reading.
void possessed_conjuncts_join_the_listed_noun(DocData& doc, int32_t begin, int32_t end, bool english_scheme);

// A noun with its article and an "of" phrase of its own, coordinated with
// the noun of another "of" phrase, is the next item of the list that phrase
// hangs on: in "the names of the rowers and the names of their clubs" (so
// "los nombres de los socios y los nombres de sus clubes") the parser may
// coordinate the second "names" with "rowers". It becomes a conjunct of the
// first "names".
void nouns_with_an_of_phrase_join_the_listed_noun(DocData& doc, int32_t begin, int32_t end, bool english_scheme);

// A noun is no conjunct of a verb: in "Enséñame las Categorías y el Nombre"
// the parser may hang "Nombre" on the verb as its conjunct. Such a noun,
// introduced by its conjunction, becomes a conjunct of the nearest noun
// before it that depends on that verb (the earlier item of the list).
void attach_nominal_conjuncts_hung_on_verbs(DocData& doc, int32_t begin, int32_t end);

// Tokens [first, last) name one thing ("la Fecha del pedido", "el Precio
// unitario", "las Líneas de pedido", names the caller knows): the first token
// heads them, the others hang on it as parts of its name ("flat"), what hung on
// a part hangs on the head, and the head takes the place in the sentence of
// the part that stood highest. Nothing changes when the word that part hangs
// on itself hangs on one of the parts (the tokens form no phrase of their
// own). Returns whether the tokens were joined.
bool join_as_one_name(DocData& doc, int32_t first, int32_t last);

// A participle after its article or its number is a noun: in "el pedido con
// el importe más alto" the tagger may read "pedido" as the verb "pedir" and
// the phrase after it as that verb's oblique; in "tienen más de 20 pedidos"
// as a clause of "tienen". A participle that an article or a number hangs
// on right before it becomes a noun (its gender and number kept), and its
// obliques its nominal modifiers; counted, and read as a clause of a verb,
// it is that verb's object. UD labels.
void participles_after_their_article_or_number_as_nouns(DocData& doc, int32_t begin, int32_t end);

// The object of a verb is a noun: in "¿qué cliente tiene más facturas?" the
// tagger may read "facturas" as an adjective that the parser still makes the
// verb's object. Such an adjective, with a word of its own before it that
// hangs on it (an article, "más"), becomes a noun. UD labels.
void adjectives_read_as_objects_as_nouns(DocData& doc, int32_t begin, int32_t end);

}  // namespace langpipe
