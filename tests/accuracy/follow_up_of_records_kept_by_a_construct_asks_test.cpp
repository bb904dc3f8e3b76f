// "Which berths have no boat? Give the berth names.": the follow-up says
// what to show of the berths the sentence before answered with. Built from
// the elements seeded from that sentence, its own statement joined the
// boats instead of keeping the berths without one, and the ask was declined
// ("a condition of the earlier sentence"). The earlier statement, showing
// the columns the follow-up names as well, answers it. Scored against
// hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& berth_databases() {
  static const std::vector<OwnDatabase> dbs{
      {"quay_berths",
       {"CREATE TABLE berths (berth_id INTEGER PRIMARY KEY, berth_name TEXT, pier TEXT, length_m REAL)",
        "CREATE TABLE boats (boat_id INTEGER PRIMARY KEY, boat_name TEXT, berth_id INTEGER REFERENCES "
        "berths(berth_id), owner_name TEXT, built_year INTEGER)",
        "INSERT INTO berths VALUES (1, 'Gull Rest', 'North', 12.5), (2, 'Tern Point', 'South', 9.0), (3, "
        "'Cormorant', 'North', 15.0), (4, 'Puffin Nook', 'East', 7.5), (5, 'Skua Bay', 'South', 13.0)",
        "INSERT INTO boats VALUES (1, 'Sea Wren', 1, 'Ola Brand', 1998), (2, 'Blue Otter', 3, 'Pim Kast', 2005), "
        "(3, 'Dawn Tide', 1, 'Ula Moss', 2012), (4, 'Red Kelp', 5, 'Ola Brand', 1987), (5, 'Quiet Fin', NULL, "
        "'Rob Lane', 2020)"},
       "Which berths have no boat? Give the berth names.\ten\tSELECT berth_name FROM berths WHERE berth_id NOT IN "
       "(SELECT berth_id FROM boats WHERE berth_id IS NOT NULL)\n"
       "Which berths have no boats? List their names and piers.\ten\tSELECT berth_name, pier FROM berths WHERE "
       "berth_id NOT IN (SELECT berth_id FROM boats WHERE berth_id IS NOT NULL)\n"},
      // The bookings the earlier statement reads were named there by a verb
      // ("booked"), which the follow-up's accounting did not take for them.
      {"village_halls",
       {"CREATE TABLE halls (hall_id INTEGER PRIMARY KEY, hall_name TEXT, seats INTEGER)",
        "CREATE TABLE bookings (booking_id INTEGER PRIMARY KEY, hall_id INTEGER REFERENCES halls(hall_id), "
        "booked_on TEXT, party TEXT)",
        "INSERT INTO halls VALUES (1, 'Alder Room', 40), (2, 'Birch Hall', 120), (3, 'Cedar Loft', 25), (4, "
        "'Damson Suite', 60)",
        "INSERT INTO bookings VALUES (1, 1, '2024-03-02', 'Kite club'), (2, 2, '2024-03-09', 'Choir'), (3, 1, "
        "'2024-04-11', 'Chess night'), (4, 2, '2024-05-20', 'Wedding')"},
       "Which halls have never been booked? Give their names and seats.\ten\tSELECT hall_name, seats FROM halls "
       "WHERE hall_id NOT IN (SELECT hall_id FROM bookings)\n"
       "Which halls were never booked? List the hall names and the seats.\ten\tSELECT hall_name, seats FROM halls "
       "WHERE hall_id NOT IN (SELECT hall_id FROM bookings)\n"},
  };
  return dbs;
}

class FollowUpOfRecordsKeptByAConstruct : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(FollowUpOfRecordsKeptByAConstruct, berth_databases())

}  // namespace
