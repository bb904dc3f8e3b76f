// Asks about records whose state or kind is kept in a small table of
// labels they refer to by id, the way company schemas keep them: the
// records counted, listed or summed are those of the referring table, the
// label table only names their groups. A table that refers to its own
// records (a worker's mentor) is read about its rows, never as the rows
// that refer to themselves. On databases of the tests' own, scored against
// hand-written SQL on SQLite.
#include <gtest/gtest.h>

#include "own_database.h"

namespace {

using own_database::AskSuite;
using own_database::OwnDatabase;

class LookupTableAsks : public AskSuite {};

// A table of parcels named with a word before its head (CourierParcel)
// beside a table of their states (ParcelState): "parcels" names the states
// only by the word that says whose states they are, so a count of the
// states' own rows per label (one each) is no count of parcels.
TEST_F(LookupTableAsks, RecordsCountedPerLabelAreNotTheLabelsOwnRows) {
  const OwnDatabase parcels{
      "parcels",
      {"CREATE TABLE ParcelState (ParcelStateId INTEGER PRIMARY KEY, StateLabel TEXT)",
       "CREATE TABLE CourierParcel (ParcelId INTEGER PRIMARY KEY, ParcelStateId INTEGER REFERENCES "
       "ParcelState(ParcelStateId), WeightKg REAL)",
       "INSERT INTO ParcelState VALUES (1, 'Waiting'), (2, 'Sent'), (3, 'Lost')",
       "INSERT INTO CourierParcel VALUES (1, 1, 2.5), (2, 2, 1.0), (3, 2, 4.0), (4, 2, 3.0), (5, 3, 0.5), "
       "(6, 1, 7.0)"},
      "Show the number of parcels per state label.\ten\tSELECT T2.StateLabel, count(*) FROM CourierParcel AS T1 "
      "JOIN ParcelState AS T2 ON T1.ParcelStateId = T2.ParcelStateId GROUP BY T1.ParcelStateId\n"
      "How many parcels are there for each state label?\ten\tSELECT T2.StateLabel, count(*) FROM CourierParcel "
      "AS T1 JOIN ParcelState AS T2 ON T1.ParcelStateId = T2.ParcelStateId GROUP BY T1.ParcelStateId\n"
      // the states themselves, counted: the head of their table's name
      "How many parcel states are there?\ten\tSELECT count(*) FROM ParcelState\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(parcels, dir_), "");
}

// "¿Qué trabajadores son X?" names the workers twice, around the verb: the
// workers so named are not related through their mentor, and a statement
// that holds each worker's mentor to the worker keeps no row.
TEST_F(LookupTableAsks, ATablesReferenceToItsOwnRecordsIsNotHeldToTheRecordItself) {
  const OwnDatabase crew{
      "crew",
      {"CREATE TABLE Worker (WorkerId INTEGER PRIMARY KEY, GivenName TEXT, Surname TEXT, Role TEXT, MentorId "
       "INTEGER REFERENCES Worker(WorkerId))",
       "INSERT INTO Worker VALUES (1, 'Ana', 'Ros', 'Foreman', NULL), (2, 'Bel', 'Cid', 'Joiner', 1), (3, 'Ciro', "
       "'Paz', 'Joiner', 1), (4, 'Dora', 'Gil', 'Painter', 1), (5, 'Eloy', 'Mas', 'Foreman', NULL)"},
      "¿Qué trabajadores son Joiner?\tes\tSELECT GivenName, Surname FROM Worker WHERE Role = 'Joiner'\n"
      "¿Qué trabajadores son Foreman?\tes\tSELECT GivenName, Surname FROM Worker WHERE Role = 'Foreman'\n"
      "Which workers are Painter?\ten\tSELECT GivenName, Surname FROM Worker WHERE Role = 'Painter'\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(crew, dir_), "");
}

}  // namespace
