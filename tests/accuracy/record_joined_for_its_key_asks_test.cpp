// A table joined to the rows that refer to it, and read for nothing but the
// key the reference holds already ("the different boat ids of the lessons",
// "the songs sung at each rehearsal" counted by the songs' key): the inner
// join would leave out the rows whose reference is NULL or names no record
// (a lesson on a boat since sold, a song struck from the list), and the
// count would come out short while it looks right. The reference is read in
// the record's place and the record's table is not joined, in the groups
// kept by their count and in the measure of the best groups as well.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& record_joined_for_its_key_databases() {
  static const std::vector<OwnDatabase> databases = {
      // a sailing school; two lessons went out in boats no longer listed,
      // two in a borrowed boat kept for none
      {"sailing_school",
       {"CREATE TABLE boats (boat_id INTEGER PRIMARY KEY, boat_name TEXT, berth TEXT)",
        "INSERT INTO boats VALUES (1, 'Tern', 'North'), (2, 'Puffin', 'North'), (3, 'Gannet', 'South'), (4, "
        "'Skua', 'South')",
        "CREATE TABLE lessons (lesson_id INTEGER PRIMARY KEY, boat_id INTEGER, lesson_date TEXT, pupils INTEGER)",
        "INSERT INTO lessons VALUES (1, 1, '2024-06-01', 4), (2, NULL, '2024-06-01', 6), (3, 2, '2024-06-02', 3), "
        "(4, 9, '2024-06-02', 5), (5, 1, '2024-06-03', 2), (6, 8, '2024-06-04', 4), (7, NULL, '2024-06-05', 3)"},
       "How many different boat ids appear in the lessons?\ten\tSELECT count(DISTINCT boat_id) FROM lessons\n"
       "Show the number of lessons for each boat id.\ten\tSELECT boat_id, count(*) FROM lessons WHERE boat_id IS "
       "NOT NULL GROUP BY boat_id\n"},
      // a choir's rehearsals and the songs sung at each; two songs sung
      // were struck from the song list since
      {"choir_rehearsals",
       {"CREATE TABLE SONGS (SONG_ID INTEGER PRIMARY KEY, TITLE TEXT, COMPOSER TEXT)",
        "INSERT INTO SONGS VALUES (1, 'Evening Star', 'Halvorsen'), (2, 'River Hymn', 'Okafor'), (3, 'Winter "
        "Bells', 'Lindgren')",
        "CREATE TABLE REHEARSALS (REHEARSAL_ID INTEGER PRIMARY KEY, REHEARSAL_DATE TEXT, HALL TEXT)",
        "INSERT INTO REHEARSALS VALUES (1, '2024-02-05', 'Guild Hall'), (2, '2024-02-12', 'Guild Hall'), (3, "
        "'2024-02-19', 'Chapel'), (4, '2024-02-26', 'Chapel'), (5, '2024-03-04', 'Guild Hall')",
        "CREATE TABLE REHEARSAL_SONGS (REHEARSAL_ID INTEGER REFERENCES REHEARSALS(REHEARSAL_ID), SONG_ID INTEGER, "
        "PRIMARY KEY (REHEARSAL_ID, SONG_ID))",
        "INSERT INTO REHEARSAL_SONGS VALUES (1, 1), (1, 2), (2, 3), (2, 40), (3, 41), (3, 42), (3, 43), (3, 44), "
        "(4, 1), (4, 2), (4, 3)"},
       "How many songs were sung at each rehearsal?\ten\tSELECT REHEARSAL_ID, count(*) FROM REHEARSAL_SONGS GROUP "
       "BY REHEARSAL_ID\n"
       "How many rehearsals had no songs?\ten\tSELECT count(*) FROM REHEARSALS WHERE REHEARSAL_ID NOT IN (SELECT "
       "REHEARSAL_ID FROM REHEARSAL_SONGS)\n"
       // counted in the groups kept and in the best groups' measure too
       "What are the dates of the rehearsals that had at least 2 songs?\ten\tSELECT r.REHEARSAL_DATE FROM "
       "REHEARSALS r JOIN REHEARSAL_SONGS s ON r.REHEARSAL_ID = s.REHEARSAL_ID GROUP BY r.REHEARSAL_ID HAVING "
       "count(*) >= 2\n"
       "Which rehearsal has the most songs?\ten\tSELECT r.REHEARSAL_ID, r.REHEARSAL_DATE FROM REHEARSALS r JOIN "
       "REHEARSAL_SONGS s ON r.REHEARSAL_ID = s.REHEARSAL_ID GROUP BY r.REHEARSAL_ID ORDER BY count(*) DESC LIMIT "
       "1\n"},
  };
  return databases;
}

class RecordJoinedForItsKeyAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RecordJoinedForItsKeyAsks, record_joined_for_its_key_databases())

}  // namespace
