// "the names of wardens and the parks they work in": the parser joins the
// second noun to the bare noun of the first term's "of" phrase, as if the
// names were of both. With a determiner of its own after that bare noun,
// the second noun opens a phrase of its own, a term asked for beside the
// names; read as one more thing the names are of, its word was taken for a
// value and no row came back.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& ranger_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"ranger_post",
       {"CREATE TABLE park (park_id INTEGER PRIMARY KEY, park_name TEXT, acres INTEGER)",
        "CREATE TABLE warden (warden_id INTEGER PRIMARY KEY, warden_name TEXT, shift TEXT, park_id INTEGER "
        "REFERENCES park(park_id))",
        "INSERT INTO park VALUES (1, 'Fernhollow', 120), (2, 'Stagmere', 340), (3, 'Brackenlea', 75)",
        "INSERT INTO warden VALUES (1, 'Ines Falk', 'dawn', 1), (2, 'Tomas Reyl', 'dusk', 2), (3, 'Oona Brask', "
        "'dawn', 2), (4, 'Pavel Orr', 'dusk', 3)"},
       "list the names of wardens and the parks they work in\ten\tSELECT T1.warden_name, T2.park_name FROM warden "
       "AS T1 JOIN park AS T2 ON T1.park_id = T2.park_id\n"
       "show the names of wardens and the parks that they are posted to\ten\tSELECT T1.warden_name, T2.park_name "
       "FROM warden AS T1 JOIN park AS T2 ON T1.park_id = T2.park_id\n"},
  };
  return databases;
}

class ThingListedAfterAnOfPhraseAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ThingListedAfterAnOfPhraseAsks, ranger_databases())

}  // namespace
