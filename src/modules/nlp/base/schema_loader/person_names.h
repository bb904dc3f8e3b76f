// The parts of a person's name that a table keeps in two columns: a record
// titled by its given name ("keeper_first_name", "keeper_fname") is called by
// its family name too ("keeper_surname"), which titles it beside the first.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zembrota::schema_loader {

enum class NamePart { Given, Family };

// The part of a person's name a phrase of the vocabulary says ("forename",
// "family name"; lower case, one word an element); none for other words.
std::optional<NamePart> name_part_said_by(const std::vector<std::string>& words);

// Whether the column's name (its abbreviations read as their words) ends in
// a phrase of the part: "PUP_FNAME" and "first_name" keep a given name.
bool keeps_the_name_part(const std::string& column, NamePart part);

// The column of `columns` that keeps the family name beside the given name
// that `title` keeps: their names read as the same words before a given and
// a family name's phrase of the vocabulary. None when `title` keeps no given
// name, or no column or two keep its family name.
std::optional<std::string> family_name_beside(const std::string& title, const std::vector<std::string>& columns);

// The column of `columns` that keeps the given name beside the family name
// that `title` keeps, found as family_name_beside finds the other.
std::optional<std::string> given_name_beside(const std::string& title, const std::vector<std::string>& columns);

// Whether the column keeps a given or a family name (its name ends in a
// phrase of either part: "first_name", "keeper_lname", "surname").
bool keeps_a_part_of_a_name(const std::string& column);

// Whether a one-word name (lower case) is a noun of its own that ends in
// `ending` ("byname" of "name", "subtitle" of "title"): it keeps another kind
// of value than the ending says. A part of a person's name ("surname") is
// still what the person is called, and is none.
bool is_a_noun_of_its_own_ending_in(const std::string& word, std::string_view ending);

// Whether every word of the text (lower case, blank-separated) is a word of a
// phrase of a part of a name ("forename", "family name", "last"): words
// that say which part is meant, never a person's name.
bool only_words_of_name_parts(const std::string& text);

// "forename and family name", "given and last names": two parts of a person's
// name said apart before one noun, the first part by `first` alone or with
// the noun after it, the other by `second` and the noun; all lower case.
bool two_name_parts_share_the_noun(const std::string& first, const std::string& second, const std::string& noun);


// A name that ends in a phrase of a part of a person's name, said with each
// other phrase of that part in its place ("keeper last name" -> "keeper
// surname", "keeper family name"), and that phrase alone ("surname"): the
// words people say for the column. None for another name.
std::vector<std::string> name_part_in_other_words(const std::vector<std::string>& name);

}  // namespace zembrota::schema_loader
