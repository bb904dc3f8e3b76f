// "the breeder owning the largest number of puppies": the records are ranked
// by how many related records each has, whichever word of the top end
// stands before the counting phrase ("most", "largest", "greatest", "el
// mayor número de", "la mayor cantidad de"), and the record ahead is kept.
// One breeder is ahead of the rest, so the kept group is the gold's one
// row; the rows scored against hand-written SQL on SQLite, PostgreSQL and
// MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& ranked_record_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"kennel",
       {"CREATE TABLE breeder (breeder_id INTEGER PRIMARY KEY, breeder_name VARCHAR(20), town VARCHAR(20))",
        "CREATE TABLE puppy (puppy_id INTEGER PRIMARY KEY, puppy_name VARCHAR(20), breeder_id INTEGER REFERENCES "
        "breeder(breeder_id), weight_kg REAL)",
        "INSERT INTO breeder VALUES (1, 'Ona Vidal', 'Lleida'), (2, 'Piet Smit', 'Delft'), (3, 'Kai Berg', 'Bergen')",
        "INSERT INTO puppy VALUES (1, 'Bolt', 1, 3.1), (2, 'Nube', 2, 2.5), (3, 'Tofu', 1, 4.0), (4, 'Mika', 3, "
        "3.3), (5, 'Rulo', 1, 2.9), (6, 'Zeta', 2, 3.8)"},
       "Name the breeder having the most number of puppies.\ten\tSELECT b.breeder_name FROM breeder b "
       "JOIN puppy p ON p.breeder_id = b.breeder_id GROUP BY b.breeder_id ORDER BY count(*) DESC LIMIT 1\n"
       "Give the name and town of the breeder owning the largest number of puppies.\ten\tSELECT b.breeder_name, "
       "b.town FROM breeder b JOIN puppy p ON p.breeder_id = b.breeder_id GROUP BY b.breeder_id ORDER BY count(*) "
       "DESC LIMIT 1\n"
       "Which breeder raised the greatest number of puppies?\ten\tSELECT b.breeder_name FROM breeder b JOIN puppy p "
       "ON p.breeder_id = b.breeder_id GROUP BY b.breeder_id ORDER BY count(*) DESC LIMIT 1\n"
       "Which breeder has the most puppies?\ten\tSELECT b.breeder_name FROM breeder b JOIN puppy p ON p.breeder_id "
       "= b.breeder_id GROUP BY b.breeder_id ORDER BY count(*) DESC LIMIT 1\n"},
      {"perrera",
       {"CREATE TABLE criador (id_criador INTEGER PRIMARY KEY, nombre VARCHAR(20), pueblo VARCHAR(20))",
        "CREATE TABLE cachorro (id_cachorro INTEGER PRIMARY KEY, apodo VARCHAR(20), id_criador INTEGER REFERENCES "
        "criador(id_criador))",
        "INSERT INTO criador VALUES (1, 'Ona Vidal', 'Lleida'), (2, 'Piet Smit', 'Delft'), (3, 'Kai Berg', 'Bergen')",
        "INSERT INTO cachorro VALUES (1, 'Bolt', 1), (2, 'Nube', 2), (3, 'Tofu', 1), (4, 'Mika', 3), (5, 'Rulo', 1), "
        "(6, 'Zeta', 2)"},
       "¿Qué criador tiene el mayor número de cachorros?\tes\tSELECT c.nombre FROM criador c JOIN cachorro h ON "
       "h.id_criador = c.id_criador GROUP BY c.id_criador ORDER BY count(*) DESC LIMIT 1\n"
       "¿Qué criador tiene la mayor cantidad de cachorros?\tes\tSELECT c.nombre FROM criador c JOIN cachorro h ON "
       "h.id_criador = c.id_criador GROUP BY c.id_criador ORDER BY count(*) DESC LIMIT 1\n"},
      // Spanish asks on tables named in English, the counted records two
      // links away (client -> booking -> invoice): the term reached through
      // the path is named as its table, the ask writes it in Spanish.
      {"bookings",
       {"CREATE TABLE client (client_id INTEGER PRIMARY KEY, client_name VARCHAR(20))",
        "CREATE TABLE booking (booking_id INTEGER PRIMARY KEY, client_id INTEGER REFERENCES client(client_id), "
        "nights INTEGER)",
        "CREATE TABLE invoice (invoice_id INTEGER PRIMARY KEY, booking_id INTEGER REFERENCES booking(booking_id), "
        "amount REAL)",
        "INSERT INTO client VALUES (1, 'Lia Ortiz'), (2, 'Bram Vos'), (3, 'Noor Aziz')",
        "INSERT INTO booking VALUES (1, 1, 2), (2, 2, 5), (3, 2, 1), (4, 3, 3)",
        "INSERT INTO invoice VALUES (1, 1, 90), (2, 2, 300), (3, 2, 40), (4, 3, 60), (5, 4, 150), (6, 3, 20)"},
       "¿qué cliente tiene más facturas?\tes\tSELECT c.client_name FROM client c JOIN booking b ON b.client_id = "
       "c.client_id JOIN invoice i ON i.booking_id = b.booking_id GROUP BY c.client_id ORDER BY count(*) DESC LIMIT 1\n"},
  };
  return databases;
}

class RecordsRankedByCount : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RecordsRankedByCount, ranked_record_databases())

// Two depots share a region: North, the region holding the most trucks (four),
// is not the region of the depot with the most (South, three). Asked by the
// question word, the region is what is ranked: its values are counted as
// groups. With the depots named beside it, a ranking of the depots that
// shows each one's region is declined; the region of the depot ranked first
// is answered.
TEST_F(RecordsRankedByCount, AColumnAskedByTheQuestionWordIsWhatIsRanked) {
  const std::vector<OwnDatabase> databases = {
      {"depots",
       {"CREATE TABLE depot (depot_id INTEGER PRIMARY KEY, depot_name TEXT, region TEXT)",
        "CREATE TABLE truck (truck_id INTEGER PRIMARY KEY, depot_id INTEGER REFERENCES depot(depot_id), plate TEXT)",
        "INSERT INTO depot VALUES (1, 'Quayside', 'North'), (2, 'Hilltop', 'North'), (3, 'Riverbank', 'South')",
        "INSERT INTO truck VALUES (1, 1, 'KX-101'), (2, 1, 'KX-102'), (3, 2, 'KX-201'), (4, 2, 'KX-202'), "
        "(5, 3, 'KX-301'), (6, 3, 'KX-302'), (7, 3, 'KX-303')"},
       "What is the region of the depot with the most trucks?\ten\tSELECT d.region FROM depot d JOIN truck t ON "
       "t.depot_id = d.depot_id GROUP BY d.depot_id ORDER BY count(*) DESC LIMIT 1\n"
       "Which depot has the most trucks?\ten\tSELECT d.depot_name FROM depot d JOIN truck t ON t.depot_id = "
       "d.depot_id GROUP BY d.depot_id ORDER BY count(*) DESC LIMIT 1\n"
       "Which region has the most trucks?\ten\tSELECT d.region FROM depot d JOIN truck t ON t.depot_id = "
       "d.depot_id GROUP BY d.region ORDER BY count(*) DESC LIMIT 1\n"
       "¿Qué región tiene más camiones?\tes\tSELECT d.region FROM depot d JOIN truck t ON "
       "t.depot_id = d.depot_id GROUP BY d.region ORDER BY count(*) DESC LIMIT 1\n"},
  };
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(databases[0], dir_.path()), {});
  EXPECT_EQ(own_database::failures(score), "");
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Which region of depot has the most trucks?", "en", "region"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

}  // namespace
