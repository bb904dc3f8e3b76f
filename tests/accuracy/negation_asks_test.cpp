// Asks that keep the records with no related rows, on databases of the
// tests' own (plural snake_case with abbreviations, CamelCase with a prefix
// on every table and column and a link table, Spanish names), scored against
// hand-written SQL on SQLite, PostgreSQL and MariaDB: the records with no
// related record at all ("without any booking", "have no bookings", "never
// made a booking", "no tienen pedidos"), with none
// that meets a condition ("did not make a booking in 2021", "not in a club
// of the kind 'chess'"), counted and averaged; the related records named
// only by the negated verb ("hotels that were never reviewed", "have not
// purchased anything"), a verb made of the records' own noun ("referees
// that never refereed a fixture"); a child
// table named after its parent ("Glasshouse_Sensors"). A "not" on a value of the
// records' own column keeps its plain negation, also said of the related
// record of the records kept, and on a stored value the ask names ("all
// tutors except ..."). Then what must stay declined: negations the
// statement cannot write as the ask says them.
#include <gtest/gtest.h>

#include "hostkit/log.h"
#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& negation_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"shopfront",
       {"CREATE TABLE customers (cust_id INTEGER PRIMARY KEY, cust_name TEXT, city TEXT, age INTEGER)",
        "CREATE TABLE bookings (booking_id INTEGER PRIMARY KEY, cust_id INTEGER REFERENCES customers(cust_id), "
        "booking_year INTEGER, amount REAL, channel TEXT)",
        "INSERT INTO customers VALUES (1, 'Ada Lowe', 'Leeds', 34), (2, 'Ben Ortiz', 'York', 51), "
        "(3, 'Cleo Hart', 'Leeds', 27), (4, 'Dev Rao', 'Hull', 45), (5, 'Eli Moss', 'York', 38)",
        "INSERT INTO bookings VALUES (1, 1, 2021, 120.0, 'web'), (2, 1, 2022, 80.0, 'phone'), "
        "(3, 2, 2020, 45.0, 'web'), (4, 3, 2021, 300.0, 'web'), (5, 3, 2021, 20.0, 'phone')"},
       // no related record at all
       "show the customers without any booking\ten\tSELECT cust_name FROM customers WHERE cust_id NOT IN "
       "(SELECT cust_id FROM bookings)\n"
       "which customers have no bookings?\ten\tSELECT cust_name FROM customers WHERE cust_id NOT IN "
       "(SELECT cust_id FROM bookings)\n"
       "list the customers who never made a booking\ten\tSELECT cust_name FROM customers WHERE cust_id NOT IN "
       "(SELECT cust_id FROM bookings)\n"
       // the verb alone names the bookings ("booked": booking)
       "show the customers who never booked\ten\tSELECT cust_name FROM customers WHERE cust_id NOT IN (SELECT "
       "cust_id FROM bookings)\n"
       "show the names of the customers that do not have any bookings\ten\tSELECT cust_name FROM customers WHERE "
       "cust_id NOT IN (SELECT cust_id FROM bookings)\n"
       // counted and averaged
       "how many customers did not make any booking?\ten\tSELECT count(*) FROM customers WHERE cust_id NOT IN "
       "(SELECT cust_id FROM bookings)\n"
       "what is the average age of the customers who do not have any booking?\ten\tSELECT avg(age) FROM customers "
       "WHERE cust_id NOT IN (SELECT cust_id FROM bookings)\n"
       // none that meets a condition
       "show the customers that did not make a booking in 2021\ten\tSELECT cust_name FROM customers WHERE cust_id "
       "NOT IN (SELECT cust_id FROM bookings WHERE booking_year = 2021)\n"
       "show the customers that have no bookings made by 'phone'\ten\tSELECT cust_name FROM customers WHERE "
       "cust_id NOT IN (SELECT cust_id FROM bookings WHERE channel = 'phone')\n"
       "show the customers who did not make a booking with a channel 'web'\ten\tSELECT cust_name FROM customers "
       "WHERE cust_id NOT IN (SELECT cust_id FROM bookings WHERE channel = 'web')\n"
       "how many customers have no bookings with an amount greater than 100?\ten\tSELECT count(*) FROM customers "
       "WHERE cust_id NOT IN (SELECT cust_id FROM bookings WHERE amount > 100)\n"
       // the records kept are on the many side: their related record is negated
       "show the bookings of customers who are not from Leeds\ten\tSELECT b.booking_year FROM bookings b JOIN "
       "customers c ON c.cust_id = b.cust_id WHERE c.city <> 'Leeds'\n"
       // a "not" on a value of the records' own column
       "show the customers whose city is not 'Leeds'\ten\tSELECT cust_name FROM customers WHERE city <> 'Leeds'\n"},
      {"clubhouse",
       {"CREATE TABLE tblMember (MemberID INTEGER PRIMARY KEY, MemberName TEXT, MemberAge INTEGER)",
        "CREATE TABLE tblClub (ClubID INTEGER PRIMARY KEY, ClubName TEXT, ClubKind TEXT)",
        "CREATE TABLE tblMembership (MemberID INTEGER REFERENCES tblMember(MemberID), "
        "ClubID INTEGER REFERENCES tblClub(ClubID), PRIMARY KEY (MemberID, ClubID))",
        "INSERT INTO tblMember VALUES (1, 'Iris Vane', 19), (2, 'Joel Park', 23), (3, 'Kira Lund', 21), "
        "(4, 'Liam Roe', 25), (5, 'Mona Sky', 20)",
        "INSERT INTO tblClub VALUES (1, 'Rooks', 'chess'), (2, 'Paddlers', 'rowing'), (3, 'Knights', 'chess'), "
        "(4, 'Gliders', 'sailing')",
        "INSERT INTO tblMembership VALUES (1, 1), (1, 2), (2, 2), (3, 3)"},
       "which members do not belong to any club?\ten\tSELECT MemberName FROM tblMember WHERE MemberID NOT IN "
       "(SELECT MemberID FROM tblMembership)\n"
       "show the members without a club\ten\tSELECT MemberName FROM tblMember WHERE MemberID NOT IN "
       "(SELECT MemberID FROM tblMembership)\n"
       "what is the average age of the members who are not in any club?\ten\tSELECT avg(MemberAge) FROM tblMember "
       "WHERE MemberID NOT IN (SELECT MemberID FROM tblMembership)\n"
       "show the members who are not in a club of the kind 'chess'\ten\tSELECT MemberName FROM tblMember WHERE "
       "MemberID NOT IN (SELECT m.MemberID FROM tblMembership m JOIN tblClub c ON c.ClubID = m.ClubID WHERE "
       "c.ClubKind = 'chess')\n"
       "list the clubs with no member\ten\tSELECT ClubName FROM tblClub WHERE ClubID NOT IN "
       "(SELECT ClubID FROM tblMembership)\n"},
      // a child table named after its parent and its own thing, and a link to
      // a table named so: the words of the parent's name stand for the parent,
      // the thing's word places the rows that must not exist
      {"glasshouse",
       {"CREATE TABLE Glasshouses (glasshouse_id INTEGER PRIMARY KEY, glasshouse_name TEXT)",
        "CREATE TABLE Glasshouse_Sensors (glasshouse_id INTEGER REFERENCES Glasshouses(glasshouse_id), "
        "sensor_code VARCHAR(20), PRIMARY KEY (glasshouse_id, sensor_code))",
        "CREATE TABLE Crop (crop_id INTEGER PRIMARY KEY, crop_name TEXT)",
        "CREATE TABLE Crop_blight (blight_id INTEGER PRIMARY KEY, blight_name TEXT)",
        "CREATE TABLE Has_blight (crop_id INTEGER REFERENCES Crop(crop_id), blight_id INTEGER REFERENCES "
        "Crop_blight(blight_id))",
        "INSERT INTO Glasshouses VALUES (1, 'East Bay'), (2, 'Long Row'), (3, 'Pond Side'), (4, 'Old Shed')",
        "INSERT INTO Glasshouse_Sensors VALUES (1, 'HUM'), (1, 'TEMP'), (3, 'TEMP')",
        "INSERT INTO Crop VALUES (1, 'kale'), (2, 'leek'), (3, 'chard'), (4, 'okra')",
        "INSERT INTO Crop_blight VALUES (1, 'rust'), (2, 'mildew')",
        "INSERT INTO Has_blight VALUES (1, 1), (2, 2), (3, 1)"},
       "show every glasshouse name where there is no sensor\ten\tSELECT glasshouse_name FROM Glasshouses "
       "WHERE glasshouse_id NOT IN (SELECT glasshouse_id FROM Glasshouse_Sensors)\n"
       "list each crop that has no blight, by name\ten\tSELECT crop_name FROM Crop WHERE crop_id "
       "NOT IN (SELECT crop_id FROM Has_blight)\n"},
      // "are not" before the related records; records with none of two kinds
      {"haulage",
       {"CREATE TABLE persons (person_id INTEGER PRIMARY KEY, full_name TEXT, age INTEGER)",
        "CREATE TABLE drivers (driver_id INTEGER PRIMARY KEY, person_id INTEGER REFERENCES persons(person_id), "
        "licence TEXT)",
        "CREATE TABLE depots (depot_id INTEGER PRIMARY KEY, depot_name TEXT)",
        "CREATE TABLE trucks (truck_id INTEGER PRIMARY KEY, plate TEXT, depot_id INTEGER REFERENCES "
        "depots(depot_id), driver_id INTEGER REFERENCES drivers(driver_id))",
        "INSERT INTO persons VALUES (1, 'Ann Bell', 30), (2, 'Bo Chan', 41), (3, 'Cy Dunn', 25), (4, 'Di Egan', 52)",
        "INSERT INTO drivers VALUES (1, 1, 'C'), (2, 3, 'C1')",
        "INSERT INTO depots VALUES (1, 'North'), (2, 'South'), (3, 'East')",
        "INSERT INTO trucks VALUES (1, 'AB1', 1, 1), (2, 'CD2', 1, 2), (3, 'EF3', 2, NULL)"},
       "list the persons that are not drivers\ten\tSELECT full_name FROM persons WHERE person_id NOT IN "
       "(SELECT person_id FROM drivers)\n"
       "what is the average age of the persons who are not drivers?\ten\tSELECT avg(age) FROM persons WHERE "
       "person_id NOT IN (SELECT person_id FROM drivers)\n"
       "show the depots without any truck\ten\tSELECT depot_name FROM depots WHERE depot_id NOT IN "
       "(SELECT depot_id FROM trucks)\n"
       // every driver drives a truck: none is counted
       "how many drivers do not drive any truck?\ten\tSELECT count(*) FROM drivers WHERE driver_id NOT IN "
       "(SELECT driver_id FROM trucks WHERE driver_id IS NOT NULL)\n"},
      // the negated records named only by a verb the reading joins nothing for
      {"stays",
       {"CREATE TABLE hotels (hotel_id INTEGER PRIMARY KEY, hotel_name TEXT, stars INTEGER)",
        "CREATE TABLE reviews (review_id INTEGER PRIMARY KEY, hotel_id INTEGER REFERENCES hotels(hotel_id), "
        "score INTEGER)",
        "INSERT INTO hotels VALUES (1, 'Harbour Inn', 3), (2, 'Grand Vale', 5), (3, 'Moss Lodge', 2), "
        "(4, 'Pier House', 4)",
        "INSERT INTO reviews VALUES (1, 1, 7), (2, 1, 9), (3, 2, 8)"},
       "which hotels were never reviewed?\ten\tSELECT hotel_name FROM hotels WHERE hotel_id NOT IN "
       "(SELECT hotel_id FROM reviews)\n"
       "how many hotels did not get reviewed?\ten\tSELECT count(*) FROM hotels WHERE hotel_id NOT IN "
       "(SELECT hotel_id FROM reviews)\n"
       "list the hotels with 4 stars that were not reviewed\ten\tSELECT hotel_name, stars FROM hotels WHERE "
       "stars = 4 AND hotel_id NOT IN (SELECT hotel_id FROM reviews)\n"
       // the same verb without the negation keeps the records with related rows
       "which hotels were reviewed?\ten\tSELECT hotel_name FROM hotels WHERE hotel_id IN "
       "(SELECT hotel_id FROM reviews)\n"
       "how many hotels got reviewed?\ten\tSELECT count(*) FROM hotels WHERE hotel_id IN "
       "(SELECT hotel_id FROM reviews)\n"
       "list the hotels with 5 stars that were reviewed\ten\tSELECT hotel_name, stars FROM hotels WHERE "
       "stars = 5 AND hotel_id IN (SELECT hotel_id FROM reviews)\n"},
      // the negated verb with "anything" for the related records
      {"purchases",
       {"CREATE TABLE shopper (shopper_id INTEGER PRIMARY KEY, shopper_name TEXT, town TEXT)",
        "CREATE TABLE purchase (purchase_id INTEGER PRIMARY KEY, shopper_id INTEGER REFERENCES shopper(shopper_id), "
        "item TEXT, price REAL)",
        "INSERT INTO shopper VALUES (1, 'Agnes', 'Bray'), (2, 'Bram', 'Cobh'), (3, 'Cora', 'Bray'), (4, 'Donal', "
        "'Tralee')",
        "INSERT INTO purchase VALUES (1, 1, 'kettle', 30), (2, 1, 'lamp', 45), (3, 3, 'rug', 80)"},
       "Which shoppers have not purchased anything?\ten\tSELECT shopper_name FROM shopper WHERE shopper_id NOT IN "
       "(SELECT shopper_id FROM purchase)\n"
       "How many shoppers did not purchase anything?\ten\tSELECT count(*) FROM shopper WHERE shopper_id NOT IN "
       "(SELECT shopper_id FROM purchase)\n"},
      {"lending",
       {"CREATE TABLE tblBook (BookID INTEGER PRIMARY KEY, BookTitle TEXT, BookYear INTEGER)",
        "CREATE TABLE tblLoan (LoanID INTEGER PRIMARY KEY, BookID INTEGER REFERENCES tblBook(BookID), "
        "LoanDays INTEGER)",
        "INSERT INTO tblBook VALUES (1, 'Amber Sea', 2019), (2, 'Blue Hour', 2020), (3, 'Cold Fire', 2020)",
        "INSERT INTO tblLoan VALUES (1, 1, 7), (2, 1, 14), (3, 3, 21)"},
       "which books were loaned?\ten\tSELECT BookTitle FROM tblBook WHERE BookID IN (SELECT BookID FROM tblLoan)\n"
       // the participle after "got" is tagged as an adjective
       "how many books got loaned?\ten\tSELECT count(*) FROM tblBook WHERE BookID IN "
       "(SELECT BookID FROM tblLoan)\n"
       "which books were never loaned?\ten\tSELECT BookTitle FROM tblBook WHERE BookID NOT IN "
       "(SELECT BookID FROM tblLoan)\n"},
      // a table named by a noun with a Latin plural, written in its regular
      // plural, whose name is also the stem of another table's reference
      // column
      {"syllabus",
       {"CREATE TABLE curriculum (Curriculum_ID INTEGER PRIMARY KEY, Title TEXT, Hours INTEGER)",
        "CREATE TABLE lesson (Lesson_ID INTEGER PRIMARY KEY, Lesson_Title TEXT, Curriculum_ID INTEGER REFERENCES "
        "curriculum(Curriculum_ID), Year INTEGER)",
        "INSERT INTO curriculum VALUES (1, 'Algebra', 40), (2, 'Botany', 25), (3, 'Carpentry', 60), "
        "(4, 'Dance', 30)",
        "INSERT INTO lesson VALUES (1, 'Groups', 1, 2020), (2, 'Rings', 1, 2021), (3, 'Roots', 2, 2021)"},
       "What are the titles of the curriculums without any lessons?\ten\tSELECT Title FROM curriculum WHERE "
       "Curriculum_ID NOT IN (SELECT Curriculum_ID FROM lesson)\n"
       "What are the titles of all curriculums that did not have a lesson in 2021?\ten\tSELECT Title FROM "
       "curriculum WHERE Curriculum_ID NOT IN (SELECT Curriculum_ID FROM lesson WHERE Year = 2021)\n"},
      // the negated verb made of the records' own noun ("referees that never
      // refereed a match"): the relation, not the referees again
      {"league_officials",
       {"CREATE TABLE referee (referee_id INTEGER PRIMARY KEY, ref_name TEXT)",
        "CREATE TABLE fixture (fixture_id INTEGER PRIMARY KEY, referee_id INTEGER REFERENCES referee(referee_id), "
        "ground TEXT)",
        "INSERT INTO referee VALUES (1, 'Ola Brekke'), (2, 'Tim Garside'), (3, 'Ana Sola')",
        "INSERT INTO fixture VALUES (1, 1, 'Oak Park'), (2, 1, 'Mill Lane'), (3, 3, 'Oak Park')"},
       "Which referees have never refereed a fixture?\ten\tSELECT ref_name FROM referee WHERE referee_id NOT IN "
       "(SELECT referee_id FROM fixture)\n"
       "How many referees have not refereed any fixture?\ten\tSELECT count(*) FROM referee WHERE referee_id NOT IN "
       "(SELECT referee_id FROM fixture)\n"},
      {"tienda",
       {"CREATE TABLE clientes (id INTEGER PRIMARY KEY, nombre TEXT, ciudad TEXT)",
        "CREATE TABLE pedidos (id INTEGER PRIMARY KEY, cliente_id INTEGER REFERENCES clientes(id), importe REAL)",
        "INSERT INTO clientes VALUES (1, 'Ana Ruiz', 'Sevilla'), (2, 'Bruno Paz', 'Bilbao'), (3, 'Carla Gil', "
        "'Toledo'), (4, 'Dario Luna', 'Sevilla')",
        "INSERT INTO pedidos VALUES (1, 1, 50.0), (2, 1, 75.0), (3, 3, 20.0)"},
       "muestra los clientes que no tienen pedidos\tes\tSELECT nombre FROM clientes WHERE id NOT IN "
       "(SELECT cliente_id FROM pedidos)\n"
       "¿cuántos clientes no tienen pedidos?\tes\tSELECT count(*) FROM clientes WHERE id NOT IN "
       "(SELECT cliente_id FROM pedidos)\n"
       // a condition on the kept records stays outside the negation
       "muestra los clientes de Sevilla que no tienen pedidos\tes\tSELECT nombre FROM clientes WHERE ciudad = "
       "'Sevilla' AND id NOT IN (SELECT cliente_id FROM pedidos)\n"},
      // a stored value the ask leaves out ("except", "excepto") or says the
      // records are not in, with a copula and an article between
      {"pottery_course",
       {"CREATE TABLE tutor (tutor_id INTEGER PRIMARY KEY, tutor_name TEXT, craft TEXT)",
        "CREATE TABLE class (class_id INTEGER PRIMARY KEY, tutor_id INTEGER REFERENCES tutor(tutor_id), room TEXT)",
        "INSERT INTO tutor VALUES (1, 'Ola Brekke', 'glazing'), (2, 'Tim Garside', 'throwing'), (3, 'Ana Sola', "
        "'glazing')",
        "INSERT INTO class VALUES (1, 1, 'studio'), (2, 2, 'annex'), (3, 3, 'studio'), (4, 2, 'yard'), (5, 1, "
        "'studio')"},
       "list all tutors except Ola Brekke\ten\tSELECT tutor_name FROM tutor WHERE tutor_name <> 'Ola Brekke'\n"
       "how many classes are not in the studio?\ten\tSELECT count(*) FROM class WHERE room <> 'studio'\n"
       "show the tutors other than Ana Sola\ten\tSELECT tutor_name FROM tutor WHERE tutor_name <> 'Ana Sola'\n"
       "list the classes whose room is different from studio\ten\tSELECT class_id FROM class WHERE room <> "
       "'studio'\n"
       "show the tutors whose craft is different from glazing\ten\tSELECT tutor_name FROM tutor WHERE craft <> "
       "'glazing'\n"
       "which classes are neither in the annex nor in the yard?\ten\tSELECT class_id FROM class WHERE room NOT IN "
       "('annex', 'yard')\n"
       "muestra los tutores excepto Ola Brekke\tes\tSELECT tutor_name FROM tutor WHERE tutor_name <> 'Ola Brekke'\n"},
  };
  return databases;
}

class NegationAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(NegationAsks, negation_databases())

// Negations the statement cannot write as the ask says them stay declined:
// two negations (which relation each one negates is not told), the related
// records both asserted and negated ("bookings but no bookings in 2021"
// needs the table twice).
TEST_F(NegationAsks, NegationsNotWrittenAreDeclined) {
  const OwnDatabase shopfront = negation_databases().front();
  const OwnDatabase asks{shopfront.name, shopfront.statements,
                         "show the customers who are not from Leeds and do not have bookings\ten\tSELECT cust_name "
                         "FROM customers WHERE city <> 'Leeds' AND cust_id NOT IN (SELECT cust_id FROM bookings)\n"
                         "show the customers who do not have bookings and are not from Leeds\ten\tSELECT cust_name "
                         "FROM customers WHERE city <> 'Leeds' AND cust_id NOT IN (SELECT cust_id FROM bookings)\n"
                         "show the customers who have bookings but no bookings in 2021\ten\tSELECT cust_name FROM "
                         "customers WHERE cust_id IN (SELECT cust_id FROM bookings) AND cust_id NOT IN (SELECT "
                         "cust_id FROM bookings WHERE booking_year = 2021)\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(asks, dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 3u);
  for (const auto& ask : score.asks) EXPECT_FALSE(ask.claimed) << ask.sql;
}

// Two values of one column, one asserted and one negated by a phrase ("but
// no", "nor" after a value whose "neither" the parse put elsewhere): the
// negation must not spread to the asserted value, nor be left out.
TEST_F(NegationAsks, APhraseNegatingOneOfTwoValuesOfAColumnIsNotClaimedWrong) {
  const OwnDatabase asks{"pottery_rooms",
                         {"CREATE TABLE tutor (tutor_id INTEGER PRIMARY KEY, tutor_name TEXT)",
                          "CREATE TABLE class (class_id INTEGER PRIMARY KEY, tutor_id INTEGER REFERENCES "
                          "tutor(tutor_id), room TEXT)",
                          "INSERT INTO tutor VALUES (1, 'Ola Brekke'), (2, 'Tim Garside'), (3, 'Ana Sola')",
                          "INSERT INTO class VALUES (1, 1, 'studio'), (2, 2, 'annex'), (3, 3, 'studio'), (4, 2, "
                          "'studio'), (5, 1, 'yard')"},
                         "Which tutors have studio classes but no annex classes?\ten\tSELECT t.tutor_name FROM tutor t "
                         "JOIN class c ON c.tutor_id = t.tutor_id WHERE c.room = 'studio' EXCEPT SELECT t.tutor_name "
                         "FROM tutor t JOIN class c ON c.tutor_id = t.tutor_id WHERE c.room = 'annex'\n"
                         "which classes are neither in the studio nor in the yard?\ten\tSELECT class_id FROM class "
                         "WHERE room NOT IN ('studio', 'yard')\n"
                         "which classes are not in the studio but in the yard?\ten\tSELECT class_id FROM class WHERE "
                         "room = 'yard'\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

// A verb whose lemma names a table says the records have related rows
// there: with two links to that table (which one the verb means is not
// told) the ask declines instead of answering every record.
TEST_F(NegationAsks, VerbsNamingATableLinkedTwiceAreDeclined) {
  const OwnDatabase asks{"fixtures",
                         {"CREATE TABLE teams (team_id INTEGER PRIMARY KEY, team_name TEXT)",
                          "CREATE TABLE matches (match_id INTEGER PRIMARY KEY, home_id INTEGER REFERENCES "
                          "teams(team_id), away_id INTEGER REFERENCES teams(team_id))",
                          "CREATE TABLE reviews (review_id INTEGER PRIMARY KEY, team_id INTEGER REFERENCES "
                          "teams(team_id), judge_id INTEGER REFERENCES teams(team_id))",
                          "INSERT INTO teams VALUES (1, 'Reds'), (2, 'Blues'), (3, 'Greens')",
                          "INSERT INTO matches VALUES (1, 1, 2)", "INSERT INTO reviews VALUES (1, 1, 2)"},
                         "which teams were reviewed?\ten\tSELECT team_name FROM teams WHERE team_id IN (SELECT "
                         "team_id FROM reviews)\n"
                         "which teams got matched?\ten\tSELECT team_name FROM teams WHERE team_id IN (SELECT "
                         "home_id FROM matches UNION SELECT away_id FROM matches)\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(asks, dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 2u);
  for (const auto& ask : score.asks) EXPECT_FALSE(ask.claimed) << ask.sql;
}

// A word that only carries a negation into the present ("not ... yet",
// "aún no") is met by the negation the statement writes; said with no
// negation it says nothing the statement could hold, and the ask declines.
const std::vector<OwnDatabase>& still_negated_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"kennels",
       {"CREATE TABLE kennels (kennel_id INTEGER PRIMARY KEY, label TEXT)",
        "CREATE TABLE stays (stay_id INTEGER PRIMARY KEY, kennel_id INTEGER REFERENCES kennels(kennel_id), dog TEXT)",
        "INSERT INTO kennels VALUES (1, 'Birch'), (2, 'Cedar'), (3, 'Hazel'), (4, 'Maple')",
        "INSERT INTO stays VALUES (1, 1, 'Rex'), (2, 1, 'Tilly'), (3, 3, 'Moss')"},
       "how many kennels have not had any stays yet?\ten\tSELECT count(*) FROM kennels WHERE kennel_id NOT IN "
       "(SELECT kennel_id FROM stays)\n"
       "list the kennels that have no stays yet\ten\tSELECT label FROM kennels WHERE kennel_id NOT IN (SELECT "
       "kennel_id FROM stays)\n"},
  };
  return databases;
}

class StillNegatedAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(StillNegatedAsks, still_negated_databases())

TEST_F(StillNegatedAsks, WithoutANegationTheWordIsNotMet) {
  const OwnDatabase kennels = still_negated_databases().front();
  const OwnDatabase asks{kennels.name, kennels.statements,
                         "list the kennels yet to have stays\ten\tSELECT label FROM kennels WHERE kennel_id NOT IN "
                         "(SELECT kennel_id FROM stays)\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
