// Claims that rest on less than the ask says, on databases of the tests'
// own: a link between two tables related in two ways that only the "from"
// and "to" of an order's phrase seem to tell ("ordered from most to
// least"), and a later sentence naming the answer already given ("sorted
// the results by ..."), naming columns of records only the sentence before
// leads to ("Give the age."), asking of "they" or "that tutor" ("What
// degree do they hold?"), or opening with the verb of records it does not
// name, answered alone, as if the sentence before had not been said. Each
// is declined; what the ask does say is answered, scored against
// hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& thin_evidence_databases() {
  static const std::vector<OwnDatabase> databases = {
      // the destination is the first link of the two
      {"sailings",
       {"CREATE TABLE ports (port_id INTEGER PRIMARY KEY, port_name TEXT, city TEXT)",
        "CREATE TABLE sailings (sailing_id INTEGER PRIMARY KEY, to_port INTEGER REFERENCES ports(port_id), "
        "from_port INTEGER REFERENCES ports(port_id), vessel TEXT)",
        "INSERT INTO ports VALUES (1, 'Kelmar', 'Osby'), (2, 'Vantry', 'Lusk'), (3, 'Brenholm', 'Tarvik')",
        "INSERT INTO sailings VALUES (1, 2, 1, 'Heron'), (2, 3, 1, 'Petrel'), (3, 3, 2, 'Heron'), (4, 1, 3, "
        "'Skua'), (5, 2, 1, 'Tern')"},
       "How many sailings leave from each port?\ten\tSELECT p.port_name, count(*) FROM ports p JOIN sailings s ON "
       "s.from_port = p.port_id GROUP BY p.port_id, p.port_name\n"},
      {"lodging",
       {"CREATE TABLE lodge (lodge_id INTEGER PRIMARY KEY, lodge_name TEXT, beds INTEGER)",
        "INSERT INTO lodge VALUES (1, 'Elm Lodge', 12), (2, 'Fir Lodge', 30), (3, 'Oak Lodge', 8)"},
       "List the lodges with more than 10 beds.\ten\tSELECT lodge_name, beds FROM lodge WHERE beds > 10\n"},
      // a post held in a club, by people whose names the club does not keep
      {"circle",
       {"CREATE TABLE club (club_id INTEGER PRIMARY KEY, club_name TEXT)",
        "CREATE TABLE person (person_id INTEGER PRIMARY KEY, first_name TEXT, last_name TEXT, age INTEGER)",
        "CREATE TABLE membership (club_id INTEGER REFERENCES club(club_id), person_id INTEGER REFERENCES "
        "person(person_id), post TEXT)",
        "CREATE TABLE tutor (tutor_id INTEGER PRIMARY KEY, tutor_first_name TEXT, wing TEXT, degree TEXT)",
        "INSERT INTO club VALUES (1, 'Chess Circle'), (2, 'Rowing Crew')",
        "INSERT INTO person VALUES (1, 'Ines', 'Marlow', 34), (2, 'Tobin', 'Quay', 51), (3, 'Wren', 'Holt', 23)",
        "INSERT INTO membership VALUES (1, 1, 'Bursar'), (1, 2, 'Chair'), (2, 3, 'Bursar')",
        "INSERT INTO tutor VALUES (1, 'Oda', 'North', 'Diploma'), (2, 'Piet', 'South', 'MSc'), (3, 'Rhea', "
        "'North', 'MSc')"},
       "Which tutors are in the North wing?\ten\tSELECT tutor_first_name FROM tutor WHERE wing = 'North'\n"},
      // "plot" is also a word the chart is asked by; here it names a table
      {"burial_ground",
       {"CREATE TABLE holder (holder_id INTEGER PRIMARY KEY, holder_name TEXT)",
        "CREATE TABLE plot (plot_id INTEGER PRIMARY KEY, plot_label TEXT, graves INTEGER, holder_id INTEGER "
        "REFERENCES holder(holder_id))",
        "CREATE TABLE trader (trader_id INTEGER PRIMARY KEY, trader_name TEXT)",
        "CREATE TABLE stall (stall_id INTEGER PRIMARY KEY, stall_name TEXT, trader_id INTEGER REFERENCES "
        "trader(trader_id))",
        "INSERT INTO holder VALUES (1, 'Parish of Wick'), (2, 'Ruth Olden')",
        "INSERT INTO plot VALUES (1, 'N-1', 4, 1), (2, 'N-2', 9, NULL), (3, 'S-1', 2, 2), (4, 'S-2', 6, NULL)",
        "INSERT INTO trader VALUES (1, 'Odo Fenn'), (2, 'Mira Solt')",
        "INSERT INTO stall VALUES (1, 'Cheese Corner', 1), (2, 'Fish Hut', NULL), (3, 'Bread Bay', 2)"},
       "Which plot has the fewest graves? Give the plot label.\ten\tSELECT plot_label FROM plot ORDER BY graves "
       "LIMIT 1\n"
       "Which plots hold more than 3 graves? Give the plot labels.\ten\tSELECT plot_label FROM plot WHERE graves > "
       "3\n"},
      {"albergues",
       {"CREATE TABLE albergue (id_albergue INTEGER PRIMARY KEY, nombre TEXT, camas INTEGER)",
        "INSERT INTO albergue VALUES (1, 'Olmo', 12), (2, 'Abeto', 30), (3, 'Roble', 8)"},
       "Lista los albergues con más de 10 camas.\tes\tSELECT nombre, camas FROM albergue WHERE camas > 10\n"},
  };
  return databases;
}

class ThinEvidenceAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ThinEvidenceAsks, thin_evidence_databases())

TEST_F(ThinEvidenceAsks, WhatNoWordOfTheAskSaysIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      // "begin" names no end of a sailing, and an order's "to" is none either
      {0, "For each port name, how many sailings begin at that port, sorted from most to least?", "en"},
      // the results are those of the sentence before, which this one is not read with
      {1, "List the lodges with more than 10 beds. sorted the results by lodge name.", "en"},
      {1, "Show the lodges with more than 10 beds. ordered the results by their beds.", "en"},
      // the answer, said in the singular, is the one the sentence before gave
      {1, "List the lodges with more than 10 beds. Give the answer sorted by lodge name.", "en"},
      {1, "List the lodges with more than 10 beds. Return the result sorted by lodge name.", "en"},
      {4, "Lista los albergues con más de 10 camas. ordenados los resultados por nombre.", "es"},
      // the names and the age are of the post's holder, whom the sentence
      // before named; read alone they are every person's
      {2, "Who is the 'Bursar' of the club 'Chess Circle'? Give the age and the first name.", "en"},
      {2, "Who is the 'Chair' of the club 'Chess Circle'? Give the age.", "en"},
      // a sentence that opens with the verb of the tutors it does not name
      {2, "Which tutors are in the North wing? Hold a Diploma.", "en"},
      // "they" of a later sentence are the tutors of the sentence before
      {2, "Which tutors are in the North wing? What degree do they hold?", "en"},
      {2, "Which tutors are in the North wing? Which degree does each of them hold?", "en"},
      {2, "Which tutors are in the North wing? What are the degrees of these?", "en"},
      {1, "Which lodges have more than 10 beds? Show the sum of beds for them.", "en"},
      {1, "List the lodges with more than 10 beds. What are they called?", "en"},
      // so are the tutors "that tutor" and "those tutors" point at
      {2, "Which tutors are in the North wing? What degree does that tutor hold?", "en"},
      {2, "Which tutors are in the North wing? What degrees do those tutors have?", "en"},
      // the names are those of the stalls without a trader, which the
      // follow-up's statement does not keep them by
      {3, "Which stalls have no trader? Give the stall names.", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(thin_evidence_databases(), asks, dir_), "");
}

// A short form in capitals before the noun that found a column ("the LLC
// clients") is none of the column's words: it says which clients, and no
// condition reads it.
TEST_F(ThinEvidenceAsks, ACapitalShortFormBeforeAColumnsNounIsNoWordOfIt) {
  const std::vector<OwnDatabase> databases = {
      {"sign_shop",
       {"CREATE TABLE sign_order (order_id INTEGER PRIMARY KEY, client TEXT, letters INTEGER)",
        "INSERT INTO sign_order VALUES (1, 'Nolan LLC', 12), (2, 'Ruiz Family', 30), (3, 'Nolan LLC', 8), "
        "(4, 'Park Bakery', 15)"},
       "How many different clients are there?\ten\tSELECT count(DISTINCT client) FROM sign_order\n"
       "List the clients.\ten\tSELECT DISTINCT client FROM sign_order\n"},
  };
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "How many different LLC clients are there?", "en", "LLC"},
      {0, "List the LLC clients.", "en", "LLC"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
  EXPECT_EQ(own_database::failures(own_database::aa::score_ask_set(
                own_database::make_ask_set(databases[0], dir_.path()), {})),
            "");
}

}  // namespace
