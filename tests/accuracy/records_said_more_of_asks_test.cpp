// The records named and then said more of ("the different shapes of kites
// made after 2020"): the noun names the table, the clause after it filters its
// rows, and neither adds a column to the distinct values asked for. Two ways
// such a phrase was read as a column, each shown by its own table:
// - the phrase whole, near the table's title column by its letters
//   ("kites made" beside kite_name), listed a name beside each shape and so
//   repeated the shapes;
// - a preposition left alone ("in"), taken for a key whose abbreviated name
//   begins with its letters (INSTR_ID), listed each instrument.
// On small databases of the tests' own, each ask scored against hand-written
// SQL on SQLite, PostgreSQL and MariaDB: it must be answered rightly and
// claimed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& records_said_more_of_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"kite_club",
       {"CREATE TABLE kites (kite_id INTEGER PRIMARY KEY, kite_name TEXT, shape TEXT, year_made INTEGER, "
        "span_cm INTEGER)",
        "INSERT INTO kites VALUES (1, 'Red Baron', 'diamond', 2019, 120), (2, 'Sky Eel', 'delta', 2019, 180), "
        "(3, 'Tern', 'diamond', 2019, 90), (4, 'Box of Winds', 'box', 2021, 75), (5, 'Comet', 'delta', 2022, 210), "
        "(6, 'Moth', 'diamond', 2021, 60), (7, 'Heron', 'sled', 2019, 140)"},
       "What are the different shapes of kites made after 2020?\ten\tSELECT DISTINCT shape FROM kites WHERE "
       "year_made > 2020\n"
       "List the different shapes of kites made after 2018.\ten\tSELECT DISTINCT shape FROM kites WHERE "
       "year_made > 2018\n"
       "What are the different shapes of kites made in 2019?\ten\tSELECT DISTINCT shape FROM kites WHERE "
       "year_made = 2019\n"
       "What are the different shapes of kites with a span above 100?\ten\tSELECT DISTINCT shape FROM kites "
       "WHERE span_cm > 100\n"},
  };
  return databases;
}

// On SQLite alone: the other servers' reading of "cellos" (looked for among
// the woods as well) declines these asks before the preposition is reached.
const std::vector<OwnDatabase>& preposition_alone_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"string_workshop",
       {"CREATE TABLE LUTHIER (LTH_ID INTEGER PRIMARY KEY, LTH_NM TEXT, CNTRY TEXT, YR_BORN INTEGER)",
        "CREATE TABLE INSTR (INSTR_ID INTEGER PRIMARY KEY, INSTR_TYP TEXT, LTH_ID INTEGER REFERENCES LUTHIER(LTH_ID), "
        "YR_MADE INTEGER, WOOD TEXT, PRICE_EUR INTEGER, OWNER_NM TEXT)",
        "CREATE TABLE RPR (RPR_ID INTEGER PRIMARY KEY, INSTR_ID INTEGER REFERENCES INSTR(INSTR_ID), RPR_DT TEXT, "
        "COST INTEGER, DESCR TEXT)",
        "INSERT INTO LUTHIER VALUES (1, 'Ada Brun', 'France', 1960), (2, 'Emil Sauer', 'Austria', 1971)",
        "INSERT INTO INSTR VALUES (1, 'cello', 1, 2010, 'maple', 9000, NULL), (2, 'cello', 2, 2010, 'maple', 7000, "
        "'J. Ray'), (3, 'cello', 1, 2010, 'spruce', 8000, NULL), (4, 'viola', 2, 2010, 'maple', 5000, NULL), "
        "(5, 'cello', 1, 2018, 'poplar', 6000, NULL), (6, 'violin', 1, 2011, 'willow', 4000, 'K. Lee')",
        "INSERT INTO RPR VALUES (1, 1, '2023-01-05', 80, 'new bridge'), (2, 3, '2023-02-11', 120, 'crack repair'), "
        "(3, 6, '2023-03-09', 400, 'new strings')"},
       "What are the different woods of cellos made in 2010?\ten\tSELECT DISTINCT WOOD FROM INSTR WHERE "
       "INSTR_TYP = 'cello' AND YR_MADE = 2010\n"
       "List the different woods of cellos made in 2010.\ten\tSELECT DISTINCT WOOD FROM INSTR WHERE "
       "INSTR_TYP = 'cello' AND YR_MADE = 2010\n"},
  };
  return databases;
}

class RecordsSaidMoreOf : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RecordsSaidMoreOf, records_said_more_of_databases())

class PrepositionAloneNamesNoColumn : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED_TEST(PrepositionAloneNamesNoColumn, Sqlite, preposition_alone_databases())

}  // namespace
