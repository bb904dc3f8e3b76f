// The words of an ask as the accounting reads them: each token with its part
// of speech, and the words that ask for a construct of the statement rather
// than for a table, a column or a value: summaries ("how many", "average"),
// superlatives ("the oldest"), groupings ("each"), "different", orderings,
// negations, comparisons ("more than"), "both" and "or"; and the words that
// frame an ask without asking for anything ("show me", "what are").
//
// The vocabulary is the language's own (English and Spanish), no word of
// any database: it says what a phrase asks the statement to do.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zembrota::sro_query_builder::accounting {

// True for a Spanish locale ("es", "es_ES").
bool is_spanish(std::string_view locale);


struct AskToken {
  std::string text;   // as written
  std::string lower;  // lower case
  std::string lemma;  // lower case; the text when the parse gave none
  std::string pos;    // universal part of speech; "" without a parse
  std::string tag;    // fine tag ("JJS", "RBR"); "" without a parse
  bool quoted = false;  // inside quotation marks of the ask
  // A word of an earlier sentence the statement was seeded with: read
  // without its parse, its words that name nothing were judged in its own
  // reading.
  bool seeded = false;
};

// The tokens of a text without a parse: runs of letters and digits (an
// apostrophe inside a word kept), quoted runs marked.
std::vector<AskToken> tokens_of_text(std::string_view text);

// Every place [first, last] of the tokens that writes a value's words
// (folded, in a row), in order.
std::vector<std::pair<std::size_t, std::size_t>> places_of_value(const std::vector<AskToken>& tokens,
                                                                 std::string_view value);

// The first of them; none when the value is not written so.
std::optional<std::pair<std::size_t, std::size_t>> position_of_value(const std::vector<AskToken>& tokens,
                                                                     std::string_view value);

// Marks the tokens that stand inside quotation marks of `text`, matching
// tokens to the text in order.
void mark_quoted_tokens(std::string_view text, std::vector<AskToken>& tokens);

// What a phrase asks the statement to do.
enum class Demand {
  Count,       // "how many", "number of", "cuántos"
  Sum,         // "total", "sum"
  Average,     // "average", "promedio"
  Maximum,     // "maximum"
  Minimum,     // "minimum"
  Extreme,     // a superlative: "the oldest", "most", "la más cara"
  Group,       // "each", "per", "cada"
  Distinct,    // "different", "distinct", "distintos"
  Order,       // "ordered", "sorted", "ascending"
  Negation,    // "not", "without", "sin", "except"
  Comparison,  // "more than", "below", "at least", "antes de"
  Both,        // "both", "ambos"
  Either,      // "or", "either", "o"
  Amount,      // "how much", "cuánto": a sum, or a measure the ask names
  Place,       // "where" opening a question, "dónde": a place shown
};
std::string_view demand_name(Demand demand);

// A phrase of the ask that asks for a construct: tokens [first, last].
struct DemandPhrase {
  Demand demand;
  std::size_t first = 0, last = 0;
  // The superlative counts what the following noun names ("the most
  // orders", "the fewest players"), rather than measuring an attribute.
  bool counts_following_noun = false;
};

// The demand phrases of the tokens, longest first, each token in one phrase
// at most; superlative tags (JJS, RBS) and Spanish "más"/"menos" before an
// adjective read as Extreme, comparative tags before "than" as Comparison.
std::vector<DemandPhrase> demand_phrases(std::string_view locale, const std::vector<AskToken>& tokens);

// A verb that asks to delete the records it names ("delete", "remove",
// "borra", "elimina", "bórralos"): no statement that reads them answers it.
// A participle ("the removed items", "los pedidos eliminados") describes
// them instead.
bool asks_to_delete(std::string_view locale, const AskToken& token);

// Words that frame an ask and ask for nothing of their own ("show", "list",
// "give", "what", "muestra", "dame"), and nouns that stand for whatever the
// answer holds ("information", "details", "datos"): the frame and record
// words of the vocabulary of the locale, save the participles that introduce
// a name ("named"). A Spanish word is compared without its accents too.
bool is_frame_word(std::string_view locale, std::string_view lowered_word);

// "the fairs that took place in Tartu", "the crews that took part",
// "los conciertos que tuvieron lugar": token `i` is the bare noun right after
// a verb that says one thing with it (to happen, to join in), a word of that
// verb naming nothing of its own: the verb_idiom rows of the construct
// vocabulary. Not before a number ("place 3" of a ranking).
bool completes_a_verb_idiom(std::string_view locale, const std::vector<AskToken>& tokens, std::size_t i);

// A noun that says a column keeps where something is ("city", "location",
// "ciudad"), in any language: config/vocabulary/place_nouns.csv.
bool is_place_noun(std::string_view lowered_word);

// The unit of measure a word writes after a number ("kilómetros", "kms" ->
// "km"; "minutes" -> "min"), in any language, by
// config/vocabulary/measure_units.csv; none for any other word.
std::optional<std::string> unit_of_measure_written(std::string_view lowered_word);
// The unit a column's name ends with ("distancia_km", "WeightKg",
// "duration_minutes" -> km, kg, min); none when its last word is no unit or
// the name is the unit alone.
std::optional<std::string> unit_a_column_is_in(std::string_view column_name);

// An English past participle written like its verb ("read", "put", "cut"):
// config/vocabulary/unchanged_participles_en.csv.
bool is_unchanged_participle(std::string_view lowered_word);

// Whether the word is an adjective of speed ("fastest", "slower", "rápido"),
// by the nouns `measured_nouns` says it measures; false without it.
bool measures_a_speed(const std::function<std::vector<std::string>(const std::string&)>& measured_nouns,
                      const std::string& lowered_word);

}  // namespace zembrota::sro_query_builder::accounting
