// "the most new members" beside a column NEW_MEMBERS: the adjective after
// "most" ("new") and the noun after it are words of the column's name, so
// "most" asks for the largest of that column. The newest year is no answer;
// a statement that keeps the latest records is declined with the phrase
// named. A database of the tests' own, scored against hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& club_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"clubs",
       {"CREATE TABLE CLUB_YEAR (CLUB TEXT, YR INTEGER, NEW_MEMBERS INTEGER, LATE_PAYMENTS INTEGER)",
        "INSERT INTO CLUB_YEAR VALUES ('Rowing', 2021, 40, 12), ('Rowing', 2022, 55, 9), ('Rowing', 2023, 38, 15), "
        "('Chess', 2021, 22, 3), ('Chess', 2022, 18, 6), ('Chess', 2023, 31, 2)"},
       "How many new members did the club Chess have in 2023?\ten\tSELECT NEW_MEMBERS FROM CLUB_YEAR WHERE CLUB = "
       "'Chess' AND YR = 2023\n"},
  };
  return databases;
}

class AdjectiveOfAColumnAfterMostAsks : public own_database::AskSuite {};

TEST_F(AdjectiveOfAColumnAfterMostAsks, TheNewestRecordsAnswerNoMostOfTheColumn) {
  const std::vector<DeclinedAsk> asks = {
      {0, "In which year were the most new members registered?", "en", "most new"},
  };
  EXPECT_EQ(own_database::claimed_among(club_databases(), asks, dir_), "");
}

TEST_F(AdjectiveOfAColumnAfterMostAsks, NoAskIsClaimedWrong) {
  const OwnDatabase asks{club_databases().front().name, club_databases().front().statements,
                         "In which year were the most new members registered?\ten\tSELECT YR FROM CLUB_YEAR GROUP "
                         "BY YR ORDER BY sum(NEW_MEMBERS) DESC LIMIT 1\n"
                         "Which year had the most new members?\ten\tSELECT YR FROM CLUB_YEAR ORDER BY NEW_MEMBERS "
                         "DESC LIMIT 1\n"
                         "In which year were the most late payments recorded?\ten\tSELECT YR FROM CLUB_YEAR GROUP BY "
                         "YR ORDER BY sum(LATE_PAYMENTS) DESC LIMIT 1\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
