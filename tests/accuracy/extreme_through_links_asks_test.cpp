// Hikers and walks related by a table of sign-ups: "the hikers signed up for
// the walk with the longest distance" may mean the longest walk of all (which
// nobody signed up for here, so no hiker) or the longest of the walks somebody
// signed up for. The statement keeps the second, the ask does not say which:
// the superlative is left unread. Said of the walks themselves, or of a
// measure of the hikers listed, the ask is answered. Scored against
// hand-written SQL on SQLite, PostgreSQL and MariaDB. (Spanish asks of this
// kind, "la ruta con la distancia más corta", are not read yet.)
// Leaders, their outings and the places booked on them: "the leader with the
// most bookings" counts bookings, two tables away; a count of the outings the
// bookings join through ranks the leaders by something else.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& walk_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"walks",
       {"CREATE TABLE hiker (hiker_id INTEGER PRIMARY KEY, hiker_name TEXT, age INTEGER)",
        "CREATE TABLE walk (walk_id INTEGER PRIMARY KEY, walk_name TEXT, distance INTEGER)",
        "CREATE TABLE signup (hiker_id INTEGER REFERENCES hiker(hiker_id), walk_id INTEGER REFERENCES "
        "walk(walk_id), PRIMARY KEY (hiker_id, walk_id))",
        "INSERT INTO hiker VALUES (1, 'Ada', 31), (2, 'Bo', 45), (3, 'Cleo', 27), (4, 'Dov', 52)",
        "INSERT INTO walk VALUES (1, 'Ridge Loop', 12), (2, 'Lake Path', 7), (3, 'Summit Trail', 21)",
        "INSERT INTO signup VALUES (1, 1), (2, 1), (3, 2), (4, 2)"},
       "Which walk has the highest distance?\ten\tSELECT walk_name FROM walk ORDER BY distance DESC LIMIT 1\n"
       "Which hiker has the lowest age?\ten\tSELECT hiker_name FROM hiker ORDER BY age LIMIT 1\n"},
      {"outings",
       {"CREATE TABLE leader (leader_id INTEGER PRIMARY KEY, leader_name TEXT)",
        "CREATE TABLE outing (outing_id INTEGER PRIMARY KEY, outing_name TEXT, leader_id INTEGER REFERENCES "
        "leader(leader_id))",
        "CREATE TABLE booking (booking_id INTEGER PRIMARY KEY, outing_id INTEGER REFERENCES outing(outing_id), "
        "seats INTEGER)",
        "INSERT INTO leader VALUES (1, 'Ines'), (2, 'Jory'), (3, 'Kemal')",
        // Jory leads the most outings, Ines the outing with the most bookings.
        "INSERT INTO outing VALUES (1, 'Dawn Chorus', 1), (2, 'Bat Walk', 2), (3, 'Fungus Hunt', 2), "
        "(4, 'Tide Pools', 2), (5, 'Star Night', 3)",
        "INSERT INTO booking VALUES (1, 1, 2), (2, 1, 1), (3, 1, 4), (4, 1, 2), (5, 1, 3), (6, 2, 1), (7, 3, 2), "
        "(8, 4, 1), (9, 5, 2), (10, 5, 1)"},
       "Which outing has the most bookings?\ten\tSELECT o.outing_name FROM outing o JOIN booking b ON "
       "b.outing_id = o.outing_id GROUP BY o.outing_id ORDER BY count(*) DESC LIMIT 1\n"},
  };
  return databases;
}

class ExtremeThroughLinksAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ExtremeThroughLinksAsks, walk_databases())

TEST_F(ExtremeThroughLinksAsks, AnExtremeOfTheRecordsAcrossATableOfLinksIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Which hikers joined the walk with the highest distance?", "en", "highest"},
      {0, "Which hikers joined the walk with the shortest distance?", "en", "shortest"},
      {0, "Which hikers joined the walk with the lowest distance?", "en", "lowest"},
  };
  EXPECT_EQ(own_database::claimed_among(walk_databases(), asks, dir_), "");
}

TEST_F(ExtremeThroughLinksAsks, ACountOfTheRecordsBetweenCountsNoneOfTheFarOnes) {
  const std::vector<DeclinedAsk> asks = {
      {1, "Which leader has the most bookings on their outings?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(walk_databases(), asks, dir_), "");
}

}  // namespace
