// A sentence that says what to show of the records the sentence before
// kept, by columns of the tables those records refer to ("Give the gate
// and the passenger.", "I need the gate too." or nouns alone, "the gate
// and the flight date", after the tickets above a fare): shown of those records, joined to the tables they refer to, with
// the condition of the sentence before kept. Read alone it would list every
// ticket. Scored against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& ticket_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"air",
       {"CREATE TABLE flight (flight_id INTEGER PRIMARY KEY, gate TEXT, flight_date TEXT)",
        "CREATE TABLE passenger (passenger_id INTEGER PRIMARY KEY, full_name TEXT)",
        "CREATE TABLE ticket (flight_id INTEGER REFERENCES flight(flight_id), passenger_id INTEGER REFERENCES "
        "passenger(passenger_id), fare REAL, PRIMARY KEY (flight_id, passenger_id))",
        "INSERT INTO flight VALUES (1, 'A4', '2025-05-01'), (2, 'B7', '2025-05-02'), (3, 'C2', '2025-05-03')",
        "INSERT INTO passenger VALUES (1, 'Ines Vidal'), (2, 'Olaf Berg'), (3, 'Rita Sol'), (4, 'Tom Ek')",
        "INSERT INTO ticket VALUES (1, 1, 250), (1, 2, 410), (2, 3, 320), (3, 4, 180), (2, 1, 520), (3, 2, 90)"},
       "Which tickets have a fare above 300? Give the gate and the passenger.\ten\tSELECT f.gate, p.full_name FROM "
       "ticket t JOIN flight f ON t.flight_id = f.flight_id JOIN passenger p ON t.passenger_id = p.passenger_id "
       "WHERE t.fare > 300\n"
       // a wish to see a column is said of the same records
       "Which tickets have a fare above 300? I need the gate too.\ten\tSELECT f.gate FROM ticket t JOIN flight f "
       "ON t.flight_id = f.flight_id WHERE t.fare > 300\n"
       // nouns alone, with no verb, say what to show as well
       "Which tickets have a fare above 300? the gate and the flight date\ten\tSELECT f.gate, f.flight_date FROM "
       "ticket t JOIN flight f ON t.flight_id = f.flight_id WHERE t.fare > 300\n"},
      {"aereo",
       {"CREATE TABLE vuelo (id_vuelo INTEGER PRIMARY KEY, puerta TEXT, fecha TEXT)",
        "CREATE TABLE pasajero (id_pasajero INTEGER PRIMARY KEY, nombre TEXT)",
        "CREATE TABLE billete (id_vuelo INTEGER REFERENCES vuelo(id_vuelo), id_pasajero INTEGER REFERENCES "
        "pasajero(id_pasajero), tarifa REAL, PRIMARY KEY (id_vuelo, id_pasajero))",
        "INSERT INTO vuelo VALUES (1, 'A4', '2025-05-01'), (2, 'B7', '2025-05-02'), (3, 'C2', '2025-05-03')",
        "INSERT INTO pasajero VALUES (1, 'Ines Vidal'), (2, 'Olaf Berg'), (3, 'Rita Sol'), (4, 'Tom Ek')",
        "INSERT INTO billete VALUES (1, 1, 250), (1, 2, 410), (2, 3, 320), (3, 4, 180), (2, 1, 520), (3, 2, 90)"},
       "¿Qué billetes tienen una tarifa superior a 300? Da la puerta y el pasajero.\tes\tSELECT v.puerta, p.nombre "
       "FROM billete b JOIN vuelo v ON b.id_vuelo = v.id_vuelo JOIN pasajero p ON b.id_pasajero = p.id_pasajero "
       "WHERE b.tarifa > 300\n"},
  };
  return databases;
}

class RecordsOfTheSentenceBeforeAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RecordsOfTheSentenceBeforeAsks, ticket_databases())

// "Give name and town." after the owners of more than two boats: "town" is
// no name the schema gives the home city, yet it is read as that column.
// Read alone the sentence would list every owner; it is not claimed so.
TEST_F(RecordsOfTheSentenceBeforeAsks, WordsTheSchemaDoesNotNameAreNotShownOfEveryRecord) {
  const OwnDatabase asks = {
      "moorings",
      {"CREATE TABLE owner (owner_id INTEGER PRIMARY KEY, name TEXT, home_city TEXT)",
       "CREATE TABLE boat (boat_id INTEGER PRIMARY KEY, boat_name TEXT, owner_id INTEGER REFERENCES "
       "owner(owner_id))",
       "INSERT INTO owner VALUES (1, 'Ida Lind', 'Rye'), (2, 'Bo Hale', 'Deal'), (3, 'Cai Moor', 'Rye')",
       "INSERT INTO boat VALUES (1, 'Skua', 1), (2, 'Tern', 2), (3, 'Auk', 1), (4, 'Eider', 1), (5, 'Smew', 3)"},
      "Which owners have over two boats? Give name and town.\ten\tSELECT o.name, o.home_city FROM owner o JOIN "
      "boat b ON b.owner_id = o.owner_id GROUP BY o.owner_id HAVING COUNT(*) > 2\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
