// A period said of records that keep two dates ("in 2024" of repairs with a
// date they were done and a date they were collected) dates them by their
// own date: the one whose name holds nothing but the record's own word and
// words that only mark a date ("repaired_at", "FECHA_PRESTAMO",
// "DateOfEntry"), in English and Spanish names alike. Two dates that each add
// a word of their own ("firing_start_dt", "firing_end_dt") leave the period
// unread, and the ask is declined.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& own_date_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"cycle_workshop",
       {"CREATE TABLE repairs (repair_id INTEGER PRIMARY KEY, bike TEXT, repaired_at DATE, collected_at DATE, "
        "cost REAL)",
        "INSERT INTO repairs VALUES (1, 'Roadster', '2023-12-28', '2024-01-03', 40.0), (2, 'Tandem', '2024-02-11', "
        "'2024-02-12', 85.5), (3, 'Fixie', '2024-06-30', '2024-07-02', 20.0), (4, 'Cargo', '2022-05-05', "
        "'2022-05-09', 120.0)"},
       "how many repairs were there in 2024?\ten\tSELECT count(*) FROM repairs WHERE repaired_at >= '2024-01-01' "
       "AND repaired_at < '2025-01-01'\n"},
      {"biblioteca_barrio",
       {"CREATE TABLE PRESTAMO (PRESTAMO_ID INTEGER PRIMARY KEY, LIBRO TEXT, FECHA_PRESTAMO DATE, "
        "FECHA_DEVOLUCION DATE)",
        "INSERT INTO PRESTAMO VALUES (1, 'Niebla', '2023-03-02', '2023-03-20'), (2, 'Marianela', '2023-11-25', "
        "'2024-01-08'), (3, 'Rayuela', '2024-02-01', '2024-02-15'), (4, 'Ficciones', '2023-07-07', '2023-07-30')"},
       "¿cuántos préstamos hubo en 2023?\tes\tSELECT count(*) FROM PRESTAMO WHERE FECHA_PRESTAMO >= '2023-01-01' "
       "AND FECHA_PRESTAMO < '2024-01-01'\n"},
      {"boat_harbour",
       {"CREATE TABLE Entry (EntryId INTEGER PRIMARY KEY, BoatName TEXT, DateOfEntry DATE, LeftOn DATE)",
        "INSERT INTO Entry VALUES (1, 'Albatros', '2022-04-01', '2022-04-09'), (2, 'Kestrel', '2021-12-30', "
        "'2022-01-04'), (3, 'Tern', '2022-08-15', '2022-09-01')"},
       "how many entries were there in 2022?\ten\tSELECT count(*) FROM Entry WHERE DateOfEntry >= '2022-01-01' AND "
       "DateOfEntry < '2023-01-01'\n"},
  };
  return databases;
}

// Each date adds a word of its own to the record's: which one a period
// means is not said.
const std::vector<OwnDatabase>& two_dates_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"kiln_log",
       {"CREATE TABLE firing (firing_id INTEGER PRIMARY KEY, kiln TEXT, firing_start_dt DATE, firing_end_dt DATE)",
        "INSERT INTO firing VALUES (1, 'north', '2024-12-31', '2025-01-01'), (2, 'south', '2024-03-03', "
        "'2024-03-04')"},
       ""},
  };
  return databases;
}

class RecordOwnDate : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RecordOwnDate, own_date_databases())

TEST_F(RecordOwnDate, TwoDatesEachOfAWordOfTheirOwnAreDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "how many firings were there in 2024?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(two_dates_databases(), asks, dir_), "");
}

}  // namespace
