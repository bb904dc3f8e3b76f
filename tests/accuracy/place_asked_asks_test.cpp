// "Where is the kiosk 'X' located?", "¿dónde está ubicado ...?": a question
// of where shows the column its participle names (KioskLocation,
// ubicacion), beside the records' name, for one record or for those a
// condition keeps. Without a participle naming a column ("Where is the
// depot 'X'?"), or where no column is so named, it stays declined.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& place_asked_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"street_kiosks",
       {"CREATE TABLE kiosks (KioskId INTEGER PRIMARY KEY, KioskName VARCHAR(30), KioskLocation VARCHAR(20), "
        "Opened INTEGER)",
        "CREATE TABLE depots (depot_code VARCHAR(4) PRIMARY KEY, depot_name VARCHAR(20), town VARCHAR(20))",
        "INSERT INTO kiosks VALUES (1, 'Corner Cup', 'Market Square', 2010), (2, 'Tea Hut', 'Station Road', 2015), "
        "(3, 'Salt and Pepper Snacks', 'Pier End', 2018)",
        "INSERT INTO depots VALUES ('NRT', 'North Yard', 'Brill'), ('WST', 'West Dock', 'Oakley')"},
       "Where is the kiosk called 'Tea Hut' located?\ten\tSELECT KioskLocation FROM kiosks WHERE KioskName = 'Tea "
       "Hut'\n"
       "Where is the kiosk named Corner Cup located?\ten\tSELECT KioskLocation FROM kiosks WHERE KioskName = "
       "'Corner Cup'\n"
       "Where is the kiosk \"Salt and Pepper Snacks\" located?\ten\tSELECT KioskLocation FROM kiosks WHERE "
       "KioskName = 'Salt and Pepper Snacks'\n"},
      {"clubes_del_valle",
       {"CREATE TABLE clubes (id INTEGER PRIMARY KEY, nombre VARCHAR(30), ubicacion VARCHAR(20), socios INTEGER)",
        "INSERT INTO clubes VALUES (1, 'Remeros del Río', 'Caseta Norte', 12), (2, 'Corredores del Monte', "
        "'Parque Alto', 30)"},
       "¿Dónde está ubicado el club 'Remeros del Río'?\tes\tSELECT ubicacion FROM clubes WHERE nombre = 'Remeros "
       "del Río'\n"
       "¿dónde están ubicados los clubes con más de 20 socios?\tes\tSELECT ubicacion FROM clubes WHERE socios > "
       "20\n"},
  };
  return databases;
}

class PlaceAsked : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(PlaceAsked, place_asked_databases())

TEST_F(PlaceAsked, NoColumnNamedByTheQuestionStaysDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Where is the depot 'West Dock'?", "en", "Where"},
      {0, "Where is the depot named North Yard located?", "en", "Where"},
      {1, "¿Dónde está el club 'Remeros del Río'?", "es", "Dónde"},
  };
  EXPECT_EQ(own_database::claimed_among(place_asked_databases(), asks, dir_), "");
}

}  // namespace
