// "Give me the average height of cadets and of pilots": two values of one
// column joined by "and" beside a summary of another column of the same
// rows. Read as the records holding both values, the heights held by a
// cadet and by a pilot alike were averaged, a number of neither; whether
// the ask wants each value's average or one of the two together is not
// told, so it is declined.
#include <gtest/gtest.h>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

class SummaryOfTwoValues : public own_database::AskSuite {};

TEST_F(SummaryOfTwoValues, TheRowsOfTwoValuesAreNotKeptToTheValuesTheyShare) {
  const OwnDatabase asks{
      "airship_crew",
      {"CREATE TABLE crew_members (member_id INTEGER PRIMARY KEY, full_name TEXT, rank TEXT, height_cm INTEGER, "
       "flights INTEGER)",
       "INSERT INTO crew_members VALUES (1, 'Ines Marr', 'Cadet', 170, 3), (2, 'Olek Brun', 'Pilot', 182, 40), "
       "(3, 'Tova Lind', 'Cadet', 182, 5), (4, 'Amir Sef', 'Engineer', 176, 22), (5, 'Ruth Pell', 'Pilot', 170, 61), "
       "(6, 'Hugo Vale', 'Pilot', 191, 18), (7, 'Mina Cole', 'Engineer', 164, 30), (8, 'Ben Ortz', 'Cadet', 158, 1)"},
      "Give me the average height of cadets and of pilots.\ten\tSELECT rank, avg(height_cm) FROM crew_members WHERE "
      "rank = 'Cadet' OR rank = 'Pilot' GROUP BY rank\n"
      "What is the average height of cadets and pilots?\ten\tSELECT rank, avg(height_cm) FROM crew_members WHERE "
      "rank = 'Cadet' OR rank = 'Pilot' GROUP BY rank\n"
      "Show the maximum height of pilots and engineers.\ten\tSELECT rank, max(height_cm) FROM crew_members WHERE "
      "rank = 'Pilot' OR rank = 'Engineer' GROUP BY rank\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
