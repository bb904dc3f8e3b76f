// A table of links between two tables keys its rows by the keys of both
// ("which recitals ..." over a table sung_at of recital and hymn keys): a
// plural noun that names one side's records asks for those records, so a
// statement that reads only the links, showing their stored keys or none of
// that side at all, answers something else. Such a reading is declined with
// the noun left unread; a statement that reads the named side is claimed.
// On small databases of the tests' own, each ask scored against
// hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& records_named_link_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"recitals",
       {"CREATE TABLE hymn (hymn_id INTEGER PRIMARY KEY, title TEXT, author TEXT)",
        "CREATE TABLE recital (recital_id INTEGER PRIMARY KEY, name TEXT, hall TEXT)",
        "CREATE TABLE sung_at (recital_id INTEGER REFERENCES recital(recital_id), hymn_id INTEGER REFERENCES "
        "hymn(hymn_id), position INTEGER, PRIMARY KEY (recital_id, hymn_id))",
        "INSERT INTO hymn VALUES (1, 'Still Waters', 'Ida Moss'), (2, 'Morning Bell', 'Eli Grant'), (3, 'Lantern "
        "Song', 'Ida Moss')",
        "INSERT INTO recital VALUES (1, 'Harvest Night', 'North Hall'), (2, 'Candle Evening', 'Stone Chapel'), (3, "
        "'First Frost', 'North Hall')",
        "INSERT INTO sung_at VALUES (1, 1, 1), (1, 2, 2), (2, 1, 3), (3, 3, 1)"},
       "List the recitals where Still Waters was sung.\ten\tSELECT r.name FROM recital r JOIN sung_at s ON "
       "s.recital_id = r.recital_id JOIN hymn h ON h.hymn_id = s.hymn_id WHERE h.title = 'Still Waters'\n"},
      {"festivals",
       {"CREATE TABLE film (film_id INTEGER PRIMARY KEY, title TEXT, director TEXT)",
        "CREATE TABLE festival (festival_id INTEGER PRIMARY KEY, name TEXT, city TEXT)",
        "CREATE TABLE screened_at (festival_id INTEGER REFERENCES festival(festival_id), film_id INTEGER REFERENCES "
        "film(film_id), screening_day INTEGER, PRIMARY KEY (festival_id, film_id))",
        "INSERT INTO film VALUES (1, 'Low Tide', 'Ana Vela'), (2, 'Glass Orchard', 'Ben Roe'), (3, 'Paper Moons', "
        "'Ana Vela')",
        "INSERT INTO festival VALUES (1, 'Harbour Lights', 'Porto'), (2, 'Dune Screen', 'Faro'), (3, 'Pine Cinema', "
        "'Braga')",
        "INSERT INTO screened_at VALUES (1, 1, 2), (2, 1, 1), (2, 2, 3), (3, 3, 1)"},
       "At which festivals was Low Tide screened?\ten\tSELECT f.name FROM festival f JOIN screened_at s ON "
       "s.festival_id = f.festival_id JOIN film m ON m.film_id = s.film_id WHERE m.title = 'Low Tide'\n"},
  };
  return databases;
}

class RecordsNamedThroughATableOfLinks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RecordsNamedThroughATableOfLinks, records_named_link_databases())

// Read off the links alone: the rows of sung_at with the recitals' stored
// keys, or the film itself kept to having a screening.
TEST_F(RecordsNamedThroughATableOfLinks, LinksReadInPlaceOfTheNamedRecordsAreNotClaimed) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "At which recitals was Morning Bell sung?", "en", "recitals"},
      {0, "Which recitals sung Still Waters?", "en", "recitals"},
      {1, "Which festivals screened Low Tide?", "en", "festivals"},
  };
  EXPECT_EQ(own_database::claimed_among(records_named_link_databases(), asks, dir_), "");
}

}  // namespace
