// A schema whose every table's name starts with the same part ("tbl_") is
// read as the same schema without it. "the kite with the greatest high
// estimate" over kites joined to their many estimations lists each kite
// once per estimation; the word "kite" names the kites whole, and the
// estimations' table only by one of its words. With the prefix counted as a
// word of each name, neither table was named whole, both were taken as the
// records the ask names first, and the repeated rows were claimed.
// Declined alike with and without the prefix, on SQLite.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

OwnDatabase kite_fairs(const char* name, const std::string& prefix) {
  // The statements outlive the call: a deque keeps each text in place.
  static std::deque<std::string> kept;
  const auto statement = [&](const std::string& text) { return kept.emplace_back(text).c_str(); };
  return {name,
          {statement("CREATE TABLE " + prefix + "kite (Kite_ID INTEGER PRIMARY KEY, Title TEXT, Maker TEXT)"),
           statement("CREATE TABLE " + prefix + "fair (Fair_ID INTEGER PRIMARY KEY, Country TEXT, Number_stalls INTEGER)"),
           statement("CREATE TABLE " + prefix +
                     "kite_market_estimation (Estimation_ID INTEGER PRIMARY KEY, Kind TEXT, High_Estimate REAL, "
                     "Kite_ID INTEGER, Fair_ID INTEGER, Year INTEGER, FOREIGN KEY (Kite_ID) REFERENCES " +
                     prefix + "kite (Kite_ID), FOREIGN KEY (Fair_ID) REFERENCES " + prefix + "fair (Fair_ID))"),
           statement("INSERT INTO " + prefix + "kite VALUES (1, 'Red Box', 'Arlo'), (2, 'Sky Eel', 'Bree'), (3, 'Dart', 'Cole')"),
           statement("INSERT INTO " + prefix + "fair VALUES (1, 'Wales', 12), (2, 'Chile', 30)"),
           statement("INSERT INTO " + prefix +
                     "kite_market_estimation VALUES (1, 'retail', 40, 1, 1, 2001), (2, 'trade', 35, 1, 2, 2002), "
                     "(3, 'retail', 90, 2, 1, 2003), (4, 'trade', 90, 3, 2, 2004)")},
          ""};
}

class TablesNamedPastASharedPrefix : public own_database::AskSuite {};

TEST_F(TablesNamedPastASharedPrefix, RepeatedRowsAreDeclinedAsWithoutThePrefix) {
  const std::vector<OwnDatabase> databases = {kite_fairs("kite_fairs", ""), kite_fairs("kite_fairs_tbl", "tbl_")};
  const std::vector<DeclinedAsk> asks = {
      {0, "Show the title of the kite with the greatest high estimate.", "en", "table kite_market_estimation"},
      {1, "Show the title of the kite with the greatest high estimate.", "en", "table tbl_kite_market_estimation"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

}  // namespace
