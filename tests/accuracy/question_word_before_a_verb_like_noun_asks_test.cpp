// "Which race has the most laps?": the parser may hang "Which" on the verb
// as its object when the noun after it is a verb too ("race", "run"), where
// for other nouns it is the noun's determiner. Taken for a second object,
// the question word kept the superlative from picking the one record: every
// race was listed in order, and the ask declined.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& verb_like_noun_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"kart_league",
       {"CREATE TABLE race (race_no INTEGER PRIMARY KEY, circuit TEXT, laps INTEGER, held_on TEXT)",
        "INSERT INTO race VALUES (1, 'Dunvale Ring', 58, '2023-03-05'), (2, 'Marsh Park', 71, '2023-04-16'), (3, "
        "'Cobb Hill', 44, '2023-05-21'), (4, 'Tern Bay', 66, '2023-06-11')"},
       "Which race has the most laps?\ten\tSELECT circuit FROM race ORDER BY laps DESC LIMIT 1\n"
       "Which race has the fewest laps?\ten\tSELECT circuit FROM race ORDER BY laps ASC LIMIT 1\n"},
  };
  return databases;
}

class QuestionWordBeforeAVerbLikeNounAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(QuestionWordBeforeAVerbLikeNounAsks, verb_like_noun_databases())

}  // namespace
