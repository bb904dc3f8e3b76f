// "the last visit of the dog Rex", "the first visit of Tess": a word that
// limits the rows, after an article and right before the noun of the
// records, with no number after it, picks the latest or the earliest of
// them. A statement that picks no such record (every visit of the dog) is
// declined with the word named. The parts of a name ("the first name", "the
// last names") stay the columns they name. A database of the tests' own,
// scored against hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& vet_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"vet_practice",
       {"CREATE TABLE owner (owner_id INTEGER PRIMARY KEY, first_name TEXT, last_name TEXT)",
        "CREATE TABLE dog (dog_id INTEGER PRIMARY KEY, dog_name TEXT, owner_id INTEGER REFERENCES owner(owner_id))",
        "CREATE TABLE visit (visit_id INTEGER PRIMARY KEY, dog_id INTEGER REFERENCES dog(dog_id), visit_date TEXT, "
        "fee REAL)",
        "INSERT INTO owner VALUES (1, 'Ada', 'Moss'), (2, 'Ben', 'Roe')",
        "INSERT INTO dog VALUES (1, 'Rex', 1), (2, 'Tess', 2), (3, 'Pip', 1)",
        "INSERT INTO visit VALUES (1, 1, '2023-02-10', 40), (2, 1, '2023-09-01', 55), (3, 2, '2023-05-12', 30), (4, "
        "3, '2024-01-20', 80), (5, 2, '2024-03-03', 45)"},
       "Show the first names of owners.\ten\tSELECT first_name FROM owner\n"
       "Show the last names of owners.\ten\tSELECT last_name FROM owner\n"},
  };
  return databases;
}

class FirstOrLastRecordAsks : public own_database::AskSuite {};

TEST_F(FirstOrLastRecordAsks, EveryRecordListedForTheLastIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "When was the last visit of the dog Rex?", "en", "last"},
  };
  EXPECT_EQ(own_database::claimed_among(vet_databases(), asks, dir_), "");
}

OWN_DATABASE_EVERY_ASK_ANSWERED(FirstOrLastRecordAsks, vet_databases())

}  // namespace
