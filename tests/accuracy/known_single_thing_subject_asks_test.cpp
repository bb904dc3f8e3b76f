// "How many animals does the shelter have?", "¿cuántos animales tiene el
// refugio?": a lone common noun in the singular after a definite article,
// the subject of the question, is one thing the asker takes as known (their
// own place). A kind a column stores on many records ('Shelter' of every
// carer working at one) is no such thing: filtering on it counts the records
// of all of them. The ask is read without that condition or declined, never
// claimed with it; a kind said of the records themselves ("carers at a
// clinic") still filters.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<const char*>& shelter_statements() {
  static const std::vector<const char*> statements = {
      "CREATE TABLE carer (carer_id INTEGER PRIMARY KEY, carer_name TEXT, workplace_kind TEXT)",
      "CREATE TABLE animal (animal_id INTEGER PRIMARY KEY, animal_name TEXT, species TEXT, carer_id INTEGER "
      "REFERENCES carer(carer_id))",
      "INSERT INTO carer VALUES (1, 'Ada Roe', 'Shelter'), (2, 'Bram Oyen', 'Clinic'), (3, 'Cleo Marsh', 'Shelter')",
      "INSERT INTO animal VALUES (1, 'Pip', 'cat', 1), (2, 'Rolo', 'dog', 2), (3, 'Mabel', 'rabbit', 3), "
      "(4, 'Juno', 'dog', 2), (5, 'Kiwi', 'parrot', 1)"};
  return statements;
}

// A kind said of the records themselves still filters on the column.
const std::vector<OwnDatabase>& kind_of_the_records_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"shelter", shelter_statements(),
       "animals of carers at a clinic\ten\tSELECT T1.animal_name FROM animal AS T1 JOIN carer AS T2 ON T1.carer_id = "
       "T2.carer_id WHERE T2.workplace_kind = 'Clinic'\n"}};
  return databases;
}

class KnownSingleThingSubjectAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(KnownSingleThingSubjectAsks, kind_of_the_records_databases())

TEST_F(KnownSingleThingSubjectAsks, TheAskersOwnPlaceIsNoStoredKind) {
  const OwnDatabase asks = {"shelter", shelter_statements(),
                            "How many animals does the shelter have?\ten\tSELECT count(*) FROM animal\n"
                            "How many animals does the clinic have?\ten\tSELECT count(*) FROM animal\n"
                            "Which animals does the shelter have?\ten\tSELECT animal_name FROM animal\n"
                            "¿Cuántos animales tiene el refugio?\tes\tSELECT count(*) FROM animal\n"
                            "¿Cuántos animales tiene la clínica?\tes\tSELECT count(*) FROM animal\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
