// "the booking ids of bookings": the key word said alone names a key of
// every table, and no table is named whole. A name of several words names
// what its last word says (Venue_Bookings keeps bookings; Booking_Extras
// keeps extras of bookings), so the bookings' own key is meant; the schema's
// order used to give the extras' key, listing a booking once per extra.
// Scored against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& table_named_by_its_last_word_databases() {
  static const std::vector<OwnDatabase> databases = {
      // snake_case with capitals; a lookup table of venue types as well
      {"venue_hire",
       {"CREATE TABLE Ref_Venue_Types (venue_type_code VARCHAR(8) PRIMARY KEY, venue_type_description TEXT)",
        "CREATE TABLE Venues (venue_id INTEGER PRIMARY KEY, venue_type_code VARCHAR(8) REFERENCES "
        "Ref_Venue_Types(venue_type_code), venue_name TEXT, capacity INTEGER, town TEXT)",
        "CREATE TABLE Venue_Bookings (booking_id INTEGER PRIMARY KEY, venue_id INTEGER REFERENCES Venues(venue_id), "
        "booked_by TEXT, booking_date TEXT, booking_status_code TEXT, fee_paid REAL)",
        "CREATE TABLE Booking_Extras (extra_id INTEGER PRIMARY KEY, booking_id INTEGER REFERENCES "
        "Venue_Bookings(booking_id), extra_name TEXT, extra_cost REAL)",
        "INSERT INTO Ref_Venue_Types VALUES ('HALL', 'Village hall'), ('BARN', 'Converted barn'), ('CHUR', 'Church')",
        "INSERT INTO Venues VALUES (1, 'HALL', 'Elm Hall', 120, 'Ashby'), (2, 'BARN', 'Mill Barn', 80, 'Corley'), (3, "
        "'HALL', 'Oak Rooms', 60, 'Ashby'), (4, 'CHUR', 'St Anne', 200, 'Dunmow')",
        "INSERT INTO Venue_Bookings VALUES (1, 1, 'Jo Hart', '2024-06-01', 'CONF', 300), (2, 2, 'Al Vey', "
        "'2024-06-08', 'CONF', 450), (3, 1, 'Mo Sen', '2024-07-13', 'PEND', 0), (4, 4, 'Lu Kim', '2024-07-20', "
        "'CONF', 600), (5, 2, 'Ty Roe', '2024-08-03', 'CANC', 0), (6, 3, 'Jo Hart', '2024-08-10', 'CONF', 150), (7, "
        "2, 'Bea Orr', '2024-09-14', 'CONF', 500)",
        "INSERT INTO Booking_Extras VALUES (1, 1, 'Chairs', 40), (2, 1, 'PA system', 60), (3, 2, 'Catering', 300), "
        "(4, 4, 'Organist', 120), (5, 6, 'Chairs', 20), (6, 7, 'Catering', 280), (7, 7, 'Lighting', 90)"},
       "What are the booking ids of bookings with fee paid above the average fee paid?\ten\tSELECT booking_id FROM "
       "Venue_Bookings WHERE fee_paid > (SELECT avg(fee_paid) FROM Venue_Bookings)\n"},
      // CamelCase
      {"venue_hire_camel",
       {"CREATE TABLE VenueBookings (BookingId INTEGER PRIMARY KEY, BookedBy TEXT, FeePaid REAL)",
        "CREATE TABLE BookingExtras (ExtraId INTEGER PRIMARY KEY, BookingId INTEGER REFERENCES "
        "VenueBookings(BookingId), ExtraName TEXT, ExtraCost REAL)",
        "INSERT INTO VenueBookings VALUES (1, 'Jo Hart', 300), (2, 'Al Vey', 450), (3, 'Mo Sen', 0), (4, 'Lu Kim', "
        "600)",
        "INSERT INTO BookingExtras VALUES (1, 1, 'Chairs', 40), (2, 1, 'PA system', 60), (3, 2, 'Catering', 300), (4, "
        "4, 'Organist', 120)"},
       "What are the booking ids of bookings with fee paid above the average fee paid?\ten\tSELECT BookingId FROM "
       "VenueBookings WHERE FeePaid > (SELECT avg(FeePaid) FROM VenueBookings)\n"},
  };
  return databases;
}

class TableNamedByItsLastWordAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TableNamedByItsLastWordAsks, table_named_by_its_last_word_databases())

}  // namespace
