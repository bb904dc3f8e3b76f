// A column whose name holds a word of a summary beside a noun the table's
// other columns share ("total_score" beside "hill_score" and "flat_score"):
// the ask's "total scores" names that column, listed per record, not the sum
// of another score column; the one column of its word ("total_grant") is
// summed when said of all the records. A summary the ask asks for on top of
// it ("the average total score") is that summary of the column, or no
// claim. Scored against hand-written SQL on SQLite, PostgreSQL and MariaDB,
// row order compared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& summary_word_column_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"velodrome",
       {"CREATE TABLE riders (rider_id INTEGER PRIMARY KEY, rider_name TEXT, hill_score REAL, flat_score REAL, "
        "total_score REAL, rider_age INTEGER)",
        "INSERT INTO riders VALUES (1, 'Ines Varga', 12.5, 20.0, 32.5, 24), (2, 'Tom Odell', 18.0, 9.5, 27.5, 31), "
        "(3, 'Lea Moritz', 7.0, 30.0, 37.0, 28), (4, 'Sam Ruddock', 15.0, 15.0, 30.0, 22)",
        "CREATE TABLE sponsors (sponsor_id INTEGER PRIMARY KEY, sponsor_name TEXT, total_grant REAL)",
        "INSERT INTO sponsors VALUES (1, 'Alder Mills', 1200), (2, 'Brightwater', 800), (3, 'Coldharbour', 450)"},
       "Give the riders' total scores in descending order.\ten\tSELECT total_score FROM riders ORDER BY "
       "total_score DESC\n"
       "Show the riders' ages ordered descending by total score.\ten\tSELECT rider_age FROM riders ORDER BY "
       "total_score DESC\n"
       "Give the total score of each rider.\ten\tSELECT rider_name, total_score FROM riders\n"
       // the column listed, the rows ordered by another of the family
       "Give the riders' total scores, sorted by hill score descending.\ten\tSELECT total_score FROM riders ORDER "
       "BY hill_score DESC\n"
       // the phrase as the key of an order
       "List the riders in decreasing order of their total score.\ten\tSELECT rider_name FROM riders ORDER BY "
       "total_score DESC\n"
       "Show the rider names sorted by their total scores.\ten\tSELECT rider_name FROM riders ORDER BY "
       "total_score\n"
       // the one column of the word: "total" said of all the records sums it
       "What is the total grant of the sponsors?\ten\tSELECT sum(total_grant) FROM sponsors\n"
       "Show the total grant of each sponsor.\ten\tSELECT sponsor_name, total_grant FROM sponsors\n"},
      // a column named by the noun alone ("length") beside others that hold a
      // summary word with it ("max_length", "min_length"): the ask's summary
      // is of that column
      {"waterways",
       {"CREATE TABLE locks (lock_id INTEGER PRIMARY KEY, lock_name TEXT, min_length REAL, max_length REAL)",
        "CREATE TABLE barges (barge_id INTEGER PRIMARY KEY, barge_name TEXT, length REAL, lock_id INTEGER "
        "REFERENCES locks(lock_id))",
        "INSERT INTO locks VALUES (1, 'Hatton Flight', 12.0, 21.9), (2, 'Caen Hill', 10.5, 22.0)",
        "INSERT INTO barges VALUES (1, 'Kestrel', 18.5, 1), (2, 'Dunlin', 20.0, 2), (3, 'Merlin', 14.2, 1)"},
       "Tell me the barges' maximum length.\ten\tSELECT max(length) FROM barges\n"
       "Give the average and maximum length of all barges.\ten\tSELECT avg(length), max(length) FROM barges\n"},
  };
  return databases;
}

class SummaryWordColumn : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(SummaryWordColumn, summary_word_column_databases())

// A second summary over the named column is the summary of that column, or
// no claim: never another score column's numbers.
TEST_F(SummaryWordColumn, ASummaryOfTheNamedColumnIsNotClaimedWrong) {
  const OwnDatabase asks = {
      "velodrome",
      summary_word_column_databases()[0].statements,
      "Tell me the riders' average total score.\ten\tSELECT avg(total_score) FROM riders\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

// A summary word written after the noun in a column's name ("minutes_avg")
// is no word the ask writes before the noun: "the average minutes used" is
// the average of the minutes used, not of that column.
TEST_F(SummaryWordColumn, ASummaryWordAfterTheNounNamesNoColumn) {
  const OwnDatabase asks = {
      "escape_rooms",
      {"CREATE TABLE rooms (room_id INTEGER PRIMARY KEY, room_name TEXT)",
       "CREATE TABLE puzzles (puzzle_id INTEGER PRIMARY KEY, room_id INTEGER REFERENCES rooms(room_id), "
       "minutes_avg REAL)",
       "CREATE TABLE bookings (booking_id INTEGER PRIMARY KEY, room_id INTEGER REFERENCES rooms(room_id), "
       "minutes_used INTEGER)",
       "INSERT INTO rooms VALUES (1, 'Vault'), (2, 'Attic')",
       "INSERT INTO puzzles VALUES (1, 1, 12.5), (2, 2, 20.0), (3, 1, 8.0)",
       "INSERT INTO bookings VALUES (1, 1, 55), (2, 1, 61), (3, 2, 47)"},
      "Show the average minutes used for each room, with the room name.\ten\tSELECT r.room_name, "
      "avg(b.minutes_used) FROM rooms r JOIN bookings b ON b.room_id = r.room_id GROUP BY r.room_id\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
