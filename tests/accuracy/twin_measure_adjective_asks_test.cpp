// "Which lakes are deeper than 50 meters?" on lakes that keep a mean and a
// maximum depth: the adjective measures the depth, and two columns keep it,
// each with a qualifier of its own; "deeper" names neither, so no column is
// compared in their stead and the ask is declined, as is "the most recent
// festival" of a start_date and an end_date. A column that is the measure
// alone (depth_m beside depth_rank), or the records' own (job_date of a job
// beside its due_date), is still the one it measures. "Long" and "short"
// measure a length or a time: of paddling trips that keep a distance and a
// duration, "the longest trip" names neither; a moment of the records
// (start_time) is no rival of their length. "High" measures an amount or a
// height: of lamps with a price and a height, "the highest lamp" names
// neither.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& depth_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"alpine_lakes",
       {"CREATE TABLE lake (lake_id INTEGER PRIMARY KEY, lake_name VARCHAR(20), mean_depth_m REAL, max_depth_m REAL, "
        "area_km2 REAL)",
        "INSERT INTO lake VALUES (1, 'Grauer', 31.0, 88.0, 4.1), (2, 'Lindsee', 64.0, 70.0, 9.5), "
        "(3, 'Ottersee', 12.5, 41.0, 1.2), (4, 'Fuchsbach', 45.0, 52.0, 2.8)"},
       "Which lake has the largest area?\ten\tSELECT lake_name FROM lake ORDER BY area_km2 DESC LIMIT 1\n"},
      {"swimming_pools",
       {"CREATE TABLE pool (pool_id INTEGER PRIMARY KEY, pool_name VARCHAR(20), depth_m REAL, depth_rank INTEGER, "
        "length_m INTEGER)",
        "INSERT INTO pool VALUES (1, 'Riverside', 2.0, 3, 25), (2, 'Kingsmead', 4.5, 1, 50), "
        "(3, 'Elm Park', 1.4, 4, 25), (4, 'Harbour Lido', 3.2, 2, 33)"},
       "Which pools are deeper than 3 meters?\ten\tSELECT pool_name FROM pool WHERE depth_m > 3\n"
       "Which pool is the deepest?\ten\tSELECT pool_name FROM pool ORDER BY depth_m DESC LIMIT 1\n"},
      {"print_shop",
       {"CREATE TABLE job (job_id INTEGER PRIMARY KEY, job_title VARCHAR(20), job_date DATE, due_date DATE)",
        "INSERT INTO job VALUES (1, 'Flyers', '2024-02-01', '2024-02-20'), (2, 'Menus', '2024-03-05', '2024-03-08'), "
        "(3, 'Posters', '2024-01-12', '2024-04-01'), (4, 'Tickets', '2024-02-18', '2024-02-19')"},
       "Show the 2 most recent jobs.\ten\tSELECT job_title FROM job ORDER BY job_date DESC LIMIT 2\n"},
      {"folk_festivals",
       {"CREATE TABLE festival (festival_id INTEGER PRIMARY KEY, festival_name VARCHAR(20), start_date DATE, "
        "end_date DATE)",
        "INSERT INTO festival VALUES (1, 'Reel Days', '2023-07-01', '2023-07-04'), "
        "(2, 'Fiddle Moor', '2023-06-10', '2023-08-02'), (3, 'Harp Week', '2023-05-20', '2023-05-27')"},
       "How many festivals are there?\ten\tSELECT count(*) FROM festival\n"},
      {"paddling_trips",
       {"CREATE TABLE trip (trip_id INTEGER PRIMARY KEY, trip_name VARCHAR(20), distance_km REAL, "
        "duration_hours REAL)",
        "INSERT INTO trip VALUES (1, 'Alder Run', 12.0, 5.5), (2, 'Birch Reach', 21.5, 4.0), "
        "(3, 'Cove Loop', 6.0, 6.5), (4, 'Delta Line', 9.5, 2.0)"},
       "Which trip has the greatest distance?\ten\tSELECT trip_name FROM trip ORDER BY distance_km DESC LIMIT 1\n"},
      {"relay_legs",
       {"CREATE TABLE leg (leg_id INTEGER PRIMARY KEY, runner VARCHAR(20), length_km REAL, start_time TIMESTAMP)",
        "INSERT INTO leg VALUES (1, 'Ona Pike', 8.5, '2024-05-04 09:00:00'), "
        "(2, 'Rafe Dunn', 12.0, '2024-05-04 09:40:00'), (3, 'Suki Vale', 5.0, '2024-05-04 10:35:00')"},
       "Which leg is the longest?\ten\tSELECT runner FROM leg ORDER BY length_km DESC LIMIT 1\n"
       "Which leg is the shortest?\ten\tSELECT runner FROM leg ORDER BY length_km ASC LIMIT 1\n"},
      {"lamp_shop",
       {"CREATE TABLE lamp (lamp_id INTEGER PRIMARY KEY, lamp_name VARCHAR(20), price REAL, height_cm REAL)",
        "INSERT INTO lamp VALUES (1, 'Arc', 240.0, 180.0), (2, 'Bulb', 35.0, 22.0), (3, 'Cone', 410.0, 60.0)"},
       "Which lamp has the highest price?\ten\tSELECT lamp_name FROM lamp ORDER BY price DESC LIMIT 1\n"},
  };
  return databases;
}

class TwinMeasureAdjective : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TwinMeasureAdjective, depth_databases())

TEST_F(TwinMeasureAdjective, TwinsNamedByNoWordAreNotCompared) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Which lakes are deeper than 50 meters?", "en"},
      {0, "Name the deepest lake.", "en"},
      {0, "¿Qué lagos son más profundos que 50 metros?", "es"},
      {3, "Name the most recent festival.", "en"},
      {4, "Which trip is the longest?", "en"},
      {4, "Name the shortest trip.", "en"},
      {4, "¿Cuál es la excursión más larga?", "es"},
      {6, "Which lamp is the highest?", "en"},
      {6, "Name the lowest lamp.", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(depth_databases(), asks, dir_), "");
}

}  // namespace
