// A table of figures per shop and year keeps how many shoppers came (a
// column SHOPPERS). "The number of shoppers in 2022", with no noun naming
// the records the figures are kept of, asks for one number of the year:
// listing the column row by row gives one per shop, which nobody asked for,
// and is declined with the phrase named. Said of a shop called by its name,
// the column answers; asked as a total, its sum does. A database of the
// tests' own, scored against hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& bakery_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"bakeries",
       {"CREATE TABLE SHOP (SHOP_ID INTEGER PRIMARY KEY, SHOP_NAME TEXT, TOWN TEXT)",
        "CREATE TABLE SHOP_FIGURES (SHOP_ID INTEGER REFERENCES SHOP(SHOP_ID), YR TEXT, LOAVES INTEGER, SHOPPERS "
        "INTEGER)",
        "INSERT INTO SHOP VALUES (1, 'Mill Lane', 'Ashby'), (2, 'Quay', 'Ashby'), (3, 'Green', 'Cotton')",
        "INSERT INTO SHOP_FIGURES VALUES (1, '2022', 41000, 9100), (2, '2022', 28500, 7200), (3, '2022', 33900, "
        "8050), (1, '2023', 43800, 9600), (2, '2023', 30100, 7450), (3, '2023', 35050, 8300)"},
       "What was the number of shoppers of the shop Quay in 2023?\ten\tSELECT f.SHOPPERS FROM SHOP_FIGURES f "
       "JOIN SHOP s ON f.SHOP_ID = s.SHOP_ID WHERE s.SHOP_NAME = 'Quay' AND f.YR = '2023'\n"
       "How many shoppers were there in total in 2022?\ten\tSELECT sum(SHOPPERS) FROM SHOP_FIGURES WHERE YR = "
       "'2022'\n"},
  };
  return databases;
}

class CountKeptPerUnnamedRecordAsks : public own_database::AskSuite {};

TEST_F(CountKeptPerUnnamedRecordAsks, TheCountsListedPerUnnamedRecordAreDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "What was the number of shoppers in 2022?", "en", "number of"},
      {0, "What was the number of loaves in 2023?", "en", "number of"},
  };
  EXPECT_EQ(own_database::claimed_among(bakery_databases(), asks, dir_), "");
}

OWN_DATABASE_EVERY_ASK_ANSWERED(CountKeptPerUnnamedRecordAsks, bakery_databases())

}  // namespace
