// Records that keep how many of others they hold (a column
// number_of_sailors, num_barns) beside a table of those others: counting the rows joined
// to each record, for a number asked or ranked by ("the most sailors",
// "cuántos marineros"), may answer another number than the one kept, and the
// ask does not say which. So may counting every sailor there is, while the
// voyages keep their own numbers. The statement is declined, naming the
// phrase; a count only compared ("more than 2 sailors"), or a count of the
// records nobody keeps a number of (the voyages), keeps answering, on SQLite,
// PostgreSQL and MariaDB. A number column named by the records' noun alone,
// in the plural (campaigns with a column Pledges beside a table of pledges),
// keeps their number as well as number_of_pledges would, and so does a
// counter word of the names before the noun or after it in the plural
// (Total_Guests, cabins_num).
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& stored_count_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"voyages",
       {"CREATE TABLE voyage (voyage_id INTEGER PRIMARY KEY, title TEXT, number_of_sailors INTEGER)",
        "INSERT INTO voyage VALUES (1, 'Cape Run', 12), (2, 'Isle Loop', 30), (3, 'Fjord Line', 8)",
        "CREATE TABLE sailor (sailor_id INTEGER PRIMARY KEY, sailor_name TEXT, voyage_id INTEGER REFERENCES "
        "voyage(voyage_id))",
        "INSERT INTO sailor VALUES (1, 'Ona', 1), (2, 'Piet', 1), (3, 'Quim', 1), (4, 'Rita', 2), (5, 'Sven', 3)"},
       "List the voyages with more than 2 sailors\ten\tSELECT T1.title FROM voyage AS T1 JOIN sailor AS T2 ON "
       "T1.voyage_id = T2.voyage_id GROUP BY T1.voyage_id HAVING count(*) > 2\n"
       "How many voyages are there?\ten\tSELECT count(*) FROM voyage\n"},
      {"travesias",
       {"CREATE TABLE travesia (id_travesia INTEGER PRIMARY KEY, titulo TEXT, numero_de_marineros INTEGER)",
        "INSERT INTO travesia VALUES (1, 'Cabo', 12), (2, 'Isla', 30), (3, 'Ria', 8)",
        "CREATE TABLE marinero (id_marinero INTEGER PRIMARY KEY, nombre TEXT, id_travesia INTEGER REFERENCES "
        "travesia(id_travesia))",
        "INSERT INTO marinero VALUES (1, 'Ona', 1), (2, 'Piet', 1), (3, 'Quim', 1), (4, 'Rita', 2), (5, 'Sven', 3)"},
       "¿Qué travesías tienen más de 2 marineros?\tes\tSELECT T1.titulo FROM travesia AS T1 JOIN marinero AS T2 ON "
       "T1.id_travesia = T2.id_travesia GROUP BY T1.id_travesia HAVING count(*) > 2\n"
       "¿Cuántas travesías hay?\tes\tSELECT count(*) FROM travesia\n"},
      {"hill_farms",
       {"CREATE TABLE farm (farm_id INTEGER PRIMARY KEY, farm_name TEXT, region TEXT, num_barns INTEGER)",
        "INSERT INTO farm VALUES (1, 'Hollow Creek', 'Uplands', 5), (2, 'Ferngate', 'Valley', 2), "
        "(3, 'Stonebrook', 'Uplands', 4)",
        "CREATE TABLE barn (barn_id INTEGER PRIMARY KEY, barn_name TEXT, farm_id INTEGER REFERENCES farm(farm_id))",
        "INSERT INTO barn VALUES (1, 'Old Byre', 1), (2, 'Hay Loft', 1), (3, 'East Shed', 2), (4, 'Granary', 3), "
        "(5, 'Dairy', 3)"},
       "How many farms are in the Uplands region?\ten\tSELECT count(*) FROM farm WHERE region = 'Uplands'\n"},
      {"crowd_pledges",
       {"CREATE TABLE campaign (campaign_id INTEGER PRIMARY KEY, campaign_title TEXT, Pledges INTEGER)",
        "INSERT INTO campaign VALUES (1, 'Solar Kiln', 140), (2, 'River Clean', 85), (3, 'Seed Swap', 30)",
        "CREATE TABLE pledge (pledge_id INTEGER PRIMARY KEY, campaign_id INTEGER REFERENCES campaign(campaign_id), "
        "backer TEXT, amount INTEGER)",
        "INSERT INTO pledge VALUES (1, 1, 'Juno', 20), (2, 1, 'Pax', 50), (3, 2, 'Juno', 10), (4, 3, 'Wes', 5), "
        "(5, 3, 'Pax', 15)"},
       // the backer's own pledges, which no campaign keeps a number of
       "How many pledges did the backer Juno make?\ten\tSELECT count(*) FROM pledge WHERE backer = 'Juno'\n"
       "How many campaigns are there?\ten\tSELECT count(*) FROM campaign\n"},
      {"hostels",
       {"CREATE TABLE hostel (hostel_id INTEGER PRIMARY KEY, hostel_name TEXT, Total_Guests INTEGER, cabins_num "
        "INTEGER)",
        "INSERT INTO hostel VALUES (1, 'Quill House', 900, 6), (2, 'Tern Rest', 420, 3)",
        "CREATE TABLE guest (guest_id INTEGER PRIMARY KEY, hostel_id INTEGER REFERENCES hostel(hostel_id), "
        "home_city TEXT)",
        "INSERT INTO guest VALUES (1, 1, 'Oslo'), (2, 1, 'Porto'), (3, 2, 'Oslo')",
        "CREATE TABLE cabin (cabin_id INTEGER PRIMARY KEY, hostel_id INTEGER REFERENCES hostel(hostel_id), beds "
        "INTEGER)",
        "INSERT INTO cabin VALUES (1, 1, 8), (2, 1, 4), (3, 2, 6)"},
       "How many guests come from Oslo?\ten\tSELECT count(*) FROM guest WHERE home_city = 'Oslo'\n"
       "How many hostels are there?\ten\tSELECT count(*) FROM hostel\n"},
  };
  return databases;
}

class StoredCountBesideAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(StoredCountBesideAsks, stored_count_databases())

TEST_F(StoredCountBesideAsks, ACountOfTheJoinedRowsBesideAKeptNumberIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Which voyage has the most sailors?", "en", "most"},
      {1, "¿Cuántos marineros tiene cada travesía?", "es", "Cuántos"},
      // The kept number named as names write it, without the count phrase's preposition.
      {2, "How many barns does the farm Hollow Creek have?", "en", "How many"},
      {2, "Tell me the number of barns of the farm Stonebrook.", "en", "number of"},
      {3, "How many pledges did each campaign get?", "en", "How many"},
      {4, "How many guests did the hostel Quill House have?", "en", "How many"},
      {4, "How many cabins does each hostel have?", "en", "How many"},
  };
  EXPECT_EQ(own_database::claimed_among(stored_count_databases(), asks, dir_), "");
}

TEST_F(StoredCountBesideAsks, EveryRecordCountedWhileAnotherTableKeepsTheirNumberIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "How many sailors are there?", "en", "How many"},
      {0, "Count the sailors.", "en", "Count"},
      {1, "¿Cuántos marineros hay?", "es", "Cuántos"},
      {3, "How many pledges are there?", "en", "How many"},
      {4, "How many cabins are there?", "en", "How many"},
  };
  EXPECT_EQ(own_database::claimed_among(stored_count_databases(), asks, dir_), "");
}

}  // namespace
