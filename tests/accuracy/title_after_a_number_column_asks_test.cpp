// A table whose first column after its keys is a number ("seat_count"), a
// moment kept as text ("talk_date"), a mark ("has_parking") or a town, and
// whose title or label ("lecture_title", "booth_label") comes later: the
// records are listed by their title, not by the column the order would
// give, so a list of the lectures of a hall or of a speaker shows what each
// lecture is called.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& title_after_a_number_column_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"talks",
       {"CREATE TABLE speaker (speaker_id INTEGER PRIMARY KEY, full_name TEXT, home_town TEXT)",
        "CREATE TABLE lecture (lecture_id INTEGER PRIMARY KEY, seat_count INTEGER, hall TEXT, speaker_id INTEGER "
        "REFERENCES speaker(speaker_id), lecture_title TEXT)",
        "INSERT INTO speaker VALUES (1, 'Noor Vale', 'Ripon'), (2, 'Tam Okafor', 'Selby'), (3, 'Ivy Brandt', "
        "'Ripon')",
        "INSERT INTO lecture VALUES (1, 40, 'Oak', 1, 'Tides and Moons'), (2, 120, 'Birch', 2, 'Soil Under "
        "Cities'), (3, 40, 'Oak', NULL, 'Glass Making'), (4, 65, 'Birch', 3, 'Old Maps'), (5, 80, 'Oak', 2, 'Bees "
        "in Winter'), (6, 65, 'Elm', NULL, 'Rope Bridges')"},
       "Which lectures are in the Oak hall?\ten\tSELECT lecture_title FROM lecture WHERE hall = 'Oak'\n"
       "Which lectures have no speaker?\ten\tSELECT lecture_title FROM lecture WHERE speaker_id IS NULL\n"
       "list the lectures given by Tam Okafor\ten\tSELECT T1.lecture_title FROM lecture AS T1 JOIN speaker AS T2 "
       "ON T1.speaker_id = T2.speaker_id WHERE T2.full_name = 'Tam Okafor'\n"
       "show the lectures with more than 60 seats\ten\tSELECT lecture_title FROM lecture WHERE seat_count > 60\n"},
      {"seminars",
       {"CREATE TABLE talk (talk_id INTEGER PRIMARY KEY, talk_date TEXT, room TEXT, talk_title TEXT)",
        "INSERT INTO talk VALUES (1, '2024-01-02', 'Oak', 'Moons of Ice'), (2, '2024-01-05', 'Elm', 'Paper Maps'), "
        "(3, '2024-02-01', 'Oak', 'Urban Bees')"},
       "Which talks are in room Oak?\ten\tSELECT talk_title FROM talk WHERE room = 'Oak'\n"
       "list the talks\ten\tSELECT talk_title FROM talk\n"},
      // a mark of each record before the title, and a label that names
      // the records after a town
      {"fairground",
       {"CREATE TABLE venue (venue_id INTEGER PRIMARY KEY, has_parking TEXT, city TEXT, venue_title TEXT)",
        "CREATE TABLE booth (booth_id INTEGER PRIMARY KEY, city TEXT, booth_label TEXT)",
        "INSERT INTO venue VALUES (1, 'yes', 'Ripon', 'Old Mill'), (2, 'no', 'Selby', 'Glass Hall'), (3, 'yes', "
        "'Selby', 'Corn Exchange')",
        "INSERT INTO booth VALUES (1, 'Ripon', 'B-1'), (2, 'Selby', 'B-2'), (3, 'Selby', 'B-3')"},
       "Which venues are in Selby?\ten\tSELECT venue_title FROM venue WHERE city = 'Selby'\n"
       "Which booths are in Ripon?\ten\tSELECT booth_label FROM booth WHERE city = 'Ripon'\n"},
  };
  return databases;
}

class TitleAfterANumberColumnAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TitleAfterANumberColumnAsks, title_after_a_number_column_databases())

}  // namespace
