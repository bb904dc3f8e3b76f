// A text column that keeps numbers written with marks (a currency sign,
// thousands separators, a unit: "$1,215.00", "2.5 h", "1.213,50 €"), or
// numbers beside a word for none ("n/a"), orders as text by its first
// characters: its maximum, minimum, total or ranking as the database gives
// them is not the number asked, and such an ask is declined with the words
// of the column listed. A column of plain numbers
// kept as text, and asks that only list or count the values, are answered.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& marked_number_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"kiln_orders",
       {"CREATE TABLE firing (firing_id INTEGER PRIMARY KEY, kiln_name TEXT, fee TEXT, hrs TEXT, batch_no TEXT)",
        "INSERT INTO firing VALUES (1, 'North', '$1,215.00', '2.5 h', '7'), (2, 'South', '$980.00', '10 h', '12'), "
        "(3, 'North', '$85.50', '6 h', '3'), (4, 'East', '$2,040.00', '12 h', '25'), "
        "(5, 'South', '$310.00', '4 h', '9')"},
       "List the fees of the firings in the kiln North.\ten\tSELECT fee FROM firing WHERE kiln_name = 'North'\n"
       "How many firings are there?\ten\tSELECT count(*) FROM firing\n"},
      {"hornos",
       {"CREATE TABLE coccion (id INTEGER PRIMARY KEY, horno TEXT, importe TEXT)",
        "INSERT INTO coccion VALUES (1, 'Norte', '1.213,50 €'), (2, 'Sur', '980,00 €'), (3, 'Norte', '85,50 €'), "
        "(4, 'Este', '2.040,00 €')"},
       ""},
      // plain numbers beside a word for none: "n/a" orders above "9" as text
      {"glaze_tests",
       {"CREATE TABLE glaze_test (test_id INTEGER PRIMARY KEY, glaze TEXT, gloss TEXT)",
        "INSERT INTO glaze_test VALUES (1, 'Celadon', '12'), (2, 'Shino', 'n/a'), (3, 'Tenmoku', '9'), "
        "(4, 'Ash', '15'), (5, 'Raku', 'N/A')"},
       ""},
  };
  return databases;
}

class NumbersWrittenWithMarksAsks : public own_database::AskSuite {};

TEST_F(NumbersWrittenWithMarksAsks, ListsAndCountsOfTheValuesAreAnswered) {
  EXPECT_EQ(own_database::claimed_wrong_among(marked_number_databases()[0], dir_), "");
}

TEST_F(NumbersWrittenWithMarksAsks, ASummaryOrRankOfMarkedNumbersIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "What is the highest fee?", "en", "fee"},
      {0, "What is the smallest fee of a firing?", "en", "fee"},
      {0, "What is the total fee of the firings in the kiln South?", "en", nullptr},
      {0, "Which kiln had the firing with the highest fee?", "en", nullptr},
      {0, "What is the longest hrs of a firing?", "en", nullptr},
      {1, "¿Cuál es el importe máximo?", "es", "importe"},
      {2, "What is the highest gloss?", "en", "gloss"},
      {2, "Which glaze has the highest gloss?", "en", "gloss"},
      {2, "List the glazes by gloss.", "en", "gloss"},
  };
  EXPECT_EQ(own_database::claimed_among(marked_number_databases(), asks, dir_), "");
}

// Plain numbers kept as text beside empty texts ("12", "", "9"): read as
// numbers, each blank is a 0 no row holds. The average, the minimum, the
// record of the lowest and a "below" comparison take it in and are
// declined; the maximum and an "above" comparison do not, and are answered.
TEST_F(NumbersWrittenWithMarksAsks, BlanksAmongNumbersKeptAsTextAreNoZeros) {
  const std::vector<OwnDatabase> databases = {
      {"pond_survey",
       {"CREATE TABLE survey (survey_id INTEGER PRIMARY KEY, pond TEXT, depth TEXT)",
        "INSERT INTO survey VALUES (1, 'Alder', '12'), (2, 'Birch', ''), (3, 'Cedar', '15'), (4, 'Dogwood', '9'), "
        "(5, 'Elm', NULL), (6, 'Fir', '20')"},
       "What is the highest depth?\ten\tSELECT max(CAST(depth AS REAL)) FROM survey\n"
       "How many surveys have a depth above 10?\ten\tSELECT count(*) FROM survey WHERE CAST(depth AS REAL) > 10\n"},
  };
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "What is the average depth?", "en", "depth"},
      {0, "What is the lowest depth?", "en", "depth"},
      {0, "Which pond has the lowest depth?", "en", "depth"},
      {0, "How many surveys have a depth below 10?", "en", "depth"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
  EXPECT_EQ(own_database::failures(own_database::aa::score_ask_set(
                own_database::make_ask_set(databases[0], dir_.path()), {})),
            "");
}

// Days kept as text beside empty texts: an empty text comes before every
// day, so the earliest day and the records ranked from the first take it
// in and are declined; the latest day is answered.
TEST_F(NumbersWrittenWithMarksAsks, BlanksAmongTextsComeBeforeEveryText) {
  const std::vector<OwnDatabase> databases = {
      {"guest_house",
       {"CREATE TABLE booking (booking_id INTEGER PRIMARY KEY, guest TEXT, arrival TEXT)",
        "INSERT INTO booking VALUES (1, 'Ada', '2022-05-01'), (2, 'Bo', ''), (3, 'Cy', '2023-02-11'), "
        "(4, 'Di', '2021-12-30'), (5, 'Ed', NULL), (6, 'Flo', '2023-07-04')"},
       "What is the latest arrival?\ten\tSELECT max(arrival) FROM booking\n"},
  };
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "What is the earliest arrival?", "en", "arrival"},
      {0, "List the guests by arrival.", "en", "arrival"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
  EXPECT_EQ(own_database::failures(own_database::aa::score_ask_set(
                own_database::make_ask_set(databases[0], dir_.path()), {})),
            "");
}

}  // namespace
