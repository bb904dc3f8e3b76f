// "mean" said of the noun after it ("the mean height of the shrubs", "the
// mean price per species") is the average of that measure, as "average" is,
// though the tagger reads it as a verb or as a noun of a compound. On
// databases of the tests' own in two naming styles, scored against
// hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& mean_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"plant_nursery",
       {"CREATE TABLE species (species_id INTEGER PRIMARY KEY, species_name TEXT, family TEXT)",
        "CREATE TABLE shrub (shrub_id INTEGER PRIMARY KEY, species_id INTEGER REFERENCES species(species_id), "
        "height_cm REAL, price REAL)",
        "INSERT INTO species VALUES (1, 'Boxwood', 'Buxaceae'), (2, 'Hydrangea', 'Hydrangeaceae'), (3, 'Lavender', "
        "'Lamiaceae')",
        "INSERT INTO shrub VALUES (1, 1, 45, 12.5), (2, 1, 60, 18.0), (3, 2, 80, 24.0), (4, 3, 30, 7.5), (5, 3, 35, "
        "8.0), (6, 2, 95, 29.0)"},
       "What is the mean height of each species?\ten\tSELECT s.species_id, s.species_name, avg(h.height_cm) FROM "
       "species s JOIN shrub h ON h.species_id = s.species_id GROUP BY s.species_id, s.species_name\n"
       "the mean price per species\ten\tSELECT s.species_id, s.species_name, avg(h.price) FROM species s JOIN shrub "
       "h ON h.species_id = s.species_id GROUP BY s.species_id, s.species_name\n"
       "What is the mean price of the shrubs?\ten\tSELECT avg(price) FROM shrub\n"},
      {"PalletYard",
       {"CREATE TABLE Pallet (PalletId INTEGER PRIMARY KEY, Label TEXT, GrossWeight REAL, Bay TEXT)",
        "INSERT INTO Pallet VALUES (1, 'P-01', 410.0, 'North'), (2, 'P-02', 385.5, 'North'), (3, 'P-03', 512.0, "
        "'South'), (4, 'P-04', 290.0, 'South'), (5, 'P-05', 333.0, 'East')"},
       "show the mean gross weight of the pallets\ten\tSELECT avg(GrossWeight) FROM Pallet\n"},
  };
  return databases;
}

class MeanBeforeItsNoun : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(MeanBeforeItsNoun, mean_databases())

}  // namespace
