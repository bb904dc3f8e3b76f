// A column's word that is a verb too ("pay", "charge") said before an "of":
// right after the command that opens the ask ("Show pay of each baker", and
// "What is the pay of ..." as it is read, "Explain pay of ..."), after an
// article or after another verb ("bakers with a weekly pay of more than
// 600", "have monthly pay of"). The tagger may take the word for a verb in
// its bare form, and the parser then hangs the "of" phrase on that verb, so
// that no column answers it and the ask was declined, naming the word.
// Words said of it ("weekly", read as an adverb of the verb) stand between.
// After a singular noun led by "each" ("the refit hours for each boat make")
// the tagger takes the last noun of the compound for a verb too; the
// statement then groups by the boats and no column answers "make": the ask
// is declined, naming it ("for each make" is answered by the make).
// On databases of the tests' own in three naming styles, scored against
// hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& bare_verb_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"bakehouse",
       {"CREATE TABLE bakers (baker_id INTEGER PRIMARY KEY, baker_name TEXT, weekly_pay INTEGER, shift TEXT)",
        "INSERT INTO bakers VALUES (1, 'Amir Lowe', 610, 'early'), (2, 'Beth Crane', 585, 'late'), (3, 'Gus "
        "Hart', 640, 'early'), (4, 'Nia Moss', 560, 'late')"},
       "What is the pay of each baker?\ten\tSELECT baker_name, weekly_pay FROM bakers\n"
       "What is the weekly pay of every baker?\ten\tSELECT baker_name, weekly_pay FROM bakers\n"
       "Show pay of each baker.\ten\tSELECT baker_name, weekly_pay FROM bakers\n"
       "What is the average weekly pay of the bakers?\ten\tSELECT avg(weekly_pay) FROM bakers\n"
       "Which bakers have a weekly pay of more than 600?\ten\tSELECT baker_name FROM bakers WHERE weekly_pay > 600\n"},
      {"dance_studio",
       {"CREATE TABLE Instructor (InstructorId INTEGER PRIMARY KEY, FullName TEXT, MonthlyPay INTEGER, Style TEXT)",
        "INSERT INTO Instructor VALUES (1, 'Ines Duval', 2400, 'Tango'), (2, 'Hugo Maes', 3100, 'Ballet'), (3, "
        "'Lotte Smet', 2750, 'Salsa')"},
       "What is the monthly pay of each instructor?\ten\tSELECT FullName, MonthlyPay FROM Instructor\n"
       "What is the average monthly pay of the instructors?\ten\tSELECT avg(MonthlyPay) FROM Instructor\n"
       "Which instructors have monthly pay of more than 2500?\ten\tSELECT FullName FROM Instructor WHERE MonthlyPay "
       "> 2500\n"},
      {"watch_bench",
       {"CREATE TABLE REPAIR (REP_NO INTEGER PRIMARY KEY, WATCH_BRAND TEXT, CHARGE REAL, HRS INTEGER)",
        "INSERT INTO REPAIR VALUES (1, 'Orbis', 120.5, 2), (2, 'Tellin', 310.0, 6), (3, 'Marlow', 75.25, 1)"},
       "What is the charge of each repair?\ten\tSELECT REP_NO, CHARGE FROM REPAIR\n"
       "Show charge of every repair.\ten\tSELECT REP_NO, CHARGE FROM REPAIR\n"},
      {"boat_refits",
       {"CREATE TABLE boats (boat_id INTEGER PRIMARY KEY, hull_code TEXT, make TEXT, berth INTEGER)",
        "CREATE TABLE refits (refit_id INTEGER PRIMARY KEY, boat_id INTEGER REFERENCES boats(boat_id), hours REAL, "
        "yard TEXT)",
        "INSERT INTO boats VALUES (1, 'H-11', 'Corvan', 4), (2, 'H-12', 'Tellis', 2), (3, 'H-13', 'Corvan', 6), (4, "
        "'H-14', 'Brume', 3)",
        "INSERT INTO refits VALUES (1, 1, 5.5, 'North'), (2, 1, 2.0, 'South'), (3, 2, 8.0, 'North'), (4, 3, 1.5, "
        "'North'), (5, 4, 3.0, 'South'), (6, 3, 4.0, 'South')"},
       "Show the total refit hours for each make\ten\tSELECT T1.make, sum(T2.hours) FROM boats AS T1 JOIN refits AS "
       "T2 ON T1.boat_id = T2.boat_id GROUP BY T1.make\n"},
  };
  return databases;
}

class NounReadAsABareVerb : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(NounReadAsABareVerb, bare_verb_databases())

TEST_F(NounReadAsABareVerb, LastNounOfACompoundAfterEachIsAWordOfContent) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {3, "Show the total refit hours for each boat make", "en", "make"},
  };
  EXPECT_EQ(own_database::claimed_among(bare_verb_databases(), asks, dir_), "");
}

}  // namespace
