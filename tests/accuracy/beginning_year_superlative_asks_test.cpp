// "the oldest boathouse", "the youngest coxswain": an adjective of age said
// of records that keep the year they began in a column of numbers named
// only by that beginning ("opened", "born"), with no word "year" in it, is
// read on that column, the oldest having the earliest year. Records that keep
// a moment of something else (an inspection year, a number named
// "first_painted") or two beginnings (built and launched) tell no age by it, and the order their keys were numbered in
// is no stand-in for one: those asks are declined, as is a verb of another
// thing the records went through ("resurfaced") placed in a year of their
// beginning. Scored against
// hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& lifeboat_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"lifeboats",
       {"CREATE TABLE boathouses (boathouse_id INTEGER PRIMARY KEY, boathouse_name TEXT, opened INTEGER, "
        "crew INTEGER)",
        // the keys run against the years: a reading on the key picks another row
        "INSERT INTO boathouses VALUES (1, 'Gull Rock', 1961, 14), (2, 'Sandy Cove', 1874, 22), "
        "(3, 'North Pier', 1990, 9), (4, 'Kettle Ness', 1912, 17)",
        "CREATE TABLE coxswains (cox_id INTEGER PRIMARY KEY, cox_name TEXT, born INTEGER, "
        "boathouse_id INTEGER REFERENCES boathouses(boathouse_id))",
        "INSERT INTO coxswains VALUES (1, 'Alan Reay', 1979, 1), (2, 'Moira Teel', 1958, 2), "
        "(3, 'Dev Oakes', 1991, 3), (4, 'Lena Frith', 1966, 4)"},
       "Which is the oldest boathouse?\ten\tSELECT boathouse_name FROM boathouses ORDER BY opened LIMIT 1\n"
       "Who is the oldest coxswain?\ten\tSELECT cox_name FROM coxswains ORDER BY born LIMIT 1\n"
       "Who is the youngest coxswain?\ten\tSELECT cox_name FROM coxswains ORDER BY born DESC LIMIT 1\n"
       "How many boathouses opened before 1950?\ten\tSELECT count(*) FROM boathouses WHERE opened < 1950\n"},
  };
  return databases;
}

class BeginningYearSuperlativeAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(BeginningYearSuperlativeAsks, lifeboat_databases())

TEST_F(BeginningYearSuperlativeAsks, NoAgeReadOnAKeyOrOnOneOfTwoBeginnings) {
  const std::vector<OwnDatabase> databases = {
      {"moorings",
       {"CREATE TABLE moorings (mooring_id INTEGER PRIMARY KEY, mooring_label TEXT, inspection_year INTEGER)",
        "INSERT INTO moorings VALUES (1, 'A1', 2021), (2, 'B4', 2019), (3, 'C2', 2023)",
        "CREATE TABLE hulls (hull_id INTEGER PRIMARY KEY, hull_name TEXT, built INTEGER, launched INTEGER)",
        "INSERT INTO hulls VALUES (1, 'Skerry', 1950, 1952), (2, 'Brent', 1931, 1949), (3, 'Heron', 1968, 1969)",
        "CREATE TABLE slipways (slipway_id INTEGER PRIMARY KEY, slipway_name TEXT, built INTEGER)",
        "INSERT INTO slipways VALUES (1, 'East', 1902), (2, 'Harbour', 1955), (3, 'Old Quay', 1871)",
        "CREATE TABLE buoys (buoy_id INTEGER PRIMARY KEY, buoy_label TEXT, first_painted INTEGER)",
        "INSERT INTO buoys VALUES (1, 'Red 4', 1999), (2, 'Green 7', 1987), (3, 'Yellow 2', 2004)"},
       ""}};
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Which is the oldest mooring?", "en"},
      {0, "Which is the newest mooring?", "en"},
      {0, "Which is the oldest hull?", "en"},
      // a number named by what happened to the records may keep its year
      {0, "Which is the newest buoy?", "en"},
      // the year a record began places no other thing it went through
      {0, "How many slipways were resurfaced after 1950?", "en", "resurfaced"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

}  // namespace
