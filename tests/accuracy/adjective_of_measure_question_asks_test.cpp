// "How long" asks for the measure its adjective names (a time, a length,
// a duration): a statement showing such a column answers it, summed or
// averaged as the ask says, or as it is for the records a condition picks.
// Shown for every record, or with a count in its place, it answers
// nothing the ask said, and it stays declined with the phrase named. With
// no word of the column said ("How heavy is the crate Figs?"), the one
// column the adjective measures is shown; of two, neither is.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& measure_question_databases() {
  static const std::vector<OwnDatabase> databases = {
      // bands and the rehearsals each booked, with the minutes they took
      {"rehearsal_rooms",
       {"CREATE TABLE band (band_id INTEGER PRIMARY KEY, band_name TEXT, home_town TEXT)",
        "INSERT INTO band VALUES (1, 'Quiet Owls', 'Derby'), (2, 'Paper Boats', 'Leeds'), (3, 'Tin Lanterns', "
        "'Derby')",
        "CREATE TABLE rehearsal (rehearsal_id INTEGER PRIMARY KEY, band_id INTEGER REFERENCES band(band_id), "
        "rehearsal_time INTEGER, room TEXT)",
        "INSERT INTO rehearsal VALUES (1, 1, 90, 'A'), (2, 1, 45, 'B'), (3, 2, 120, 'A'), (4, 3, 60, 'C'), (5, 2, 30, "
        "'B')"},
       "How long was the total rehearsal time of the band Quiet Owls?\ten\tSELECT sum(r.rehearsal_time) FROM "
       "rehearsal r JOIN band b ON b.band_id = r.band_id WHERE b.band_name = 'Quiet Owls'\n"
       "How long is the average rehearsal time of bands from Derby?\ten\tSELECT avg(r.rehearsal_time) FROM "
       "rehearsal r JOIN band b ON b.band_id = r.band_id WHERE b.home_town = 'Derby'\n"
       "How long are the rehearsals of the band Quiet Owls?\ten\tSELECT r.rehearsal_time FROM rehearsal r JOIN band "
       "b ON b.band_id = r.band_id WHERE b.band_name = 'Quiet Owls'\n"},
      // the measure named by the adjective alone, no word of its column
      // said: the one column of the records it measures
      {"crate_yard",
       {"CREATE TABLE crates (crate_id INTEGER PRIMARY KEY, label TEXT, weight_kg REAL, height_cm INTEGER, depot TEXT)",
        "INSERT INTO crates VALUES (1, 'Figs', 40.5, 80, 'North'), (2, 'Nails', 22.0, 45, 'South'), (3, 'Wool', 12.5, "
        "120, 'North')",
        "CREATE TABLE bales (bale_id INTEGER PRIMARY KEY, tag TEXT, gross_weight REAL, net_weight REAL)",
        "INSERT INTO bales VALUES (1, 'B1', 30, 28), (2, 'B2', 25, 20)"},
       "How heavy is the crate Figs?\ten\tSELECT label, weight_kg FROM crates WHERE label = 'Figs'\n"
       "How tall are the crates in the North depot?\ten\tSELECT label, height_cm FROM crates WHERE depot = "
       "'North'\n"
       // the records picked by a superlative, of the same measure or another
       "How heavy is the heaviest crate?\ten\tSELECT weight_kg FROM crates ORDER BY weight_kg DESC LIMIT 1\n"
       "How tall is the lightest crate?\ten\tSELECT height_cm FROM crates ORDER BY weight_kg LIMIT 1\n"},
  };
  return databases;
}

class AdjectiveOfMeasureQuestionAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(AdjectiveOfMeasureQuestionAsks, measure_question_databases())

TEST_F(AdjectiveOfMeasureQuestionAsks, NoMeasureOfTheAdjectiveShownForChosenRecordsIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      // bands keep no time of their own
      {0, "How long are the bands from Derby?", "en", "How long"},
      // the times shown beside every rehearsal's room, none picked
      {0, "How long are the rooms of the rehearsals?", "en", "How long"},
      // a count in place of the minutes
      {0, "How long is the number of rehearsals of the band Quiet Owls?", "en", "How long"},
      // a gross and a net weight: the weight asked cannot be told
      {1, "How heavy is the bale B1?", "en", "How heavy"},
  };
  EXPECT_EQ(own_database::claimed_among(measure_question_databases(), asks, dir_), "");
}

}  // namespace
