// A record titled by a given name is called by the family name beside it:
// which column of a table keeps that family name; the other words a part of
// a name is said in.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modules/nlp/base/schema_loader/person_names.h"

namespace {

using zembrota::schema_loader::family_name_beside;
using zembrota::schema_loader::given_name_beside;
using zembrota::schema_loader::keeps_a_part_of_a_name;
using zembrota::schema_loader::name_part_in_other_words;

TEST(PersonNames, TheFamilyNameBesideAGivenName) {
  struct Case {
    const char* title;
    std::vector<std::string> columns;
    std::optional<std::string> family;
  } cases[] = {
      {"GrowerFirstName", {"GrowerId", "GrowerFirstName", "GrowerLastName", "Hamlet"}, "GrowerLastName"},
      {"keeper_first_name", {"keeper_first_name", "keeper_surname", "parish"}, "keeper_surname"},
      // abbreviations read as their words, the words before the part alike
      {"rider_fname", {"rider_fname", "rider_lname", "agent_lname"}, "rider_lname"},
      {"forename", {"forename", "family_name"}, "family_name"},
      // the family name of someone else of the record
      {"keeper_first_name", {"keeper_first_name", "agent_last_name"}, std::nullopt},
      // no given name titles the record
      {"hall_name", {"hall_name", "hall_last_name"}, std::nullopt},
      {"keeper_first_name", {"keeper_first_name", "city"}, std::nullopt},
      // two columns that could be it
      {"keeper_first_name", {"keeper_first_name", "keeper_last_name", "keeper_surname"}, std::nullopt},
      // Spanish names: a "nombre" beside an "apellido" is the given name;
      // alone, or beside a family name of someone else, it is the whole name
      {"Nombre", {"PescadorId", "Nombre", "Apellidos", "Puerto"}, "Apellidos"},
      {"nombre", {"id_barca", "nombre", "puerto"}, std::nullopt},
      {"nombre", {"nombre", "apellido_patron"}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(family_name_beside(c.title, c.columns), c.family) << c.title;
}

TEST(PersonNames, TheGivenNameBesideAFamilyName) {
  EXPECT_EQ(given_name_beside("keeper_lname", {"keeper_fname", "keeper_lname", "parish"}), "keeper_fname");
  EXPECT_EQ(given_name_beside("Surname", {"Forename", "Surname"}), "Forename");
  // the given name of someone else of the record, and a title of no person
  EXPECT_EQ(given_name_beside("keeper_last_name", {"agent_first_name", "keeper_last_name"}), std::nullopt);
  EXPECT_EQ(given_name_beside("hall_name", {"hall_first_name", "hall_name"}), std::nullopt);
}

TEST(PersonNames, APartOfANameInTheOtherWordsOfThatPart) {
  const auto holds = [](const std::vector<std::string>& said, const std::string& phrase) {
    return std::find(said.begin(), said.end(), phrase) != said.end();
  };
  struct Case {
    std::vector<std::string> name;
    const char* said;
    bool found;
  } cases[] = {
      {{"keeper", "last", "name"}, "keeper surname", true},
      {{"keeper", "last", "name"}, "surname", true},
      {{"keeper", "last", "name"}, "keeper family name", true},
      {{"first", "name"}, "forename", true},
      {{"first", "name"}, "given name", true},
      // an abbreviation read as its words
      {{"emp", "fname"}, "forename", true},
      // the part's own words are no other words of it, and the other part's none
      {{"keeper", "last", "name"}, "keeper last name", false},
      {{"keeper", "last", "name"}, "forename", false},
      // a name of no part
      {{"hall", "name"}, "surname", false},
  };
  for (const Case& c : cases) EXPECT_EQ(holds(name_part_in_other_words(c.name), c.said), c.found) << c.said;
}

TEST(PersonNames, AColumnKeepingAPartOfAName) {
  EXPECT_TRUE(keeps_a_part_of_a_name("rider_fname"));
  EXPECT_TRUE(keeps_a_part_of_a_name("FamilyName"));
  EXPECT_TRUE(keeps_a_part_of_a_name("surname"));
  EXPECT_FALSE(keeps_a_part_of_a_name("hall_name"));
  EXPECT_FALSE(keeps_a_part_of_a_name("membership"));
}

}  // namespace
