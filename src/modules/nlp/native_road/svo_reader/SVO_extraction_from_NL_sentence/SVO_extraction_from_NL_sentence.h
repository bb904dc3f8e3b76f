// The SVO extraction primitives: subjects, verbs, objects, copular clauses,
// whole (compound) entities, predicates and neighbouring words of a sentence
// parsed by langpipe, for English (the English label scheme: nsubj, dobj,
// pobj, prep, attr, ...) and Spanish (UD labels: nsubj, obj, obl, case, cop,
// ...). The label and tag sets below decide which words are subjects,
// objects, modifiers, comparisons and connectors; the reader and the schema
// term matcher read them by name.
//
// Every token returned belongs to the parse of the argument.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "langpipe/doc.h"

namespace zembrota::svo_reader::SVO_extraction_from_NL_sentence {

using langpipe::Token;
using Tokens = std::vector<Token>;

// Labels that start a clause which becomes a sub-sentence of its own: adverbial
// clauses (because, if, when, ...) and relative clauses.
const std::set<std::string>& CAUSAL_MODIFIER_DEPS();
// Parts of speech of modifier words, of comparison words (their bounds follow
// them in one group) and of connecting words kept inside a group.
const std::set<std::string>& MODIFIER_POS();
const std::set<std::string>& MODIFIER_COMPARISON_POS();
const std::set<std::string>& CONJUNCTIONS_POS();
const std::set<std::string>& SUBJECTS_POS();
const std::set<std::string>& OBJECTS_POS();
// Labels of a verb's subjects and of its objects (direct, indirect,
// prepositional through a preposition on the verb, attributes, time nouns).
const std::set<std::string>& SUBJECT_DEPS();
const std::set<std::string>& OBJECT_DEPS();

// One subject-verb-object triple as found; its text form is a Python tuple.
struct SvoEntry {
  std::string subject;
  std::string verb;
  std::string object;
  std::string str() const;
};

struct FoundSVOs {
  std::vector<SvoEntry> SVOs;
  Tokens subjects;  // head tokens, sentence order
  Tokens verbs;
  Tokens objects;
};

// The verbs of the sentence (main predicates, coordinated verbs, verbs of
// clauses, and a sentence-initial command word the tagger took for a noun
// when it governs a noun phrase), their subjects and their objects. A
// distributive phrase written with a subject or object ("the products per
// category") qualifies the whole request: its noun is an object of the verb.
FoundSVOs findSVOs(const langpipe::Doc& sentence);

// A bare participle the parser hung on a verb as its complement, written
// right after the noun that closes a prepositional phrase ("Cancelled" in
// "show the orders with order status Cancelled"): the value that phrase
// names, not a verb of its own.
bool is_value_closing_a_phrase(const Token& t);

// A relative clause that says with a verb of being what its noun is, in one
// word and perhaps a negation ("the products that are not red", "los
// productos que no son rojos"): it qualifies the noun as "the not red
// products" does, and is neither a sub-sentence nor a verb of its own.
bool is_qualifying_relative_clause(const Token& clause);
// The token is that clause or its verb of being.
bool is_in_qualifying_relative_clause(const Token& t);

// The prepositional phrases on a verb of being ("be", "ser", "estar",
// "haber") whose subjects are nouns and which has no object of its own ("in
// Madrid" of "how many customers are in Madrid?"): they qualify the subject,
// and are no objects of the verb. Empty for any other verb.
Tokens phrases_placing_the_subject(const Token& verb);

// The requested terms of an ask written without a verb ("top 5 products by
// unit price", "the 3 most expensive products"): the nominal root and the
// nouns coordinated with it; empty when the sentence has a verb, a copula or
// no nominal root.
Tokens findNominalRequestTerms(const langpipe::Doc& sentence);

struct CopularClause {
  Token copular_verb;
  Tokens copular_subjects;
  Tokens copular_objects;
};
// Clauses built on a copula ("cop" label: the linked word is the head), whose
// head is not already one of `verbs`: the copula and the clause's subjects
// (question words left out; the linked noun itself when it is a noun). What
// the clause asks for is its subjects and the nouns of its distributive
// phrases ("por categoría", "de cada inspector"), as a verb's objects are.
std::vector<CopularClause> findCopularClauses(const langpipe::Doc& sentence, const Tokens& verbs);

// The term an object or subject word stands for: the word itself, or, for a
// word that only frames another noun, that noun. A chart noun frames what it
// draws ("a bar chart of the sales" -> "sales", "un gráfico de barras de las
// ventas" -> "ventas"); a counting noun frames the plural noun it counts ("the
// number of products" -> "products"); a placeholder noun what its phrase
// names ("the values of the area codes", "the information about hiring").
Token requested_term(const Token& term);
// The counting or placeholder noun that frames `term` ("number" over
// "products" in "the number of products", "values" over "codes" in "the
// maximum values of the codes"): its phrase ("number of", "maximum values
// of") qualifies the term as "how many" does in "how many products".
std::optional<Token> framing_noun_over(const Token& term);
// "List name and id.": the command that opens an ask, taken by the tagger
// for a noun in compound with the first thing asked for; it is no part of
// that thing's name, nor a modifier of it.
bool is_opening_command_taken_for_compound(const Token& t);
// The nouns of the token's "of" phrases ("of the products", "de los
// productos"), in order.
Tokens of_phrase_nouns(const Token& t);
// The counting noun alone that counts `counted` ("number" over "products" in
// "the number of products"; no placeholder noun).
std::optional<Token> counting_noun_over(const Token& counted);

// "order" / "orden" as the order of the rows ("in descending order of age",
// "en orden alfabético"), not a record ("the orders of the customer").
bool is_order_noun(const Token& t);
// The order noun whose "of" noun `ordered` is ("order" over "age" in "in
// descending order of age"): its phrase says how the rows are ordered by it.
std::optional<Token> ordering_noun_over(const Token& ordered);
// That order noun with the direction words written around it ("descending
// order", "orden alfabético ascendente"); empty when there is none.
Tokens ordering_phrase_of(const Token& ordered);

struct WholeEntity {
  Tokens tokens;     // in sentence order, the token included
  std::string text;  // the tokens' text with the sentence's spacing
};
// The compound entity the token belongs to: its head noun with compound,
// flat and fixed parts ("item hierarchies", "customer Acme", "Nueva York").
WholeEntity obtain_whole_entity(const Token& token);

struct Predicates {
  Tokens predicate_tokens;
};
// The words that qualify a verb or predicate word: adverbs, adverbial nouns,
// prepositional phrases, complements, particles (each with what hangs on it,
// without determiners and punctuation). `include_modifier_pos` also takes the
// other dependants whose part of speech is a modifier's. A verb is also
// qualified by the distributive words written with its subjects and objects
// ("per category", "cada cliente"): they ask for one answer per member.
Predicates obtain_token_predicates(const Token& token, bool include_modifier_pos = false);

// What qualifies an ask written without a verb as a whole, as a verb's
// predicates would: its terms' distributive phrases ("per customer").
Predicates obtain_nominal_request_predicates(const Tokens& terms);

struct NeighbourOptions {
  bool only_obtain_compound_tokens = false;
};
// The tokens of the token's subtree left (right) of it, in order, appended to
// `tokens`; with only_obtain_compound_tokens, only its compound parts.
Tokens my_left_tokens(const Token& token, Tokens tokens, const NeighbourOptions& options = {});
Tokens my_right_tokens(const Token& token, Tokens tokens, const NeighbourOptions& options = {});

// The token's phrase: its subtree in order without determiners and
// punctuation, without the parts of compound names (their head stands for
// the whole name), and without relational prepositions ("of", "by", "with",
// "de", "por", ...) and coordinating conjunctions at its edges, so that the
// words a preposition introduces group together.
Tokens my_surrounding_tokens(const Token& token);

// True for a linked word of comparison (an adjective or adverb of comparative
// or superlative degree, or a comparison word such as "equal" or "igual"), or
// a word whose complement is one: the head of a subject then qualifies it.
bool is_small_clause_comparison(const Token& token);

// "Which city hosted the most fairs?" parsed with the question's noun as the
// root and the verb as a clause of it: the noun the verb is said of; none
// for a verb not so hung.
std::optional<Token> question_noun_of_the_clause(const Token& verb);

// Distributive determiners ("each", "every", "cada"): unlike other
// determiners they carry meaning (one answer per member) and stay in phrases.
bool is_distributive_word(const Token& token);

// "how" written right before "many" or "much": the words ask for a quantity
// together, wherever the parser hung them.
bool opens_a_quantity(const Token& how);

// Possessive words ("their", "'s", "sus", "cuya").
bool is_possessive_token(const Token& token);

namespace detail {
// Labels of a verb's direct objects (those a distributive phrase may hang on).
const std::set<std::string>& direct_object_deps();
// The distributive phrases of a term, written with it or with the words of
// its phrase ("the number of orders per status"): a distributive determiner,
// a "per" phrase, or a phrase whose noun has one ("for each category", "por
// cada categoría"); phrases of a part ("of each warehouse") are left out.
Tokens distributive_dependants(const Token& term);
// True for the head word of such a phrase ("per" of "per category").
bool is_distributive_phrase(const Token& word);
// The distributive phrases inside a word's phrase, its own determiner aside.
Tokens distributive_phrases_within(const Token& word);
// The nouns those phrases introduce (none for a determiner).
Tokens distributive_nouns(const Token& term);
}  // namespace detail

}  // namespace zembrota::svo_reader::SVO_extraction_from_NL_sentence
