// "the kiln names for kilns in Stourley or Lowick": the values joined by
// "or" sit among the words of the shown name column, and each is a stored
// value of another column of the records (their town). Found one by one,
// neither cleared the name column's words, so both were compared with the
// name as well and the ask declined as a value taken twice. Once all the
// values of the list are found on that one other column, the list is its
// condition alone.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& listed_values_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"kilns",
       {"CREATE TABLE potter (potter_id INTEGER PRIMARY KEY, first_name TEXT, surname TEXT, district TEXT, "
        "licensed TEXT)",
        "CREATE TABLE kiln (kiln_id INTEGER PRIMARY KEY, kiln_name TEXT, town TEXT, built INTEGER, "
        "potter_id INTEGER REFERENCES potter(potter_id))",
        "INSERT INTO potter VALUES (1, 'Maud', 'Percival', 'East', 'Y'), (2, 'Owain', 'Brisk', 'West', 'N'), "
        "(3, 'Tamsin', 'Hale', 'North', 'Y'), (4, 'Ivo', 'Crane', 'West', 'Y'), (5, 'Bettany', 'Moss', 'East', "
        "'N')",
        "INSERT INTO kiln VALUES (1, 'Old Bottle', 'Stourley', 1881, 1), (2, 'Round House', 'Lowick', 1902, 2), "
        "(3, 'Beehive Two', 'Stourley', 1923, 3), (4, 'Long Flue', 'Amberton', 1899, 4), (5, 'Saltglaze', "
        "'Lowick', 1931, 1), (6, 'Tall Chimney', 'Amberton', 1950, 5)"},
       "list the names of kilns in Lowick or Amberton\ten\tSELECT kiln_name FROM kiln WHERE town IN ('Lowick', "
       "'Amberton')\n"
       "Show kiln names and towns for kilns found in Stourley or Lowick\ten\tSELECT kiln_name, town FROM kiln "
       "WHERE town = 'Stourley' OR town = 'Lowick'\n"
       // beside a flag the list is still the district's alone
       "Give the first names of licensed potters from the North or the West\ten\tSELECT first_name FROM potter "
       "WHERE licensed = 'Y' AND district IN ('North', 'West')\n"},
  };
  return databases;
}

class ValuesOfAnotherColumnInAList : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ValuesOfAnotherColumnInAList, listed_values_databases())

}  // namespace
