// A link table named after the one measure each of its rows keeps: a table
// marks with a number column mark, Bids with Bid. The noun names the table
// and the measure alike; an average, a sum, a top or a bottom asked of it
// is the column's ("the average mark of each choir"), where the table alone
// was read and the summary left unread. How many of them there are is
// still a count of the table's rows, and a mark compared alone stays the
// table's too. A column named in the plural (Goals of a table Goals) keeps
// how many of them each row holds: "how many goals" adds the column up, and
// a count of the rows would be a count of entries. So does a count said of
// a figure in the singular ("the number of attendance"): things counted are
// said in the plural, and "how many attendances" counts the rows. On small databases of the tests' own in two naming styles,
// each ask scored against hand-written SQL on SQLite, PostgreSQL and
// MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& tables_named_after_their_measure() {
  static const std::vector<OwnDatabase> databases = {
      {"choir_contest",
       {"CREATE TABLE choirs (choir_id INTEGER PRIMARY KEY, choir_name TEXT, town TEXT)",
        "CREATE TABLE adjudicators (adjudicator_id INTEGER PRIMARY KEY, adjudicator_name TEXT)",
        "CREATE TABLE marks (adjudicator_id INTEGER REFERENCES adjudicators(adjudicator_id), choir_id INTEGER "
        "REFERENCES choirs(choir_id), mark REAL, PRIMARY KEY (adjudicator_id, choir_id))",
        "INSERT INTO choirs VALUES (1, 'Vale Voices', 'Brecon'), (2, 'Harbour Singers', 'Tenby'), "
        "(3, 'Chapel Street Choir', 'Brecon'), (4, 'North Chorale', 'Rhyl')",
        "INSERT INTO adjudicators VALUES (1, 'Gwen Harries'), (2, 'Tomos Lloyd'), (3, 'Ruth Amos')",
        "INSERT INTO marks VALUES (1, 1, 82), (1, 2, 75), (1, 3, 90), (2, 1, 78), (2, 2, 71), (3, 1, 85), "
        "(3, 3, 88), (3, 4, 64)",
        // an amount elsewhere, which "highest" says of too: the mark named
        // is what ranks
        "CREATE TABLE prizes (prize_id INTEGER PRIMARY KEY, prize_name TEXT, amount INTEGER)",
        "INSERT INTO prizes VALUES (1, 'Gold Cup', 500), (2, 'Rose Bowl', 250)"},
       "What is the average mark?\ten\tSELECT avg(mark) FROM marks\n"
       "What is the average mark of each choir?\ten\tSELECT c.choir_name, avg(m.mark) FROM marks m JOIN choirs c ON "
       "c.choir_id = m.choir_id GROUP BY c.choir_id\n"
       "What is the average mark given by each adjudicator?\ten\tSELECT a.adjudicator_name, avg(m.mark) FROM marks m "
       "JOIN adjudicators a ON a.adjudicator_id = m.adjudicator_id GROUP BY a.adjudicator_id\n"
       "What is the highest mark?\ten\tSELECT max(mark) FROM marks\n"
       // the rows counted, not their marks
       "How many marks did each adjudicator give?\ten\tSELECT a.adjudicator_name, count(*) FROM marks m JOIN "
       "adjudicators a ON a.adjudicator_id = m.adjudicator_id GROUP BY a.adjudicator_id\n"},
      {"auction",
       {"CREATE TABLE Bidder (BidderId INTEGER PRIMARY KEY, BidderName TEXT)",
        "CREATE TABLE Lot (LotId INTEGER PRIMARY KEY, LotTitle TEXT, Category TEXT)",
        "CREATE TABLE Bids (BidderId INTEGER REFERENCES Bidder(BidderId), LotId INTEGER REFERENCES Lot(LotId), "
        "Bid REAL)",
        "INSERT INTO Bidder VALUES (1, 'Ana Ferro'), (2, 'Joss Hale'), (3, 'Mina Sato')",
        "INSERT INTO Lot VALUES (1, 'Brass Telescope', 'instruments'), (2, 'Oak Bureau', 'furniture'), "
        "(3, 'Walnut Chair', 'furniture')",
        "INSERT INTO Bids VALUES (1, 1, 120), (2, 1, 150), (3, 1, 135), (1, 2, 400), (3, 2, 460), (2, 3, 80)"},
       "What is the average bid?\ten\tSELECT avg(Bid) FROM Bids\n"
       "What is the average bid for each lot?\ten\tSELECT l.LotTitle, avg(b.Bid) FROM Bids b JOIN Lot l ON l.LotId = "
       "b.LotId GROUP BY l.LotId\n"
       "What is the average bid for each category?\ten\tSELECT l.Category, avg(b.Bid) FROM Bids b JOIN Lot l ON "
       "l.LotId = b.LotId GROUP BY l.Category\n"
       "What is the lowest bid?\ten\tSELECT min(Bid) FROM Bids\n"
       "How many bids did each bidder make?\ten\tSELECT r.BidderName, count(*) FROM Bids b JOIN Bidder r ON "
       "r.BidderId = b.BidderId GROUP BY r.BidderId\n"},
      {"scoring_tally",
       {"CREATE TABLE Scorer (ScorerId INTEGER PRIMARY KEY, ScorerName TEXT, Club TEXT)",
        "CREATE TABLE Goals (FixtureId INTEGER PRIMARY KEY, ScorerId INTEGER REFERENCES Scorer(ScorerId), Season "
        "INTEGER, Goals INTEGER)",
        "INSERT INTO Scorer VALUES (1, 'Priya Nair', 'Elmfield'), (2, 'Owen Pryce', 'Elmfield'), (3, 'Tariq Shah', "
        "'Northgate')",
        "INSERT INTO Goals VALUES (1, 1, 2022, 3), (2, 1, 2023, 1), (3, 2, 2022, 2), (4, 3, 2023, 4), (5, 2, 2023, 2), "
        "(6, 1, 2023, 2)"},
       "How many goals did Priya Nair score?\ten\tSELECT sum(g.Goals) FROM Goals g JOIN Scorer s ON s.ScorerId = "
       "g.ScorerId WHERE s.ScorerName = 'Priya Nair'\n"
       "What is the total number of goals in season 2022?\ten\tSELECT sum(Goals) FROM Goals WHERE Season = 2022\n"
       "How many goals are there?\ten\tSELECT sum(Goals) FROM Goals\n"
       "How many goals did the scorers of Elmfield score?\ten\tSELECT sum(g.Goals) FROM Goals g JOIN Scorer s ON "
       "s.ScorerId = g.ScorerId WHERE s.Club = 'Elmfield'\n"},
      {"cifras_en_plural",
       {"CREATE TABLE jugadora (id_jugadora INTEGER PRIMARY KEY, nombre TEXT, equipo TEXT)",
        "CREATE TABLE goles (id_partido INTEGER PRIMARY KEY, id_jugadora INTEGER REFERENCES jugadora(id_jugadora), "
        "temporada INTEGER, goles INTEGER)",
        "INSERT INTO jugadora VALUES (1, 'Lucía Ferrer', 'Atalaya'), (2, 'Irene Solís', 'Atalaya'), (3, 'Nora Gil', "
        "'Rambla')",
        "INSERT INTO goles VALUES (1, 1, 2022, 2), (2, 1, 2023, 3), (3, 2, 2022, 1), (4, 3, 2023, 4), (5, 1, 2023, "
        "2)"},
       "¿Cuántos goles marcó Lucía Ferrer?\tes\tSELECT sum(g.goles) FROM goles g JOIN jugadora j ON j.id_jugadora = "
       "g.id_jugadora WHERE j.nombre = 'Lucía Ferrer'\n"
       "¿Cuántos goles hay?\tes\tSELECT sum(goles) FROM goles\n"
       "¿Cuántos goles hay en la temporada 2023?\tes\tSELECT sum(goles) FROM goles WHERE temporada = 2023\n"},
      {"gate_figures",
       {"CREATE TABLE venue (venue_id INTEGER PRIMARY KEY, venue_name TEXT, town TEXT)",
        "CREATE TABLE attendance (fixture_id INTEGER PRIMARY KEY, venue_id INTEGER REFERENCES venue(venue_id), "
        "season INTEGER, attendance INTEGER)",
        "INSERT INTO venue VALUES (1, 'Riverside', 'Hull'), (2, 'Moor Park', 'Leeds'), (3, 'Quay Road', 'Hull')",
        "INSERT INTO attendance VALUES (1, 1, 2021, 5200), (2, 1, 2022, 6100), (3, 2, 2021, 3900), (4, 2, 2022, "
        "4100), (5, 1, 2021, 4800), (6, 3, 2022, 2500)"},
       "How many attendance did Riverside have?\ten\tSELECT sum(a.attendance) FROM attendance a JOIN venue v ON "
       "v.venue_id = a.venue_id WHERE v.venue_name = 'Riverside'\n"
       "What is the total number of attendance at Moor Park?\ten\tSELECT sum(a.attendance) FROM attendance a JOIN "
       "venue v ON v.venue_id = a.venue_id WHERE v.venue_name = 'Moor Park'\n"
       // the rows, counted in the plural
       "How many attendances did Riverside have?\ten\tSELECT count(*) FROM attendance a JOIN venue v ON v.venue_id "
       "= a.venue_id WHERE v.venue_name = 'Riverside'\n"},
  };
  return databases;
}

class MeasureNamedAsItsTable : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(MeasureNamedAsItsTable, tables_named_after_their_measure())

// A mark compared alone names no measure asked of the marks: read as the
// column, each adjudicator would be listed once per mark above 80 (Gwen
// Harries twice). Not claimed.
TEST_F(MeasureNamedAsItsTable, RecordsHeldToAComparedMeasureAreNotClaimed) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Which adjudicators gave a mark above 80?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(tables_named_after_their_measure(), asks, dir_), "");
}

// Counted as entries, the rows of a table of figures named in the plural
// give 3 where Priya Nair scored 6 goals. A count placed in a year the
// reader does not yet tie to the figure's table is answered with the
// figures added up or not claimed.
TEST_F(MeasureNamedAsItsTable, CountOfAFigureNamedInThePluralIsNoCountOfRows) {
  const OwnDatabase asks = {"figures_in_the_plural", tables_named_after_their_measure()[2].statements,
                            "How many goals were scored in 2023?\ten\tSELECT sum(Goals) FROM Goals WHERE Season = "
                            "2023\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
