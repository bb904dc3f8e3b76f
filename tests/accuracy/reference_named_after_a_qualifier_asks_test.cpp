// "How many parcels went to Harbour Yard?" over parcels whose from_depot
// and to_depot declare no key: each names the depots after a word saying
// which end of the trip it holds, so each refers to the depots, and the ask
// is answered through the end it names ("from", "to"). A courier's
// home_depot_id refers to them as well, and games keep their WhitePlayer
// and BlackPlayer. An ask that names no end ("parcels of North Hub") is
// declined: the two references give two answers.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& courier_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"parcel_trips",
       {"CREATE TABLE depots (depot_id INTEGER, depot_name TEXT, town TEXT, capacity INTEGER)",
        "INSERT INTO depots VALUES (1, 'North Hub', 'Aberdeen', 900), (2, 'Harbour Yard', 'Dundee', 450), (3, "
        "'Central Sorting', 'Perth', 1200), (4, 'Glen Depot', 'Inverness', 300)",
        "CREATE TABLE parcels (parcel_id INTEGER, from_depot INTEGER, to_depot INTEGER, weight_kg REAL, status TEXT)",
        "INSERT INTO parcels VALUES (101, 1, 2, 4.5, 'delivered'), (102, 1, 3, 12.0, 'delivered'), (103, 2, 1, 3.2, "
        "'lost'), (104, 3, 2, 8.8, 'delivered'), (105, 3, 2, 1.4, 'returned'), (106, 4, 1, 20.5, 'delivered'), "
        "(107, 1, 4, 6.1, 'lost'), (108, 2, 3, 9.9, 'delivered')",
        "CREATE TABLE couriers (courier_id INTEGER, courier_name TEXT, home_depot_id INTEGER)",
        "INSERT INTO couriers VALUES (1, 'Alasdair Reid', 3), (2, 'Bethany Ross', 1), (3, 'Callum Hay', 1), (4, "
        "'Dorota Nowak', 4)"},
       "How many parcels were sent from North Hub?\ten\tSELECT count(*) FROM parcels p JOIN depots d ON p.from_depot "
       "= d.depot_id WHERE d.depot_name = 'North Hub'\n"
       "How many parcels went to North Hub?\ten\tSELECT count(*) FROM parcels p JOIN depots d ON p.to_depot = "
       "d.depot_id WHERE d.depot_name = 'North Hub'\n"
       "How many lost parcels came from Dundee?\ten\tSELECT count(*) FROM parcels p JOIN depots d ON p.from_depot = "
       "d.depot_id WHERE p.status = 'lost' AND d.town = 'Dundee'\n"
       "Which couriers have their home depot in Aberdeen?\ten\tSELECT c.courier_name FROM couriers c JOIN depots d "
       "ON c.home_depot_id = d.depot_id WHERE d.town = 'Aberdeen'\n"},
      {"ChessGames",
       {"CREATE TABLE Player (PlayerId INTEGER, PlayerName TEXT, Rating INTEGER)",
        "INSERT INTO Player VALUES (1, 'Anouk Visser', 2429), (2, 'Bram de Jong', 1748), (3, 'Chen Wei', 2127), (4, "
        "'Daan Bakker', 1688)",
        "CREATE TABLE Game (GameId INTEGER, WhitePlayer INTEGER, BlackPlayer INTEGER, Moves INTEGER)",
        "INSERT INTO Game VALUES (1, 1, 2, 41), (2, 3, 1, 57), (3, 2, 4, 33), (4, 1, 3, 62), (5, 4, 1, 28), (6, 1, "
        "4, 45)"},
       "How many games did Anouk Visser play as white?\ten\tSELECT count(*) FROM Game g JOIN Player p ON "
       "g.WhitePlayer = p.PlayerId WHERE p.PlayerName = 'Anouk Visser'\n"
       "How many games did Anouk Visser play as black?\ten\tSELECT count(*) FROM Game g JOIN Player p ON "
       "g.BlackPlayer = p.PlayerId WHERE p.PlayerName = 'Anouk Visser'\n"},
  };
  return databases;
}

class ReferenceNamedAfterAQualifier : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ReferenceNamedAfterAQualifier, courier_databases())

TEST_F(ReferenceNamedAfterAQualifier, AskNamingNeitherEndIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "How many parcels does North Hub have?", "en"},
      {0, "List the parcels of Glen Depot.", "en"},
      {1, "How many games did Chen Wei play?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(courier_databases(), asks, dir_), "");
}

}  // namespace
