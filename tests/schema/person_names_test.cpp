// A record titled by a given name is called by the family name beside it:
// which column of a table keeps that family name.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modules/nlp/base/schema_loader/person_names.h"

namespace {

using zembrota::schema_loader::family_name_beside;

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
  };
  for (const Case& c : cases) EXPECT_EQ(family_name_beside(c.title, c.columns), c.family) << c.title;
}

}  // namespace
