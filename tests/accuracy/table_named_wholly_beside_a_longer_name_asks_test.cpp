// Tables Wines and wine_grape: "wines" alone is the whole name of the first
// and only a word of the second's. "Wines whose grape originates in France"
// asks for wines; a statement that reads only the grapes lists grapes, so it
// is declined with "wines" named. Said with the other word of the longer name
// beside it ("the wine grapes", across a preposition as in "las uvas de
// vino"), the word is that table's, and a statement over the grapes alone
// answers. Databases of the tests' own, scored against hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& table_named_cellar_databases() {
  static const std::vector<OwnDatabase> databases = {
      // a wine cellar; each wine is made of one grape, whose home the grapes keep
      {"cellar",
       {"CREATE TABLE wine_grape (grape_id INTEGER PRIMARY KEY, grape_name TEXT, origin_country TEXT)",
        "INSERT INTO wine_grape VALUES (1, 'Riesling', 'Germany'), (2, 'Malbec', 'France'), (3, 'Tempranillo', "
        "'Spain')",
        "CREATE TABLE Wines (WineID INTEGER PRIMARY KEY, WineName TEXT, GrapeID INTEGER REFERENCES "
        "wine_grape(grape_id), Vintage INTEGER)",
        "INSERT INTO Wines VALUES (1, 'Moselle Dry', 1, 2019), (2, 'Cahors Old', 2, 2016), (3, 'Rioja Alta', 3, "
        "2018), (4, 'Rheingau Late', 1, 2020)"},
       "list the wine grapes from France\ten\tSELECT grape_name FROM wine_grape WHERE origin_country = 'France'\n"
       "which wine grapes come from Germany\ten\tSELECT grape_name FROM wine_grape WHERE origin_country = "
       "'Germany'\n"
       "wines whose grape comes from Spain\ten\tSELECT w.WineName FROM Wines AS w JOIN wine_grape AS g ON "
       "w.GrapeID = g.grape_id WHERE g.origin_country = 'Spain'\n"},
      // the same cellar named in Spanish, the grapes' table named "uva de vino"
      {"bodega",
       {"CREATE TABLE uva_vino (id_uva INTEGER PRIMARY KEY, nombre_uva TEXT, pais_origen TEXT)",
        "INSERT INTO uva_vino VALUES (1, 'Riesling', 'Alemania'), (2, 'Malbec', 'Francia'), (3, 'Tempranillo', "
        "'España')",
        "CREATE TABLE Vino (IdVino INTEGER PRIMARY KEY, NombreVino TEXT, IdUva INTEGER REFERENCES uva_vino(id_uva), "
        "Cosecha INTEGER)",
        "INSERT INTO Vino VALUES (1, 'Mosela Seco', 1, 2019), (2, 'Cahors Viejo', 2, 2016), (3, 'Rioja Alta', 3, "
        "2018), (4, 'Rheingau Tardío', 1, 2020)"},
       "lista las uvas de vino de Francia\tes\tSELECT nombre_uva FROM uva_vino WHERE pais_origen = 'Francia'\n"
       "¿cuántas uvas de vino hay?\tes\tSELECT count(*) FROM uva_vino\n"},
  };
  return databases;
}

class TableNamedWhollyBesideALongerNameAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TableNamedWhollyBesideALongerNameAsks, table_named_cellar_databases())

TEST_F(TableNamedWhollyBesideALongerNameAsks, RecordsOfTheWhollyNamedTableAreNotAnsweredByTheOther) {
  const std::vector<DeclinedAsk> asks = {
      {0, "wines whose grape originates in Germany", "en", "wines"},
      {0, "wines whose grape originates in France", "en", "wines"},
  };
  EXPECT_EQ(own_database::claimed_among(table_named_cellar_databases(), asks, dir_), "");
}

}  // namespace
