// A quoted name whose words read as a clause ("Sing and Shout": a verb, a
// conjunction) is one value of the name column, in English and in Spanish;
// a verb of the ask's clause ("managed" of "the kennels managed by ...") is
// how the records relate, no value of a column beside it. A quoted name no
// row holds stays declined.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

// Builds the four databases that both the answered and the declined asks of this suite run on. Two
// pairs mirror each other in English and Spanish: choirs with their singers, and kennels with
// their managers. A database's place in the list matters, since the declined asks below refer to
// it by index: a new entry belongs at the end, or those indexes must move with it.
const std::vector<OwnDatabase>& quoted_value_databases() {
  // Each ask is one line of question, language and gold SQL, parted by tabs and closed by \n;
  // adjacent literals join, so a dropped \n runs two asks together, and a dropped comma two
  // statements. The rows make a lost filter show: "Sing and Shout" has singers aged 34, 51 and 38,
  // so the count is 3 and the average 41, against 8 and 40.625 over all singers. Choirs are
  // inserted before the singers that refer to them, as an engine enforcing REFERENCES requires.
  static const std::vector<OwnDatabase> databases = {
      {"choir_league",
       {"CREATE TABLE choirs (choir_id INTEGER PRIMARY KEY, name VARCHAR(40), city VARCHAR(20))",
        "CREATE TABLE singers (singer_id INTEGER PRIMARY KEY, name VARCHAR(30), age INTEGER, choir_id INTEGER "
        "REFERENCES choirs(choir_id))",
        "INSERT INTO choirs VALUES (1, 'Sing and Shout', 'Tarbes'), (2, 'Voices of Pau', 'Pau'), (3, 'Hum Along', "
        "'Dax'), (4, 'Raise the Roof', 'Auch')",
        "INSERT INTO singers VALUES (1, 'Odile', 34, 1), (2, 'Remi', 51, 1), (3, 'Lise', 27, 2), (4, 'Marc', 45, 3), "
        "(5, 'Ines', 38, 1), (6, 'Paul', 60, 2), (7, 'Zoe', 29, 4), (8, 'Hugo', 41, 4)"},
       "How many singers does the choir \"Sing and Shout\" have?\ten\tSELECT count(*) FROM singers JOIN choirs ON "
       "singers.choir_id = choirs.choir_id WHERE choirs.name = 'Sing and Shout'\n"
       "What age do singers of the choir \"Sing and Shout\" have on average?\ten\tSELECT avg(singers.age) FROM "
       "singers JOIN choirs ON singers.choir_id = choirs.choir_id WHERE choirs.name = 'Sing and Shout'\n"
       // the quoted verb is no verb of the ask: "Count" stays its request
       "Count the singers of the choir \"Raise the Roof\".\ten\tSELECT count(*) FROM singers JOIN choirs ON "
       "singers.choir_id = choirs.choir_id WHERE choirs.name = 'Raise the Roof'\n"
       "Count the singers of the choir \"Sing and Shout\".\ten\tSELECT count(*) FROM singers JOIN choirs ON "
       "singers.choir_id = choirs.choir_id WHERE choirs.name = 'Sing and Shout'\n"},
      {"coros",
       {"CREATE TABLE coros (coro_id INTEGER PRIMARY KEY, nombre VARCHAR(40), ciudad VARCHAR(20))",
        "CREATE TABLE cantantes (cantante_id INTEGER PRIMARY KEY, nombre VARCHAR(30), edad INTEGER, coro_id INTEGER "
        "REFERENCES coros(coro_id))",
        "INSERT INTO coros VALUES (1, 'Canta y Grita', 'Huesca'), (2, 'Voces de Jaca', 'Jaca'), (3, 'Tararea "
        "Conmigo', 'Teruel')",
        "INSERT INTO cantantes VALUES (1, 'Odila', 34, 1), (2, 'Remigio', 51, 1), (3, 'Lisa', 27, 2), (4, 'Marcos', "
        "45, 3), (5, 'Inés', 38, 1), (6, 'Pablo', 60, 2)"},
       "¿Cuántos cantantes tiene el coro \"Canta y Grita\"?\tes\tSELECT count(*) FROM cantantes JOIN coros ON "
       "cantantes.coro_id = coros.coro_id WHERE coros.nombre = 'Canta y Grita'\n"
       "Dame la edad promedio de los cantantes del coro \"Canta y Grita\".\tes\tSELECT avg(cantantes.edad) FROM "
       "cantantes JOIN coros ON cantantes.coro_id = coros.coro_id WHERE coros.nombre = 'Canta y Grita'\n"
       "Cuenta los cantantes del coro \"Canta y Grita\".\tes\tSELECT count(*) FROM cantantes JOIN coros ON "
       "cantantes.coro_id = coros.coro_id WHERE coros.nombre = 'Canta y Grita'\n"},
      {"kennels",
       {"CREATE TABLE kennels (kennel_id INTEGER PRIMARY KEY, kennel_name VARCHAR(30), manager VARCHAR(20), town "
        "VARCHAR(20))",
        "INSERT INTO kennels VALUES (1, 'Barkside', 'Olga', 'Lund'), (2, 'Paw Lodge', 'Olga', 'Malmo'), (3, 'Tail "
        "End', 'Sven', 'Lund'), (4, 'Dog Den', 'Ake', 'Ystad'), (5, 'Fur Inn', 'Sven', 'Lund')"},
       "List every kennel managed by \"Olga\" with its name.\ten\tSELECT kennel_name FROM kennels WHERE manager = "
       "'Olga'\n"},
      {"perreras",
       {"CREATE TABLE perreras (perrera_id INTEGER PRIMARY KEY, nombre VARCHAR(30), encargado VARCHAR(20), pueblo "
        "VARCHAR(20))",
        "INSERT INTO perreras VALUES (1, 'Ladridos', 'Olga', 'Soria'), (2, 'Patitas', 'Olga', 'Burgos'), (3, "
        "'Colitas', 'Sven', 'Soria'), (4, 'Huellas', 'Ake', 'Avila')"},
       "Lista los nombres de las perreras gestionadas por \"Olga\".\tes\tSELECT nombre FROM perreras WHERE encargado "
       "= 'Olga'\n"},
  };
  // The list is a function-local static, built on the first call, so the reference stays valid for
  // later callers and every call yields the same databases.
  return databases;
}

// Adds nothing to its base; it gives the macro and the TEST_F below one fixture name, and dir_
// comes from the base.
class QuotedValues : public own_database::AskSuite {};

// Covers the asks written inside the databases, which have gold SQL; the asks without an answer
// are kept apart below.
OWN_DATABASE_EVERY_ASK_ANSWERED(QuotedValues, quoted_value_databases())

TEST_F(QuotedValues, ANameNoRowHoldsStaysDeclined) {
  // Each entry gives the database's index, the question, its language and a word from the quoted
  // name that no row holds. "Sing and Dance" and "Canta y Baila" share their opening words with
  // stored names, so a match on part of the name would wrongly find a choir; "Zed" matches no
  // manager at all.
  const std::vector<DeclinedAsk> asks = {
      {0, "How many singers does the choir \"Sing and Dance\" have?", "en", "Dance"},
      {1, "Dame la edad promedio de los cantantes del coro \"Canta y Baila\".", "es", "Baila"},
      {2, "List every kennel managed by \"Zed\" with its name.", "en", "Zed"},
      {3, "Lista los nombres de las perreras gestionadas por \"Zed\".", "es", "Zed"},
  };
  // Passes only on an empty result.
  EXPECT_EQ(own_database::claimed_among(quoted_value_databases(), asks, dir_), "");
}

}  // namespace
