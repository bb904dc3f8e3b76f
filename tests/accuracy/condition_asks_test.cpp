// Conditions of asks on databases of the tests' own, each in a naming style
// of its own (plural snake_case with abbreviations and units, CamelCase with
// a prefix on every table and column, Spanish names), scored against
// hand-written SQL on SQLite, PostgreSQL and MariaDB: comparisons with a
// number wherever the parse hangs their words ("more than 4 seats", "whose
// weight is heavier than 2000", "with weight 1450", "taller than 1.9", "founded after 1990",
// "between 1500 and 2100", "no more than 5", "7 or more", "al menos 40"), two
// of them joined by "or" ("with 7 seats or made before 2012"), a second
// bound whose column is left unsaid ("a weight over 3000 or under 1455"), and
// the end of its measure an adjective of age names ("older than 1990" of a
// year, "the oldest player" by age), or a verb before it names ("earn more
// than 40000" of a wage).
// Values between quotation marks compared with the column named before them,
// negated ("not", "other than", "no es"), matched in part ("contains",
// "starts with", "termina en"). Numbers compared with the average of all the
// records ("above the average weight", "older than average", "por debajo de
// la media"). A number the records have ("with 7 seats"), the year they
// are placed in ("made in 2016", "ingresaron en 2015"), an age stated ("aged
// either 45 or 61", "de 34 o 45 años", "45 or older", "over 40 years old"), a
// period said of what it counts ("at least 10 years of fieldwork", "38
// weekly hours"), a count whose noun
// takes the preposition of its condition ("the number of vehicles with more
// than 4 seats"). A summary for each value of a column ("for each number of
// seats", "for all the different colors", "of the vehicles of each color"). A
// column of text that stores numbers compared, ordered and summarised as
// numbers. Then what must stay
// declined: a number compared with a column of text that also holds words.
#include <gtest/gtest.h>

#include "hostkit/log.h"
#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& condition_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"fleet",
       {"CREATE TABLE depots (depot_id INTEGER PRIMARY KEY, depot_name TEXT, city TEXT)",
        "CREATE TABLE vehicles (veh_id INTEGER PRIMARY KEY, veh_model TEXT, manuf_year INTEGER, weight_kg REAL, "
        "num_seats INTEGER, color TEXT, reg_code TEXT, depot_id INTEGER REFERENCES depots(depot_id))",
        "INSERT INTO depots VALUES (1, 'North Yard', 'Leeds'), (2, 'Harbour', 'Hull'), (3, 'Ring Road', 'York')",
        "INSERT INTO vehicles VALUES (1, 'Vantor', 2012, 1450.0, 2, 'white', '118', 1), "
        "(2, 'Kestrel', 2018, 2100.5, 7, 'red', '95', 1), (3, 'Marlin', 2009, 1800.0, 5, 'blue', '402', 2), "
        "(4, 'Vantor', 2021, 1460.0, 2, 'red', '77', 2), (5, 'Osprey', 2016, 3200.0, 9, 'white', '1050', 1), "
        "(6, 'Kestrel', 2014, 2050.0, 7, 'grey', '330', 3)"},
       "how many vehicles have more than 4 seats?\ten\tSELECT count(*) FROM vehicles WHERE num_seats > 4\n"
       "show the vehicles whose weight is heavier than 2000\ten\tSELECT veh_model FROM vehicles WHERE weight_kg > 2000\n"
       "list the vehicles with a weight of at least 2050\ten\tSELECT veh_model FROM vehicles WHERE weight_kg >= 2050\n"
       "list the vehicles made before 2015\ten\tSELECT veh_model FROM vehicles WHERE manuf_year < 2015\n"
       "show the vehicles with no more than 5 seats\ten\tSELECT veh_model FROM vehicles WHERE num_seats <= 5\n"
       "show the vehicles with a weight between 1500 and 2100\ten\tSELECT veh_model FROM vehicles WHERE "
       "weight_kg BETWEEN 1500 AND 2100\n"
       "which vehicles are lighter than 1500?\ten\tSELECT veh_model FROM vehicles WHERE weight_kg < 1500\n"
       "list the vehicles with 7 or more seats\ten\tSELECT veh_model FROM vehicles WHERE num_seats >= 7\n"
       // quoted values: the column named before them, negated, matched in part
       "show the vehicles whose color is not 'red'\ten\tSELECT veh_model FROM vehicles WHERE color <> 'red'\n"
       "which vehicles have a color other than 'white'?\ten\tSELECT veh_model FROM vehicles WHERE color <> 'white'\n"
       "list the vehicles whose model contains 'est'\ten\tSELECT veh_model FROM vehicles WHERE veh_model LIKE '%est%'\n"
       "show the vehicles whose model starts with 'Ke'\ten\tSELECT veh_model FROM vehicles WHERE veh_model LIKE 'Ke%'\n"
       "list the vehicles whose model ends with 'lin'\ten\tSELECT veh_model FROM vehicles WHERE veh_model LIKE '%lin'\n"
       "show the vehicles whose model does not start with 'V'\ten\tSELECT veh_model FROM vehicles WHERE veh_model "
       "NOT LIKE 'V%'\n"
       // compared with the average of all the records
       "show the vehicles whose weight is above the average weight\ten\tSELECT veh_model FROM vehicles WHERE "
       "weight_kg > (SELECT avg(weight_kg) FROM vehicles)\n"
       "which vehicles have more seats than the average?\ten\tSELECT veh_model FROM vehicles WHERE num_seats > "
       "(SELECT avg(num_seats) FROM vehicles)\n"
       // a count whose noun takes the preposition of its condition; a number
       // the records have; the year they are placed in
       "what is the number of vehicles with more than 4 seats?\ten\tSELECT count(*) FROM vehicles WHERE num_seats > 4\n"
       "what is the average weight of the vehicles with 7 seats?\ten\tSELECT avg(weight_kg) FROM vehicles WHERE "
       "num_seats = 7\n"
       "list the vehicles with 5 seats\ten\tSELECT veh_model FROM vehicles WHERE num_seats = 5\n"
       "how many vehicles were made in 2016?\ten\tSELECT count(*) FROM vehicles WHERE manuf_year = 2016\n"
       "how many vehicles were made in 2016 or 2018?\ten\tSELECT count(*) FROM vehicles WHERE manuf_year IN (2016, 2018)\n"
       "list the vehicles made in 2016 or later\ten\tSELECT veh_model FROM vehicles WHERE manuf_year >= 2016\n"
       "list the vehicles made in or after 2016\ten\tSELECT veh_model FROM vehicles WHERE manuf_year >= 2016\n"
       "how many vehicles were made on or before 2016?\ten\tSELECT count(*) FROM vehicles WHERE manuf_year <= 2016\n"
       "give the minimum weight among the vehicles with 2 seats made in 2021\ten\tSELECT min(weight_kg) FROM vehicles "
       "WHERE num_seats = 2 AND manuf_year = 2021\n"
       // two comparisons of different columns joined by "or", between
       // parentheses beside another condition
       "what is the maximum weight of the vehicles with 7 seats or made before 2012?\ten\tSELECT max(weight_kg) "
       "FROM vehicles WHERE num_seats = 7 OR manuf_year < 2012\n"
       "list the vehicles with more than 6 seats or a weight below 1500\ten\tSELECT veh_model FROM vehicles WHERE "
       "num_seats > 6 OR weight_kg < 1500\n"
       "list the vehicles whose color is 'red' with 7 seats or made before 2012\ten\tSELECT veh_model FROM vehicles "
       "WHERE color = 'red' AND (num_seats = 7 OR manuf_year < 2012)\n"
       "what is the maximum weight of the vehicles that had 7 seats or that were made before 2012?\ten\tSELECT "
       "max(weight_kg) FROM vehicles WHERE num_seats = 7 OR manuf_year < 2012\n"
       "list the vehicles that have 7 seats or that were made before 2012\ten\tSELECT veh_model FROM vehicles WHERE "
       "num_seats = 7 OR manuf_year < 2012\n"
       // the number right after the noun of its column, one or a list
       "list the vehicles with weight 1450\ten\tSELECT veh_model FROM vehicles WHERE weight_kg = 1450\n"
       "show the vehicles with seats either 2 or 9\ten\tSELECT veh_model FROM vehicles WHERE num_seats IN (2, 9)\n"
       // a second bound of the same column, its column left unsaid
       "list the vehicles with a weight over 3000 or under 1455\ten\tSELECT veh_model FROM vehicles WHERE "
       "weight_kg > 3000 OR weight_kg < 1455\n"
       "how many vehicles have a weight greater than 2000 or less than 1455?\ten\tSELECT count(*) FROM vehicles "
       "WHERE weight_kg > 2000 OR weight_kg < 1455\n"
       "show the vehicles whose weight is above 1455 and below 2060\ten\tSELECT veh_model FROM vehicles WHERE "
       "weight_kg > 1455 AND weight_kg < 2060\n"
       // a summary for each value of a column, "different" after "for"
       "what is the maximum weight for each number of seats?\ten\tSELECT num_seats, max(weight_kg) FROM vehicles "
       "GROUP BY num_seats\n"
       "what is the maximum weight for different number of seats?\ten\tSELECT num_seats, max(weight_kg) FROM vehicles "
       "GROUP BY num_seats\n"
       "what is the average weight for all the different colors?\ten\tSELECT color, avg(weight_kg) FROM vehicles "
       "GROUP BY color\n"
       "what is the minimum weight for different colors?\ten\tSELECT color, min(weight_kg) FROM vehicles GROUP BY color\n"
       // records in the plural spread over each value after "of"
       "show the number of vehicles of each color\ten\tSELECT color, count(*) FROM vehicles GROUP BY color\n"
       "what's the average weight of the vehicles of each color?\ten\tSELECT color, avg(weight_kg) FROM vehicles "
       "GROUP BY color\n"
       // a text column that stores numbers compares, orders and summarises
       // as numbers ('95' is below '118')
       "show the vehicles with a reg code greater than 100\ten\tSELECT veh_model FROM vehicles WHERE "
       "CAST(reg_code AS DECIMAL(10, 2)) > 100\n"
       "list the vehicles with a reg code of at most 100\ten\tSELECT veh_model FROM vehicles WHERE "
       "CAST(reg_code AS DECIMAL(10, 2)) <= 100\n"
       "which vehicle has the highest reg code?\ten\tSELECT veh_model FROM vehicles ORDER BY "
       "CAST(reg_code AS DECIMAL(10, 2)) DESC LIMIT 1\n"
       "what is the maximum reg code of the vehicles?\ten\tSELECT max(CAST(reg_code AS DECIMAL(10, 2))) FROM vehicles\n"
       // "number of seats" names a column that holds the count: nothing is counted
       "what is the average number of seats of the vehicles?\ten\tSELECT avg(num_seats) FROM vehicles\n"
       "show the number of seats of each vehicle\ten\tSELECT veh_model, num_seats FROM vehicles\n"
       // a relative clause ranks the one record it is said of by such a
       // column (ties kept)
       "show the model of the vehicle that has the most seats\ten\tSELECT veh_model FROM vehicles WHERE "
       "num_seats = (SELECT max(num_seats) FROM vehicles)\n"
       "show the model of the vehicle that has the fewest seats\ten\tSELECT veh_model FROM vehicles WHERE "
       "num_seats = (SELECT min(num_seats) FROM vehicles)\n"
       "show the model of the vehicle that has the largest number of seats\ten\tSELECT veh_model FROM vehicles "
       "WHERE num_seats = (SELECT max(num_seats) FROM vehicles)\n"},
      {"league",
       {"CREATE TABLE tblTeam (TeamID INTEGER PRIMARY KEY, TeamName TEXT, TeamFoundedYear INTEGER, TeamCity TEXT)",
        "CREATE TABLE tblPlayer (PlayerID INTEGER PRIMARY KEY, PlayerName TEXT, PlayerAge INTEGER, PlayerHeight REAL, "
        "PlayerGoals INTEGER, PlayerTeamID INTEGER REFERENCES tblTeam(TeamID))",
        "INSERT INTO tblTeam VALUES (1, 'Rovers', 1921, 'Derby'), (2, 'Comets', 1995, 'Exeter'), "
        "(3, 'Falcons', 1988, 'Derby')",
        "INSERT INTO tblPlayer VALUES (1, 'Ivo Marsh', 31, 1.82, 12, 1), (2, 'Jon Peel', 24, 1.91, 3, 1), "
        "(3, 'Kai Bright', 28, 1.77, 20, 2), (4, 'Lev Stone', 35, 1.95, 0, 3), (5, 'Max Fern', 22, 1.70, 7, 2), "
        "(6, 'Ned Hale', 29, 1.88, 15, 3)"},
       "how many players are older than 30?\ten\tSELECT count(*) FROM tblPlayer WHERE PlayerAge > 30\n"
       "show the players taller than 1.9\ten\tSELECT PlayerName FROM tblPlayer WHERE PlayerHeight > 1.9\n"
       "list the players with more than 10 goals\ten\tSELECT PlayerName FROM tblPlayer WHERE PlayerGoals > 10\n"
       "how many teams were founded after 1990?\ten\tSELECT count(*) FROM tblTeam WHERE TeamFoundedYear > 1990\n"
       "show the players whose age is not more than 25\ten\tSELECT PlayerName FROM tblPlayer WHERE PlayerAge <= 25\n"
       "which players have at least 15 goals?\ten\tSELECT PlayerName FROM tblPlayer WHERE PlayerGoals >= 15\n"
       // "old" is a large age and an early year
       "how many teams are older than 1990?\ten\tSELECT count(*) FROM tblTeam WHERE TeamFoundedYear < 1990\n"
       "which player is the oldest?\ten\tSELECT PlayerName FROM tblPlayer ORDER BY PlayerAge DESC LIMIT 1\n"
       "which team is the oldest?\ten\tSELECT TeamName FROM tblTeam ORDER BY TeamFoundedYear LIMIT 1\n"
       "show the youngest player\ten\tSELECT PlayerName FROM tblPlayer ORDER BY PlayerAge LIMIT 1\n"
       "show the players whose name contains 'ar'\ten\tSELECT PlayerName FROM tblPlayer WHERE PlayerName LIKE '%ar%'\n"
       "list the teams whose city is not 'Derby'\ten\tSELECT TeamName FROM tblTeam WHERE TeamCity <> 'Derby'\n"
       "which players are older than average?\ten\tSELECT PlayerName FROM tblPlayer WHERE PlayerAge > "
       "(SELECT avg(PlayerAge) FROM tblPlayer)\n"
       "list the players whose height is less than the average height\ten\tSELECT PlayerName FROM tblPlayer WHERE "
       "PlayerHeight < (SELECT avg(PlayerHeight) FROM tblPlayer)\n"
       "how many teams were founded in 1995?\ten\tSELECT count(*) FROM tblTeam WHERE TeamFoundedYear = 1995\n"
       "how many teams were founded in the year 1988?\ten\tSELECT count(*) FROM tblTeam WHERE TeamFoundedYear = 1988\n"
       "what is the average height of the players with 12 goals?\ten\tSELECT avg(PlayerHeight) FROM tblPlayer WHERE "
       "PlayerGoals = 12\n"},
      // an age column measures "old" of its records before any year they
      // hold, and of the years only one dating the record itself does (the
      // year a gallery opened, not the year it was renovated)
      {"studio",
       {"CREATE TABLE Painters (PainterNo INTEGER PRIMARY KEY, FullName TEXT, MasterpieceTitle TEXT, "
        "MasterpieceYear INTEGER, Age INTEGER)",
        "CREATE TABLE Galleries (GalleryNo INTEGER PRIMARY KEY, GalleryName TEXT, RenovationYear INTEGER, "
        "OpenedYear INTEGER, Town TEXT)",
        "INSERT INTO Painters VALUES (1, 'Oda Lind', 'Grey Harbour', 1990, 61), (2, 'Piet Voss', 'Salt Marsh', 2015, "
        "34), (3, 'Rhea Moss', 'Quiet Field', 1975, 72), (4, 'Sten Alm', 'Blue Door', 2008, 45), (5, 'Tova Berg', "
        "'North Light', 2001, 29)",
        "INSERT INTO Galleries VALUES (1, 'Harbour Hall', 2019, 1921, 'Arden'), (2, 'Lantern Rooms', 1995, 1968, "
        "'Bexley'), (3, 'Mill Gallery', 2021, 1994, 'Arden'), (4, 'Quay Studio', 2010, 1938, 'Corwen')"},
       "which painters are older than 40?\ten\tSELECT FullName FROM Painters WHERE Age > 40\n"
       "which painters are older than average?\ten\tSELECT FullName FROM Painters WHERE Age > "
       "(SELECT avg(Age) FROM Painters)\n"
       "show the oldest painter\ten\tSELECT FullName FROM Painters ORDER BY Age DESC LIMIT 1\n"
       "who is the youngest painter?\ten\tSELECT FullName FROM Painters ORDER BY Age LIMIT 1\n"
       // an age stated with "aged", one value or any of a list
       "show the painters aged 34\ten\tSELECT FullName FROM Painters WHERE Age = 34\n"
       "which painters are aged either 45 or 61?\ten\tSELECT FullName FROM Painters WHERE Age IN (45, 61)\n"
       "list the names of the painters who are aged 29 or 72\ten\tSELECT FullName FROM Painters WHERE Age IN "
       "(29, 72)\n"
       // an age bounded by the comparative after its number, or said in
       // years old: the number is an age, never a year or a count of years
       "show the painters aged 45 or older\ten\tSELECT FullName FROM Painters WHERE Age >= 45\n"
       "which painters are 34 or younger?\ten\tSELECT FullName FROM Painters WHERE Age <= 34\n"
       "show the painters over 40 years old\ten\tSELECT FullName FROM Painters WHERE Age > 40\n"
       "how many painters are 34 years old?\ten\tSELECT count(*) FROM Painters WHERE Age = 34\n"
       "how many galleries are older than 1950?\ten\tSELECT count(*) FROM Galleries WHERE OpenedYear < 1950\n"
       "which gallery is the oldest?\ten\tSELECT GalleryName FROM Galleries ORDER BY OpenedYear LIMIT 1\n"
       // a quoted place after a preposition is the column storing it, not
       // the one named before the preposition
       "Which galleries are in 'Arden'?\ten\tSELECT GalleryName FROM Galleries WHERE Town = 'Arden'\n"
       "List the gallery names in 'Bexley'\ten\tSELECT GalleryName FROM Galleries WHERE Town = 'Bexley'\n"},
      // two columns asked for before the records, the first one's name a
      // column's whole name: each term keeps its own column
      {"cups",
       {"CREATE TABLE fixtures (id INTEGER PRIMARY KEY, name TEXT, outcome TEXT, referee TEXT)",
        "INSERT INTO fixtures VALUES (1, 'Spring Cup', 'home win', 'Hollis'), (2, 'Harvest Derby', 'draw', 'Pike'), "
        "(3, 'Winter Shield', 'away win', 'Hollis'), (4, 'Coast Trophy', 'home win', 'Marsh')"},
       "What are the name and outcomes of the fixtures when the referee is not 'Hollis'?\ten\tSELECT name, outcome "
       "FROM fixtures WHERE referee <> 'Hollis'\n"
       "What are the name and outcomes of the fixtures?\ten\tSELECT name, outcome FROM fixtures\n"},
      // "named" points at the records' name, though the table's word is also
      // part of another column's name (boat_type)
      {"moorings",
       {"CREATE TABLE boat (boat_id INTEGER PRIMARY KEY, name TEXT, boat_type TEXT, hull TEXT)",
        "INSERT INTO boat VALUES (1, 'Gull', 'ketch', 'oak'), (2, 'Tern', 'sloop', 'pine'), (3, 'Skua', 'ketch', "
        "'oak')"},
       "What is the hull of the boat named 'Tern'?\ten\tSELECT hull FROM boat WHERE name = 'Tern'\n"
       "What is the type of the boat named 'Gull'?\ten\tSELECT boat_type FROM boat WHERE name = 'Gull'\n"
       "Show the boat named 'Skua'\ten\tSELECT name FROM boat WHERE name = 'Skua'\n"},
      // an unquoted value after "named" is the records' name, "named" read
      // with it; a counting word closing a column's name ("seat count of")
      // is that column, not a count of rows
      {"reading_rooms",
       {"CREATE TABLE Libraries (LibraryNo INTEGER PRIMARY KEY, LibraryName TEXT, SeatCount INTEGER, "
        "FoundedYear INTEGER)",
        "INSERT INTO Libraries VALUES (1, 'Elm Reading Room', 40, 1931), (2, 'Dock Street Library', 120, 1977), "
        "(3, 'Hill Archive', 25, 1902)"},
       "What is the seat count of the library named Elm Reading Room?\ten\tSELECT SeatCount FROM Libraries WHERE "
       "LibraryName = 'Elm Reading Room'\n"
       "Show the library named Dock Street Library\ten\tSELECT LibraryName FROM Libraries WHERE LibraryName = "
       "'Dock Street Library'\n"},
      // a start said right after the records' noun is one of their name,
      // though no word names that column
      {"quays",
       {"CREATE TABLE Quay (QuayId INTEGER PRIMARY KEY, QuayName TEXT, Berths INTEGER)",
        "INSERT INTO Quay VALUES (1, 'Salt Wharf', 6), (2, 'Old Pier', 3), (3, 'Stone Jetty', 8)"},
       "quays starting with 'S'\ten\tSELECT QuayName FROM Quay WHERE QuayName LIKE 'S%'\n"},
      // a column named by a counting word, "of" and what it counts is the
      // number "number of" names, also a mass noun in the singular ("staff")
      // and with a verb that leads to its records ("working for the ...");
      // "the number of" a table still counts the records
      {"garages",
       {"CREATE TABLE Workshops (WorkshopNo INTEGER PRIMARY KEY, WorkshopName TEXT, NumberOfMechanics INTEGER, "
        "OpenedYear INTEGER)",
        "CREATE TABLE depots (depot_id INTEGER PRIMARY KEY, depot_name TEXT, num_of_staff INTEGER, city TEXT)",
        "INSERT INTO Workshops VALUES (1, 'Axle Row', 4, 1998), (2, 'Brake Point', 9, 2011), (3, 'Clutch Lane', 6, "
        "2004), (4, 'Gear Shed', 12, 2016)",
        "INSERT INTO depots VALUES (1, 'East Hub', 30, 'Leeds'), (2, 'West Hub', 18, 'Hull'), (3, 'Dock Hub', 45, "
        "'Leeds')"},
       "what is the average number of mechanics of the workshops?\ten\tSELECT avg(NumberOfMechanics) FROM Workshops\n"
       "what is the maximum number of mechanics of the workshops opened after 2000?\ten\tSELECT "
       "max(NumberOfMechanics) FROM Workshops WHERE OpenedYear > 2000\n"
       "get the average number of mechanics working for the workshops that opened before 2010\ten\tSELECT "
       "avg(NumberOfMechanics) FROM Workshops WHERE OpenedYear < 2010\n"
       "what is the average number of staff of the depots?\ten\tSELECT avg(num_of_staff) FROM depots\n"
       "give the average number of staff members working for the depots in 'Leeds'\ten\tSELECT avg(num_of_staff) FROM "
       "depots WHERE city = 'Leeds'\n"
       "what is the minimum number of staff of the depots?\ten\tSELECT min(num_of_staff) FROM depots\n"
       "what is the number of workshops?\ten\tSELECT count(*) FROM Workshops\n"},
      // a column named by an adjective, a noun and a participle: the ask
      // writes the noun as the term, the other words around it
      {"circuit",
       {"CREATE TABLE Racers (RacerNo INTEGER PRIMARY KEY, RacerName TEXT, FinalRoundsPlayed INTEGER, Prize REAL)",
        "INSERT INTO Racers VALUES (1, 'Ula Brandt', 3, 5000), (2, 'Vik Ortega', 7, 12000), (3, 'Wes Hollow', 1, "
        "800), (4, 'Yara Quill', 5, 9500)"},
       "Return the maximum final rounds played across all racers who have a prize below 10000.\ten\tSELECT "
       "max(FinalRoundsPlayed) FROM Racers WHERE Prize < 10000\n"
       "What is the average final rounds played of the racers?\ten\tSELECT avg(FinalRoundsPlayed) FROM Racers\n"
       "Return the minimum final rounds played across all racers.\ten\tSELECT min(FinalRoundsPlayed) FROM Racers\n"},
      {"plantilla",
       {"CREATE TABLE empleados (id INTEGER PRIMARY KEY, nombre TEXT, edad INTEGER, salario REAL, ciudad TEXT, "
        "anio_ingreso INTEGER)",
        "INSERT INTO empleados VALUES (1, 'Ana Ruiz', 34, 2800, 'Sevilla', 2015), (2, 'Bruno Paz', 45, 3500, "
        "'Bilbao', 2008), (3, 'Carla Gil', 29, 2100, 'Sevilla', 2020), (4, 'Dario Luna', 52, 4100, 'Toledo', 2001), "
        "(5, 'Eva Sol', 38, 3000, 'Bilbao', 2012)"},
       "¿cuántos empleados tienen un salario mayor que 3000?\tes\tSELECT count(*) FROM empleados WHERE salario > 3000\n"
       // "mayor a", "menor a", as said in much of Latin America
       "¿cuántos empleados tienen un salario mayor a 3000?\tes\tSELECT count(*) FROM empleados WHERE salario > 3000\n"
       "muestra los empleados con una edad menor a 35\tes\tSELECT nombre FROM empleados WHERE edad < 35\n"
       "muestra los empleados con una edad de al menos 40\tes\tSELECT nombre FROM empleados WHERE edad >= 40\n"
       "muestra los empleados con un salario entre 2000 y 3000\tes\tSELECT nombre FROM empleados WHERE salario "
       "BETWEEN 2000 AND 3000\n"
       "muestra los empleados que ingresaron antes de 2010\tes\tSELECT nombre FROM empleados WHERE anio_ingreso < 2010\n"
       // the article joined to "de" ("del 2010")
       "muestra los empleados que ingresaron antes del 2010\tes\tSELECT nombre FROM empleados WHERE anio_ingreso < "
       "2010\n"
       "¿cuántos empleados ingresaron después del 2010?\tes\tSELECT count(*) FROM empleados WHERE anio_ingreso > "
       "2010\n"
       "show the employees with a salary greater than 3000\ten\tSELECT nombre FROM empleados WHERE salario > 3000\n"
       "muestra los empleados cuya ciudad no es 'Sevilla'\tes\tSELECT nombre FROM empleados WHERE ciudad <> 'Sevilla'\n"
       "muestra los empleados cuyo nombre contiene 'ar'\tes\tSELECT nombre FROM empleados WHERE nombre LIKE '%ar%'\n"
       "muestra los empleados cuyo nombre comienza por 'C'\tes\tSELECT nombre FROM empleados WHERE nombre LIKE 'C%'\n"
       "muestra los empleados cuyo nombre termina en 'z'\tes\tSELECT nombre FROM empleados WHERE nombre LIKE '%z'\n"
       "lista los empleados de una ciudad distinta de 'Bilbao'\tes\tSELECT nombre FROM empleados WHERE ciudad <> "
       "'Bilbao'\n"
       "muestra los empleados con un salario mayor que el promedio\tes\tSELECT nombre FROM empleados WHERE salario > "
       "(SELECT avg(salario) FROM empleados)\n"
       "¿qué empleados tienen un salario por debajo de la media?\tes\tSELECT nombre FROM empleados WHERE salario < "
       "(SELECT avg(salario) FROM empleados)\n"
       // the years of an age after the numbers, one or any of a list
       "muestra los empleados de 34 o 45 años\tes\tSELECT nombre FROM empleados WHERE edad IN (34, 45)\n"
       "muestra los empleados que tienen ya sea 29 o 52 años\tes\tSELECT nombre FROM empleados WHERE edad IN "
       "(29, 52)\n"
       "muestra los empleados de 38 años de edad\tes\tSELECT nombre FROM empleados WHERE edad = 38\n"
       // a Spanish column of ages ("edad") is what "mayores de" measures
       "muestra los empleados mayores de 40\tes\tSELECT nombre FROM empleados WHERE edad > 40\n"
       "muestra los empleados con un salario mayor que 3000 o que ingresaron antes de 2010\tes\tSELECT nombre "
       "FROM empleados WHERE salario > 3000 OR anio_ingreso < 2010\n"
       "muestra los empleados con un salario de más de 3600 o menos de 2500\tes\tSELECT nombre FROM empleados "
       "WHERE salario > 3600 OR salario < 2500\n"
       "¿cuántos empleados ingresaron en 2015?\tes\tSELECT count(*) FROM empleados WHERE anio_ingreso = 2015\n"
       "muestra el número de empleados de cada ciudad\tes\tSELECT ciudad, count(*) FROM empleados GROUP BY ciudad\n"
       "muestra los empleados con edad 34 o 45\tes\tSELECT nombre FROM empleados WHERE edad IN (34, 45)\n"
       "¿cuántos empleados ingresaron en 2015 o 2020?\tes\tSELECT count(*) FROM empleados WHERE anio_ingreso IN "
       "(2015, 2020)\n"
       "¿cuál es el salario máximo de los empleados contratados en 2012?\tes\tSELECT max(salario) FROM empleados "
       "WHERE anio_ingreso = 2012\n"
       "¿cuál es el salario medio de los empleados que ingresaron en 2012?\tes\tSELECT avg(salario) FROM empleados "
       "WHERE anio_ingreso = 2012\n"},
      // a column named by a word of summaries ("total"), compared as kept
      {"tills",
       {"CREATE TABLE receipts (receipt_id INTEGER PRIMARY KEY, till_name TEXT, total REAL)",
        "INSERT INTO receipts VALUES (1, 'Front', 12.5), (2, 'Front', 130.0), (3, 'Back', 48.0), (4, 'Back', 210.0)"},
       "show the receipts with a total over 100\ten\tSELECT till_name FROM receipts WHERE total > 100\n"
       "show me receipts with a total of more than 100\ten\tSELECT till_name FROM receipts WHERE total > 100\n"
       // No receipt lies within the bounds: the empty answer is the answer.
       "show the receipts with a total between 300 and 400\ten\tSELECT till_name FROM receipts WHERE total BETWEEN "
       "300 AND 400\n"
       "muestra los recibos con un total de más de 500\tes\tSELECT till_name FROM receipts WHERE total > 500\n"},
      // "or" before what the second comparison is said of: two conditions
      {"reserves",
       {"CREATE TABLE reserves (reserve_id INTEGER PRIMARY KEY, reserve_name TEXT, area_km2 REAL, visitors INTEGER)",
        "INSERT INTO reserves VALUES (1, 'Elk Hollow', 80, 4000), (2, 'Fern Bay', 12, 12000), (3, 'Stone Ridge', 30, "
        "2000), (4, 'Lake Vale', 55, 9500)"},
       "Find the reserve names with visitors greater than 9000 or area larger than 60\ten\tSELECT reserve_name "
       "FROM reserves WHERE visitors > 9000 OR area_km2 > 60\n"},
      // bounds below zero keep their sign ("between -20 and 15" is no range
      // from 20 to 15)
      {"shafts",
       {"CREATE TABLE mine_shafts (shaft_id INTEGER PRIMARY KEY, shaft_label TEXT, floor_level_m INTEGER)",
        "INSERT INTO mine_shafts VALUES (1, 'Copper Drop', -35), (2, 'Lantern Cut', -12), (3, 'Gull Adit', 8), "
        "(4, 'Slate Pit', 40), (5, 'Deep Owl', -60)"},
       "which mine shafts have a floor level between -40 and 10?\ten\tSELECT shaft_label FROM mine_shafts WHERE "
       "floor_level_m BETWEEN -40 AND 10\n"
       "list the mine shafts whose floor level is below -20\ten\tSELECT shaft_label FROM mine_shafts WHERE "
       "floor_level_m < -20\n"},
      // a superlative before a column that keeps how many, named by no
      // counting word: its extreme, nothing counted
      {"voyages",
       {"CREATE TABLE voyages (voyage_id INTEGER PRIMARY KEY, vessel_name TEXT, nights_at_sea INTEGER)",
        "INSERT INTO voyages VALUES (1, 'Aurora', 14), (2, 'Borealis', 6), (3, 'Cygnet', 21)"},
       "Which voyage has the fewest nights at sea?\ten\tSELECT vessel_name FROM voyages WHERE nights_at_sea = (SELECT "
       "min(nights_at_sea) FROM voyages)\n"},
      // a comparison said after a verb that names the measure compared
      // ("earn" of a wage, "ganar" of a sueldo), the column named by no word
      {"crew_wages",
       {"CREATE TABLE sailor (sailor_id INTEGER PRIMARY KEY, sailor_name TEXT, yearly_wage INTEGER, berth_no INTEGER)",
        "INSERT INTO sailor VALUES (1, 'Ivo Kral', 31000, 4), (2, 'Sami Laine', 45500, 2), (3, 'Rhea Moss', 27800, "
        "7), (4, 'Tobi Ek', 52000, 1)"},
       "Show the sailors who earn more than 40000.\ten\tSELECT sailor_name FROM sailor WHERE yearly_wage > 40000\n"
       "How many sailors earn less than 30000?\ten\tSELECT count(*) FROM sailor WHERE yearly_wage < 30000\n"},
      // a number of a period said of what it measures ("10 years of
      // fieldwork", "38 weekly hours"): the column named by the unit and
      // what follows it, among two columns of years
      {"surveyors",
       {"CREATE TABLE surveyor (surveyor_id INTEGER PRIMARY KEY, surveyor_name TEXT, years_fieldwork INTEGER, "
        "years_teaching INTEGER, weekly_hours INTEGER)",
        "INSERT INTO surveyor VALUES (1, 'Ona Pell', 12, 2, 40), (2, 'Tiago Rua', 4, 9, 30), (3, 'Wim Baart', 10, 0, "
        "36), (4, 'Edda Lys', 7, 6, 45)"},
       "Which surveyors have at least 10 years of fieldwork?\ten\tSELECT surveyor_name FROM surveyor WHERE "
       "years_fieldwork >= 10\n"
       "List the surveyors with more than 5 years of teaching.\ten\tSELECT surveyor_name FROM surveyor WHERE "
       "years_teaching > 5\n"
       "Show the surveyors with fewer than 38 weekly hours.\ten\tSELECT surveyor_name FROM surveyor WHERE "
       "weekly_hours < 38\n"
       "List the surveyors with more than 38 weekly hours.\ten\tSELECT surveyor_name FROM surveyor WHERE "
       "weekly_hours > 38\n"
       "How many surveyors have at least 6 years of teaching?\ten\tSELECT count(*) FROM surveyor WHERE "
       "years_teaching >= 6\n"},
      // what the period is of named as the records' table is ("years of
      // judging" of the judges): still the column
      {"judges",
       {"CREATE TABLE judge (judge_id INTEGER PRIMARY KEY, judge_name TEXT, years_judging INTEGER)",
        "INSERT INTO judge VALUES (1, 'Lars Holm', 3), (2, 'Mia Sund', 24), (3, 'Per Ask', 17)"},
       "Which judges have at least 17 years of judging?\ten\tSELECT judge_name FROM judge WHERE years_judging >= 17\n"},
      {"marineros",
       {"CREATE TABLE marinero (id_marinero INTEGER PRIMARY KEY, nombre TEXT, sueldo INTEGER, litera INTEGER)",
        "INSERT INTO marinero VALUES (1, 'Ivo Kral', 31000, 4), (2, 'Sami Laine', 45500, 2), (3, 'Rhea Moss', 27800, "
        "7), (4, 'Tobi Ek', 52000, 1)"},
       "¿qué marineros ganan más de 40000?\tes\tSELECT nombre FROM marinero WHERE sueldo > 40000\n"},
  };
  return databases;
}

class ConditionAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ConditionAsks, condition_databases())

// A column of text that also holds a word among its numbers ('none') is no
// measure: a number compared with it is declined, not claimed.
TEST_F(ConditionAsks, ANumberComparedWithTextIsDeclined) {
  const OwnDatabase fleet = condition_databases().front();
  std::vector<const char*> statements = fleet.statements;
  statements.push_back("UPDATE vehicles SET reg_code = 'none' WHERE veh_id = 6");
  const OwnDatabase asks{fleet.name, statements,
                         "show the vehicles with a reg code greater than 100\ten\tSELECT veh_model FROM vehicles "
                         "WHERE reg_code <> 'none' AND CAST(reg_code AS INTEGER) > 100\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(asks, dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 1u);
  EXPECT_FALSE(score.asks.front().claimed) << score.asks.front().sql;
}

// A number held equal to a text column that keeps ordinals ("3rd"), not the
// number itself, matches no record: declined, the number not understood.
TEST_F(ConditionAsks, ANumberNoTextOfTheColumnIsDeclined) {
  const std::vector<OwnDatabase> databases = {
      {"podium",
       {"CREATE TABLE racers (racer_id INTEGER PRIMARY KEY, racer_name TEXT, place TEXT)",
        "INSERT INTO racers VALUES (1, 'Ida Berg', '1st'), (2, 'Jon Vik', '3rd'), (3, 'Kai Lund', '2nd')"},
       ""}};
  const std::vector<own_database::DeclinedAsk> asks = {{0, "show the racers with place 3", "en", "3"}};
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// Nor is its average one: a cast would read the word as 0 or fail, so the
// summary of such a column is declined too.
TEST_F(ConditionAsks, AnAverageOfTextWithWordsIsDeclined) {
  const OwnDatabase fleet = condition_databases().front();
  std::vector<const char*> statements = fleet.statements;
  statements.push_back("UPDATE vehicles SET reg_code = 'none' WHERE veh_id = 3");
  const OwnDatabase asks{fleet.name, statements,
                         "what is the average reg code of the vehicles with 5 seats?\ten\tSELECT "
                         "avg(CAST(reg_code AS INTEGER)) FROM vehicles WHERE num_seats = 5 AND reg_code <> 'none'\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(asks, dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 1u);
  EXPECT_FALSE(score.asks.front().claimed) << score.asks.front().sql;
}

// A year of something a record holds (when an exhibit was lent) is no age
// of the record: "older than" a year finds no column to compare, and says so.
TEST_F(ConditionAsks, AYearOfSomethingElseIsNoAge) {
  const OwnDatabase asks{"loans",
                         {"CREATE TABLE Exhibits (ExhibitNo INTEGER PRIMARY KEY, Title TEXT, LoanYear INTEGER)",
                          "INSERT INTO Exhibits VALUES (1, 'Tide Study', 2011), (2, 'Field Notes', 1999), "
                          "(3, 'Night Barge', 2020)"},
                         "show the exhibits older than 2005\ten\tSELECT Title FROM Exhibits WHERE LoanYear < 2005\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(asks, dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 1u);
  EXPECT_FALSE(score.asks.front().claimed) << score.asks.front().sql;
}

// Three comparisons, two joined by "and" and one by "or", leave open which
// two go together: the ask is declined, not claimed in either reading.
TEST_F(ConditionAsks, AnOrAmongThreeComparisonsIsDeclined) {
  const OwnDatabase fleet = condition_databases().front();
  const OwnDatabase asks{fleet.name, fleet.statements,
                         "list the vehicles with 7 seats and a weight above 2000 or made before 2012\ten\tSELECT "
                         "veh_model FROM vehicles WHERE (num_seats = 7 AND weight_kg > 2000) OR manuf_year < 2012\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(asks, dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 1u);
  EXPECT_FALSE(score.asks.front().claimed) << score.asks.front().sql;
}

// A period of something no column is named by ("years of service" where
// the columns keep years of fieldwork and of teaching) compares no column
// of years: declined, the words not understood.
TEST_F(ConditionAsks, APeriodOfWhatNoColumnNamesIsDeclined) {
  std::vector<OwnDatabase> databases;
  for (const OwnDatabase& d : condition_databases())
    if (std::string(d.name) == "surveyors") databases.push_back({d.name, d.statements, ""});
  ASSERT_EQ(databases.size(), 1u);
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Which surveyors have at least 10 years of service?", "en", "service"},
      {0, "Which surveyors have more than 10 years of service?", "en", "service"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// An age is never a year: "aged" before a number finds no column of ages
// among the galleries' years and is declined.
TEST_F(ConditionAsks, AStatedAgeIsNoYear) {
  const OwnDatabase asks{"halls",
                         {"CREATE TABLE Halls (HallNo INTEGER PRIMARY KEY, HallName TEXT, OpenedYear INTEGER)",
                          "INSERT INTO Halls VALUES (1, 'Dune Room', 1950), (2, 'Pier Room', 60)"},
                         "which halls are aged either 50 or 60?\ten\tSELECT HallName FROM Halls WHERE OpenedYear IN "
                         "(50, 60)\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(asks, dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 1u);
  EXPECT_FALSE(score.asks.front().claimed) << score.asks.front().sql;
}

}  // namespace

// "older than 30" compares an age: never the records' key, which only tells
// the earlier records from the later ones. The rowers' age is compared; the
// oars keep none, and their ask is declined.
TEST_F(ConditionAsks, AnAgeComparedIsNoKey) {
  const std::vector<OwnDatabase> databases = {
      {"rowers",
       {"CREATE TABLE rower (rower_id INTEGER PRIMARY KEY, rower_name TEXT, age INTEGER)",
        "INSERT INTO rower VALUES (21, 'Ines', 19), (35, 'Bram', 41), (52, 'Oda', 33)"},
       "show all rower ids that are older than 30 now.\ten\tSELECT rower_id FROM rower WHERE age > 30\n"},
      {"oars",
       {"CREATE TABLE oar (oar_id INTEGER PRIMARY KEY, maker TEXT)",
        "INSERT INTO oar VALUES (21, 'Concept'), (35, 'Croker'), (52, 'Braca')"},
       ""},
  };
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(databases[0], dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 1u);
  EXPECT_TRUE(score.asks.front().claimed && score.asks.front().passed) << score.asks.front().sql;
  const std::vector<own_database::DeclinedAsk> asks = {
      {1, "show the oar ids that are older than 30", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// Nor is a key compared with the average of the keys: "¿Qué conferencias
// duran más que la media?", with no column of the verb's measure read,
// compares the lectures' key with its average, which is no answer and is
// declined. An ask that names the key ("an id above the average id") is
// answered.
TEST_F(ConditionAsks, AKeyComparedWithTheAverageKeyIsDeclinedUnlessNamed) {
  const std::vector<OwnDatabase> databases = {
      {"talks",
       {"CREATE TABLE lecture (lecture_id INTEGER PRIMARY KEY, topic TEXT, minutes INTEGER, fee REAL)",
        "INSERT INTO lecture VALUES (1, 'Tides', 40, 10), (2, 'Mosses', 90, 25), (3, 'Comets', 55, 12), (4, "
        "'Bees', 30, 8), (5, 'Glaciers', 75, 30)"},
       "Which lectures have an id above the average id?\ten\tSELECT topic FROM lecture WHERE lecture_id > (SELECT "
       "avg(lecture_id) FROM lecture)\n"},
  };
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(databases[0], dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 1u);
  EXPECT_TRUE(score.asks.front().claimed && score.asks.front().passed) << score.asks.front().sql;
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "¿Qué conferencias duran más que la media?", "es", "a key compared with a summary of keys"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

namespace {

// "When was ... established?" asks for a moment: an answer that shows no
// column of years or dates is no answer to it, whatever it picks.
TEST_F(ConditionAsks, AWhenAskShowsAMoment) {
  const OwnDatabase asks{
      "academies",
      {"CREATE TABLE academies (academy_id INTEGER PRIMARY KEY, academy TEXT, pupils INTEGER, founded INTEGER)",
       "INSERT INTO academies VALUES (1, 'Elm', 300, 1850), (2, 'Oak', 950, 1901), (3, 'Ash', 420, 1777)"},
      "When was the academy with the highest pupils established?\ten\tSELECT founded FROM academies ORDER BY pupils "
      "DESC LIMIT 1\n"
      "¿Cuándo se fundó la academia con más alumnos?\tes\tSELECT founded FROM academies ORDER BY pupils DESC "
      "LIMIT 1\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace

namespace {

// Failing to do a thing negates it: "how many climbs failed to reach the top"
// counts the climbs that did not, so a count of every climb is no answer and
// is declined. A "failed" state stored in a column is compared as one.
TEST_F(ConditionAsks, FailingToDoAThingIsNoneOfIt) {
  const std::vector<OwnDatabase> databases = {
      {"climbs",
       {"CREATE TABLE climb (climb_id INTEGER PRIMARY KEY, climber TEXT, summited INTEGER, outcome TEXT)",
        "INSERT INTO climb VALUES (1, 'Ona', 1, 'done'), (2, 'Ravi', 0, 'failed'), (3, 'Mika', 0, 'failed'), "
        "(4, 'Juno', 1, 'done')"},
       "How many climbs failed?\ten\tSELECT COUNT(*) FROM climb WHERE outcome = 'failed'\n"
       "list the failed climbs\ten\tSELECT climb_id, climber FROM climb WHERE outcome = 'failed'\n"},
  };
  EXPECT_EQ(own_database::claimed_wrong_among(databases.front(), dir_), "");
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "How many times did a climber fail to reach the top?", "en", "fail to"},
      {0, "Which climbers failed to summit?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

}  // namespace

namespace {

// "When and where ...?" asks a moment and a place: the question word joined
// to the one that opens the ask asks its own part, so an answer that shows
// the day and no place is declined, naming "where".
TEST_F(ConditionAsks, AWhereJoinedToAWhenAsksAPlace) {
  const std::vector<OwnDatabase> databases = {
      {"fetes",
       {"CREATE TABLE venue (venue_id INTEGER PRIMARY KEY, venue_nm TEXT, city TEXT)",
        "CREATE TABLE fete (fete_id INTEGER PRIMARY KEY, venue_id INTEGER REFERENCES venue(venue_id), fete_date "
        "TEXT, organiser TEXT)",
        "INSERT INTO venue VALUES (1, 'Corn Exchange', 'Alnwick'), (2, 'Drill Hall', 'Hexham')",
        "INSERT INTO fete VALUES (1, 2, '2023-05-04', 'Ann Lowe'), (2, 1, '2022-09-10', 'Bo Tran'), "
        "(3, 1, '2024-01-20', 'Cy Moss')"},
       "When was the first fete held?\ten\tSELECT fete_date FROM fete ORDER BY fete_date LIMIT 1\n"},
  };
  EXPECT_EQ(own_database::claimed_wrong_among(databases.front(), dir_), "");
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "When and where was the first fete held?", "en", "where"},
      {0, "Where and when was the first fete held?", "en", "Where"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

}  // namespace

namespace {

// "What did Ola Berg find?": a verb after the question's "did" and its
// subject is what the records did, no command to find an answer, so a list
// of the named detectorist answers nothing of it and is declined, naming
// "find". The command "Find the ..." frames the ask as before.
TEST_F(ConditionAsks, AVerbAfterADidIsNoCommand) {
  const std::vector<OwnDatabase> databases = {
      {"detectorists",
       {"CREATE TABLE detectorist (det_id INTEGER PRIMARY KEY, det_name TEXT, club TEXT)",
        "CREATE TABLE finds (find_id INTEGER PRIMARY KEY, det_id INTEGER REFERENCES detectorist(det_id), item TEXT, "
        "weight_g INTEGER)",
        "INSERT INTO detectorist VALUES (1, 'Ola Berg', 'Reef'), (2, 'Mei Tan', 'Kelp')",
        "INSERT INTO finds VALUES (1, 1, 'brass buckle', 30), (2, 1, 'silver coin', 12), (3, 2, 'lead weight', 25)"},
       "Find the detectorists of the Reef club\ten\tSELECT det_name, club FROM detectorist WHERE club = 'Reef'\n"},
  };
  EXPECT_EQ(own_database::claimed_wrong_among(databases.front(), dir_), "");
  const std::vector<own_database::DeclinedAsk> asks = {{0, "What did Ola Berg find?", "en", "find"}};
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

}  // namespace

namespace {

// "kits with saw in the name": the tagger reads "saw" as the past of "see",
// which no statement of a list answers; the word after "with" is a noun the
// answer must compare, and a list of every kit is declined, naming "saw".
TEST_F(ConditionAsks, ANounReadAsAPastTenseIsNoVerb) {
  const std::vector<OwnDatabase> databases = {
      {"workshop_kits",
       {"CREATE TABLE kit (kit_id INTEGER PRIMARY KEY, kit_name TEXT, shelf TEXT)",
        "INSERT INTO kit VALUES (1, 'Hand Saw', 'A'), (2, 'Claw Hammer', 'A'), (3, 'Fret Saw', 'B'), "
        "(4, 'Spirit Level', 'C')"},
       ""},
  };
  const std::vector<own_database::DeclinedAsk> asks = {{0, "kits with saw in the name", "en", "saw"}};
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

}  // namespace
