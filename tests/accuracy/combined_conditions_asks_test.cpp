// Asks that combine a condition with related records, or two summaries of
// different tables, where the join that reads them changes what is counted
// or listed. Two counts asked side by side over a join keep only the
// records that have related rows; records listed through a clause ("the
// acts that appeared at a show whose fee is above the average fee", "the
// sites visited by trips whose ...") repeat once per related row, and
// beside the rows of two tables that each refer to them, once per pair; a
// question word that asks for a thing a column names ("which ship") is no
// group of each record; a value said of the rows an average is of ("the
// average year of drivers from Leeds", "the mean age of the refractors")
// is no condition on the records listed; a number said once ("more than 4
// entries") bounds one thing, not a count and a score. None of these is
// claimed. "Both" of the values of records linked to the ones asked for
// lists those records by what names them.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

// Ponds and their fish; the pond 'Reed' holds none.
std::vector<const char*> fish_farm() {
  return {"CREATE TABLE ponds (pond_id INTEGER PRIMARY KEY, pond_name TEXT, depth REAL)",
          "CREATE TABLE fish (fish_id INTEGER PRIMARY KEY, species TEXT, weight REAL, pond_id INTEGER REFERENCES "
          "ponds(pond_id))",
          "INSERT INTO ponds VALUES (1, 'Alder', 2.5), (2, 'Birch', 1.2), (3, 'Reed', 3.0)",
          "INSERT INTO fish VALUES (1, 'carp', 4.0, 1), (2, 'tench', 1.5, 1), (3, 'carp', 3.2, 2), (4, 'roach', 0.4, "
          "2), (5, 'pike', 6.1, 1)"};
}

// Acts on the bill of shows; 'Mimi Lark' appears at both shows whose fee is
// above the average fee.
std::vector<const char*> variety_bill() {
  return {"CREATE TABLE shows (show_id INTEGER PRIMARY KEY, show_title TEXT, fee REAL)",
          "CREATE TABLE acts (act_id INTEGER PRIMARY KEY, act_name TEXT, genre TEXT)",
          "CREATE TABLE appearances (show_id INTEGER REFERENCES shows(show_id), act_id INTEGER REFERENCES "
          "acts(act_id), minutes INTEGER, PRIMARY KEY (show_id, act_id))",
          "INSERT INTO shows VALUES (1, 'Gala Night', 30), (2, 'Pier Matinee', 5), (3, 'Winter Revue', 25), (4, "
          "'Noon Spot', 4)",
          "INSERT INTO acts VALUES (1, 'Mimi Lark', 'song'), (2, 'Oskar Flint', 'magic'), (3, 'The Vales', 'song')",
          "INSERT INTO appearances VALUES (1, 1, 10), (3, 1, 12), (1, 2, 8), (2, 3, 15), (4, 2, 6)"};
}

// Instructors who lead trips to sites of a region; 'Dyke Point' is visited
// by three trips dearer than the average, and two instructors lead trips to
// sites of both regions.
std::vector<const char*> guided_trips() {
  return {"CREATE TABLE instructor (instructor_id INTEGER PRIMARY KEY, name TEXT, home_port TEXT)",
          "CREATE TABLE site (site_id INTEGER PRIMARY KEY, site_name TEXT, region TEXT)",
          "CREATE TABLE trip (trip_id INTEGER PRIMARY KEY, site_id INTEGER REFERENCES site(site_id), instructor_id "
          "INTEGER REFERENCES instructor(instructor_id), trip_date TEXT, price REAL)",
          "INSERT INTO instructor VALUES (1, 'Ines Moor', 'Hull'), (2, 'Pavel Ost', 'Selby'), (3, 'Ruth Kale', "
          "'Hull'), (4, 'Tomas Wey', 'Goole')",
          "INSERT INTO site VALUES (1, 'Mill Cove', 'North'), (2, 'Dyke Point', 'Lagoon'), (3, 'Ash Reef', 'North')",
          "INSERT INTO trip VALUES (1, 1, 1, '2024-01-05', 40), (2, 2, 1, '2024-01-12', 60), (3, 3, 2, "
          "'2024-02-01', 40), (4, 3, 3, '2024-02-03', 50), (5, 2, 3, '2024-02-10', 50), (6, 2, 4, '2024-03-01', "
          "60), (7, 1, 2, '2024-03-08', 40)"};
}

// Sailings that keep their ship's name, and the tickets sold for each: the
// ship 'Aurora' sails twice and sells the most tickets, 'Borealis' sails
// once and fills the fullest sailing.
std::vector<const char*> ferry_tickets() {
  return {"CREATE TABLE sailings (sailing_id INTEGER PRIMARY KEY, ship_name TEXT, sail_date TEXT)",
          "CREATE TABLE tickets (ticket_id INTEGER PRIMARY KEY, sailing_id INTEGER REFERENCES sailings(sailing_id), "
          "price REAL)",
          "INSERT INTO sailings VALUES (1, 'Aurora', '2024-05-01'), (2, 'Aurora', '2024-05-08'), (3, 'Borealis', "
          "'2024-05-02')",
          "INSERT INTO tickets VALUES (1, 1, 20), (2, 1, 20), (3, 2, 25), (4, 2, 25), (5, 3, 30), (6, 3, 30), (7, 3, "
          "30)"};
}

// Drivers of two depots and the year each was hired: the average of the
// Westgate drivers' years (2009) is not the average of all (2010.8).
std::vector<const char*> depot_drivers() {
  return {"CREATE TABLE driver (driver_id INTEGER PRIMARY KEY, name TEXT, depot TEXT, hired_year INTEGER)",
          "INSERT INTO driver VALUES (1, 'Aled Brook', 'Westgate', 2001), (2, 'Bea Cole', 'Westgate', 2011), (3, "
          "'Cai Dunn', 'Eastfield', 2008), (4, 'Dora Finch', 'Eastfield', 2019), (5, 'Eli Grove', 'Westgate', 2015)"};
}

// Telescopes of a club, of two designs, and their ages: the refractors'
// average age (5.75) is not the average of all (7), nor the reflectors'
// (8.67).
std::vector<const char*> club_telescopes() {
  return {"CREATE TABLE telescope (scope_id INTEGER PRIMARY KEY, scope_name TEXT, design TEXT, age_years INTEGER)",
          "INSERT INTO telescope VALUES (1, 'Vega', 'refractor', 3), (2, 'Orion', 'reflector', 9), (3, 'Lyra', "
          "'refractor', 7), (4, 'Draco', 'reflector', 12), (5, 'Pavo', 'refractor', 2), (6, 'Cetus', 'reflector', 5), "
          "(7, 'Hydra', 'refractor', 11)"};
}

// Choirs' entries at three competitions, two to four each, most scored
// above 80: no competition has more than 4 entries of any score.
std::vector<const char*> choir_entries() {
  return {"CREATE TABLE choir (choir_id INTEGER PRIMARY KEY, choir_name TEXT, city TEXT)",
          "CREATE TABLE competition (competition_id INTEGER PRIMARY KEY, comp_name TEXT, host_city TEXT, comp_year "
          "INTEGER)",
          "CREATE TABLE entry (entry_id INTEGER PRIMARY KEY, choir_id INTEGER REFERENCES choir(choir_id), "
          "competition_id INTEGER REFERENCES competition(competition_id), score REAL)",
          "INSERT INTO choir VALUES (1, 'Swift Voices', 'Oslo'), (2, 'Heron Chorale', 'Turku'), (3, "
          "'Kestrel Singers', 'Umea'), (4, 'Wren Ensemble', 'Oslo')",
          "INSERT INTO competition VALUES (1, 'Winter Carol Cup', 'Linz', 2021), (2, 'Spring Hymn Prize', 'Bergen', "
          "2022), (3, 'Harbour Song Games', 'Lisbon', 2023)",
          "INSERT INTO entry VALUES (1, 1, 1, 88.5), (2, 2, 1, 91.0), (3, 3, 1, 79.5), (4, 1, 2, 93.0), (5, 2, 2, "
          "85.0), (6, 3, 2, 90.5), (7, 4, 2, 70.0), (8, 1, 3, 95.0), (9, 2, 3, 62.0), (10, 4, 3, 3.5)"};
}

// Birds with their appearances at shows and their training sessions: only
// 'Storm' has a score above 9 and a session with a kite, twice each.
std::vector<const char*> raptor_training() {
  return {"CREATE TABLE bird (bird_id INTEGER PRIMARY KEY, bird_name TEXT, species TEXT, weight_grams INTEGER)",
          "CREATE TABLE show_event (event_id INTEGER PRIMARY KEY, title TEXT, venue TEXT)",
          "CREATE TABLE appearance (event_id INTEGER REFERENCES show_event(event_id), bird_id INTEGER REFERENCES "
          "bird(bird_id), flight_minutes INTEGER, judge_score REAL, PRIMARY KEY (event_id, bird_id))",
          "CREATE TABLE training_session (session_id INTEGER PRIMARY KEY, bird_id INTEGER REFERENCES bird(bird_id), "
          "session_date TEXT, lure_type TEXT, duration_minutes INTEGER)",
          "INSERT INTO bird VALUES (1, 'Storm', 'Kestrel', 180), (2, 'Pip', 'Merlin', 200), (3, 'Ash', 'Barn Owl', "
          "600), (4, 'Luna', 'Kestrel', 190)",
          "INSERT INTO show_event VALUES (1, 'Spring Flight', 'Castle Park'), (2, 'Raptor Day', 'Riverside'), (3, "
          "'Open Day', 'Riverside')",
          "INSERT INTO appearance VALUES (1, 1, 12, 9.5), (2, 1, 10, 9.8), (1, 2, 8, 7.0), (3, 3, 11, 9.2), (2, 4, 9, "
          "6.5)",
          "INSERT INTO training_session VALUES (1, 1, '2024-01-02', 'kite', 30), (2, 1, '2024-02-02', 'kite', 40), "
          "(3, 2, '2024-01-09', 'kite', 20), (4, 3, '2024-03-01', 'glove', 25), (5, 4, '2024-03-05', 'kite', 35)"};
}

class CombinedConditions : public own_database::AskSuite {};

TEST_F(CombinedConditions, JoinsThatChangeWhatIsCountedOrListedAreNotClaimed) {
  const std::vector<OwnDatabase> databases = {
      {"fish_farm", fish_farm(), ""},
      {"variety_bill", variety_bill(), ""},
      {"guided_trips", guided_trips(), ""},
      {"ferry_tickets", ferry_tickets(), ""},
      {"depot_drivers", depot_drivers(), ""},
      {"raptor_training", raptor_training(), ""},
      {"club_telescopes", club_telescopes(), ""},
      {"choir_entries", choir_entries(), ""},
  };
  const std::vector<own_database::DeclinedAsk> asks = {
      // Counted over ponds joined to their fish, the pond without fish is lost.
      {0, "How many ponds and how many fish are there?", "en", "records counted only where related rows are"},
      {0, "Give the number of ponds and the total weight of the fish.", "en",
       "records counted only where related rows are"},
      // A nested average leaves the outer rows one per appearance.
      {1, "Show the names of acts that appeared at a show whose fee is above the average fee.", "en",
       "records repeated per related row"},
      // A participle's clause, without its "that": the names of sites are
      // left unread there; said as the sites' column, the sites repeat per
      // trip.
      {2, "Show the names of sites visited by trips whose price is above the average price.", "en"},
      {2, "Show the site names of sites visited by trips whose price is above the average price.", "en",
       "records repeated per related row"},
      // The depot picks the drivers averaged, not the drivers listed.
      {4, "Find the names of drivers whose hired year is later than the average hired year of drivers from Westgate.",
       "en", "Westgate"},
      {4, "Which drivers were hired later than the average hired year of drivers from Eastfield?", "en", "Eastfield"},
      // Two tables that each refer to the birds: one row per score beside
      // each session.
      {5, "Which birds have a judge score above 9 in some appearance and a training session with a kite?", "en",
       "records repeated per pair of related rows"},
      {5, "Show the names of birds that have a judge score above 9 in some appearance and a training session with a "
          "kite.",
       "en", "records repeated per pair of related rows"},
      // A stored value said by a plural noun picks the telescopes averaged too.
      {6, "How many telescopes are older than the mean age of the refractors?", "en", "refractors"},
      {6, "Which telescopes are older than the mean age of the reflectors?", "en", "reflectors"},
      // The bound of the count also taken as a score: a number said once
      // bounds one thing.
      {7, "How many competitions have more than 4 entries with a score above 80?", "en",
       "value compared with two columns"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// Listed through the trips that refer to them, the instructors are told
// apart by their key and shown by their name, not by the trips' number of
// them.
const std::vector<OwnDatabase>& trips_to_both_regions() {
  static const std::vector<OwnDatabase> databases = {
      {"guided_trips", guided_trips(),
       "Which instructors led trips to both the North region and the Lagoon region?\ten\tSELECT name FROM "
       "instructor WHERE instructor_id IN (SELECT t.instructor_id FROM trip t JOIN site s ON s.site_id = t.site_id "
       "WHERE s.region = 'North') AND instructor_id IN (SELECT t.instructor_id FROM trip t JOIN site s ON s.site_id "
       "= t.site_id WHERE s.region = 'Lagoon')\n"},
  };
  return databases;
}

// The ships are asked for, and the sailings only keep their names: the
// tickets are counted per ship, not per sailing (Borealis fills the fullest
// sailing, Aurora sells the most tickets over two).
TEST_F(CombinedConditions, TheShipsAskedForAreCountedAcrossTheirSailings) {
  const OwnDatabase ships{"ferry_tickets", ferry_tickets(),
                          "Which ship has the most tickets?\ten\tSELECT s.ship_name FROM sailings s JOIN tickets t ON "
                          "t.sailing_id = s.sailing_id GROUP BY s.ship_name ORDER BY count(*) DESC LIMIT 1\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(ships, dir_.path()), {});
  EXPECT_EQ(own_database::failures(score), "");
}

OWN_DATABASE_EVERY_ASK_ANSWERED(CombinedConditions, trips_to_both_regions())

}  // namespace
