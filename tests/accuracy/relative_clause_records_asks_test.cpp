// Records asked for by a noun with a relative clause ("the names of walkers
// who walked trails in the Fells"): the clause's tables only say which
// records, whatever of them the statement shows beside. Joined to rows that
// name a record twice (two walks of one walker), each record shows once per
// row: such an answer is not claimed, and says so; so too through a table
// linking the records to others, whichever name the link has. Where the
// stored rows name each record once, the same statement lists every record
// once and is claimed. A clause relating the records to others of their own table
// ("rangers who trained at least one other ranger") is not answered by
// counting the records of that table once read, grouped by its own column.
// Held to the extreme of a column of their own ("the youngest taster who
// gave a score of 9"), the records are still shown once per related row,
// and not claimed so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

std::vector<const char*> walking_club(const char* walks) {
  return {"CREATE TABLE walkers (walker_id INTEGER PRIMARY KEY, name TEXT, town TEXT)",
          "CREATE TABLE trails (trail_id INTEGER PRIMARY KEY, trail_name TEXT, region TEXT)",
          "CREATE TABLE walks (walk_id INTEGER PRIMARY KEY, walker_id INTEGER REFERENCES walkers(walker_id), "
          "trail_id INTEGER REFERENCES trails(trail_id), km REAL)",
          "INSERT INTO walkers VALUES (1, 'Mira Holt', 'Amble'), (2, 'Jon Peel', 'Brill'), (3, 'Sade Ek', 'Amble'), "
          "(4, 'Ola Finn', 'Cley')",
          "INSERT INTO trails VALUES (1, 'Crag Path', 'Fells'), (2, 'Tarn Loop', 'Fells'), (3, 'Dune Walk', 'Coast')",
          walks};
}

const std::vector<OwnDatabase>& walked_once_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"walks_once", walking_club("INSERT INTO walks VALUES (1, 1, 1, 12), (2, 2, 2, 12), (3, 3, 3, 5)"),
       "Show the names of walkers who walked trails in the region 'Fells'.\ten\tSELECT w.name FROM walkers w JOIN "
       "walks k ON k.walker_id = w.walker_id JOIN trails t ON t.trail_id = k.trail_id WHERE t.region = 'Fells'\n"},
  };
  return databases;
}

class RelativeClauseRecords : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RelativeClauseRecords, walked_once_databases())

TEST_F(RelativeClauseRecords, RecordsRepeatedThroughTheClauseAreNotClaimed) {
  const std::vector<OwnDatabase> databases = {
      {"walks_twice", walking_club("INSERT INTO walks VALUES (1, 1, 1, 12), (2, 1, 2, 8), (3, 2, 1, 12), (4, 3, 3, 5)"),
       ""},
  };
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Show the names of walkers who walked trails in the region 'Fells'.", "en",
       "records repeated per related row"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// Walkers linked to parties by a table named `link`, each party on an
// outing: one walker is in two parties of outings from Keld.
std::vector<std::string> walking_parties(const std::string& link) {
  return {"CREATE TABLE walkers (walker_id INTEGER PRIMARY KEY, name TEXT, town TEXT)",
          "CREATE TABLE outings (outing_id INTEGER PRIMARY KEY, outing_title TEXT, start_town TEXT)",
          "CREATE TABLE parties (party_id INTEGER PRIMARY KEY, party_name TEXT, outing_id INTEGER REFERENCES "
          "outings(outing_id))",
          "CREATE TABLE " + link + " (party_id INTEGER REFERENCES parties(party_id), walker_id INTEGER REFERENCES "
          "walkers(walker_id), duty TEXT, PRIMARY KEY (party_id, walker_id))",
          "INSERT INTO walkers VALUES (1, 'Mira Holt', 'Amble'), (2, 'Jon Peel', 'Brill'), (3, 'Sade Ek', 'Amble')",
          "INSERT INTO outings VALUES (1, 'Spring Ridge', 'Keld'), (2, 'Autumn Moor', 'Hawes'), (3, 'Frost Fell', "
          "'Keld')",
          "INSERT INTO parties VALUES (1, 'Larks', 1), (2, 'Hares', 3), (3, 'Crows', 2)",
          "INSERT INTO " + link + " VALUES (1, 1, 'guide'), (2, 1, 'cook'), (2, 2, 'guide'), (3, 3, 'guide')"};
}

// Through a table that links the records to others (walkers in parties),
// the link's reference to the records, or the link's own name holding the
// records' word ("party_walkers"), is no word of the ask about the link's
// rows: a walker in two parties the clause keeps still shows twice, and is
// not claimed so.
TEST_F(RelativeClauseRecords, RecordsRepeatedThroughALinkTableAreNotClaimed) {
  const std::vector<std::string> named_with_the_word = walking_parties("party_walkers");
  const std::vector<std::string> named_apart = walking_parties("rosters");
  const auto texts = [](const std::vector<std::string>& statements) {
    std::vector<const char*> out;
    for (const std::string& statement : statements) out.push_back(statement.c_str());
    return out;
  };
  const std::vector<OwnDatabase> databases = {{"walking_party_walkers", texts(named_with_the_word), ""},
                                              {"walking_rosters", texts(named_apart), ""}};
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Find the names of walkers who were in a party at an outing held in Keld.", "en",
       "records repeated per related row"},
      {1, "Find the names of walkers who were in a party at an outing held in Keld.", "en",
       "records repeated per related row"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// Tasters and the verdicts they gave cheeses, the youngest taster giving
// two verdicts of 9: "the youngest taster who gave a score of 9" asks for
// one taster, and a statement holding the tasters to the least age shows
// that taster once per verdict.
TEST_F(RelativeClauseRecords, RecordsAtAnExtremeRepeatedPerRelatedRowAreNotClaimed) {
  const std::vector<OwnDatabase> databases = {
      {"tasting",
       {"CREATE TABLE taster (taster_id INTEGER PRIMARY KEY, name TEXT, age INTEGER)",
        "CREATE TABLE cheese (cheese_id INTEGER PRIMARY KEY, cheese_name TEXT)",
        "CREATE TABLE verdict (taster_id INTEGER REFERENCES taster(taster_id), cheese_id INTEGER REFERENCES "
        "cheese(cheese_id), score INTEGER, PRIMARY KEY (taster_id, cheese_id))",
        "INSERT INTO taster VALUES (1, 'Ivo Marsh', 19), (2, 'Tamsin Orr', 34), (3, 'Bea Quill', 27)",
        "INSERT INTO cheese VALUES (1, 'Brie'), (2, 'Gouda'), (3, 'Feta')",
        "INSERT INTO verdict VALUES (1, 1, 9), (1, 2, 9), (2, 1, 9), (3, 3, 5), (3, 1, 9), (2, 2, 4)"},
       ""},
  };
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Find the youngest taster who gave a score of 9.", "en", "records repeated per related row"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

TEST_F(RelativeClauseRecords, RecordsRelatedToOthersOfTheirTableAreNotCountedAsTheirOwn) {
  const std::vector<OwnDatabase> databases = {
      {"rangers",
       {"CREATE TABLE ranger (ranger_id INTEGER PRIMARY KEY, name TEXT, post TEXT, trainer_id INTEGER REFERENCES "
        "ranger(ranger_id))",
        "INSERT INTO ranger VALUES (1, 'Aldo Brin', 'north', NULL), (2, 'Cora Fenn', 'south', 1), (3, 'Dita "
        "Holm', 'north', 1), (4, 'Esko Varn', 'east', 3), (5, 'Fia Lund', 'east', NULL)"},
       ""},
  };
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "the names of the rangers who trained at least one other ranger", "en"},
      {0, "List the names of rangers who coached at least one other ranger.", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

}  // namespace
