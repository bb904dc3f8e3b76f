// "by speed score from highest to lowest" orders the rows between two ends:
// the end the reader leaves among the records' words ("to lowest") asks for
// no top row, and every row is listed in that order.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& order_phrase_end_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"sled_dogs",
       {"CREATE TABLE sled_dog (dog_id INTEGER PRIMARY KEY, dog_name TEXT, team TEXT, speed_score INTEGER)",
        "INSERT INTO sled_dog VALUES (1, 'Koda', 'North', 71), (2, 'Miska', 'South', 88), (3, 'Tundra', 'North', 64), "
        "(4, 'Nanuk', 'North', 93), (5, 'Sitka', 'South', 59)"},
       "List the dogs by speed score from highest to lowest.\ten\tSELECT dog_name FROM sled_dog ORDER BY speed_score "
       "DESC\n"
       "List the North team dogs by speed score from lowest to highest.\ten\tSELECT dog_name FROM sled_dog WHERE team = "
       "'North' ORDER BY speed_score\n"
       "Show the dogs of team South by speed score from highest to lowest.\ten\tSELECT dog_name FROM sled_dog WHERE "
       "team = 'South' ORDER BY speed_score DESC\n"},
  };
  return databases;
}

class OrderPhraseEndAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(OrderPhraseEndAsks, order_phrase_end_databases())

}  // namespace
