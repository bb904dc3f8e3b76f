// "Show the crews with a total load above 90": the comparison right after a
// sum or an average of a column compares that summary, one per crew. A
// statement that compares each parcel's own load with 90 (and sums the
// loads kept) answers another ask, so it is declined with the summary's word
// named, in English and Spanish. A comparison said of the rows themselves
// ("the parcels with a load above 30") still holds them before the summary.
// A value said of the records a compared summary measures (in a phrase or
// a participle after their noun) is no condition of the rows compared with it.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& depot_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"depot",
       {"CREATE TABLE crew (crew_id INTEGER PRIMARY KEY, crew_name TEXT, base TEXT)",
        "CREATE TABLE parcel (parcel_id INTEGER PRIMARY KEY, crew_id INTEGER REFERENCES crew(crew_id), load_kg REAL, "
        "fee INTEGER)",
        "INSERT INTO crew VALUES (1, 'North', 'Ferrol'), (2, 'South', 'Cadiz'), (3, 'East', 'Reus')",
        "INSERT INTO parcel VALUES (1, 1, 40, 5), (2, 1, 35, 7), (3, 1, 30, 2), (4, 2, 20, 9), (5, 2, 25, 4), "
        "(6, 3, 95, 6)"},
       "Give the mean fee of the parcels whose load is more than 30.\ten\tSELECT avg(fee) FROM parcel WHERE load_kg > "
       "30\n"
       "Show the parcels whose load exceeds the average load.\ten\tSELECT parcel_id FROM parcel WHERE load_kg > "
       "(SELECT avg(load_kg) FROM parcel)\n"},
      // Spanish names and words
      {"almacen",
       {"CREATE TABLE cuadrilla (id_cuadrilla INTEGER PRIMARY KEY, nombre TEXT, sede TEXT)",
        "CREATE TABLE paquete (id_paquete INTEGER PRIMARY KEY, id_cuadrilla INTEGER REFERENCES "
        "cuadrilla(id_cuadrilla), carga REAL, tarifa INTEGER)",
        "INSERT INTO cuadrilla VALUES (1, 'Norte', 'Ferrol'), (2, 'Sur', 'Cadiz'), (3, 'Este', 'Reus')",
        "INSERT INTO paquete VALUES (1, 1, 40, 5), (2, 1, 35, 7), (3, 1, 30, 2), (4, 2, 20, 9), (5, 2, 25, 4), "
        "(6, 3, 95, 6)"},
       "cuál es la carga total de los paquetes con carga mayor que 30\tes\tSELECT sum(carga) FROM paquete WHERE "
       "carga > 30\n"},
  };
  return databases;
}

class SummaryComparedAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(SummaryComparedAsks, depot_databases())

TEST_F(SummaryComparedAsks, ASummaryComparedIsNotARowComparison) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Show the crews with a total load above 90", "en", "total"},
      {0, "Show the crews whose total load is higher than 90", "en", "total"},
      {1, "muestra las cuadrillas con una carga total mayor que 90", "es", "total"},
  };
  EXPECT_EQ(own_database::claimed_among(depot_databases(), asks, dir_), "");
}

// A value said in the phrase of the summary compared with ("the average
// load of the parcels of the North crew") keeps the records that summary
// measures: a statement holding it of the parcels compared, against the
// average of every parcel, is declined with the value named.
TEST_F(SummaryComparedAsks, AValueOfTheSummarysRecordsIsNotKeptOfTheComparedRows) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Find the parcels whose load is above the average load of parcels of the North crew.", "en", "North"},
      {0, "Which parcels have a fee above the average fee of the parcels from Ferrol?", "en", "Ferrol"},
      {0, "List the parcels with a load above the average load of parcels charged a fee over 5", "en", "5"},
  };
  EXPECT_EQ(own_database::claimed_among(depot_databases(), asks, dir_), "");
}

// So too when a participle after the noun of the summary's phrase says the
// value ("the average wage of rangers starting after 2010"), whether the
// tagger reads it as a participle or as a verb of its own.
TEST_F(SummaryComparedAsks, AValueAParticipleSaysOfTheSummarysRecordsIsNotKeptOfTheComparedRows) {
  const std::vector<OwnDatabase> databases = {
      {"ranger_post",
       {"CREATE TABLE ranger (ranger_id INTEGER PRIMARY KEY, ranger_name TEXT, wage INTEGER, start_year INTEGER)",
        "INSERT INTO ranger VALUES (1, 'Ada Moss', 31000, 2004), (2, 'Bram Holt', 27000, 2008), "
        "(3, 'Cleo Marsh', 35000, 2015), (4, 'Dev Patel', 24000, 2001), (5, 'Esme Lyle', 29500, 2012), "
        "(6, 'Finn Oakes', 33000, 2019)"},
       "name the rangers whose wage is below the average wage of all rangers\ten\tSELECT ranger_name FROM ranger WHERE "
       "wage < (SELECT avg(wage) FROM ranger)\n"},
  };
  const std::vector<DeclinedAsk> asks = {
      {0, "name the rangers whose wage is below the average wage of rangers starting after 2010", "en", "2010"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
  EXPECT_EQ(own_database::failures(own_database::aa::score_ask_set(
                own_database::make_ask_set(databases[0], dir_.path()), {})),
            "");
}

// "more than 4 players per booking on average": the average said after the
// number, the column and the "per" phrase is what is compared. The teams'
// bookings of more than 4 players, averaged, answer another ask.
TEST_F(SummaryComparedAsks, AnAverageSaidAfterTheComparedColumnIsNotARowComparison) {
  const std::vector<OwnDatabase> databases = {
      {"club_nights",
       {"CREATE TABLE team (team_id INTEGER PRIMARY KEY, team_name TEXT, home_city TEXT)",
        "CREATE TABLE booking (booking_id INTEGER PRIMARY KEY, team_id INTEGER REFERENCES team(team_id), play_date "
        "TEXT, players INTEGER)",
        "INSERT INTO team VALUES (1, 'Night Owls', 'Leeds'), (2, 'Quiz Kids', 'York'), (3, 'Red Herrings', 'Hull')",
        "INSERT INTO booking VALUES (1, 1, '2024-01-02', 6), (2, 1, '2024-02-03', 2), (3, 1, '2024-03-04', 3), "
        "(4, 2, '2024-01-05', 5), (5, 2, '2024-02-06', 6), (6, 3, '2024-03-07', 2), (7, 3, '2024-04-08', 6)"},
       "Which bookings have more than 4 players?\ten\tSELECT booking_id FROM booking WHERE players > 4\n"},
  };
  const std::vector<DeclinedAsk> asks = {
      {0, "Which teams bring more than 4 players per booking on average?", "en", "on average"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
  EXPECT_EQ(own_database::failures(own_database::aa::score_ask_set(
                own_database::make_ask_set(databases[0], dir_.path()), {})),
            "");
}

}  // namespace
