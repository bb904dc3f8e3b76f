// "the given names of volunteers who worked at both a kiosk and a gate":
// the volunteers are told apart by their key, the given name shown by its
// value. Two volunteers who share a given name may each have worked at one
// of the two, so the name holds both where no volunteer does; which of the
// two the ask lists is not told, and the ask is declined. A database of the
// tests' own, scored against hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& festival_crew_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"festival_crew",
       {"CREATE TABLE volunteer (vol_id INTEGER PRIMARY KEY, given_name TEXT, family_name TEXT, home_town TEXT)",
        "CREATE TABLE post (post_id INTEGER PRIMARY KEY, post_label TEXT, post_kind TEXT)",
        "CREATE TABLE shift (shift_id INTEGER PRIMARY KEY, vol_id INTEGER REFERENCES volunteer(vol_id), "
        "post_id INTEGER REFERENCES post(post_id), hours INTEGER)",
        "INSERT INTO volunteer VALUES (1, 'Mara', 'Okafor', 'Bree'), (2, 'Mara', 'Lindqvist', 'Tolt'), "
        "(3, 'Jonah', 'Peel', 'Bree'), (4, 'Ines', 'Varga', 'Tolt')",
        "INSERT INTO post VALUES (1, 'North kiosk', 'kiosk'), (2, 'East gate', 'gate'), (3, 'South kiosk', 'kiosk')",
        "INSERT INTO shift VALUES (1, 1, 1, 4), (2, 2, 2, 6), (3, 3, 1, 5), (4, 3, 2, 3), (5, 4, 3, 4), "
        "(6, 1, 3, 2)"},
       ""},
  };
  return databases;
}

class GivenNamesOfRecordsHoldingBothValuesAsks : public own_database::AskSuite {};

TEST_F(GivenNamesOfRecordsHoldingBothValuesAsks, TheNameOrTheRecordHoldingBothIsUntold) {
  const std::vector<DeclinedAsk> asks = {
      {0, "List the given names of volunteers who worked shifts at both a kiosk post and a gate post", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(festival_crew_databases(), asks, dir_), "");
}

TEST_F(GivenNamesOfRecordsHoldingBothValuesAsks, NoAskIsClaimedWrong) {
  const OwnDatabase asks{
      festival_crew_databases().front().name, festival_crew_databases().front().statements,
      "List the given names of volunteers who worked shifts at both a kiosk post and a gate post\ten\tSELECT "
      "T1.given_name FROM volunteer AS T1 JOIN shift AS T2 ON T1.vol_id = T2.vol_id JOIN post AS T3 ON T2.post_id = "
      "T3.post_id WHERE T3.post_kind = 'kiosk' INTERSECT SELECT T1.given_name FROM volunteer AS T1 JOIN shift AS T2 "
      "ON T1.vol_id = T2.vol_id JOIN post AS T3 ON T2.post_id = T3.post_id WHERE T3.post_kind = 'gate'\n"
      "which home towns have volunteers who worked at both a kiosk post and a gate post\ten\tSELECT T1.home_town "
      "FROM volunteer AS T1 JOIN shift AS T2 ON T1.vol_id = T2.vol_id JOIN post AS T3 ON T2.post_id = T3.post_id "
      "WHERE T3.post_kind = 'kiosk' INTERSECT SELECT T1.home_town FROM volunteer AS T1 JOIN shift AS T2 ON "
      "T1.vol_id = T2.vol_id JOIN post AS T3 ON T2.post_id = T3.post_id WHERE T3.post_kind = 'gate'\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
