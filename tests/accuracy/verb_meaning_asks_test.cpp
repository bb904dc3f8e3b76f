// A verb that carries what the ask means: the state a column stores as the
// verb's own word ("failed" of trials whose outcome is "fail"), the one
// relation of two a reference names for the verb's doer ("train" of a
// squad's trainer_id, not the trials a trainer judges), or the table its
// stem names (reservations, not complaints, for "reserve"). A statement that
// leaves the verb unread answers another question, and is declined; one
// that reads it is answered, on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<const char*>& swim_club() {
  static const std::vector<const char*> statements = {
      "CREATE TABLE trainer (trainer_id INTEGER PRIMARY KEY, trainer_name TEXT)",
      "CREATE TABLE swimmer (swimmer_id INTEGER PRIMARY KEY, swimmer_name TEXT)",
      "CREATE TABLE squad (squad_id INTEGER PRIMARY KEY, stroke TEXT, trainer_id INTEGER REFERENCES "
      "trainer(trainer_id))",
      "CREATE TABLE membership (swimmer_id INTEGER REFERENCES swimmer(swimmer_id), squad_id INTEGER REFERENCES "
      "squad(squad_id))",
      "CREATE TABLE trial (trial_id INTEGER PRIMARY KEY, swimmer_id INTEGER REFERENCES swimmer(swimmer_id), "
      "judge_id INTEGER REFERENCES trainer(trainer_id), outcome TEXT)",
      "CREATE TABLE race (race_id INTEGER PRIMARY KEY, race_name TEXT, winner_id INTEGER REFERENCES "
      "swimmer(swimmer_id), pacer_id INTEGER REFERENCES swimmer(swimmer_id))",
      "CREATE TABLE pool (pool_id INTEGER PRIMARY KEY, pool_name TEXT)",
      "CREATE TABLE reservation (reservation_id INTEGER PRIMARY KEY, swimmer_id INTEGER REFERENCES swimmer(swimmer_id), "
      "pool_id INTEGER REFERENCES pool(pool_id), status TEXT)",
      "CREATE TABLE complaint (complaint_id INTEGER PRIMARY KEY, swimmer_id INTEGER REFERENCES swimmer(swimmer_id), "
      "pool_id INTEGER REFERENCES pool(pool_id))",
      "CREATE TABLE kit (kit_id INTEGER PRIMARY KEY, item TEXT)",
      "CREATE TABLE loan (loan_id INTEGER PRIMARY KEY, kit_id INTEGER REFERENCES kit(kit_id), swimmer_id INTEGER "
      "REFERENCES swimmer(swimmer_id), returned TEXT)",
      "INSERT INTO trainer VALUES (1, 'Rhea Holt'), (2, 'Ivo Marsh'), (3, 'Una Pike')",
      "INSERT INTO swimmer VALUES (1, 'Ada Finn'), (2, 'Bo Reyes'), (3, 'Cy Dunn'), (4, 'Di Lowe'), (5, 'Ed Ames')",
      "INSERT INTO squad VALUES (1, 'butterfly', 1), (2, 'backstroke', 2), (3, 'crawl', 1)",
      "INSERT INTO membership VALUES (1, 1), (2, 1), (3, 2), (4, 3), (5, 3), (1, 3)",
      "INSERT INTO trial VALUES (1, 1, 3, 'pass'), (2, 1, 3, 'fail'), (3, 2, 3, 'fail'), (4, 2, 2, 'fail'), "
      "(5, 3, 2, 'pass'), (6, 4, 3, 'pass'), (7, 5, 2, 'fail'), (8, 1, 2, 'fail')",
      "INSERT INTO race VALUES (1, 'Harbour Mile', 1, 2), (2, 'Lake Sprint', 4, 2), (3, 'River Dash', 1, 5), "
      "(4, 'Bay Relay', 3, 2)",
      "INSERT INTO pool VALUES (1, 'Eastgate'), (2, 'Lido'), (3, 'Northside')",
      "INSERT INTO reservation VALUES (1, 1, 1, 'kept'), (2, 1, 2, 'cancelled'), (3, 2, 1, 'cancelled'), "
      "(4, 2, 1, 'kept'), (5, 3, 3, 'kept'), (6, 4, 2, 'cancelled'), (7, 1, 3, 'kept')",
      "INSERT INTO complaint VALUES (1, 1, 1), (2, 3, 2), (3, 5, 3), (4, 5, 1)",
      "INSERT INTO kit VALUES (1, 'goggles'), (2, 'fins'), (3, 'kickboard'), (4, 'snorkel')",
      "INSERT INTO loan VALUES (1, 1, 2, 'yes'), (2, 2, 2, 'no'), (3, 3, 4, 'yes')"};
  return statements;
}

const std::vector<OwnDatabase>& verb_meaning_databases() {
  static const std::vector<OwnDatabase> databases = {
      // Read by the reference named for the verb's doer: "train" of the
      // squads' trainer_id, "judge" of the trials' judge_id, and "win" of
      // winner_id with the consonant doubled (the races a swimmer won, not
      // those the swimmer paced).
      {"swim_club", swim_club(),
       "How many squads does each trainer train?\ten\tSELECT T1.trainer_name, COUNT(*) FROM trainer AS T1 JOIN squad "
       "AS T2 ON T2.trainer_id = T1.trainer_id GROUP BY T1.trainer_id\n"
       "How many races did each swimmer win?\ten\tSELECT T1.swimmer_name, COUNT(*) FROM swimmer AS T1 JOIN race AS "
       "T2 ON T2.winner_id = T1.swimmer_id GROUP BY T1.swimmer_id\n"
       "How many trials did each trainer judge?\ten\tSELECT T1.trainer_name, COUNT(*) FROM trainer AS T1 JOIN "
       "trial AS T2 ON T2.judge_id = T1.trainer_id GROUP BY T1.trainer_id\n"},
      // CamelCase: a state of the loans written as the participle of a verb
      // that frames asks ("return the ...", "list the ...")
      {"tool_library",
       {"CREATE TABLE ToolLoans (LoanId INTEGER PRIMARY KEY, ToolName TEXT, Borrower TEXT, LoanState TEXT)",
        "INSERT INTO ToolLoans VALUES (1, 'Ladder', 'Ines', 'returned'), (2, 'Drill', 'Omar', 'open'), (3, 'Saw', "
        "'Ines', 'returned'), (4, 'Sander', 'Lea', 'lost'), (5, 'Clamp', 'Omar', 'open')"},
       "How many tool loans are listed?\ten\tSELECT count(*) FROM ToolLoans\n"
       "Which tool loans are open?\ten\tSELECT ToolName FROM ToolLoans WHERE LoanState = 'open'\n"},
  };
  return databases;
}

class VerbMeaningAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(VerbMeaningAsks, verb_meaning_databases())

// The verb is a value the trials store (by its lemma), and no condition
// compares it: every trial would be counted, failed or passed.
TEST_F(VerbMeaningAsks, AVerbStoredAsAStateIsReadOrDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "How many swimmers passed a trial?", "en", "passed"},
      {0, "Which swimmers failed a trial?", "en", "failed"},
      {0, "Which swimmer failed the most trials?", "en", "failed"},
      {0, "List every swimmer that passed a trial by name.", "en", "passed"},
      // stored as the verb's participle
      {0, "How many reservations did each swimmer cancel?", "en", "cancel"},
      // the participle of a verb that frames asks ("Return the ...") is the
      // whole name of the loans' column returned
      {0, "How many kits were returned?", "en", "returned"},
      // ... or a state the loans store as written: no condition keeps it
      {1, "Which tool loans are returned?", "en", "returned"},
      {1, "Show the tool loans that are returned.", "en", "returned"},
  };
  EXPECT_EQ(own_database::claimed_among(verb_meaning_databases(), asks, dir_), "");
}

// The verb says which of two relations is meant, and the statement takes
// the other.
TEST_F(VerbMeaningAsks, AVerbSayingARelationTheStatementDoesNotTakeIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      // Trainers reach swimmers through the squads they train and through
      // the trials they judge; "train" names the squads' trainer_id.
      {0, "How many swimmers did each trainer train?", "en", "train"},
      // Swimmers reach pools through their reservations and their
      // complaints; the bare verb after "did" names the reservations as its
      // past form would.
      {0, "How many different pools did each swimmer reserve?", "en", "reserve"},
      // ... and a verb that names neither table does not say which.
      {0, "How many different pools did each swimmer visit?", "en", "visit"},
  };
  EXPECT_EQ(own_database::claimed_among(verb_meaning_databases(), asks, dir_), "");
}

}  // namespace
