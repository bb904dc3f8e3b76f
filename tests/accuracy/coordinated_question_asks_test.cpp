// "Which choir entered the most contests, and who conducts it?" asks two
// things: the choir, and then the one who conducts it. A statement that
// answers the first question only (the choir and its count of contests)
// drops the second, whose words a verb of no relation had explained. The
// second question is answered by a column it names, a place for "where", a
// moment for "when"; otherwise it is declined by its words. A second clause
// of a relative ("members who sing bass and who are older than 50") or one
// that keeps the records to a value it writes is a condition, and answered.
// Two "how many" ask two counts: one count of the rows of either answers
// neither.
// The first question asks for its records too: a statement showing what the
// second asks of them alone is declined by the first's words.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& choir_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"choir_contests",
       {"CREATE TABLE Choir (ChoirId INTEGER PRIMARY KEY, ChoirName TEXT, HomeTown TEXT, Conductor TEXT, "
        "FoundedYear INTEGER)",
        "CREATE TABLE Contest (ContestId INTEGER PRIMARY KEY, ContestName TEXT, HostTown TEXT, ContestYear INTEGER)",
        "CREATE TABLE Entry (EntryId INTEGER PRIMARY KEY, ChoirId INTEGER REFERENCES Choir(ChoirId), "
        "ContestId INTEGER REFERENCES Contest(ContestId), Points REAL)",
        "CREATE TABLE Member (MemberId INTEGER PRIMARY KEY, MemberName TEXT, VoicePart TEXT, Age INTEGER, "
        "ChoirId INTEGER REFERENCES Choir(ChoirId))",
        "INSERT INTO Choir VALUES (1, 'Fjord Voices', 'Bergen', 'Siri Moe', 1961), (2, 'Danube Chorale', 'Linz', "
        "'Karl Auer', 1948), (3, 'Tagus Singers', 'Lisbon', 'Ines Vaz', 1990), (4, 'Liffey Choir', 'Dublin', "
        "'Ciara Hayes', 2005)",
        "INSERT INTO Contest VALUES (1, 'Winter Carol Cup', 'Linz', 2021), (2, 'Spring Hymn Prize', 'Bergen', 2022), "
        "(3, 'Harbour Song Games', 'Lisbon', 2023)",
        "INSERT INTO Entry VALUES (1, 1, 1, 88.5), (2, 1, 2, 91.0), (3, 1, 3, 79.5), (4, 2, 1, 93.0), "
        "(5, 2, 3, 85.0), (6, 3, 3, 90.5), (7, 4, 2, 70.0)",
        "INSERT INTO Member VALUES (1, 'Ola Berg', 'bass', 64, 1), (2, 'Eva Lind', 'soprano', 31, 1), "
        "(3, 'Jan Holm', 'bass', 45, 2), (4, 'Rui Sa', 'tenor', 58, 3), (5, 'Mia Roth', 'alto', 66, 2), "
        "(6, 'Tom Ryan', 'bass', 70, 4), (7, 'Ana Melo', 'soprano', 22, 3)"},
       "Which choir entered the most contests, and what is its home town?\ten\tSELECT T1.ChoirName, T1.HomeTown "
       "FROM Choir AS T1 JOIN Entry AS T2 ON T1.ChoirId = T2.ChoirId GROUP BY T1.ChoirId ORDER BY count(*) DESC "
       "LIMIT 1\n"
       "Which members are older than 60 and who sing bass?\ten\tSELECT MemberName FROM Member WHERE Age > 60 AND "
       "VoicePart = 'bass'\n"
       "List the members who sing bass and who are older than 50.\ten\tSELECT MemberName FROM Member WHERE "
       "VoicePart = 'bass' AND Age > 50\n"
       "Which choirs are from Linz and what names have their members?\ten\tSELECT T1.ChoirName, "
       "T2.MemberName FROM Choir AS T1 JOIN Member AS T2 ON T1.ChoirId = T2.ChoirId WHERE T1.HomeTown = 'Linz'\n"},
  };
  return databases;
}

class CoordinatedQuestionAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(CoordinatedQuestionAsks, choir_databases())

TEST_F(CoordinatedQuestionAsks, ASecondQuestionTheStatementDoesNotAnswerIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Which choir entered the most contests, and who conducts it?", "en", "who conducts it"},
      {0, "What is the oldest choir and who leads it?", "en", "who leads it"},
      {0, "Which contest had the most entries, and where was it held?", "en", "where was it held"},
  };
  EXPECT_EQ(own_database::claimed_among(choir_databases(), asks, dir_), "");
}

// "Which firms are registered in Porto and what are the titles of their
// canvases?" asks for the firms as well: a statement showing the canvases'
// titles alone answers the second question only, and the first is declined
// by its words. Where the statement shows the firms too, both are answered.
TEST_F(CoordinatedQuestionAsks, AFirstQuestionTheStatementDoesNotAnswerIsDeclined) {
  const std::vector<OwnDatabase> databases = {
      {"firm_canvases",
       {"CREATE TABLE canvas (canvas_id INT PRIMARY KEY, Title TEXT, Painter TEXT, Year INT)",
        "CREATE TABLE trade_firm (Firm_name TEXT PRIMARY KEY, Kind TEXT, Registered_in TEXT, Share REAL, "
        "canvas_id TEXT REFERENCES canvas(canvas_id))",
        "INSERT INTO canvas VALUES (1, 'Harbour at Dusk', 'Vera Lund', 1911), (2, 'Three Pears', 'Otto Brink', "
        "1923), (3, 'Red Mill', 'Vera Lund', 1930), (4, 'Salt Marsh', 'Ines Pauw', 1948)",
        "INSERT INTO trade_firm VALUES ('North Light', 'Public', 'Porto', 10, 1), ('Quay Rooms', 'Private', "
        "'Porto', 20, 3), ('Old Granary', 'Public', 'Ghent', 30, 2), ('Tide House', 'Private', 'Ghent', 40, 4)"},
       ""},
  };
  const std::vector<DeclinedAsk> asks = {
      {0, "Which firms are registered in Porto and what are the titles of their canvases", "en",
       "Which firms are registered in Porto"},
      {0, "which firms are registered in Ghent, and what is the year of their canvas?", "en",
       "which firms are registered in Ghent"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// Two "how many" ask two counts: one count of the lessons of either
// instrument answers neither, and is declined by the count's words.
TEST_F(CoordinatedQuestionAsks, TwoCountsAnsweredByOneAreDeclined) {
  const std::vector<OwnDatabase> databases = {
      {"music_lessons",
       {"CREATE TABLE pupil (pupil_id INTEGER PRIMARY KEY, pupil_name TEXT)",
        "CREATE TABLE lesson (lesson_id INTEGER PRIMARY KEY, pupil_id INTEGER REFERENCES pupil(pupil_id), "
        "instrument TEXT, minutes INTEGER)",
        "INSERT INTO pupil VALUES (1, 'Ada'), (2, 'Bo'), (3, 'Cy')",
        "INSERT INTO lesson VALUES (1, 1, 'piano', 30), (2, 1, 'violin', 45), (3, 2, 'piano', 30), (4, 3, 'cello', "
        "60), (5, 2, 'violin', 30), (6, 3, 'piano', 45)"},
       ""},
  };
  const std::vector<DeclinedAsk> asks = {
      {0, "How many lessons were piano lessons and how many were violin lessons?", "en", "how many"},
      {0, "How many lessons were piano and how many were violin?", "en", "how many"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

}  // namespace
