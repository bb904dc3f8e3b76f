// Records that point at other records: a baker's mentor is another baker
// (a key of the same table), as a member's sponsor is another member; a
// crew's skipper is a sailor, a property's owner is a client, a
// tournament's host is a club, and the entries relate players and
// tournaments themselves. On SQLite, PostgreSQL and MariaDB the asks that
// test such a reference, or count its distinct keys, are answered; an ask
// about the record pointed at, answered by the stored key shown or grouped
// by, or by the record named instead of those pointing at it, is declined
// with the word that names it; a verb relating two tables that a table of
// their own relates, answered through a third both refer to, is declined
// with the verb; a question of which records, answered by listing them
// beside the rows of the table its verb stands for, is declined as
// repeating them.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& reference_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"bakery",
       {"CREATE TABLE baker (baker_id INTEGER PRIMARY KEY, name TEXT, town TEXT, mentor INTEGER REFERENCES "
        "baker(baker_id))",
        "INSERT INTO baker VALUES (1, 'Ilse Vang', 'Ely', NULL), (2, 'Oskar Berg', 'Wells', 1), (3, 'Maren Holt', "
        "'Wells', 1), (4, 'Jens Dahl', 'Ely', 2), (5, 'Lone Ask', 'Ely', NULL)"},
       "Bakers without a mentor\ten\tSELECT name FROM baker WHERE mentor IS NULL\n"
       "How many different mentors are there?\ten\tSELECT count(DISTINCT mentor) FROM baker\n"},
      // Spanish names: a member's sponsor is another member
      {"club_montana",
       {"CREATE TABLE socios (id_socio INTEGER PRIMARY KEY, nombre TEXT, ciudad TEXT, id_padrino INTEGER "
        "REFERENCES socios(id_socio))",
        "INSERT INTO socios VALUES (1, 'Elena Ruiz', 'Jaca', NULL), (2, 'Unai Sanz', 'Huesca', 1), (3, 'Irene "
        "Vidal', 'Jaca', 1), (4, 'Hugo Pastor', 'Jaca', 2), (5, 'Sara Molina', 'Huesca', NULL)"},
       "Socios sin padrino\tes\tSELECT nombre FROM socios WHERE id_padrino IS NULL\n"},
      {"regatta",
       {"CREATE TABLE Sailor (SailorID INTEGER PRIMARY KEY, FullName TEXT, HomePort TEXT)",
        "CREATE TABLE Crew (CrewID INTEGER PRIMARY KEY, CrewName TEXT, SkipperID INTEGER REFERENCES "
        "Sailor(SailorID))",
        "INSERT INTO Sailor VALUES (1, 'Ada Finch', 'Ely'), (2, 'Bo Lind', 'Ely'), (3, 'Cy Marr', 'Wells')",
        "INSERT INTO Crew VALUES (1, 'Gannets', 2), (2, 'Petrels', 3), (3, 'Skuas', NULL)"},
       "Crews without a skipper\ten\tSELECT CrewName FROM Crew WHERE SkipperID IS NULL\n"
       "Show the skipper id of the Gannets\ten\tSELECT SkipperID FROM Crew WHERE CrewName = 'Gannets'\n"},
      // the properties and their owners both have a town
      {"lettings_owners",
       {"CREATE TABLE Client (ClientNo INTEGER PRIMARY KEY, ClientNm TEXT, Town TEXT)",
        "CREATE TABLE Property (PropNo INTEGER PRIMARY KEY, Addr TEXT, Town TEXT, Beds INTEGER, OwnerNo INTEGER "
        "REFERENCES Client(ClientNo))",
        "INSERT INTO Client VALUES (1, 'Ada Finch', 'Ely'), (2, 'Bo Lind', 'Wells'), (3, 'Cy Marr', 'Ely')",
        "INSERT INTO Property VALUES (1, '4 Mill Road', 'Wells', 3, 1), (2, '9 Elm Close', 'Ely', 2, 2), (3, '2 "
        "Quay Street', 'Ely', 4, 3), (4, '7 Hill View', 'Wells', 1, 2)"},
       "Properties owned by Bo Lind\ten\tSELECT p.Addr FROM Property p JOIN Client c ON p.OwnerNo = c.ClientNo "
       "WHERE c.ClientNm = 'Bo Lind'\n"},
      {"chess_clubs",
       {"CREATE TABLE club (club_id INTEGER PRIMARY KEY, name TEXT, city TEXT)",
        "CREATE TABLE player (player_id INTEGER PRIMARY KEY, full_name TEXT, club_id INTEGER REFERENCES "
        "club(club_id))",
        "CREATE TABLE tournament (tournament_id INTEGER PRIMARY KEY, title TEXT, host INTEGER REFERENCES "
        "club(club_id))",
        "CREATE TABLE entry (tournament_id INTEGER REFERENCES tournament(tournament_id), player_id INTEGER "
        "REFERENCES player(player_id), PRIMARY KEY (tournament_id, player_id))",
        "INSERT INTO club VALUES (1, 'Tempo', 'Ely'), (2, 'Arabesque', 'Wells')",
        "INSERT INTO player VALUES (1, 'Ines Roa', 1), (2, 'Tomas Lind', 1), (3, 'Ruth Ames', 2)",
        "INSERT INTO tournament VALUES (1, 'Spring Open', 1), (2, 'Night Cup', 2), (3, 'Open Floor', 2)",
        "INSERT INTO entry VALUES (2, 1), (3, 2), (1, 3)"},
       "Which tournaments did Tempo host?\ten\tSELECT t.title FROM tournament t JOIN club c ON t.host = c.club_id "
       "WHERE c.name = 'Tempo'\n"},
      // two scores (one per criterion) of each entry a judge scored
      {"judging",
       {"CREATE TABLE Judge (JudgeID INTEGER PRIMARY KEY, JudgeName TEXT, Company TEXT)",
        "CREATE TABLE Entry (EntryID INTEGER PRIMARY KEY, Title TEXT, Category TEXT)",
        "CREATE TABLE Score (JudgeID INTEGER REFERENCES Judge(JudgeID), EntryID INTEGER REFERENCES "
        "Entry(EntryID), Points INTEGER, Criterion VARCHAR(20), PRIMARY KEY (JudgeID, EntryID, Criterion))",
        "INSERT INTO Judge VALUES (1, 'Rhea Lund', 'Kestrel'), (2, 'Ivo Marsh', 'Kestrel'), (3, 'Ada Quill', "
        "'Solo')",
        "INSERT INTO Entry VALUES (1, 'Tide Clock', 'design'), (2, 'Moss Lamp', 'craft'), (3, 'Reed Chair', "
        "'design')",
        "INSERT INTO Score VALUES (1, 1, 7, 'form'), (1, 1, 8, 'use'), (1, 3, 6, 'form'), (1, 3, 5, 'use'), "
        "(2, 2, 9, 'form'), (2, 2, 8, 'use'), (2, 1, 4, 'form'), (2, 1, 6, 'use')"},
       "Which entries were scored by Rhea Lund?\ten\tSELECT DISTINCT e.Title FROM Entry e JOIN Score s ON "
       "s.EntryID = e.EntryID JOIN Judge j ON s.JudgeID = j.JudgeID WHERE j.JudgeName = 'Rhea Lund'\n"},
  };
  return databases;
}

class RecordReferenceAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RecordReferenceAsks, reference_databases())

// The mentor's key stands in for the mentor: shown beside Jens Dahl, as a
// group of its own (the bakers with none among them), beside the bakers
// whose own town is Ely; the skipper's key for the skipper of one crew,
// as the host's key for the host of a tournament picked by its title;
// the owner's key beside the properties in the owner's town.
TEST_F(RecordReferenceAsks, ARecordPointedAtAnsweredByItsStoredKeyIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Who is the mentor of Jens Dahl?", "en", "mentor"},
      {0, "How many bakers does each mentor have?", "en", "mentor"},
      {0, "Bakers whose mentor lives in Ely", "en", "mentor"},
      {0, "Show each baker with their mentor", "en", "mentor"},
      {2, "Who is the skipper of the Gannets?", "en", "skipper"},
      {2, "What is the skipper of Petrels?", "en", "skipper"},
      {3, "Properties whose owner lives in Ely", "en", "owner"},
      {4, "Who is the host of the Night Cup?", "en", "host"},
      {4, "What is the host of Spring Open?", "en", "host"},
  };
  EXPECT_EQ(own_database::claimed_among(reference_databases(), asks, dir_), "");
}

// "apadrinados" is made of the sponsor's noun: the member named is the
// sponsor, not the one listed.
TEST_F(RecordReferenceAsks, AVerbMadeOfTheNounOfASelfReferenceIsDeclinedUnfollowed) {
  const std::vector<DeclinedAsk> asks = {
      {1, "Socios apadrinados por Elena Ruiz", "es", "apadrinados"},
  };
  EXPECT_EQ(own_database::claimed_among(reference_databases(), asks, dir_), "");
}

// Read as the players of the club that hosts the tournaments, with the
// entries left unread; the club named between the players and the verb
// does not do what the verb says.
TEST_F(RecordReferenceAsks, AVerbAnsweredThroughATableBothReferToIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {4, "Which tournaments did players of Tempo enter?", "en", "enter"},
      {4, "Which tournaments did the players of the club Tempo enter?", "en", "enter"},
      {4, "Which tournaments did players of Arabesque attend?", "en", "attend"},
      {4, "How many players from each club entered the Spring Open?", "en", "entered"},
  };
  EXPECT_EQ(own_database::claimed_among(reference_databases(), asks, dir_), "");
}

// Each judge listed once per score: beside the scores of design entries;
// beside the scores whose entry is missing, which none is.
TEST_F(RecordReferenceAsks, WhichRecordsListedBesideTheRowsOfTheVerbsTableIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {5, "Which judges scored entries in the design category?", "en", "records repeated per related row"},
      {5, "Which judges scored no entry?", "en", "records repeated per related row"},
  };
  EXPECT_EQ(own_database::claimed_among(reference_databases(), asks, dir_), "");
}

}  // namespace
