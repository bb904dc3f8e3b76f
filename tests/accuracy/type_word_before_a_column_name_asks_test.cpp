// Columns named with a short word for the type of their values before their
// own words ("strSubject", "decHourlyCharge"): an ask names them by their
// own words ("the hourly charge"), and the type word is no word the ask must
// say, nor one that keeps the column's words from being found.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& type_word_databases() {
  static const std::vector<OwnDatabase> databases = {
      // the tutors of an evening school
      {"evening_tutors",
       {"CREATE TABLE Tutors (tutorId INTEGER PRIMARY KEY, strName TEXT, strSubject TEXT, decHourlyCharge REAL, "
        "decTravelHours REAL)",
        "INSERT INTO Tutors VALUES (1, 'Ada Voss', 'Latin', 30.0, 2.5), (2, 'Bram Lee', 'Chess', 22.5, 1.0), (3, "
        "'Cleo Marr', 'Latin', 27.0, 4.0), (4, 'Dov Pike', 'Violin', 35.0, 0.5)"},
       "what is the hourly charge of Bram Lee?\ten\tSELECT decHourlyCharge FROM Tutors WHERE strName = 'Bram Lee'\n"
       "what is the average hourly charge of the tutors?\ten\tSELECT avg(decHourlyCharge) FROM Tutors\n"
       "what is the average hourly charge for each subject?\ten\tSELECT strSubject, avg(decHourlyCharge) FROM Tutors "
       "GROUP BY strSubject\n"
       "what is the total travel hours of all tutors?\ten\tSELECT sum(decTravelHours) FROM Tutors\n"},
  };
  return databases;
}

class TypeWordBeforeAColumnNameAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TypeWordBeforeAColumnNameAsks, type_word_databases())

}  // namespace
