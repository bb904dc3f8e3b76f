// "how many cornets does the Brass Lantern Band have" on a table of the
// players of each instrument in each band: "cornets" is a value of the table
// of instruments, and the count fell on the band the ask names, over the rows
// of its lineup of cornets, so it told how many rows repeat the band (one),
// not how many cornet players it has. The noun counted names no table read:
// the ask is declined with it named. Counts of the records a noun names stay
// answered.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& brass_band_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"brass_bands",
       {"CREATE TABLE band (band_id INTEGER PRIMARY KEY, band_name TEXT, home_town TEXT)",
        "CREATE TABLE instrument (instr_cd TEXT PRIMARY KEY, instr_label TEXT)",
        "CREATE TABLE lineup (band_id INTEGER REFERENCES band(band_id), instr_cd TEXT REFERENCES "
        "instrument(instr_cd), players INTEGER)",
        "INSERT INTO band VALUES (1, 'Brass Lantern Band', 'Orrin'), (2, 'Millbrook Silver Band', 'Tew'), "
        "(3, 'Copperfield Brass', 'Orrin')",
        "INSERT INTO instrument VALUES ('CT', 'Cornet'), ('TB', 'Trombone'), ('TU', 'Tuba'), ('EU', 'Euphonium')",
        "INSERT INTO lineup VALUES (1, 'CT', 9), (1, 'TB', 3), (1, 'TU', 2), (2, 'CT', 10), (2, 'EU', 2), "
        "(2, 'TU', 4), (3, 'CT', 8), (3, 'TB', 4)"},
       "how many instruments does the Millbrook Silver Band have\ten\tSELECT COUNT(*) FROM band AS T1 JOIN lineup "
       "AS T2 ON T1.band_id = T2.band_id WHERE T1.band_name = 'Millbrook Silver Band'\n"
       "How many bands are from Orrin\ten\tSELECT COUNT(*) FROM band WHERE home_town = 'Orrin'\n"},
  };
  return databases;
}

class ValueCountedOverTheNamedRecordAsks : public own_database::AskSuite {};

TEST_F(ValueCountedOverTheNamedRecordAsks, AValueCountedOverTheNamedRecordIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "How many cornets does the Brass Lantern Band have", "en", "cornets"},
      {0, "how many trombones does Copperfield Brass have", "en", "trombones"},
  };
  EXPECT_EQ(own_database::claimed_among(brass_band_databases(), asks, dir_), "");
}

OWN_DATABASE_EVERY_ASK_ANSWERED(ValueCountedOverTheNamedRecordAsks, brass_band_databases())

}  // namespace
