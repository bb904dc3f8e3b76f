// A count of records counts the rows (or their keys), never a column that
// may be empty: shipments without a date yet are shipments. Alone in the
// statement, per group, joined to the records they belong to, filtered and
// compared, in tables with a key and without one, on databases of the
// tests' own in three naming styles, scored against hand-written SQL on
// SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& counted_records_databases() {
  static const std::vector<OwnDatabase> databases = {
      // The shipments' first text column, their date, is empty in two rows;
      // the deliveries have no key at all.
      {"freight",
       {"CREATE TABLE Customer (CustomerID INTEGER PRIMARY KEY, CustomerName TEXT, Region TEXT)",
        "CREATE TABLE Shipment (ShipmentID INTEGER PRIMARY KEY, CustomerID INTEGER REFERENCES "
        "Customer(CustomerID), ShipmentDate DATE, Carrier TEXT)",
        "CREATE TABLE Delivery (CustomerID INTEGER REFERENCES Customer(CustomerID), DeliveredOn DATE, Courier TEXT)",
        "INSERT INTO Customer VALUES (1, 'Arno', 'North'), (2, 'Bea', 'South'), (3, 'Cyd', 'North')",
        "INSERT INTO Shipment VALUES (1, 1, '2024-01-02', 'Posten'), (2, 1, NULL, 'DHL'), (3, 2, '2024-02-01', "
        "'Posten'), (4, 3, NULL, 'UPS'), (5, 3, '2024-03-05', 'DHL'), (6, 3, '2024-03-09', 'Posten')",
        "INSERT INTO Delivery VALUES (1, NULL, 'Vik'), (1, '2024-01-04', 'Vik'), (2, '2024-02-03', 'Moe'), "
        "(3, NULL, 'Moe'), (3, NULL, 'Vik')"},
       "How many shipments are there?\ten\tSELECT count(*) FROM Shipment\n"
       // records of a table with a key are different records each
       "How many different shipments are there?\ten\tSELECT count(*) FROM Shipment\n"
       "give me the number of distinct customers\ten\tSELECT count(*) FROM Customer\n"
       "How many shipments does each carrier have?\ten\tSELECT Carrier, count(*) FROM Shipment GROUP BY Carrier\n"
       "How many shipments does each customer have?\ten\tSELECT c.CustomerName, count(*) FROM Customer c JOIN "
       "Shipment s ON s.CustomerID = c.CustomerID GROUP BY c.CustomerID\n"
       "How many shipments did customers from the North region get?\ten\tSELECT count(*) FROM Customer c JOIN "
       "Shipment s ON s.CustomerID = c.CustomerID WHERE c.Region = 'North'\n"
       "Which customers have more than 1 shipment?\ten\tSELECT c.CustomerName FROM Customer c JOIN Shipment s ON "
       "s.CustomerID = c.CustomerID GROUP BY c.CustomerID HAVING count(*) > 1\n"
       "How many deliveries are there?\ten\tSELECT count(*) FROM Delivery\n"
       "How many deliveries does each courier have?\ten\tSELECT Courier, count(*) FROM Delivery GROUP BY Courier\n"
       "How many deliveries does each customer have?\ten\tSELECT c.CustomerName, count(*) FROM Customer c JOIN "
       "Delivery d ON d.CustomerID = c.CustomerID GROUP BY c.CustomerID\n"
       "Which customers have more than 1 delivery?\ten\tSELECT c.CustomerName FROM Customer c JOIN Delivery d ON "
       "d.CustomerID = c.CustomerID GROUP BY c.CustomerID HAVING count(*) > 1\n"},
      {"parcels",
       {"CREATE TABLE senders (sender_id INTEGER PRIMARY KEY, sender_name TEXT)",
        "CREATE TABLE parcels (parcel_id INTEGER PRIMARY KEY, sender_id INTEGER REFERENCES senders(sender_id), "
        "label TEXT, weight_kg REAL)",
        "INSERT INTO senders VALUES (1, 'Ostra'), (2, 'Pelle')",
        "INSERT INTO parcels VALUES (1, 1, NULL, 2.5), (2, 1, 'fragile', 1.0), (3, 2, NULL, 4.0), (4, 2, NULL, "
        "0.5), (5, 2, 'urgent', 3.0)"},
       "how many parcels are there?\ten\tSELECT count(*) FROM parcels\n"
       "how many parcels does each sender have?\ten\tSELECT s.sender_name, count(*) FROM senders s JOIN parcels p "
       "ON p.sender_id = s.sender_id GROUP BY s.sender_id\n"},
      {"envios",
       {"CREATE TABLE clientes (id_cliente INTEGER PRIMARY KEY, nombre TEXT)",
        "CREATE TABLE envios (id_envio INTEGER PRIMARY KEY, id_cliente INTEGER REFERENCES clientes(id_cliente), "
        "fecha_envio DATE, transportista TEXT)",
        "INSERT INTO clientes VALUES (1, 'Alba'), (2, 'Bruno')",
        "INSERT INTO envios VALUES (1, 1, NULL, 'Correos'), (2, 1, '2024-02-01', 'Seur'), (3, 2, NULL, 'Seur'), "
        "(4, 2, '2024-03-03', 'Correos'), (5, 2, NULL, 'Correos')"},
       "¿cuántos envíos hay?\tes\tSELECT count(*) FROM envios\n"
       "¿cuántos envíos distintos hay?\tes\tSELECT count(*) FROM envios\n"
       "¿cuántos envíos tiene cada transportista?\tes\tSELECT transportista, count(*) FROM envios GROUP BY "
       "transportista\n"},
  };
  return databases;
}

class CountedRecords : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(CountedRecords, counted_records_databases())

// "the number of proprietor keys": the words name the owners and their
// keys, and the head noun says whose records are counted: the keys, never
// the owners who hold them.
TEST_F(CountedRecords, TheHeadNounSaysWhoseRecordsAreCounted) {
  const OwnDatabase asks{
      "keyring",
      {"CREATE TABLE Owners (owner_id INTEGER PRIMARY KEY, owner_name TEXT)",
       "CREATE TABLE Owners_Keys (key_id INTEGER PRIMARY KEY, owner_id INTEGER REFERENCES Owners(owner_id), "
       "key_kind TEXT)",
       "INSERT INTO Owners VALUES (1, 'Ama'), (2, 'Bo'), (3, 'Cy')",
       "INSERT INTO Owners_Keys VALUES (1, 1, 'door'), (2, 1, 'gate'), (3, 1, 'door'), (4, 2, 'safe'), (5, 3, "
       "'door')"},
      "Show the number of proprietor keys.\ten\tSELECT count(*) FROM Owners_Keys\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

// "how many times was 'Silver Flute' hired?": the times are rows of the
// rentals that refer to the instrument, so a count of the instruments
// with that name (one) answers nothing; in English and Spanish. Asked how
// many instruments bear the name, the count of those is the answer.
TEST_F(CountedRecords, TimesAreNoCountOfTheRecordTheAskNames) {
  const std::vector<OwnDatabase> databases = {
      {"band_store",
       {"CREATE TABLE instruments (instrument_id INTEGER PRIMARY KEY, instrument_name TEXT, family TEXT)",
        "CREATE TABLE rentals (rental_id INTEGER PRIMARY KEY, instrument_id INTEGER REFERENCES "
        "instruments(instrument_id), rented_on TEXT)",
        "INSERT INTO instruments VALUES (1, 'Silver Flute', 'wind'), (2, 'Red Cello', 'strings'), (3, 'Old Tuba', "
        "'brass')",
        "INSERT INTO rentals VALUES (1, 1, '2024-01-03'), (2, 1, '2024-02-10'), (3, 2, '2024-02-10'), (4, 1, "
        "'2024-03-01')"},
       "how many instruments are called Silver Flute?\ten\tSELECT count(*) FROM instruments WHERE instrument_name = "
       "'Silver Flute'\n"},
  };
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "how many times was 'Silver Flute' hired?", "en", "how many times"},
      {0, "¿cuántas veces se alquiló 'Silver Flute'?", "es", "cuántas veces"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
  std::string absent;
  EXPECT_EQ(own_database::failures_on(own_database::Server::Sqlite, databases, dir_, absent), "");
}

}  // namespace
