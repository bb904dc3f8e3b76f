// "How many tags does each parcel carry?" on a link table ParcelTag: the
// word "parcel" is near in letters to the link's name, yet it names the table
// Parcel outright. The link only leads to it, so the parcels are the groups,
// shown by their name, rather than the ids the link keeps.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& depot_link_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"sorting_depot",
       {"CREATE TABLE Parcel (ParcelId INTEGER PRIMARY KEY, ParcelName TEXT, WeightKg REAL)",
        "CREATE TABLE Tag (TagId INTEGER PRIMARY KEY, TagName TEXT)",
        "CREATE TABLE ParcelTag (ParcelId INTEGER REFERENCES Parcel(ParcelId), TagId INTEGER REFERENCES "
        "Tag(TagId), Placed TEXT)",
        "INSERT INTO Parcel VALUES (1, 'Blue crate', 4.5), (2, 'Long tube', 1.2), (3, 'Flat box', 2.0)",
        "INSERT INTO Tag VALUES (1, 'fragile'), (2, 'urgent'), (3, 'cold'), (4, 'heavy')",
        "INSERT INTO ParcelTag VALUES (1, 1, 'side'), (1, 3, 'top'), (1, 4, 'top'), (2, 2, 'end'), "
        "(3, 1, 'top'), (3, 2, 'side')"},
       "How many tags does each parcel carry?\ten\tSELECT T1.ParcelName, COUNT(DISTINCT T2.TagId) FROM Parcel AS T1 "
       "JOIN ParcelTag AS T2 ON T1.ParcelId = T2.ParcelId GROUP BY T1.ParcelId\n"},
  };
  return databases;
}

class TableNamedBesideItsLinkAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TableNamedBesideItsLinkAsks, depot_link_databases())

}  // namespace
