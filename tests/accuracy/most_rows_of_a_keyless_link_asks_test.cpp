// "Which recipe got the most ratings?" where the ratings are a link table
// keyed by no column of its own: each group's ratings are counted as the
// rows joined, and the groups kept are those whose count is the highest
// (ties all kept). The ordering of a keyless table had no column to count
// and was dropped, and the count of the rows joined was read as counting
// nothing the ask names, so "most" was left unread. The rows joined are the
// link's own wherever it refers to every other table joined. On small
// databases of the tests' own (one declaring its references, one declaring
// no key at all), each ask scored against hand-written SQL on SQLite,
// PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"
#include "rowing_club.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& keyless_links_counted() {
  static const std::vector<OwnDatabase> databases = {
      {"recipes",
       {"CREATE TABLE Cook (CookId INTEGER PRIMARY KEY, CookName TEXT)",
        "CREATE TABLE Recipe (RecipeId INTEGER PRIMARY KEY, RecipeTitle TEXT, Cuisine TEXT)",
        "CREATE TABLE Rating (CookId INTEGER REFERENCES Cook(CookId), RecipeId INTEGER REFERENCES Recipe(RecipeId), "
        "Stars INTEGER)",
        "INSERT INTO Cook VALUES (1, 'Ines Duarte'), (2, 'Bo Lindgren'), (3, 'Kemi Ojo'), (4, 'Rafa Soler')",
        "INSERT INTO Recipe VALUES (1, 'Lentil Dal', 'Indian'), (2, 'Pea Risotto', 'Italian'), "
        "(3, 'Miso Broth', 'Japanese')",
        // a cook may rate one recipe twice: the ratings are counted, not the cooks
        "INSERT INTO Rating VALUES (1, 1, 5), (1, 2, 4), (1, 3, 3), (2, 1, 4), (2, 3, 5), (3, 1, 2), (3, 2, 4), "
        "(1, 1, 4), (4, 1, 3)"},
       "Which recipe got the most ratings?\ten\tSELECT r.RecipeTitle FROM Recipe r JOIN Rating g ON g.RecipeId = "
       "r.RecipeId GROUP BY r.RecipeId ORDER BY count(*) DESC LIMIT 1\n"},
      {"rowing_club",
       own_database::rowing_club(),
       // two rowers tie for the most: both are kept
       "Which rower had the most outings?\ten\tSELECT r.RowerName FROM Rower r JOIN Outing o ON o.RowerId = r.RowerId "
       "GROUP BY r.RowerId HAVING count(*) = (SELECT max(n) FROM (SELECT count(*) AS n FROM Outing GROUP BY "
       "RowerId) AS counted)\n"
       "Which boat has the most outings?\ten\tSELECT b.BoatName FROM Boat b JOIN Outing o ON o.BoatId = b.BoatId "
       "GROUP BY b.BoatId HAVING count(*) = (SELECT max(n) FROM (SELECT count(*) AS n FROM Outing GROUP BY BoatId) "
       "AS counted)\n"},
  };
  return databases;
}

class MostRowsOfAKeylessLink : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(MostRowsOfAKeylessLink, keyless_links_counted())

}  // namespace
