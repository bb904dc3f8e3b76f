// "the max temp of kiln 3", "the town of site 2": a number written right
// after a noun that names a table is the number of one of its records, and
// the table's key holds it. Read as a value of the measure the ask names
// (max_temp = 3) it answers nothing that was asked.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& numbered_record_databases() {
  static const std::vector<OwnDatabase> databases = {
      // snake_case, keys not called id
      {"pottery_kilns",
       {"CREATE TABLE site (site_id INTEGER PRIMARY KEY, site_name TEXT, town TEXT)",
        "CREATE TABLE kiln (kiln_no INTEGER PRIMARY KEY, kiln_name TEXT, max_temp INTEGER, fuel TEXT, site_id "
        "INTEGER REFERENCES site(site_id))",
        "INSERT INTO site VALUES (1, 'Brookfield Studio', 'Elmford'), (2, 'Harlan Yard', 'Gresby'), (3, 'Quill "
        "Lane', 'Elmford')",
        "INSERT INTO kiln VALUES (1, 'Old Bottle', 1180, 'wood', 1), (2, 'Little Anagama', 1300, 'wood', 2), (3, "
        "'Sprite', 1260, 'gas', 1), (4, 'Blue Door', 1220, 'electric', 3), (5, 'Tall Sam', 1250, 'gas', 2)"},
       "What is the max temp of kiln 3?\ten\tSELECT max_temp FROM kiln WHERE kiln_no = 3\n"
       "Which fuel does kiln 4 burn?\ten\tSELECT fuel FROM kiln WHERE kiln_no = 4\n"
       "Give me the kiln name of kiln 5\ten\tSELECT kiln_name FROM kiln WHERE kiln_no = 5\n"
       "What is the town of site 2?\ten\tSELECT town FROM site WHERE site_id = 2\n"},
      // CamelCase, record numbers of four digits that no year is
      {"glass_furnaces",
       {"CREATE TABLE Furnace (FurnaceNo INTEGER PRIMARY KEY, FurnaceName TEXT, PeakTemp INTEGER, Fuel TEXT)",
        "INSERT INTO Furnace VALUES (3101, 'Old Bottle', 1180, 'wood'), (3102, 'Little Anagama', 1300, 'wood'), "
        "(3103, 'Sprite', 1260, 'gas'), (1044, 'Blue Door', 1220, 'electric'), (2001, 'Tall Sam', 1250, 'gas')"},
       "What is the peak temp of furnace 3102?\ten\tSELECT PeakTemp FROM Furnace WHERE FurnaceNo = 3102\n"
       "Give me the furnace name of furnace 1044\ten\tSELECT FurnaceName FROM Furnace WHERE FurnaceNo = 1044\n"},
  };
  return databases;
}

class RecordNumberedAfterItsNounAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RecordNumberedAfterItsNounAsks, numbered_record_databases())

// A number that may be a year may date the records instead of numbering one
// ("the furnaces of 2001"): it is not taken for a record's number.
TEST_F(RecordNumberedAfterItsNounAsks, ANumberThatMayBeAYearIsNoRecordsNumber) {
  EXPECT_EQ(own_database::claimed_among(numbered_record_databases(),
                                        {{1, "What is the peak temp of furnace 2001?", "en"}}, dir_),
            "");
}

}  // namespace
