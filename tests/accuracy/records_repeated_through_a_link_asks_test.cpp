// "names of the visitors registered for sessions of track Gardens": the
// sessions are picked by a value many of them share, and a visitor joined
// to them through the registrations shows once for each session of the
// track. The ask names a column of the visitors alone (no question word says
// which records it wants), so it asks for each visitor once: the repeated
// list is declined. On a small database of the tests' own.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& fair_databases() {
  static const std::vector<OwnDatabase> databases = {
      // visitors 1 and 4 take several sessions of the track
      {"fair",
       {"CREATE TABLE visitor (Visitor_ID INTEGER PRIMARY KEY, Name TEXT, Country TEXT)",
        "CREATE TABLE session (Session_ID INTEGER PRIMARY KEY, Title TEXT, Track TEXT, Minutes INTEGER)",
        "CREATE TABLE registration (Visitor_ID INTEGER REFERENCES visitor(Visitor_ID), Session_ID INTEGER "
        "REFERENCES session(Session_ID), Registered_On TEXT, PRIMARY KEY (Visitor_ID, Session_ID))",
        "INSERT INTO visitor VALUES (1, 'Oona Pike', 'Chile'), (2, 'Bram Kett', 'Peru'), (3, 'Suki Dunn', "
        "'Chile'), (4, 'Hal Moor', 'Cuba')",
        "INSERT INTO session VALUES (1, 'Moons of Saturn', 'Gardens', 30), (2, 'Comet Tails', 'Gardens', 45), (3, "
        "'Roman Roads', 'Finance', 30), (4, 'Star Maps', 'Gardens', 60)",
        "INSERT INTO registration VALUES (1, 1, '2021-01-01'), (1, 2, '2021-01-02'), (1, 4, '2021-01-03'), (2, 3, "
        "'2021-01-04'), (3, 1, '2021-01-05'), (3, 3, '2021-01-06'), (4, 2, '2021-01-07'), (4, 4, '2021-01-08')"},
       "What are the titles of sessions in the Gardens track?\ten\tSELECT Title FROM session WHERE Track = "
       "'Gardens'\n"},
  };
  return databases;
}

class RecordsRepeatedThroughALink : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RecordsRepeatedThroughALink, fair_databases())

TEST_F(RecordsRepeatedThroughALink, NamesOfRecordsRepeatedPerLinkRowAreNotClaimed) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "names of the visitors registered for sessions of track Gardens", "en", "records repeated per related row"},
      {0, "the names of the visitors registered for sessions of the track Gardens", "en",
       "records repeated per related row"},
  };
  EXPECT_EQ(own_database::claimed_among(fair_databases(), asks, dir_), "");
}

}  // namespace
