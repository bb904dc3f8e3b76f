// Words of one meaning that a thesaurus lists for the nouns naming records and
// their attributes (config/vocabulary/near_synonyms_en.csv), beside the
// synonyms the lexicon gives of a noun's usual sense: "company" ->
// "enterprise", "firm"; "document" -> "file". The lexicon keeps a noun's
// synonyms of one sense of one entry; people rewording an ask reach for the
// thesaurus's words of the sense a record's name is in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zembrota::schema_loader {

// The other words of every line of the thesaurus holding `phrase` (lower
// case, blanks between its words), in the order the lines give them; none
// for a phrase no line holds.
std::vector<std::string> near_synonyms(std::string_view phrase);

// The words of the lines of thesaurus `lines` (each its words separated by
// commas) that hold `phrase`: the reading near_synonyms makes of the file.
std::vector<std::string> near_synonyms_in(const std::vector<std::string>& lines, std::string_view phrase);

}  // namespace zembrota::schema_loader
