// States of records that a yes/no column keeps: "how many visits are paid?",
// "¿cuántos productos están descatalogados?", "unpaid", "sin pagar". A
// participle or an adjective the ask says of its records names the column
// whose name says that state (a declared boolean, or an integer column that
// holds only 0 and 1); the condition is the column true, or false under a
// negation or a negating prefix. A name that says the state in several words
// ("hand_painted", "on_loan") is read where the ask says them in a row of its
// records ("are hand painted", "books on loan"). A word that names no such
// column, or two of them, is left unread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"

namespace zembrota::sro_query_builder {

// Reads the states the sentence says of the records of the entity types
// into state.flag_states (none read twice).
void read_flag_states(ConversionState& state, const std::vector<std::string>& entity_type_names);

// The words of the states read, as the statements hold them.
struct FlagStateWords {
  // Of the states whose condition a statement holds: the column compared
  // with the state's value, negated as the ask negates it. A state no
  // statement holds leaves its words unread.
  std::vector<std::string> read;
  // Of the states said after a copula ("son vip") that no statement holds
  // as said: the word names the state, so a statement that shows or groups
  // the column instead answers something else.
  std::vector<std::string> unread;
};
FlagStateWords flag_state_words(const ConversionState& state,
                                const std::vector<std::shared_ptr<const query::TypedQuery>>& statements);

// The words read, of the statements of the sentence schemas.
std::vector<std::string> words_read_as_flag_states(const ConversionState& state,
                                                   const std::vector<SRO_sentence_schema_class>& schemas);

// True when a column of this declared type keeps yes or no (BOOLEAN, BOOL,
// BIT, TINYINT(1)).
bool declared_yes_no(std::string_view declared_type);

// True when the values a connector's index read of a column say yes and no:
// 0 and 1 of an integer column, or texts that are each a truth value of
// either language's vocabulary ("Y" and "N", "si" and "no"), both states
// among them, each in one word. A column read with one state alone may keep
// something else.
bool indexed_as_yes_or_no(const schema_loader::ValueIndex& index, std::string_view entity_type_name,
                          std::string_view attribute_name);

// The texts, as stored, that a column keeping yes or no as words holds for
// true and for false ("Y" and "N"); none for a column of other values, one
// that keeps either state alone, or one that keeps a state in two words
// ("Y" and "yes").
struct TruthTexts {
  std::string yes, no;
  // A state's word is stored in more than one letter case ("Yes", "yes",
  // "YES", as rows typed by hand keep it): compared as stored, one spelling
  // holds the state and the others are missed.
  bool letter_case_varies = false;
};
std::optional<TruthTexts> stored_truth_texts(const schema_loader::ValueIndex& index, std::string_view entity_type_name,
                                             std::string_view attribute_name);

}  // namespace zembrota::sro_query_builder
