// "Which gauges were inspected in 2024?": the verb before the year is the
// one a column of moments is named after (last_inspection_date, by its
// word "inspection"), so a statement that holds the year on another column
// of years (install_year) answers another question; the ask is declined.
// So is a year after the verb's object ("weavers who entered a guild after
// 2019"): it dates the entering (a link's entered_year), not the guild's
// founding.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const OwnDatabase& river_database() {
  static const OwnDatabase database = {
      "river_gauges",
      {"CREATE TABLE Sites (site_id INTEGER PRIMARY KEY, site_name TEXT)",
       "CREATE TABLE Gauges (gauge_id INTEGER PRIMARY KEY, site_id INTEGER NOT NULL REFERENCES Sites(site_id), "
       "serial_number VARCHAR(20), gauge_type VARCHAR(20), install_year INTEGER, last_inspection_date DATETIME)",
       "CREATE TABLE Gauge_Readings (reading_id INTEGER PRIMARY KEY, gauge_id INTEGER NOT NULL REFERENCES "
       "Gauges(gauge_id), reading_date DATETIME, flow DECIMAL(10,2))",
       "INSERT INTO Sites VALUES (1, 'Weir'), (2, 'Dam')",
       "INSERT INTO Gauges VALUES (1, 1, 'G-100', 'float', 2024, '2023-05-01'), (2, 1, 'G-101', 'radar', 2019, "
       "'2024-02-11'), (3, 2, 'G-102', 'float', 2016, '2024-08-30'), (4, 2, 'G-103', 'radar', 2024, NULL), "
       "(5, 1, 'G-104', 'float', 2012, '2022-03-03')",
       "INSERT INTO Gauge_Readings VALUES (1, 1, '2024-01-05', 3.5), (2, 2, '2024-01-06', 4.25), "
       "(3, 3, '2024-02-01', 1.75)"},
      "Which gauges were inspected in 2024?\ten\tSELECT serial_number FROM Gauges WHERE last_inspection_date LIKE "
      "'2024%'\n"};
  return database;
}

// Weavers enter guilds through a link that keeps the year they entered; each
// guild has a founding year of its own.
const OwnDatabase& guild_database() {
  static const OwnDatabase database = {
      "craft_guilds",
      {"CREATE TABLE weaver (weaver_id INTEGER PRIMARY KEY, full_name TEXT, born INTEGER)",
       "CREATE TABLE guild (guild_id INTEGER PRIMARY KEY, guild_name TEXT, town TEXT, founded_year INTEGER)",
       "CREATE TABLE guild_place (weaver_id INTEGER REFERENCES weaver(weaver_id), guild_id INTEGER REFERENCES "
       "guild(guild_id), entered_year INTEGER, rank TEXT)",
       "INSERT INTO weaver VALUES (1, 'Oona Birch', 1980), (2, 'Tavi Marsh', 1991), (3, 'Lev Stone', 1975), "
       "(4, 'Pia Quill', 1999)",
       "INSERT INTO guild VALUES (1, 'Glassblowers', 'Orrin', 1902), (2, 'Weavers', 'Salt Hill', 2021), "
       "(3, 'Potters', 'Orrin', 1990)",
       "INSERT INTO guild_place VALUES (1, 1, 2005, 'master'), (2, 2, 2022, 'novice'), (3, 1, 2021, 'master'), "
       "(3, 3, 2010, 'master'), (4, 2, 2023, 'novice')"},
      "how many weavers entered a guild after 2019\ten\tSELECT count(DISTINCT weaver_id) FROM guild_place WHERE "
      "entered_year > 2019\n"};
  return database;
}

class YearSaidOfAVerbOfAnotherDateAsks : public own_database::AskSuite {};

TEST_F(YearSaidOfAVerbOfAnotherDateAsks, NoAskIsClaimedWrong) {
  EXPECT_EQ(own_database::claimed_wrong_among(river_database(), dir_), "");
  EXPECT_EQ(own_database::claimed_wrong_among(guild_database(), dir_), "");
}

}  // namespace
