// A noun ending like a superlative ("harvest", "forest") may be tagged JJS by
// its ending alone, most of all before another noun ("the harvest date") or
// after an article ("of a harvest"). The lexicon knows it as a noun and no
// adjective it would be the superlative of: it names its table or column,
// and asks for no extreme that no statement could meet. A superlative beside
// it still asks for one. Databases of the tests' own, scored against
// hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& hop_farm_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"hop_farm",
       {"CREATE TABLE hop_yard (yard_id INTEGER PRIMARY KEY, yard_name TEXT, hectares REAL)",
        "CREATE TABLE harvest (harvest_id INTEGER PRIMARY KEY, yard_id INTEGER REFERENCES hop_yard(yard_id), "
        "harvest_date TEXT, tonnes REAL)",
        "INSERT INTO hop_yard VALUES (1, 'Kiln Field', 3.5), (2, 'Oast Acre', 2.0), (3, 'Bine Row', 4.25)",
        "INSERT INTO harvest VALUES (1, 1, '2021-09-02', 12.5), (2, 2, '2021-09-10', 7.0), (3, 3, '2022-08-28', "
        "15.5), (4, 1, '2022-09-05', 11.0), (5, 2, '2023-09-01', 9.5), (6, 3, '2023-09-12', 18.0)"},
       // tagged JJS after the article
       "What is the largest tonnes of a harvest in 2022?\ten\tSELECT max(tonnes) FROM harvest WHERE harvest_date "
       "LIKE '2022%'\n"
       // tagged JJS before the noun it qualifies
       "Show the harvest date and tonnes of harvests above 12 tonnes.\ten\tSELECT harvest_date, tonnes FROM "
       "harvest WHERE tonnes > 12\n"
       "List the harvest dates of the harvests in 2023.\ten\tSELECT harvest_date FROM harvest WHERE harvest_date "
       "LIKE '2023%'\n"
       "What is the total tonnes of the harvests of Kiln Field?\ten\tSELECT sum(h.tonnes) FROM harvest h JOIN "
       "hop_yard y ON h.yard_id = y.yard_id WHERE y.yard_name = 'Kiln Field'\n"},
      {"woodland",
       {"CREATE TABLE Forest (ForestId INTEGER PRIMARY KEY, ForestName TEXT, AreaKm2 REAL, PlantedYear INTEGER)",
        "INSERT INTO Forest VALUES (1, 'Elder Wood', 12.5, 1962), (2, 'Black Moss', 30.0, 1985), (3, 'Fern "
        "Hollow', 8.2, 2001), (4, 'Rook Hill', 19.7, 1994)"},
       "Which forests were planted before 1990?\ten\tSELECT ForestName FROM Forest WHERE PlantedYear < 1990\n"
       // the superlative beside the noun is still one
       "Which forest has the largest area?\ten\tSELECT ForestName FROM Forest ORDER BY AreaKm2 DESC LIMIT 1\n"},
  };
  return databases;
}

class NounEndingLikeASuperlativeAsks : public own_database::AskSuite {};

// The days are kept as text, which only SQLite reads as days here.
OWN_DATABASE_EVERY_ASK_ANSWERED_TEST(NounEndingLikeASuperlativeAsks, Sqlite, hop_farm_databases())

}  // namespace
