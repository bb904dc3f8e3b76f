// The records another table's rows refer to, on databases of the tests'
// own. A column spelt as the one key of another table ("coach_code" of the
// coaches keyed by "coach_code", "KIT_NO" of the kits keyed by "KIT_NO")
// refers to it where no foreign key says so: counts per coach are shown by
// the coach's name beside the code. A group word that names a table outright
// groups by its records, not by the link table whose name holds the word
// ("per part" of parts and the repairs they were fitted in). A count of the
// times something happened to a record ("how many times was <a title>
// loaned") is of the rows that refer to it, of the table the verb's stem
// names; the count of the record itself is declined. Scored against hand-written SQL on SQLite, PostgreSQL and
// MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& referred_record_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"swim_school",
       {"CREATE TABLE coaches (coach_code VARCHAR(4) PRIMARY KEY, coach_name TEXT, pool TEXT)",
        "CREATE TABLE sessions (session_id INTEGER PRIMARY KEY, coach_code VARCHAR(4), weekday TEXT, swimmers "
        "INTEGER)",
        "INSERT INTO coaches VALUES ('RB', 'Rosa Brandt', 'East'), ('TK', 'Timo Kass', 'West'), ('LV', 'Lene "
        "Vogt', 'East')",
        "INSERT INTO sessions VALUES (1, 'RB', 'Mon', 8), (2, 'RB', 'Tue', 6), (3, 'TK', 'Mon', 10), (4, 'RB', "
        "'Thu', 7), (5, 'LV', 'Fri', 5), (6, 'TK', 'Fri', 9)"},
       "how many sessions does each coach have?\ten\tSELECT c.coach_code, c.coach_name, count(*) FROM coaches c "
       "JOIN sessions s ON s.coach_code = c.coach_code GROUP BY c.coach_code, c.coach_name\n"
       "number of sessions per coach\ten\tSELECT c.coach_code, c.coach_name, count(*) FROM coaches c JOIN "
       "sessions s ON s.coach_code = c.coach_code GROUP BY c.coach_code, c.coach_name\n"},
      {"kit_store",
       {"CREATE TABLE KIT (KIT_NO INTEGER PRIMARY KEY, KIT_TITLE TEXT, SIZE_CD TEXT)",
        "CREATE TABLE RENTAL (RENTAL_ID INTEGER PRIMARY KEY, KIT_NO INTEGER, RENTED_ON TEXT, DAYS INTEGER)",
        "INSERT INTO KIT VALUES (1, 'Alpine Tent', 'L'), (2, 'Trail Stove', 'S'), (3, 'Canoe Pack', 'M')",
        "INSERT INTO RENTAL VALUES (1, 1, '2025-03-02', 3), (2, 1, '2025-03-09', 2), (3, 2, '2025-03-10', 5), "
        "(4, 1, '2025-04-01', 4), (5, 3, '2025-04-05', 1)"},
       "number of rentals per kit\ten\tSELECT k.KIT_NO, k.KIT_TITLE, count(*) FROM KIT k JOIN RENTAL r ON "
       "r.KIT_NO = k.KIT_NO GROUP BY k.KIT_NO, k.KIT_TITLE\n"
       "número de alquileres por kit\tes\tSELECT k.KIT_NO, k.KIT_TITLE, count(*) FROM KIT k JOIN RENTAL r ON "
       "r.KIT_NO = k.KIT_NO GROUP BY k.KIT_NO, k.KIT_TITLE\n"},
      {"bike_repairs",
       {"CREATE TABLE repair (repair_id INTEGER PRIMARY KEY, bike TEXT, repair_date TEXT)",
        "CREATE TABLE part (part_id INTEGER PRIMARY KEY, part_label TEXT, price REAL)",
        "CREATE TABLE repair_part (repair_id INTEGER REFERENCES repair(repair_id), part_id INTEGER REFERENCES "
        "part(part_id), PRIMARY KEY (repair_id, part_id))",
        "INSERT INTO repair VALUES (1, 'Roadster', '2025-02-01'), (2, 'Cargo Trike', '2025-02-03'), (3, 'Fixie', "
        "'2025-02-07'), (4, 'Roadster', '2025-03-01')",
        "INSERT INTO part VALUES (1, 'chain', 19.5), (2, 'brake pad', 7.0), (3, 'inner tube', 5.5), (4, 'saddle', "
        "30.0)",
        "INSERT INTO repair_part VALUES (1, 1), (1, 2), (2, 2), (3, 3), (4, 2), (4, 3)"},
       "number of repairs per part\ten\tSELECT p.part_id, p.part_label, count(*) FROM part p JOIN repair_part rp ON "
       "rp.part_id = p.part_id GROUP BY p.part_id, p.part_label\n"},
      // two tables refer to the toys: the verb's stem names one of them
      {"toy_library",
       {"CREATE TABLE toy (toy_id INTEGER PRIMARY KEY, title TEXT, age_min INTEGER)",
        "CREATE TABLE loan (loan_id INTEGER PRIMARY KEY, toy_id INTEGER REFERENCES toy(toy_id), family TEXT, loan_dt "
        "TEXT)",
        "CREATE TABLE hold (hold_id INTEGER PRIMARY KEY, toy_id INTEGER REFERENCES toy(toy_id), family TEXT)",
        "INSERT INTO toy VALUES (1, 'Wooden Ark', 3), (2, 'Marble Run', 6), (3, 'Kite Kit', 8)",
        "INSERT INTO loan VALUES (1, 1, 'Berg', '2025-01-04'), (2, 2, 'Holm', '2025-01-06'), (3, 2, 'Lind', "
        "'2025-02-01'), (4, 1, 'Berg', '2025-03-03'), (5, 2, 'Holm', '2025-03-09')",
        "INSERT INTO hold VALUES (1, 1, 'Sund'), (2, 2, 'Berg')"},
       "how many times was Marble Run loaned?\ten\tSELECT count(*) FROM loan l JOIN toy t ON l.toy_id = t.toy_id "
       "WHERE t.title = 'Marble Run'\n"},
  };
  return databases;
}

class ReferredRecordAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ReferredRecordAsks, referred_record_databases())

TEST_F(ReferredRecordAsks, TheTimesOfARecordAreNotTheRecordItself) {
  const std::vector<own_database::DeclinedAsk> asks = {
      // no table's name opens with the verb's stem: the count of the toy
      // itself is no answer
      {3, "how many times was Marble Run borrowed?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(referred_record_databases(), asks, dir_), "");
}

}  // namespace
