// A month said without its year ("in July", "since March", "en julio") over
// records of several years may mean that month of this year or that month
// of every year; the days of this year's July alone answer the first, and
// over these records nothing at all. No range of days is taken for it, and
// the ask is declined with the month named. A month written with its year
// is a range of days as before. Databases of the tests' own, scored against
// hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& apiary_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"apiary",
       {"CREATE TABLE inspection (inspection_id INTEGER PRIMARY KEY, hive TEXT, inspected_on TEXT, brood_frames "
        "INTEGER)",
        "INSERT INTO inspection VALUES (1, 'Linden', '2023-07-04', 6), (2, 'Clover', '2023-08-19', 4), (3, "
        "'Linden', '2024-03-22', 3), (4, 'Heather', '2024-07-11', 7), (5, 'Clover', '2024-07-30', 5), (6, "
        "'Heather', '2025-05-02', 6)"},
       "How many inspections were made in July 2024?\ten\tSELECT count(*) FROM inspection WHERE inspected_on "
       "LIKE '2024-07%'\n"
       "Which hives were inspected in 2023?\ten\tSELECT DISTINCT hive FROM inspection WHERE inspected_on LIKE "
       "'2023%'\n"
       // the year written after the second month dates the first as well
       "List the inspections made between March and July 2024.\ten\tSELECT hive FROM inspection WHERE "
       "inspected_on BETWEEN '2024-03-01' AND '2024-07-31'\n"},
      {"colmenar",
       {"CREATE TABLE inspeccion (id_inspeccion INTEGER PRIMARY KEY, colmena TEXT, fecha_inspeccion TEXT, "
        "cuadros_cria INTEGER)",
        "INSERT INTO inspeccion VALUES (1, 'Tilo', '2023-07-04', 6), (2, 'Trebol', '2023-08-19', 4), (3, "
        "'Tilo', '2024-03-22', 3), (4, 'Brezo', '2024-07-11', 7), (5, 'Trebol', '2024-07-30', 5), (6, 'Brezo', "
        "'2025-05-02', 6)"},
       "¿Cuántas inspecciones se hicieron en julio de 2024?\tes\tSELECT count(*) FROM inspeccion WHERE "
       "fecha_inspeccion LIKE '2024-07%'\n"},
      // The verb names the date column ("shipped" of shipped_on) and the
      // month is left to it.
      {"parcel_depot",
       {"CREATE TABLE parcel (parcel_id INTEGER PRIMARY KEY, sender TEXT, shipped_on TEXT, weight_kg REAL)",
        "INSERT INTO parcel VALUES (1, 'Orla Finch', '2023-06-04', 2.5), (2, 'Piet Vos', '2024-06-19', 1.0), (3, "
        "'Quin Hale', '2024-03-02', 4.2), (4, 'Rhea Dunn', '2025-06-30', 0.8), (5, 'Sami Kurt', '2025-01-11', 3.3)"},
       "Which parcels were shipped in June 2024?\ten\tSELECT sender FROM parcel WHERE shipped_on LIKE '2024-06%'\n"},
  };
  return databases;
}

class MonthWithoutItsYearAsks : public own_database::AskSuite {};

TEST_F(MonthWithoutItsYearAsks, AMonthWithoutItsYearIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "How many inspections were made in July?", "en", "July"},
      {0, "Which hives were inspected in August?", "en", "August"},
      {0, "How many inspections were there since March?", "en", "March"},
      {1, "¿Cuántas inspecciones se hicieron en julio?", "es", "julio"},
      {2, "Parcels shipped in June", "en", "June"},
      {2, "List the parcels shipped in March.", "en", "March"},
      {2, "How many parcels were shipped in January?", "en", "January"},
  };
  EXPECT_EQ(own_database::claimed_among(apiary_databases(), asks, dir_), "");
}

// The days are kept as text, which only SQLite reads as days here.
OWN_DATABASE_EVERY_ASK_ANSWERED_TEST(MonthWithoutItsYearAsks, Sqlite, apiary_databases())

}  // namespace
