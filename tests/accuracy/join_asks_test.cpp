// Asks that span related tables, on databases of the tests' own in naming
// styles of their own, scored against hand-written SQL on SQLite, PostgreSQL
// and MariaDB: references no key declares, read from column names
// ("Book.Publisher", "ReaderId"); codes that are a table's key as values;
// a table related to another in two ways (a trip's origin and
// destination stop) joined by the way the ask's words point to ("leaving",
// "arriving in", "que salen de") or by the reference a word names ("el
// jugador visitante" of visitante_id); records of a table keyed by several
// columns counted as its rows when every table joined to it adds none; a
// summary per group of a table of the records that refer to it. Then
// what must stay declined: two values of one column read as alternatives
// where the ask names two roles ("from Elmvale to Kirkby"), a join the
// ask does not say which of two ways to take, and one way taken where the
// ask tells both ends.
#include <gtest/gtest.h>

#include <algorithm>

#include "hostkit/log.h"
#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& join_databases() {
  static const std::vector<OwnDatabase> databases = {
      // "the average salary per department": the attribute is of the
      // records that refer to the group, summarised per group.
      {"staffing",
       {"CREATE TABLE Department (DeptId INTEGER PRIMARY KEY, DeptName TEXT, Budget REAL)",
        "CREATE TABLE Employee (EmpId INTEGER PRIMARY KEY, FullName TEXT, Salary REAL, DeptId INTEGER REFERENCES "
        "Department(DeptId))",
        "INSERT INTO Department VALUES (1, 'Sales', 50000), (2, 'Engineering', 120000), (3, 'Legal', 30000)",
        "INSERT INTO Employee VALUES (1, 'Maya Lind', 90000, 2), (2, 'Omar Haddad', 60000, 1), (3, 'Li Wei', 75000, 2), "
        "(4, 'Sara Cole', 52000, 1), (5, 'Tom Berg', 81000, 3)"},
       "Show the average salary per department.\ten\tSELECT d.DeptId, d.DeptName, avg(e.Salary) FROM Department d "
       "JOIN Employee e ON e.DeptId = d.DeptId GROUP BY d.DeptId\n"
       "show the average salary by department\ten\tSELECT d.DeptId, d.DeptName, avg(e.Salary) FROM Department d "
       "JOIN Employee e ON e.DeptId = d.DeptId GROUP BY d.DeptId\n"
       "What is the highest salary in each department?\ten\tSELECT d.DeptId, d.DeptName, max(e.Salary) FROM "
       "Department d JOIN Employee e ON e.DeptId = d.DeptId GROUP BY d.DeptId\n"},
      // plural snake_case; trips keyed by two columns, two references to stops
      {"coaches",
       {"CREATE TABLE stops (stop_code VARCHAR(8) PRIMARY KEY, town TEXT, stop_name TEXT)",
        "CREATE TABLE operators (op_id INTEGER PRIMARY KEY, op_name TEXT)",
        "CREATE TABLE trips (op_id INTEGER REFERENCES operators(op_id), trip_no INTEGER, "
        "origin_stop VARCHAR(8) REFERENCES stops(stop_code), dest_stop VARCHAR(8) REFERENCES stops(stop_code), "
        "PRIMARY KEY (op_id, trip_no))",
        "INSERT INTO stops VALUES ('ELM', 'Elmvale', 'Elmvale Square'), ('KRK', 'Kirkby', 'Kirkby Cross'), "
        "('MDW', 'Meadowford', 'Meadowford Quay'), ('PNB', 'Pinebrook', 'Pinebrook Halt')",
        "INSERT INTO operators VALUES (1, 'Greenline'), (2, 'Shirebus')",
        "INSERT INTO trips VALUES (1, 10, 'ELM', 'KRK'), (1, 11, 'KRK', 'ELM'), (1, 12, 'ELM', 'MDW'), "
        "(2, 10, 'MDW', 'ELM'), (2, 11, 'PNB', 'ELM'), (2, 12, 'ELM', 'PNB'), (2, 13, 'KRK', 'MDW')"},
       "How many trips leave from Elmvale?\ten\tSELECT count(*) FROM trips t JOIN stops s ON t.origin_stop = "
       "s.stop_code WHERE s.town = 'Elmvale'\n"
       "How many trips arrive in Elmvale?\ten\tSELECT count(*) FROM trips t JOIN stops s ON t.dest_stop = "
       "s.stop_code WHERE s.town = 'Elmvale'\n"
       "Give the trip numbers of trips departing from Kirkby.\ten\tSELECT t.trip_no FROM trips t JOIN stops s ON "
       "t.origin_stop = s.stop_code WHERE s.town = 'Kirkby'\n"
       "How many trips arrive in Kirkby or Pinebrook?\ten\tSELECT count(*) FROM trips t JOIN stops s ON "
       "t.dest_stop = s.stop_code WHERE s.town = 'Kirkby' OR s.town = 'Pinebrook'\n"
       "How many trips are there?\ten\tSELECT count(*) FROM trips\n"
       // a code people type is the key of its table
       "Return the town of the stop with code 'KRK'.\ten\tSELECT town FROM stops WHERE stop_code = 'KRK'\n"
       "How many trips leave from 'MDW'?\ten\tSELECT count(*) FROM trips WHERE origin_stop = 'MDW'\n"
       "Give the trip numbers of trips arriving at PNB.\ten\tSELECT trip_no FROM trips WHERE dest_stop = 'PNB'\n"
       "¿Cuántos viajes salen de Elmvale?\tes\tSELECT count(*) FROM trips t JOIN stops s ON t.origin_stop = "
       "s.stop_code WHERE s.town = 'Elmvale'\n"},
      // CamelCase with a prefix on every table; the references named by
      // their ends in another style ("FromDepot", "ToDepot")
      {"parcels",
       {"CREATE TABLE tblDepot (DepotCode VARCHAR(8) PRIMARY KEY, DepotCity TEXT)",
        "CREATE TABLE tblShipment (CarrierNo INTEGER, ShipmentNo INTEGER, "
        "FromDepot VARCHAR(8) REFERENCES tblDepot(DepotCode), ToDepot VARCHAR(8) REFERENCES tblDepot(DepotCode), "
        "WeightKg REAL, PRIMARY KEY (CarrierNo, ShipmentNo))",
        "INSERT INTO tblDepot VALUES ('D1', 'Harlow'), ('D2', 'Wexford'), ('D3', 'Carrick')",
        "INSERT INTO tblShipment VALUES (1, 1, 'D1', 'D2', 3.5), (1, 2, 'D2', 'D1', 1.0), (1, 3, 'D1', 'D3', 7.25), "
        "(2, 1, 'D3', 'D2', 2.0), (2, 2, 'D2', 'D3', 4.0)"},
       "How many shipments leave from Harlow?\ten\tSELECT count(*) FROM tblShipment s JOIN tblDepot d ON "
       "s.FromDepot = d.DepotCode WHERE d.DepotCity = 'Harlow'\n"
       "How many shipments arrive in Wexford?\ten\tSELECT count(*) FROM tblShipment s JOIN tblDepot d ON "
       "s.ToDepot = d.DepotCode WHERE d.DepotCity = 'Wexford'\n"},
      // PascalCase with no reference declared: a column named after the
      // table it points to, and one named after it with "id"; books keyed by
      // two columns counted per publisher by their rows
      {"press",
       {"CREATE TABLE Publisher (Uid INTEGER PRIMARY KEY, Publisher VARCHAR(40), Country VARCHAR(40))",
        "CREATE TABLE Book (Publisher INTEGER, BookNo INTEGER, Title VARCHAR(40), PRIMARY KEY (Publisher, BookNo))",
        "CREATE TABLE Reader (Id INTEGER PRIMARY KEY, FullName VARCHAR(40))",
        "CREATE TABLE Review (Id INTEGER PRIMARY KEY, ReaderId INTEGER, Stars INTEGER)",
        "INSERT INTO Publisher VALUES (1, 'Quill House', 'Ireland'), (2, 'Lantern Press', 'Canada'), "
        "(3, 'Orchid Books', 'Canada')",
        "INSERT INTO Book VALUES (1, 1, 'Salt Roads'), (1, 2, 'Winter Bees'), (2, 1, 'The Ninth Gate'), "
        "(2, 2, 'Low Tide'), (2, 3, 'Copper Sky'), (3, 1, 'Small Hours')",
        "INSERT INTO Reader VALUES (1, 'Ines Mato'), (2, 'Olaf Brun')",
        "INSERT INTO Review VALUES (1, 1, 4), (2, 1, 5), (3, 2, 3)"},
       "Give the number of Quill House books.\ten\tSELECT count(*) FROM Book b JOIN Publisher p ON p.Uid = "
       "b.Publisher WHERE p.Publisher = 'Quill House'\n"
       "How many books are from Canada?\ten\tSELECT count(*) FROM Book b JOIN Publisher p ON p.Uid = b.Publisher "
       "WHERE p.Country = 'Canada'\n"
       "Which publishers have at least 2 books?\ten\tSELECT p.Publisher FROM Publisher p JOIN Book b ON p.Uid = "
       "b.Publisher GROUP BY p.Uid HAVING count(*) >= 2\n"
       "How many books does publisher 'Quill House' have?\ten\tSELECT count(*) FROM Book b JOIN Publisher p ON "
       "p.Uid = b.Publisher WHERE p.Publisher = 'Quill House'\n"
       "How many reviews does each reader have?\ten\tSELECT r.FullName, count(*) FROM Review v JOIN Reader r ON "
       "r.Id = v.ReaderId GROUP BY r.Id\n"
       "Which publishers have fewer than 3 books?\ten\tSELECT p.Publisher FROM Publisher p JOIN Book b ON "
       "p.Uid = b.Publisher GROUP BY p.Uid HAVING count(*) < 3\n"
       "¿Cuántos libros hay de Canadá?\tes\tSELECT count(*) FROM Book b JOIN Publisher p ON p.Uid = b.Publisher "
       "WHERE p.Country = 'Canada'\n"},
      // CamelCase singular; a column named close to "there" ("Theme"): the
      // place word points back to the arena of "for each arena" and the
      // verb "play" of the records commands nothing
      {"arenas",
       {"CREATE TABLE Arena (ArenaId INTEGER PRIMARY KEY, ArenaName VARCHAR(40), Town VARCHAR(40), Seats INTEGER)",
        "CREATE TABLE Gig (GigId INTEGER PRIMARY KEY, ArenaId INTEGER REFERENCES Arena(ArenaId), Title VARCHAR(40), "
        "Theme VARCHAR(40), GigYear INTEGER)",
        "INSERT INTO Arena VALUES (1, 'Old Mill', 'Lyon', 300), (2, 'Glasshouse', 'Porto', 120), "
        "(3, 'Pier Hall', 'Gdansk', 800)",
        "INSERT INTO Gig VALUES (1, 1, 'Dawn', 'Spring', 2021), (2, 1, 'Dusk', 'Autumn', 2022), "
        "(3, 2, 'Tide', 'Spring', 2022), (4, 3, 'Ember', 'Winter', 2021), (5, 3, 'Flint', 'Spring', 2023), "
        "(6, 3, 'Gale', 'Autumn', 2023)"},
       "For each arena, how many gigs play there?\ten\tSELECT a.ArenaName, count(*) FROM Gig g JOIN Arena a ON "
       "a.ArenaId = g.ArenaId GROUP BY a.ArenaId\n"
       "For each arena, how many gigs are there?\ten\tSELECT a.ArenaName, count(*) FROM Gig g JOIN Arena a ON "
       "a.ArenaId = g.ArenaId GROUP BY a.ArenaId\n"
       "For each arena, how many gigs were there?\ten\tSELECT a.ArenaName, count(*) FROM Gig g JOIN Arena a ON "
       "a.ArenaId = g.ArenaId GROUP BY a.ArenaId\n"
       "How many gigs are there?\ten\tSELECT count(*) FROM Gig\n"
       // the last of three listed terms, which the parser may coordinate
       // with the verb rather than with the two before it
       "What are the names, towns, and number of gigs for every arena?\ten\tSELECT a.ArenaName, a.Town, count(*) "
       "FROM Gig g JOIN Arena a ON a.ArenaId = g.ArenaId GROUP BY a.ArenaId\n"
       // a singular noun qualified as distinct is counted as the plural is
       "Find the number of distinct theme of gigs.\ten\tSELECT count(DISTINCT Theme) FROM Gig\n"
       "Find the number of different theme of gigs.\ten\tSELECT count(DISTINCT Theme) FROM Gig\n"
       "Count the number of distinct town of arenas.\ten\tSELECT count(DISTINCT Town) FROM Arena\n"},
      // plural snake_case; owners and animals joined by a link table, each
      // with an age column ("age", "animal_age"): a column read before the
      // table the ask is about is read again in it
      {"zoo",
       {"CREATE TABLE owners (owner_id INTEGER PRIMARY KEY, first_name VARCHAR(40), age INTEGER, town VARCHAR(40))",
        "CREATE TABLE animals (animal_id INTEGER PRIMARY KEY, species VARCHAR(40), animal_age INTEGER, weight REAL)",
        "CREATE TABLE ownerships (owner_id INTEGER REFERENCES owners(owner_id), "
        "animal_id INTEGER REFERENCES animals(animal_id), PRIMARY KEY (owner_id, animal_id))",
        "INSERT INTO owners VALUES (1, 'Ines', 34, 'Lyon'), (2, 'Olaf', 51, 'Porto'), (3, 'Mara', 27, 'Lyon')",
        "INSERT INTO animals VALUES (1, 'cat', 3, 4.1), (2, 'dog', 5, 12.0), (3, 'cat', 7, 3.9), (4, 'rabbit', 1, 1.2), "
        "(5, 'dog', 2, 8.5)",
        "INSERT INTO ownerships VALUES (1, 1), (1, 2), (2, 3), (3, 4), (3, 5)"},
       "Which are the average and maximum ages for each species?\ten\tSELECT avg(animal_age), max(animal_age), species "
       "FROM animals GROUP BY species\n"
       "Show the average age for each species.\ten\tSELECT avg(animal_age), species FROM animals GROUP BY species\n"
       "How many animals does each owner have?\ten\tSELECT o.first_name, count(*) FROM ownerships w JOIN owners o ON "
       "o.owner_id = w.owner_id GROUP BY o.owner_id\n"
       // a verb of measure asks for the measure it names
       "How much does the youngest cat weigh?\ten\tSELECT weight FROM animals WHERE species = 'cat' ORDER BY "
       "animal_age LIMIT 1\n"
       "How much does the oldest dog weigh?\ten\tSELECT weight FROM animals WHERE species = 'dog' ORDER BY "
       "animal_age DESC LIMIT 1\n"},
      // Spanish names; the ends named "origen" and "destino"
      // CamelCase plurals; a value two references up (a film's studio, the
      // studio's region), and studio names that hold a word of a column's
      // name ("Studio") or are left by the parse on the titles asked for
      {"screens",
       {"CREATE TABLE Regions (RegionId INTEGER PRIMARY KEY, RegionName TEXT)",
        "CREATE TABLE Studios (StudioId INTEGER PRIMARY KEY, Studio TEXT, RegionId INTEGER REFERENCES "
        "Regions(RegionId))",
        "CREATE TABLE Films (FilmId INTEGER PRIMARY KEY, Title TEXT, StudioId INTEGER REFERENCES Studios(StudioId))",
        "INSERT INTO Regions VALUES (1, 'Nordland'), (2, 'Vestland')",
        "INSERT INTO Studios VALUES (1, 'Northern Studios', 1), (2, 'Harbor Pictures', 2), "
        "(3, 'Northern Lights Media', 1)",
        "INSERT INTO Films VALUES (1, 'Cold Run', 1), (2, 'Ice Road', 1), (3, 'Tidewater', 2), (4, 'Aurora', 3), "
        "(5, 'Fjord Line', 2)"},
       "how many films are from Nordland?\ten\tSELECT count(*) FROM Films f JOIN Studios s ON s.StudioId = "
       "f.StudioId JOIN Regions r ON r.RegionId = s.RegionId WHERE r.RegionName = 'Nordland'\n"
       "which films are from Vestland?\ten\tSELECT f.Title FROM Films f JOIN Studios s ON s.StudioId = f.StudioId "
       "JOIN Regions r ON r.RegionId = s.RegionId WHERE r.RegionName = 'Vestland'\n"
       "What are the titles of films of Studio 'Harbor Pictures'?\ten\tSELECT f.Title FROM Films f JOIN Studios s "
       "ON s.StudioId = f.StudioId WHERE s.Studio = 'Harbor Pictures'\n"
       "List the titles of the films of \"Northern Studios\"\ten\tSELECT f.Title FROM Films f JOIN Studios s ON "
       "s.StudioId = f.StudioId WHERE s.Studio = 'Northern Studios'\n"
       "list the titles of the films of Harbor Pictures\ten\tSELECT f.Title FROM Films f JOIN Studios s ON "
       "s.StudioId = f.StudioId WHERE s.Studio = 'Harbor Pictures'\n"},
      {"rutas",
       {"CREATE TABLE ciudades (codigo VARCHAR(8) PRIMARY KEY, nombre TEXT)",
        "CREATE TABLE viajes (empresa INTEGER, numero INTEGER, origen VARCHAR(8) REFERENCES ciudades(codigo), "
        "destino VARCHAR(8) REFERENCES ciudades(codigo), PRIMARY KEY (empresa, numero))",
        "INSERT INTO ciudades VALUES ('SOR', 'Soria'), ('TER', 'Teruel'), ('CUE', 'Cuenca')",
        "INSERT INTO viajes VALUES (1, 1, 'SOR', 'TER'), (1, 2, 'TER', 'SOR'), (1, 3, 'SOR', 'CUE'), "
        "(2, 1, 'CUE', 'SOR')"},
       "¿Cuántos viajes salen de Soria?\tes\tSELECT count(*) FROM viajes v JOIN ciudades c ON v.origen = c.codigo "
       "WHERE c.nombre = 'Soria'\n"
       "¿Cuántos viajes llegan a Soria?\tes\tSELECT count(*) FROM viajes v JOIN ciudades c ON v.destino = c.codigo "
       "WHERE c.nombre = 'Soria'\n"
       "How many trips arrive in Teruel?\ten\tSELECT count(*) FROM viajes v JOIN ciudades c ON v.destino = c.codigo "
       "WHERE c.nombre = 'Teruel'\n"},
      // a game's home and visiting player: the word of one reference's name
      // ("visitante") says which to join by
      {"partidas",
       {"CREATE TABLE jugador (id INTEGER PRIMARY KEY, nombre TEXT, ciudad TEXT)",
        "CREATE TABLE partida (id INTEGER PRIMARY KEY, fecha DATE, local_id INTEGER REFERENCES jugador(id), "
        "visitante_id INTEGER REFERENCES jugador(id))",
        "INSERT INTO jugador VALUES (1, 'Ana Sol', 'Lugo'), (2, 'Bea Rial', 'Vigo'), (3, 'Ciro Paz', 'Lugo')",
        "INSERT INTO partida VALUES (1, '2024-01-05', 1, 2), (2, '2024-01-12', 3, 1), (3, '2024-01-19', 1, 3), "
        "(4, '2024-01-26', 2, 3)"},
       "¿Cuál era el jugador visitante de la partida del 2024-01-12?\tes\tSELECT j.nombre FROM partida p JOIN "
       "jugador j ON p.visitante_id = j.id WHERE p.fecha = '2024-01-12'\n"},
  };
  return databases;
}

class JoinAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(JoinAsks, join_databases())

// Declined, never claimed: two towns of two roles read as either town; a
// count of trips per stop that does not say whether they leave or arrive;
// a trip's count that says both ends with one join.
TEST_F(JoinAsks, AJoinTheAskDoesNotTellIsDeclined) {
  const OwnDatabase coaches = join_databases().front();
  const OwnDatabase asks{
      coaches.name, coaches.statements,
      "How many trips go from Elmvale to Kirkby?\ten\tSELECT count(*) FROM trips t JOIN stops o ON t.origin_stop = "
      "o.stop_code JOIN stops d ON t.dest_stop = d.stop_code WHERE o.town = 'Elmvale' AND d.town = 'Kirkby'\n"
      "How many trips does the stop Elmvale Square have?\ten\tSELECT count(*) FROM trips t JOIN stops s ON "
      "t.origin_stop = s.stop_code OR t.dest_stop = s.stop_code WHERE s.stop_name = 'Elmvale Square'\n"
      "How many trips are there in Meadowford?\ten\tSELECT count(*) FROM trips t JOIN stops s ON "
      "t.origin_stop = s.stop_code OR t.dest_stop = s.stop_code WHERE s.town = 'Meadowford'\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(asks, dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 3u);
  for (const auto& ask : score.asks) EXPECT_FALSE(ask.claimed) << ask.ask.ask << ": " << ask.sql;
}

// Both ends of a trip told, one join taken: the town a trip leaves and the
// one it arrives in shown through the origin alone, and a town "out of"
// which trips go compared through the destination the words chose for the
// towns shown. Each is declined, the word of the end left out named.
TEST_F(JoinAsks, AnEndToldBesideTheJoinTakenIsDeclined) {
  const std::vector<OwnDatabase> databases = {join_databases()[1]};
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "For each trip show the town it arrives in and the town it leaves", "en", "arrives"},
      {0, "Give each trip number with the town it leaves from and the town it arrives at", "en", "arrives"},
      {0, "list the trip numbers and the town they go to, for trips out of Kirkby", "en", "out"},
      {0, "show the trip number and the town travelled to, for trips out of Elmvale", "en", "out"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// Declined, never claimed: an ask that reads two columns of the owners and
// groups by a column of the animals says nothing of how the two are joined
// for it (each owner's animals, or every owner beside every species).
TEST_F(JoinAsks, ColumnsOfTwoTablesJoinedByNothingTheAskSaysAreDeclined) {
  const auto& databases = join_databases();
  const auto zoo = std::find_if(databases.begin(), databases.end(),
                                [](const OwnDatabase& db) { return std::string(db.name) == "zoo"; });
  ASSERT_NE(zoo, databases.end());
  const OwnDatabase asks{zoo->name, zoo->statements,
                         "What is the first name and age for each species?\ten\tSELECT o.first_name, o.age, "
                         "a.species FROM owners o JOIN ownerships w ON w.owner_id = o.owner_id JOIN animals a ON "
                         "a.animal_id = w.animal_id\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(asks, dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 1u);
  EXPECT_FALSE(score.asks.front().claimed) << score.asks.front().sql;
}

// A summary of one table's column over a join to the rows that refer to
// it counts each record once per related row: the average balance of the
// savers who made some deposits is never the average over their deposits.
TEST_F(JoinAsks, ASummaryRepeatedPerRelatedRowIsNotClaimed) {
  const OwnDatabase asks{
      "savings",
      {"CREATE TABLE savers (saver_id INTEGER PRIMARY KEY, saver_name TEXT, balance REAL)",
       "CREATE TABLE deposits (deposit_id INTEGER PRIMARY KEY, saver_id INTEGER REFERENCES savers(saver_id), "
       "amount REAL)",
       "INSERT INTO savers VALUES (1, 'Oda', 100.0), (2, 'Per', 900.0), (3, 'Liv', 50.0)",
       "INSERT INTO deposits VALUES (1, 1, 10.0), (2, 1, 20.0), (3, 1, 5.0), (4, 2, 40.0)"},
      "what's the average balance among savers that made some deposits?\ten\tSELECT avg(balance) FROM savers "
      "WHERE saver_id IN (SELECT saver_id FROM deposits)\n"
      "¿cuál es el saldo medio de los ahorradores que hicieron algún depósito?\tes\tSELECT avg(balance) FROM "
      "savers WHERE saver_id IN (SELECT saver_id FROM deposits)\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

// A declared reference its own names contradict (a column of names said to
// hold another table's key) is set aside, and the tables are joined by the
// person id they share, declared a text in one and a number in the other.
// The loose types and the unchecked key are SQLite's own: the other servers
// would refuse the rows.
TEST_F(JoinAsks, AReferenceItsNamesContradictGivesWayToTheSharedKey) {
  const OwnDatabase founders{
      "founders",
      {"PRAGMA foreign_keys = OFF",
       "CREATE TABLE Founder (Founder_ID INT PRIMARY KEY, Person_ID TEXT, Stake REAL, Backer TEXT)",
       "CREATE TABLE Person (Person_ID INT PRIMARY KEY, Name INT, Weight REAL, "
       "FOREIGN KEY (Name) REFERENCES Founder(Founder_ID))",
       "INSERT INTO Founder VALUES (1, '3', 120.5, 'Ada Moss'), (2, '1', 80, 'Ben Hale'), (3, '4', 300, 'Ada Moss')",
       "INSERT INTO Person VALUES (1, 'Tomas Ruud', 82.5), (2, 'Liv Berg', 61), (3, 'Ona Vik', 70.2), "
       "(4, 'Sven Dahl', 90)"},
      "What are the names of founders?\ten\tSELECT p.Name FROM Founder f JOIN Person p ON f.Person_ID = "
      "p.Person_ID\n"
      "List the weights of founders in descending order of stake.\ten\tSELECT p.Weight FROM Founder f JOIN "
      "Person p ON f.Person_ID = p.Person_ID ORDER BY f.Stake DESC\n"
      "¿Cuáles son los nombres de los fundadores?\tes\tSELECT p.Name FROM Founder f JOIN Person p ON "
      "f.Person_ID = p.Person_ID\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(founders, dir_.path()), {});
  EXPECT_EQ(score.asks.size(), 3u);
  EXPECT_EQ(own_database::failures(score), "");
}

// "how many countries are the athletes from", read as the countries of the
// venues of the meets of their results: two tables on the way that no word
// names are a join the ask never said. Declined, never claimed.
TEST_F(JoinAsks, AnAttributeReachedThroughTablesNoWordNamesIsDeclined) {
  const std::vector<OwnDatabase> databases = {
      {"meets",
       {"CREATE TABLE athlete (athlete_id INTEGER PRIMARY KEY, name VARCHAR(20), nationality VARCHAR(20))",
        "CREATE TABLE venue (venue_id INTEGER PRIMARY KEY, venue_name VARCHAR(20), country VARCHAR(20))",
        "CREATE TABLE meet (meet_id INTEGER PRIMARY KEY, meet_name VARCHAR(20), venue_id INTEGER REFERENCES "
        "venue(venue_id))",
        "CREATE TABLE result (result_id INTEGER PRIMARY KEY, athlete_id INTEGER REFERENCES athlete(athlete_id), "
        "meet_id INTEGER REFERENCES meet(meet_id), place INTEGER)",
        "INSERT INTO athlete VALUES (1, 'Ines Mato', 'Spain'), (2, 'Olaf Brun', 'Norway'), (3, 'Liv Berg', "
        "'Norway'), (4, 'Tom Ruud', 'Denmark')",
        "INSERT INTO venue VALUES (1, 'North Pool', 'Finland'), (2, 'Bay Arena', 'Finland')",
        "INSERT INTO meet VALUES (1, 'Spring Open', 1), (2, 'Autumn Cup', 2)",
        "INSERT INTO result VALUES (1, 1, 1, 1), (2, 2, 1, 2), (3, 3, 2, 1), (4, 4, 2, 2), (5, 1, 2, 3)"},
       ""},
  };
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "From how many different countries do the athletes come?", "en"},
      {0, "¿De cuántos países distintos son todos los atletas?", "es"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// "the staff who lead a team", joined by the team the staff work in: the
// verb names the one who does it ("leader_id", "id_administrador"), a
// reference the join does not take. Declined, naming the join; a count per
// team, which the words do not tie to the leader, is still claimed.
TEST_F(JoinAsks, AVerbNamingAnotherReferenceThanTheJoinIsDeclined) {
  const std::vector<OwnDatabase> databases = {
      {"teams",
       {"CREATE TABLE team (team_id INTEGER PRIMARY KEY, team_name VARCHAR(20), leader_id INTEGER)",
        "CREATE TABLE staff (staff_id INTEGER PRIMARY KEY, full_name VARCHAR(20), team_id INTEGER REFERENCES "
        "team(team_id))",
        "INSERT INTO team VALUES (1, 'Core', 2), (2, 'Edge', 4)",
        "INSERT INTO staff VALUES (1, 'Ines Mato', 1), (2, 'Olaf Brun', 1), (3, 'Liv Berg', 2), (4, 'Tom Ruud', 2), "
        "(5, 'Ada Moss', 1)"},
       "How many staff are in each team?\ten\tSELECT t.team_name, count(*) FROM staff s JOIN team t ON t.team_id = "
       "s.team_id GROUP BY t.team_id\n"},
      {"oficinas",
       {"CREATE TABLE oficinas (id_oficina INTEGER PRIMARY KEY, nombre VARCHAR(20), id_administrador INTEGER)",
        "CREATE TABLE empleados (id_empleado INTEGER PRIMARY KEY, nombre_completo VARCHAR(20), id_oficina INTEGER "
        "REFERENCES oficinas(id_oficina))",
        "INSERT INTO oficinas VALUES (1, 'Centro', 2), (2, 'Puerto', 4)",
        "INSERT INTO empleados VALUES (1, 'Inés Mato', 1), (2, 'Olaf Brun', 1), (3, 'Liv Berg', 2), (4, 'Tom Ruud', "
        "2), (5, 'Ada Moss', 1)"},
       ""},
  };
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Show the staff who lead a team.", "en", "joined by team_id = team_id"},
      {0, "List the full names of staff who lead a team.", "en", "joined by team_id = team_id"},
      {1, "¿Qué empleados administran una oficina?", "es", "joined by id_oficina = id_oficina"},
      {1, "Muestra los empleados que administran una oficina.", "es", "joined by id_oficina = id_oficina"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(databases.front(), dir_.path()), {});
  EXPECT_EQ(own_database::failures(score), "");
  // The key of the players names their records, no one who plays.
  const OwnDatabase players{
      "players",
      {"CREATE TABLE person (person_id INTEGER PRIMARY KEY, name VARCHAR(20), nationality VARCHAR(20))",
       "CREATE TABLE chess_player (chess_player_id INTEGER PRIMARY KEY, person_id INTEGER REFERENCES "
       "person(person_id), rating INTEGER)",
       "INSERT INTO person VALUES (1, 'Ines Mato', 'Spain'), (2, 'Olaf Brun', 'Norway'), (3, 'Liv Berg', 'Norway'), "
       "(4, 'Tom Ruud', 'Denmark')",
       "INSERT INTO chess_player VALUES (1, 1, 2100), (2, 3, 1900)"},
      "Give the names of persons who do not play chess.\ten\tSELECT name FROM person WHERE person_id NOT IN "
      "(SELECT person_id FROM chess_player)\n"};
  const auto played = own_database::aa::score_ask_set(own_database::make_ask_set(players, dir_.path()), {});
  EXPECT_EQ(own_database::failures(played), "");
}

// Clubs led by a member (a reference named for the role) whose members
// belong to them through a table of memberships: an ask that names no role
// means the memberships, and is not answered through the leader; one that
// names the role is.
TEST_F(JoinAsks, ARoleReferenceBesideATableOfLinksIsTakenOnlyWhenNamed) {
  const std::vector<const char*> statements = {
      "CREATE TABLE Members (MemberId INTEGER PRIMARY KEY, FullName TEXT)",
      "CREATE TABLE Clubs (ClubId INTEGER PRIMARY KEY, ClubName TEXT, LeaderMemberId INTEGER REFERENCES "
      "Members(MemberId))",
      "CREATE TABLE Memberships (MemberId INTEGER REFERENCES Members(MemberId), ClubId INTEGER REFERENCES "
      "Clubs(ClubId), PRIMARY KEY (MemberId, ClubId))",
      "INSERT INTO Members VALUES (1, 'Ines Mato'), (2, 'Olaf Brun'), (3, 'Liv Berg'), (4, 'Tom Ruud')",
      "INSERT INTO Clubs VALUES (1, 'Chess', 1), (2, 'Rowing', 1), (3, 'Choir', 3)",
      "INSERT INTO Memberships VALUES (1, 1), (2, 1), (3, 1), (2, 2), (3, 3), (4, 3), (2, 3)"};
  const OwnDatabase unnamed{
      "clubs", statements,
      "How many clubs does each member belong to?\ten\tSELECT m.FullName, count(*) FROM Members m JOIN Memberships s "
      "ON s.MemberId = m.MemberId GROUP BY m.MemberId\n"
      "Which members are not in any club?\ten\tSELECT FullName FROM Members WHERE MemberId NOT IN (SELECT MemberId "
      "FROM Memberships)\n"
      "List the clubs and their number of members.\ten\tSELECT c.ClubName, count(*) FROM Clubs c JOIN Memberships s "
      "ON s.ClubId = c.ClubId GROUP BY c.ClubId\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(unnamed, dir_), "");
  const OwnDatabase named{"clubs_led", statements,
                          "Which clubs are led by Ines Mato?\ten\tSELECT c.ClubName FROM Clubs c JOIN Members m ON "
                          "m.MemberId = c.LeaderMemberId WHERE m.FullName = 'Ines Mato'\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(named, dir_.path()), {});
  EXPECT_EQ(own_database::failures(score), "");
}

// A reference named as the table it refers to (a boat's "harbour") is the
// boats' own relation to their harbour, though a table of transfers refers
// to both: the boats in a harbour are those it keeps. A verb of the
// transfers ("moved") still asks for them, and is never read as the
// harbour a boat belongs to.
TEST_F(JoinAsks, AReferenceNamedAsItsTableIsTakenBesideATableOfLinks) {
  const std::vector<const char*> statements = {
      "CREATE TABLE Harbour (HarbourID INTEGER PRIMARY KEY, Name TEXT, Region TEXT)",
      "CREATE TABLE boats (boat_no INTEGER PRIMARY KEY, harbour INTEGER REFERENCES Harbour(HarbourID), rig TEXT)",
      "CREATE TABLE Boat_Transfer (transfer_id INTEGER PRIMARY KEY, boat_no INTEGER REFERENCES boats(boat_no), "
      "from_harbour INTEGER REFERENCES Harbour(HarbourID), to_harbour INTEGER REFERENCES Harbour(HarbourID))",
      "INSERT INTO Harbour VALUES (1, 'Gull Quay', 'north'), (2, 'Saltmarsh Pier', 'south'), (3, 'Kestrel Basin', "
      "'north')",
      "INSERT INTO boats VALUES (1, 1, 'sloop'), (2, 1, 'ketch'), (3, 2, 'sloop'), (4, 3, 'yawl'), (5, 3, 'cutter'), "
      "(6, 2, 'ketch')",
      "INSERT INTO Boat_Transfer VALUES (1, 1, 2, 1), (2, 3, 1, 2), (3, 4, 2, 3), (4, 6, 3, 2)"};
  const OwnDatabase kept{
      "harbours", statements,
      "list each boat number with the name of its harbour\ten\tSELECT b.boat_no, h.Name FROM boats b JOIN Harbour h "
      "ON b.harbour = h.HarbourID\n"
      "What are the numbers and rigs of the boats in harbours of region north\ten\tSELECT b.boat_no, b.rig FROM boats "
      "b JOIN Harbour h ON b.harbour = h.HarbourID WHERE h.Region = 'north'\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(kept, dir_.path()), {});
  EXPECT_EQ(own_database::failures(score), "");
  const OwnDatabase moved{"harbour_moves", statements,
                          "which boats were moved into harbours of region south\ten\tSELECT t.boat_no FROM "
                          "Boat_Transfer t JOIN Harbour h ON t.to_harbour = h.HarbourID WHERE h.Region = 'south'\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(moved, dir_), "");
}

// "the town where the choir Vox Aurea is" is the choir's town: the recitals
// in it are not the ones the choir gave, which a join by the recitals'
// reference to their choir keeps, shown with the recitals' own town.
// Declined, naming the relative word.
TEST_F(JoinAsks, AColumnSaidOfAnotherRecordIsNotReadAsTheJoinedRecords) {
  const std::vector<OwnDatabase> databases = {
      {"choirs",
       {"CREATE TABLE choir (choir_id INTEGER PRIMARY KEY, choir_name TEXT, town TEXT)",
        "CREATE TABLE recital (recital_id INTEGER PRIMARY KEY, title TEXT, town TEXT, choir_id INTEGER REFERENCES "
        "choir(choir_id))",
        "INSERT INTO choir VALUES (1, 'Vox Aurea', 'Brenlow'), (2, 'Linden Singers', 'Castor'), (3, 'Harbour "
        "Voices', 'Brenlow')",
        "INSERT INTO recital VALUES (1, 'Winter Psalms', 'Castor', 1), (2, 'Evensong', 'Brenlow', 2), (3, 'Sea "
        "Shanties', 'Brenlow', 3), (4, 'Spring Motets', 'Dunhill', 1), (5, 'Carols', 'Castor', 2)"},
       ""}};
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "list the titles of the recitals held in the town where the choir Vox Aurea is", "en", "where"},
      {0, "give the recital titles for the town where Linden Singers is", "en", "where"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

}  // namespace
