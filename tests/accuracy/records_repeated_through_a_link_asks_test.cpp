// "names of the visitors registered for sessions of track Gardens": the
// sessions are picked by a value many of them share, and a visitor joined
// to them through the registrations shows once for each session of the
// track. The ask names a column of the visitors alone (no question word says
// which records it wants), so it asks for each visitor once: the repeated
// list is declined. A record reached through one related row picked by
// its key ("the wharf of berth B2B") shows once, and is answered. On small
// databases of the tests' own.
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
      // berths keyed by a code of their own, several to a wharf
      {"wharves",
       {"CREATE TABLE WHARF (WHARF_ID INTEGER PRIMARY KEY, NAME TEXT, OPENED INTEGER)",
        "CREATE TABLE BERTH (BERTH_CODE VARCHAR(8) PRIMARY KEY, WHARF_ID INTEGER REFERENCES WHARF(WHARF_ID), "
        "DEPTH_M REAL)",
        "INSERT INTO WHARF VALUES (1, 'Tanner Wharf', 1911), (2, 'Rope Walk Quay', 1954), (3, 'Granary Pier', 1987)",
        "INSERT INTO BERTH VALUES ('B1A', 1, 6.5), ('B1B', 1, 7.0), ('B2A', 2, 9.5), ('B2B', 2, 4.0), ('B3A', 3, "
        "11.0), ('B3C', 3, 8.5)"},
       "What is the name of the wharf of berth B2B\ten\tSELECT w.NAME FROM WHARF w JOIN BERTH b ON b.WHARF_ID = "
       "w.WHARF_ID WHERE b.BERTH_CODE = 'B2B'\n"
       "give the name of the wharf that berth B1A belongs to\ten\tSELECT w.NAME FROM WHARF w JOIN BERTH b ON "
       "b.WHARF_ID = w.WHARF_ID WHERE b.BERTH_CODE = 'B1A'\n"},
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
