// The possessive ending of an owner ("Ivo Kant's loaves", "the total weight
// of Ivo Kant's loaves") on databases of the tests' own: it only ties the
// owner to the noun after it, so the ask is answered by what its words say,
// on SQLite, PostgreSQL and MariaDB. Said of each owner ("each baker's
// town") it stays unread: whether the values repeat per record is open.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& possessive_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"bakery",
       {"CREATE TABLE bakers (baker_id INTEGER PRIMARY KEY, baker_name TEXT, town TEXT)",
        "CREATE TABLE loaves (loaf_id INTEGER PRIMARY KEY, loaf_name TEXT, grams INTEGER, "
        "baker_id INTEGER REFERENCES bakers(baker_id))",
        "INSERT INTO bakers VALUES (1, 'Ivo Kant', 'Rye Hill'), (2, 'Lea Moor', 'Rye Hill'), (3, 'Ugo Pell', 'Oatby')",
        "INSERT INTO loaves VALUES (1, 'Seeded', 800, 1), (2, 'Sour', 900, 1), (3, 'Brioche', 500, 2), "
        "(4, 'Spelt', 750, 3), (5, 'Malt', 650, 1)"},
       "Ivo Kant's loaves\ten\tSELECT loaves.loaf_name FROM loaves JOIN bakers ON loaves.baker_id = bakers.baker_id "
       "WHERE bakers.baker_name = 'Ivo Kant'\n"
       "the total grams of Ivo Kant's loaves\ten\tSELECT sum(loaves.grams) FROM loaves JOIN bakers ON "
       "loaves.baker_id = bakers.baker_id WHERE bakers.baker_name = 'Ivo Kant'\n"},
  };
  return databases;
}

class PossessiveOwnerAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(PossessiveOwnerAsks, possessive_databases())

TEST_F(PossessiveOwnerAsks, AnOwnerSaidOfEachRecordLeavesThePossessiveUnread) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Find each baker's town.", "en", "'s"},
      {0, "list every baker's town", "en", "'s"},
  };
  EXPECT_EQ(own_database::claimed_among(possessive_databases(), asks, dir_), "");
}

}  // namespace

namespace {

// "born in the 1980s": the ending after a number makes a decade, no owner;
// a statement of the one year 1980 answers none of it and is declined.
TEST(PossessiveAfterANumber, ADecadeIsNoOwnersEnding) {
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  testsupport::TempDir dir;
  const std::vector<OwnDatabase> databases = {
      {"keepers",
       {"CREATE TABLE keeper (keeper_id INTEGER PRIMARY KEY, keeper_name TEXT, birth_date TEXT)",
        "INSERT INTO keeper VALUES (1, 'Ada Holm', '1980-03-02'), (2, 'Bo Lind', '1984-11-20'), "
        "(3, 'Cy Ruud', '1991-06-05'), (4, 'Di Sand', '1989-01-30')"},
       ""},
  };
  const std::vector<DeclinedAsk> asks = {{0, "Keepers born in the 1980s", "en"}};
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir), "");
  hostkit::set_log_sink({});
}

// "the heaviest shipment's sender name": an owner picked by what the ask
// says of it is no name the ending ties, and the carrier's name shown beside
// the sender's key answers nothing of it: declined, the ending unread.
TEST_F(PossessiveOwnerAsks, AnOwnerPickedByASuperlativeLeavesThePossessiveUnread) {
  const std::vector<OwnDatabase> databases = {
      {"shipping",
       {"CREATE TABLE client (client_id INTEGER PRIMARY KEY, name TEXT)",
        "CREATE TABLE carrier (carrier_id INTEGER PRIMARY KEY, name TEXT)",
        "CREATE TABLE shipment (shipment_id INTEGER PRIMARY KEY, sender_id INTEGER REFERENCES client(client_id), "
        "receiver_id INTEGER REFERENCES client(client_id), carrier_id INTEGER REFERENCES carrier(carrier_id), "
        "weight_kg REAL, status TEXT)",
        "INSERT INTO client VALUES (1, 'Ada Holm'), (2, 'Bo Lind'), (3, 'Cy Ruud')",
        "INSERT INTO carrier VALUES (1, 'Swiftline'), (2, 'Northway')",
        "INSERT INTO shipment VALUES (1, 1, 2, 1, 3.5, 'sent'), (2, 2, 3, 2, 12.0, 'sent'), (3, 3, 1, 1, 7.25, 'held')"},
       ""},
  };
  const std::vector<DeclinedAsk> asks = {{0, "Show the heaviest shipment's sender name.", "en", "'s"}};
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

}  // namespace
