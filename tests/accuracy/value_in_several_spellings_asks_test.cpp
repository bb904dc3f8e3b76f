// A text column that keeps one value in several spellings ("Oak" and "oak",
// "Leeds" and "Leeds ", "Cádiz" and "Cadiz") holds fewer different values than it holds texts:
// its distinct values or their count answered from the stored texts count a
// value twice, and a comparison with one spelling that the others escape
// (outer blanks, or another letter case compared as stored) leaves their
// rows out. Such an ask is declined with the column's words or the value
// listed. Groups by such a column split one value's rows into a group per
// spelling, so a count or a total per group, or the group ranked first, is
// not the value's: those asks are declined too, unless the groups are the
// records themselves (grouped by their key too). A column whose values are
// each written one way is answered, and values told apart only by their
// marks ("B+", "B-") are not spellings of one value.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& spelling_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"timber_yard",
       {"CREATE TABLE plank (plank_id INTEGER PRIMARY KEY, wood TEXT, depot TEXT, length_cm INTEGER)",
        "INSERT INTO plank VALUES (1, 'Oak', 'Leeds', 240), (2, 'oak', 'Leeds ', 180), (3, 'Ash', 'York', 300), "
        "(4, 'Pine', 'Leeds', 120), (5, 'Ash', 'Hull', 210), (6, 'pine ', 'York', 90)"},
       ""},
      {"tablas",
       {"CREATE TABLE tabla (id INTEGER PRIMARY KEY, madera TEXT, almacen TEXT)",
        "INSERT INTO tabla VALUES (1, 'Roble', 'Soria'), (2, 'roble', 'Soria'), (3, 'Pino', 'Cuenca'), "
        "(4, 'Haya', 'Cuenca')"},
       "¿Cuántos almacenes distintos hay?\tes\tSELECT count(DISTINCT almacen) FROM tabla\n"
       "¿Cuántas tablas hay en el almacén Soria?\tes\tSELECT count(*) FROM tabla WHERE almacen = 'Soria'\n"
       "¿Cuántas tablas son de roble?\tes\tSELECT count(*) FROM tabla WHERE lower(madera) = 'roble'\n"
       "¿Cuántas tablas hay en cada almacén?\tes\tSELECT almacen, count(*) FROM tabla GROUP BY almacen\n"},
      // Two drivers of one name in two spellings are two records: groups by
      // the driver's key count each one's own trips.
      {"haulage",
       {"CREATE TABLE driver (driver_id INTEGER PRIMARY KEY, name TEXT)",
        "CREATE TABLE trip (trip_id INTEGER PRIMARY KEY, driver_id INTEGER REFERENCES driver(driver_id), km INTEGER)",
        "INSERT INTO driver VALUES (1, 'Kit Moss'), (2, 'kit moss'), (3, 'Ada Lowe')",
        "INSERT INTO trip VALUES (1, 1, 40), (2, 1, 75), (3, 2, 20), (4, 3, 65), (5, 3, 10), (6, 3, 30)"},
       "How many trips does each driver have?\ten\tSELECT d.name, count(*) FROM trip t JOIN driver d ON "
       "t.driver_id = d.driver_id GROUP BY d.driver_id\n"},
      // One town typed with and without its written accent.
      {"puestos",
       {"CREATE TABLE puesto (id INTEGER PRIMARY KEY, ciudad TEXT, metros INTEGER)",
        "INSERT INTO puesto VALUES (1, 'Cádiz', 12), (2, 'Cadiz', 8), (3, 'Jaén', 20), (4, 'Cádiz', 6), "
        "(5, 'Lugo', 9)"},
       ""},
      // A region and a country kept both written out and as a short form in
      // capitals, and weights written with their unit in several ways.
      {"courier",
       {"CREATE TABLE parcel (parcel_id INTEGER PRIMARY KEY, region TEXT, country TEXT, weight TEXT)",
        "INSERT INTO parcel VALUES (1, 'North East', 'Netherlands', '2 kg'), (2, 'NE', 'NL', '2kg'), "
        "(3, 'Highlands', 'Belgium', '3.5 kg'), (4, 'North East', 'NL', '10 kg'), "
        "(5, 'Highlands', 'Netherlands', '2 kg'), (6, 'Wales', 'Belgium', '3.5 kg')"},
       "How many parcels are in the Highlands region?\ten\tSELECT count(*) FROM parcel WHERE region = 'Highlands'\n"
       "How many parcels go to Belgium?\ten\tSELECT count(*) FROM parcel WHERE country = 'Belgium'\n"
       "How many parcels weigh 10 kg?\ten\tSELECT count(*) FROM parcel WHERE weight = '10 kg'\n"},
      // A district kept with and without its article.
      {"fincas",
       {"CREATE TABLE finca (id_finca INTEGER PRIMARY KEY, comarca TEXT, hectareas INTEGER)",
        "INSERT INTO finca VALUES (1, 'El Bierzo', 12), (2, 'Bierzo', 30), (3, 'Rueda', 8), (4, 'El Bierzo', 5), "
        "(5, 'Rueda', 14)"},
       "¿Cuántas fincas hay en Rueda?\tes\tSELECT count(*) FROM finca WHERE comarca = 'Rueda'\n"},
      // "at Leeds" is an away match, another value than "Leeds".
      {"fixtures",
       {"CREATE TABLE fixture (fixture_id INTEGER PRIMARY KEY, opponent TEXT, goals INTEGER)",
        "INSERT INTO fixture VALUES (1, 'Leeds', 2), (2, 'at Leeds', 0), (3, 'York', 1), (4, 'Leeds', 3)"},
       "How many fixtures had the opponent Leeds?\ten\tSELECT count(*) FROM fixture WHERE opponent = 'Leeds'\n"},
      // Marks that make values of their own: "B+", "B" and "B-" are three
      // grades, though their letters are the same.
      {"marks",
       {"CREATE TABLE student (student_id INTEGER PRIMARY KEY, full_name TEXT, final_grade TEXT, age INTEGER)",
        "INSERT INTO student VALUES (1, 'Ines Roa', 'B-', 24), (2, 'Tomas Gil', 'B+', 31), (3, 'Lea Pons', 'B', 22), "
        "(4, 'Hugo Sanz', 'B+', 27), (5, 'Eva Mir', 'A-', 35), (6, 'Pau Vila', 'B-', 29), (7, 'Ona Cruz', 'A', 40), "
        "(8, 'Max Ruiz', 'B+', 23)"},
       "List students with final grade B+ who are not older than 30.\ten\tSELECT full_name FROM student WHERE "
       "final_grade = 'B+' AND age <= 30\n"
       "List students with final grade B+.\ten\tSELECT full_name FROM student WHERE final_grade = 'B+'\n"
       "How many students have the final grade B+?\ten\tSELECT count(*) FROM student WHERE final_grade = 'B+'\n"
       "Which students with final grade A- are older than 30?\ten\tSELECT full_name FROM student WHERE "
       "final_grade = 'A-' AND age > 30\n"},
  };
  return databases;
}

class ValueInSeveralSpellingsAsks : public own_database::AskSuite {};

TEST_F(ValueInSeveralSpellingsAsks, AColumnOfOneSpellingEachIsAnswered) {
  EXPECT_EQ(own_database::claimed_wrong_among(spelling_databases()[1], dir_), "");
}

TEST_F(ValueInSeveralSpellingsAsks, GroupsByTheRecordsKeyAreAnswered) {
  const auto score =
      own_database::aa::score_ask_set(own_database::make_ask_set(spelling_databases()[2], dir_.path()), {});
  EXPECT_EQ(own_database::failures(score), "");
}

TEST_F(ValueInSeveralSpellingsAsks, DistinctValuesOfSeveralSpellingsAreDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "What are the different woods?", "en", nullptr},
      {0, "How many different woods are there?", "en", nullptr},
      {0, "List the distinct depots of the planks.", "en", nullptr},
      {1, "¿Cuántas maderas distintas hay?", "es", nullptr},
  };
  EXPECT_EQ(own_database::claimed_among(spelling_databases(), asks, dir_), "");
}

TEST_F(ValueInSeveralSpellingsAsks, GroupsBySeveralSpellingsAreDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "How many planks are there in each depot?", "en", nullptr},
      {0, "What is the total length of the planks of each wood?", "en", nullptr},
      {0, "Which depot keeps the most planks?", "en", nullptr},
      {1, "¿Cuántas tablas hay de cada madera?", "es", nullptr},
      {3, "¿Cuántos puestos hay en cada ciudad?", "es", nullptr},
      {3, "¿Cuáles son las distintas ciudades de los puestos?", "es", nullptr},
  };
  EXPECT_EQ(own_database::claimed_among(spelling_databases(), asks, dir_), "");
}

TEST_F(ValueInSeveralSpellingsAsks, AValueAlsoStoredWithOuterBlanksIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "How many planks are kept in the depot Leeds?", "en", nullptr},
      {0, "Which woods are stored in Leeds?", "en", nullptr},
      {0, "How many planks of pine are there?", "en", nullptr},
  };
  EXPECT_EQ(own_database::claimed_among(spelling_databases(), asks, dir_), "");
}

TEST_F(ValueInSeveralSpellingsAsks, AValueOfOneSpellingBesideOthersIsAnswered) {
  for (std::size_t k : {4u, 5u, 6u}) {
    const auto score =
        own_database::aa::score_ask_set(own_database::make_ask_set(spelling_databases()[k], dir_.path()), {});
    EXPECT_EQ(own_database::failures(score), "") << spelling_databases()[k].name;
  }
}

// A value written with its marks is the stored value of those marks, not
// another whose letters are the same ("B+" is not "B-"), also where a mark
// closing the sentence follows it.
TEST_F(ValueInSeveralSpellingsAsks, AValueOfItsOwnMarksIsNotAnotherOfItsLetters) {
  const auto score =
      own_database::aa::score_ask_set(own_database::make_ask_set(spelling_databases()[7], dir_.path()), {});
  EXPECT_EQ(own_database::failures(score), "");
}

// "El Bierzo" beside "Bierzo": the value is kept with and without its
// article, and a comparison with one spelling misses the other's rows.
TEST_F(ValueInSeveralSpellingsAsks, AValueAlsoStoredWithItsArticleIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {5, "¿Cuántas fincas hay en El Bierzo?", "es", nullptr},
      {5, "¿Qué fincas hay en Bierzo?", "es", nullptr},
      {5, "Lista las fincas de El Bierzo.", "es", nullptr},
      {5, "¿Cuántas fincas hay en cada comarca?", "es", nullptr},
  };
  EXPECT_EQ(own_database::claimed_among(spelling_databases(), asks, dir_), "");
}

// "NL" beside "Netherlands", "NE" beside "North East": a comparison with one
// of the two leaves the rows of the other out, and groups split the value.
TEST_F(ValueInSeveralSpellingsAsks, AValueAlsoStoredAsItsShortFormIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {4, "How many parcels are in the North East region?", "en", nullptr},
      {4, "How many parcels go to NL?", "en", nullptr},
      {4, "How many parcels are for the Netherlands?", "en", nullptr},
      {4, "How many parcels are there in each region?", "en", nullptr},
  };
  EXPECT_EQ(own_database::claimed_among(spelling_databases(), asks, dir_), "");
}

// "2 kg" beside "2kg": a number written with its unit in several ways is
// missed in the rows of the other ways by a comparison of the text.
TEST_F(ValueInSeveralSpellingsAsks, ANumberWrittenWithOtherMarksIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {4, "How many parcels weigh 2 kg?", "en", nullptr},
      {4, "How many parcels are there per weight?", "en", nullptr},
  };
  EXPECT_EQ(own_database::claimed_among(spelling_databases(), asks, dir_), "");
}

// A blank picker is no picker: a count of the different values of a column
// that keeps empty texts counts the empty text as one of them, and is
// declined with the column's words listed.
TEST_F(ValueInSeveralSpellingsAsks, ABlankIsNoValueToCount) {
  const std::vector<OwnDatabase> databases = {
      {"orchard_crates",
       {"CREATE TABLE crate (crate_id INTEGER PRIMARY KEY, picker TEXT, kilos INTEGER)",
        "INSERT INTO crate VALUES (1, 'Ana', 12), (2, '', 9), (3, 'Bo', 14), (4, NULL, 8), (5, 'Ana', 11), "
        "(6, 'Cai', 10)"},
       ""},
  };
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "How many different pickers are there?", "en", "pickers"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

}  // namespace

namespace {

// A link kept as text, typed with and without its leading zeros ("0003"
// beside "3"), pairs by = only the rows written as the other side writes
// them, and its groups split one record's rows: such asks are declined with
// the link's column named. The same asks where every row writes the link as
// its record does are answered.
#define KILN_TABLES                                                                              \
  "CREATE TABLE batch (batch_no TEXT PRIMARY KEY, glaze TEXT, potter TEXT)",                     \
      "CREATE TABLE firing (firing_id INTEGER PRIMARY KEY, batch_no TEXT, peak_c INTEGER)",      \
      "INSERT INTO batch VALUES ('0001', 'celadon', 'Ines'), ('0002', 'tenmoku', 'Ravi'), "      \
      "('0003', 'celadon', 'Ravi'), ('0004', 'shino', 'Ines')"

const char* const kiln_asks =
    "How many firings were there per batch?\ten\tSELECT batch_no, count(*) FROM firing GROUP BY batch_no\n"
    "How many firings had a celadon glaze?\ten\tSELECT count(*) FROM firing f JOIN batch b ON f.batch_no = "
    "b.batch_no WHERE b.glaze = 'celadon'\n";

TEST_F(ValueInSeveralSpellingsAsks, ALinkOfSeveralSpellingsIsDeclined) {
  const std::vector<OwnDatabase> databases = {
      {"kiln_even",
       {KILN_TABLES, "INSERT INTO firing VALUES (1, '0001', 1260), (2, '0001', 1240), (3, '0002', 1280), "
                     "(4, '0003', 1250), (5, '0003', 1300), (6, '0003', 1230), (7, '0004', 1210)"},
       kiln_asks},
      {"kiln_mixed",
       {KILN_TABLES, "INSERT INTO firing VALUES (1, '0001', 1260), (2, '1', 1240), (3, '0002', 1280), "
                     "(4, '0003', 1250), (5, '3', 1300), (6, '0003', 1230), (7, '0004', 1210)"},
       ""},
  };
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(databases[0], dir_.path()), {});
  EXPECT_EQ(own_database::failures(score), "");
  const std::vector<own_database::DeclinedAsk> declined = {
      {1, "How many firings were there per batch?", "en", nullptr},
      {1, "How many firings had a celadon glaze?", "en", "batch_no"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, declined, dir_), "");
}
#undef KILN_TABLES

}  // namespace
