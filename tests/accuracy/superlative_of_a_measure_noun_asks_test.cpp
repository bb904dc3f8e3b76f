// "Which boat type has the most spare oars?" over a column spare_oars: the
// noun after the superlative is the measure's own word, and the one record
// asked for was named before the verb. A statement that only orders every
// type by the column, keeping them all, answers a ranked list nobody asked
// for; the ask is answered with the top record or declined, never claimed
// with the list. On a database of the tests' own, scored against
// hand-written SQL on SQLite.
#include <gtest/gtest.h>

#include "own_database.h"

namespace {

using own_database::AskSuite;
using own_database::OwnDatabase;

class SuperlativeOfAMeasureNounAsks : public AskSuite {};

TEST_F(SuperlativeOfAMeasureNounAsks, OneRecordAskedIsNotAnsweredWithTheWholeRankedList) {
  const OwnDatabase rowing{
      "rowing_types",
      {"CREATE TABLE ref_boat_type (type_cd TEXT PRIMARY KEY, type_desc TEXT, seat_cnt INTEGER, free_seats "
       "INTEGER, spare_oars INTEGER)",
       "INSERT INTO ref_boat_type VALUES ('1X', 'Single scull', 1, 0, 2), ('2X', 'Double scull', 2, 1, 1), ('4+', "
       "'Coxed four', 5, 3, 4), ('8+', 'Eight', 9, 2, 6), ('4X', 'Quad scull', 4, 1, 3)"},
      "Which boat type has the most spare oars?\ten\tSELECT type_desc FROM ref_boat_type ORDER BY spare_oars DESC "
      "LIMIT 1\n"
      "Which boat type has the most free seats?\ten\tSELECT type_desc FROM ref_boat_type ORDER BY free_seats DESC "
      "LIMIT 1\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(rowing, dir_), "");
}

}  // namespace
