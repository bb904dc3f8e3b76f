// "Which teams finished in place 1 in some quiz?" over teams, quizzes and
// the standings between them: "some quiz" says any quiz will do, so none is
// asked for. Listed beside the quiz of each standing kept, a team that won
// two quizzes shows twice, and the ask is declined, in English and Spanish.
// Said of one quiz by its name, each team shows once and the ask is answered.
// The same holds where the related rows are held by a name of theirs (the
// awards named "gold"), asked with a relative clause or by a question word.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& quiz_league_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"pub_quiz_league",
       {"CREATE TABLE team (team_id INTEGER PRIMARY KEY, team_name TEXT, town TEXT)",
        "CREATE TABLE quiz (quiz_id INTEGER PRIMARY KEY, quiz_name TEXT, held_on TEXT)",
        "CREATE TABLE standing (quiz_id INTEGER REFERENCES quiz(quiz_id), team_id INTEGER REFERENCES "
        "team(team_id), place INTEGER, PRIMARY KEY (quiz_id, team_id))",
        "INSERT INTO team VALUES (1, 'Owls', 'Delft'), (2, 'Foxes', 'Gouda'), (3, 'Otters', 'Delft'), (4, 'Hares', "
        "'Breda')",
        "INSERT INTO quiz VALUES (1, 'Harvest Quiz', '2024-10-01'), (2, 'Frost Quiz', '2024-12-03'), (3, 'Thaw "
        "Quiz', '2025-03-04')",
        "INSERT INTO standing VALUES (1, 1, 1), (1, 2, 2), (1, 3, 3), (2, 1, 1), (2, 3, 2), (2, 4, 3), (3, 2, 1), "
        "(3, 4, 2)"},
       "The names of the teams that finished in place 1 in the Frost Quiz?\ten\tSELECT t.team_name FROM "
       "team t JOIN standing s ON s.team_id = t.team_id JOIN quiz q ON q.quiz_id = s.quiz_id WHERE q.quiz_name = "
       "'Frost Quiz' AND s.place = 1\n"},
      // the related rows held by a name of theirs ("a gold award"), the
      // festivals shown beside them: a choir shows once per festival
      {"ChoirContest",
       {"CREATE TABLE Choir (ChoirId INTEGER PRIMARY KEY, ChoirName TEXT, City TEXT)",
        "CREATE TABLE Festival (FestivalId INTEGER PRIMARY KEY, FestivalName TEXT, HeldYear INTEGER)",
        "CREATE TABLE Award (AwardId INTEGER PRIMARY KEY, ChoirId INTEGER REFERENCES Choir(ChoirId), FestivalId "
        "INTEGER REFERENCES Festival(FestivalId), AwardName TEXT)",
        "INSERT INTO Choir VALUES (1, 'Cantus Borealis', 'Tromso'), (2, 'Voces Claras', 'Sevilla'), (3, 'Harbour "
        "Singers', 'Cork'), (4, 'Lindenchor', 'Leipzig')",
        "INSERT INTO Festival VALUES (1, 'Spring Voices', 2021), (2, 'Coral del Sur', 2022), (3, 'Harmony Cup', 2022)",
        "INSERT INTO Award VALUES (1, 1, 1, 'gold'), (2, 1, 3, 'gold'), (3, 2, 2, 'gold'), (4, 3, 3, 'gold'), (5, 4, "
        "3, 'bronze')"},
       "the names of the choirs that won a gold award in the Harmony Cup\ten\tSELECT c.ChoirName FROM Choir c JOIN "
       "Award a ON a.ChoirId = c.ChoirId JOIN Festival f ON f.FestivalId = a.FestivalId WHERE f.FestivalName = "
       "'Harmony Cup' AND a.AwardName = 'gold'\n"},
  };
  return databases;
}

class RelatedRecordSaidAsAnyOne : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RelatedRecordSaidAsAnyOne, quiz_league_databases())

TEST_F(RelatedRecordSaidAsAnyOne, RecordsShownOncePerRelatedRowAreDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "The names of the teams that finished in place 1 in some quiz?", "en"},
      {0, "Which teams finished in place 1 in some quiz?", "en"},
      {0, "¿Qué equipos terminaron en el puesto 1 en algún concurso?", "es"},
      {1, "the choirs that won a gold award in some festival", "en"},
      {1, "Which choirs won a gold award in some festival?", "en"},
      {1, "Which choirs won gold in any festival?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(quiz_league_databases(), asks, dir_), "");
}

}  // namespace
