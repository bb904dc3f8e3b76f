// "How many musicians have a band?": the statement joins the bands by the
// key a musician's band_id names and reads nothing else of them, so the
// join is left out and the reference read instead; the join kept only the
// musicians whose band_id names a band, and so does the statement: the
// musicians of no band are not counted. On a small database of the tests'
// own, each ask scored against hand-written SQL on SQLite, PostgreSQL and
// MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& band_databases() {
  static const std::vector<OwnDatabase> databases = {
      // two musicians of no band
      {"bands",
       {"CREATE TABLE band (band_id INTEGER PRIMARY KEY, name TEXT, city TEXT)",
        "CREATE TABLE musician (musician_id INTEGER PRIMARY KEY, name TEXT, instrument TEXT, band_id INTEGER "
        "REFERENCES band(band_id))",
        "INSERT INTO band VALUES (1, 'Salt Road', 'Leeds'), (2, 'Grey Kites', 'York')",
        "INSERT INTO musician VALUES (1, 'Ivy Marsh', 'drums', 1), (2, 'Tom Reed', 'bass', 1), (3, 'Lia Kerr', "
        "'drums', NULL), (4, 'Sam Ode', 'guitar', 2), (5, 'Nell Fay', 'bass', NULL)"},
       "How many musicians have a band?\ten\tSELECT count(*) FROM musician WHERE band_id IS NOT NULL\n"
       "Count the musicians with a band.\ten\tSELECT count(*) FROM musician WHERE band_id IS NOT NULL\n"
       "How many musicians belong to a band?\ten\tSELECT count(*) FROM musician WHERE band_id IS NOT NULL\n"
       "Count the number of musicians in each instrument who have a band.\ten\tSELECT instrument, count(*) FROM "
       "musician WHERE band_id IS NOT NULL GROUP BY instrument\n"
       "List the musicians who have a band.\ten\tSELECT name FROM musician WHERE band_id IS NOT NULL\n"
       "How many bands have musicians?\ten\tSELECT count(DISTINCT band_id) FROM musician\n"},
  };
  return databases;
}

class RecordsHavingAReferredRecord : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RecordsHavingAReferredRecord, band_databases())

}  // namespace
