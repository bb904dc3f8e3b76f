// A table that refers twice to another one (a flight's pilot and its
// spotter, both staff): an ask that speaks of both roles ("the spotters who
// worked with pilot Brask") relates two records of the staff. A statement
// that reaches the staff through one reference alone holds one record to
// both conditions, and is declined with the word naming the other role; an
// ask of one role is answered through its own reference. A count of the
// staff of one role (kept in a column of theirs) is answered, though the
// role's word names a reference of the flights too.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& balloon_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"balloon_flights",
       {"CREATE TABLE STAFF (STAFF_NO INTEGER PRIMARY KEY, SURNAME TEXT, FIRST_NAME TEXT, ROLE TEXT)",
        "INSERT INTO STAFF VALUES (11, 'Brask', 'Ivo', 'Pilot'), (12, 'Lomu', 'Tia', 'Pilot'), (13, 'Fenn', 'Ada', "
        "'Spotter'), (14, 'Quill', 'Rob', 'Spotter'), (15, 'Sato', 'Eri', 'Spotter')",
        "CREATE TABLE FLIGHT (FLIGHT_ID INTEGER PRIMARY KEY, PILOT_NO INTEGER REFERENCES STAFF(STAFF_NO), SPOTTER_NO "
        "INTEGER REFERENCES STAFF(STAFF_NO), FLIGHT_DATE TEXT, MINUTES INTEGER)",
        "INSERT INTO FLIGHT VALUES (1, 11, 13, '2024-05-01', 60), (2, 11, 14, '2024-05-03', 45), (3, 12, 13, "
        "'2024-05-04', 70), (4, 12, 15, '2024-05-09', 50), (5, 11, 15, '2024-05-12', 65)"},
       "How many flights did pilot Brask fly?\ten\tSELECT count(*) FROM FLIGHT AS f JOIN STAFF AS s ON f.PILOT_NO = "
       "s.STAFF_NO WHERE s.SURNAME = 'Brask'\n"
       // the noun counted is the role the staff keep, though a reference
       // of the flights is named by it too
       "How many spotters are there?\ten\tSELECT count(*) FROM STAFF WHERE ROLE = 'Spotter'\n"
       "How many pilots are called Lomu?\ten\tSELECT count(*) FROM STAFF WHERE ROLE = 'Pilot' AND SURNAME = 'Lomu'\n"},
  };
  return databases;
}

class SecondReferenceToATableAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(SecondReferenceToATableAsks, balloon_databases())

TEST_F(SecondReferenceToATableAsks, BothRolesHeldByOneRecordAreDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Which spotters worked with pilot Brask?", "en", "spotters"},
  };
  EXPECT_EQ(own_database::claimed_among(balloon_databases(), asks, dir_), "");
}

}  // namespace
