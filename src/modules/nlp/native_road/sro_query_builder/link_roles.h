// The two ends of a movement, as names and words tell them. A table related
// to another in two ways often records where something comes from and where
// it goes (a shipment's source and destination depot, a transfer's sender
// and recipient): the column's name says which end it holds ("SourceDepot",
// "dest_id"), and the ask's words say which end they mean ("departing from",
// "arriving in", "sent to").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zembrota::sro_query_builder {

enum class LinkRole { None, Origin, Destination };

// The end a column holds by the words of its name; None when no word says.
LinkRole role_of_column(std::string_view column_name);

// The end a word of an ask points to ("from", "leaving", "desde" -> Origin;
// "to", "arriving", "hacia" -> Destination); None for any other word.
// `lowered_word` is lower case; the lemma may be given as well.
LinkRole role_of_word(std::string_view lowered_word);

// The end two words point to together in the ask's language ("out of");
// None when the pair is no phrase of the ends. Both are lower case.
LinkRole role_of_two_words(std::string_view locale, std::string_view first, std::string_view second);

// The end a word right before a value points to in the ask's language: the
// words of role_of_word, and the prepositions that say the end only in one
// language (Spanish "a", "al": "vuelos a KIR", where English "a" is an
// article).
LinkRole role_of_word_before_value(std::string_view locale, std::string_view lowered_word);

// Whether an English word ends in a consonant after a single vowel after a
// consonant ("win", "drop", "cancel"; not "own", "box", "stay", "seat"):
// where the word is stressed there, an ending that starts with a vowel
// doubles that consonant ("winner", "dropped").
bool ends_in_a_doubling_consonant(std::string_view word);

// The nouns for one who does what a verb says, formed by the regular
// endings: "manage" -> "manager", "own" -> "owner", "direct" -> "director",
// "administrar" -> "administrador". `lemma` is lower case.
std::vector<std::string> doer_nouns(std::string_view lemma);

// Whether a word of the column's name is a doer of the verb ("manager_id"
// of "manage", "owner" of "own"): the column links the records to the
// one who does it.
bool column_names_the_doer(std::string_view column_name, std::string_view verb_lemma);

}  // namespace zembrota::sro_query_builder
