// "the base price of the bookings" where the trips the bookings are made
// for keep a base price and the bookings a price of their own: the phrase
// says whose measure is asked, so the trips' column joined to the bookings
// answers another question and the phrase is left unread. Said of the
// table that keeps the column, or by the words of the bookings' own
// column, the ask is answered. Scored against hand-written SQL on SQLite,
// PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& tour_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"tours",
       {"CREATE TABLE trip (trip_id INTEGER PRIMARY KEY, destination TEXT, base_price REAL)",
        "CREATE TABLE booking (booking_id INTEGER PRIMARY KEY, trip_id INTEGER REFERENCES trip(trip_id), traveller "
        "TEXT, price REAL)",
        "INSERT INTO trip VALUES (1, 'Faro', 400), (2, 'Bergen', 650), (3, 'Split', 500)",
        "INSERT INTO booking VALUES (1, 1, 'Ines', 420), (2, 1, 'Olaf', 380), (3, 2, 'Rita', 700), (4, 3, 'Sven', "
        "510), (5, 2, 'Tom', 640)"},
       "show the price of the bookings\ten\tSELECT booking_id, traveller, price FROM booking\n"
       "show the base price of the trips\ten\tSELECT trip_id, destination, base_price FROM trip\n"},
      {"viajes",
       {"CREATE TABLE viaje (id_viaje INTEGER PRIMARY KEY, destino TEXT, precio_base REAL)",
        "CREATE TABLE reserva (id_reserva INTEGER PRIMARY KEY, id_viaje INTEGER REFERENCES viaje(id_viaje), viajero "
        "TEXT, precio REAL)",
        "INSERT INTO viaje VALUES (1, 'Faro', 400), (2, 'Bergen', 650), (3, 'Split', 500)",
        "INSERT INTO reserva VALUES (1, 1, 'Ines', 420), (2, 1, 'Olaf', 380), (3, 2, 'Rita', 700), (4, 3, 'Sven', "
        "510), (5, 2, 'Tom', 640)"},
       "muestra el precio de las reservas\tes\tSELECT id_reserva, viajero, precio FROM reserva\n"
       "muestra el precio base de los viajes\tes\tSELECT id_viaje, destino, precio_base FROM viaje\n"},
  };
  return databases;
}

class MeasureOfAnotherTableAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(MeasureOfAnotherTableAsks, tour_databases())

TEST_F(MeasureOfAnotherTableAsks, AJoinedTablesColumnIsNoMeasureOfTheRecordsNamedAfterOf) {
  const std::vector<DeclinedAsk> asks = {
      {0, "show the base price of the bookings", "en", "base price"},
      {0, "list the destination and the base price of the bookings", "en", "base price"},
      {1, "muestra el precio base de las reservas", "es", "precio base"},
      {1, "da el destino y el precio base de las reservas", "es", "precio base"},
  };
  EXPECT_EQ(own_database::claimed_among(tour_databases(), asks, dir_), "");
}

}  // namespace
