// A text a column starts or ends with, written bare right after the phrase
// that says where ("whose name starts with B", "ends with hound", "cuyo
// nombre empieza por L"), as the last word of the ask or of its clause: it
// is compared as a quoted one would be. On small databases of the tests'
// own, in English and Spanish names, each ask scored against hand-written
// SQL on SQLite, PostgreSQL and MariaDB: it must be answered rightly and
// claimed. "the letter" belongs to the phrase ("begin with the letter B");
// after a phrase of a part anywhere ("has the letter a", "contiene la letra
// b") only a single character is taken bare. Another word between the phrase
// and the text ("the sound B") leaves the ask unclaimed, and so does a value
// said to be in the column ("with Coast in their name") where only the whole
// value is compared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& bare_pattern_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"kennel",
       {"CREATE TABLE dogs (dog_id INTEGER PRIMARY KEY, dog_name TEXT, breed TEXT, age_years INTEGER)",
        "INSERT INTO dogs VALUES (1, 'Biscuit', 'beagle', 4), (2, 'Moss', 'wolfhound', 7), (3, 'Bramble', "
        "'greyhound', 2), (4, 'Pip', 'terrier', 9), (5, 'Juniper', 'basset', 5)"},
       "dogs whose name starts with B\ten\tSELECT dog_name FROM dogs WHERE dog_name LIKE 'B%'\n"
       "which dogs have a breed ending with hound?\ten\tSELECT dog_name FROM dogs WHERE breed LIKE '%hound'\n"
       "show the dogs whose name begins with Bi.\ten\tSELECT dog_name FROM dogs WHERE dog_name LIKE 'Bi%'\n"
       // "the letter" is part of the phrase; the letter keeps the ask's period
       "dogs whose names begin with the letter B\ten\tSELECT dog_name FROM dogs WHERE dog_name LIKE 'B%'\n"
       // a letter anywhere, bare ("a" is no article there) or quoted, negated
       "dogs whose names contain the letter a\ten\tSELECT dog_name FROM dogs WHERE dog_name LIKE '%a%'\n"
       "which dogs have a breed containing the letter e?\ten\tSELECT dog_name FROM dogs WHERE breed LIKE '%e%'\n"
       "list the dogs whose name has the letter 'i'\ten\tSELECT dog_name FROM dogs WHERE dog_name LIKE '%i%'\n"
       "show the dogs whose name does not contain the letter o\ten\tSELECT dog_name FROM dogs WHERE dog_name NOT "
       "LIKE '%o%'\n"},
      {"perrera",
       {"CREATE TABLE perros (id INTEGER PRIMARY KEY, nombre TEXT, raza TEXT)",
        "INSERT INTO perros VALUES (1, 'Lola', 'galgo'), (2, 'Toby', 'mastín'), (3, 'Luna', 'podenco'), "
        "(4, 'Rufo', 'galgo')"},
       "perros cuyo nombre empieza por L\tes\tSELECT nombre FROM perros WHERE nombre LIKE 'L%'\n"
       "perros cuyo nombre empieza por la letra R\tes\tSELECT nombre FROM perros WHERE nombre LIKE 'R%'\n"
       "perros cuyo nombre tiene la letra b\tes\tSELECT nombre FROM perros WHERE nombre LIKE '%b%'\n"},
      // a name stored whole that other names hold a part of
      {"ferry_routes",
       {"CREATE TABLE routes (route_id INTEGER PRIMARY KEY, route_name TEXT, length_km INTEGER)",
        "INSERT INTO routes VALUES (1, 'Coast', 40), (2, 'North Coast', 65), (3, 'Coast Express', 52), "
        "(4, 'Harbour Loop', 12)"},
       "show the route Coast\ten\tSELECT route_name FROM routes WHERE route_name = 'Coast'\n"},
      {"rutas_de_ferri",
       {"CREATE TABLE rutas (id INTEGER PRIMARY KEY, nombre TEXT, km INTEGER)",
        "INSERT INTO rutas VALUES (1, 'Costa', 40), (2, 'Costa Norte', 65), (3, 'Puerto', 12)"},
       "rutas cuyo nombre es Costa\tes\tSELECT nombre FROM rutas WHERE nombre = 'Costa'\n"},
  };
  return databases;
}

class BarePattern : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(BarePattern, bare_pattern_databases())

TEST_F(BarePattern, AWordBetweenThePhraseAndTheTextIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "dogs whose names begin with the sound B", "en"},
      // a bare word after a part anywhere may name what is contained
      {0, "which dogs have a breed containing hound", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(bare_pattern_databases(), asks, dir_), "");
}

// "with Coast in their name": the value is a part of the column's text,
// which no comparison of the whole value (the one route called Coast)
// answers, negated or not.
TEST_F(BarePattern, AValueSaidInsideTheColumnIsNoWholeValue) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {2, "routes with Coast in their name", "en", "in"},
      {2, "which routes have Coast in the name?", "en", "in"},
      {2, "routes that do not have Coast in their name", "en", "in"},
      {3, "rutas con Costa en su nombre", "es", "en"},
      {3, "rutas que no tienen Costa en el nombre", "es", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(bare_pattern_databases(), asks, dir_), "");
}

}  // namespace
