// The noun after a compared value ("over 10 years") is the measure the
// condition compares; it names no key to group the records by. An answer
// grouped by that measure, with nothing else of the ask asking for groups
// (a verb only spelled like a grouping word, "teach" beside "each"), counts
// records no one asked to count and is declined with the grouping named.
// Groups asked for by a word, and the condition alone, are answered.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& tutor_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"tutoring",
       {"CREATE TABLE Tutors (TutorId INTEGER PRIMARY KEY, FullName TEXT, Language TEXT, YearsTaught INTEGER)",
        "INSERT INTO Tutors VALUES (1, 'Ines Bauer', 'German', 12), (2, 'Kenji Ota', 'Japanese', 4), "
        "(3, 'Lior Adler', 'Hebrew', 15), (4, 'Marta Vidal', 'Spanish', 7), (5, 'Nadia Rahim', 'Arabic', 11), "
        "(6, 'Oskar Lind', 'German', 2), (7, 'Paula Reis', 'Spanish', 9), (8, 'Rafael Cruz', 'Spanish', 13)"},
       // the condition alone
       "Which tutors worked for more than 10 years?\ten\tSELECT FullName FROM Tutors WHERE YearsTaught > 10\n"
       // groups a word asks for
       "Which languages have more than 2 tutors?\ten\tSELECT Language FROM Tutors GROUP BY Language HAVING "
       "count(*) > 2\n"
       "How many tutors teach each language?\ten\tSELECT Language, count(*) FROM Tutors GROUP BY Language\n"},
      {"coaching",
       {"CREATE TABLE instructors (instructor_id INTEGER PRIMARY KEY, name TEXT, subject TEXT, years_taught "
        "INTEGER)",
        "INSERT INTO instructors VALUES (1, 'Alba Serra', 'chess', 21), (2, 'Bruno Keel', 'violin', 6), "
        "(3, 'Cora Mendes', 'chess', 14), (4, 'Dev Patel', 'drawing', 3), (5, 'Eli Brandt', 'violin', 17), "
        "(6, 'Fay Osei', 'drawing', 8)"},
       "Which instructors worked for more than 10 years?\ten\tSELECT name FROM instructors WHERE years_taught > 10\n"},
  };
  return databases;
}

class MeasureComparedNotGrouped : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(MeasureComparedNotGrouped, tutor_databases())

// Each was claimed as the count of the tutors of each number of years over
// 10, "taught" read as "each".
TEST_F(MeasureComparedNotGrouped, AGroupingNoWordAsksForIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Which tutors have taught for over 10 years?", "en", "group"},
      {0, "Which tutors have taught for more than 10 years?", "en", "group"},
      {1, "Which instructors have taught for over 10 years?", "en", "group"},
  };
  EXPECT_EQ(own_database::claimed_among(tutor_databases(), asks, dir_), "");
}

}  // namespace
