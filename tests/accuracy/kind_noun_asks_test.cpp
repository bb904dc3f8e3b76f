// A noun of what kind of value a column holds ("names", "numbers",
// "titles"), said after the word naming the column ("the director names",
// "the phone numbers"), is read as that column's; said of a table ("the
// names of the tomes", "los nombres de los libros"), it is the table's column
// whose name ends in it or in the other word for what a record is called
// (its title); a Spanish name says the kind first ("los identificadores de
// los libros" of id_libro, IdSocio). The statement showing the column
// answers, on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& kind_databases() {
  static const std::vector<OwnDatabase> databases = {
      // a snake_case table and a CamelCase one
      {"showings",
       {"CREATE TABLE venues (venue_id INTEGER PRIMARY KEY, venue_name TEXT, contact_phone TEXT, town TEXT)",
        "INSERT INTO venues VALUES (1, 'Old Mill', '555-0101', 'Leeds'), (2, 'Corn Hall', '555-0144', 'York'), "
        "(3, 'Quay Rooms', '555-0178', 'Leeds')",
        "CREATE TABLE Film (FilmId INTEGER PRIMARY KEY, Title TEXT, Director TEXT, ReleaseYear INTEGER)",
        "INSERT INTO Film VALUES (1, 'Low Tide', 'Ines Sola', 2001), (2, 'Paper Moon Road', 'Tom Hale', 1998), "
        "(3, 'North Wind', 'Ines Sola', 2004), (4, 'Glass Garden', 'Rui Costa', 2001)"},
       "Show all the phone numbers.\ten\tSELECT contact_phone FROM venues\n"
       "Show all director names of films released in 2001.\ten\tSELECT Director FROM Film WHERE ReleaseYear = 2001\n"
       "What are the director names of the films?\ten\tSELECT Director FROM Film\n"},
      // the kind said of a table: its column whose name ends in the kind,
      // or in the other word for what a record is called (a title)
      {"stacks",
       {"CREATE TABLE tome (tome_id INTEGER PRIMARY KEY, title TEXT, pages INTEGER)",
        "INSERT INTO tome VALUES (1, 'Tide Tables', 320), (2, 'Lamp Oil', 140), (3, 'Quiet Hills', 510)"},
       "Give the names of all tomes in ascending order of pages.\ten\tSELECT title FROM tome ORDER BY pages\n"
       // the kind first of the things said of the table
       "Give the name and pages of each tome.\ten\tSELECT title, pages FROM tome\n"},
      {"biblioteca",
       {"CREATE TABLE libros (id_libro INTEGER PRIMARY KEY, titulo TEXT, paginas INTEGER)",
        "INSERT INTO libros VALUES (1, 'Mareas', 320), (2, 'Candil', 140), (3, 'Colinas', 510)"},
       "muestra los nombres de los libros ordenados por paginas\tes\tSELECT titulo FROM libros ORDER BY paginas\n"
       "muestra los identificadores de los libros con más de 300 paginas\tes\tSELECT id_libro FROM libros WHERE "
       "paginas > 300\n"},
      {"socios",
       {"CREATE TABLE Socio (IdSocio INTEGER PRIMARY KEY, Nombre TEXT, Ciudad TEXT)",
        "INSERT INTO Socio VALUES (1, 'Lea', 'Lugo'), (2, 'Ian', 'Soria'), (3, 'Eva', 'Lugo')"},
       "muestra los identificadores de los socios ordenados por nombre\tes\tSELECT IdSocio FROM Socio ORDER BY "
       "Nombre\n"},
      // a score said after the column's own word ("the pike score" of a
      // column pike)
      {"diving",
       {"CREATE TABLE divers (diver_id INTEGER PRIMARY KEY, diver_name TEXT, pike REAL, tuck REAL)",
        "INSERT INTO divers VALUES (1, 'Lo Wen', 7.5, 8.0), (2, 'Ada Park', 6.0, 7.25), (3, 'Rui Sa', 8.5, 6.5)"},
       "list the divers in ascending order of pike score\ten\tSELECT diver_name, pike FROM divers ORDER BY pike\n"
       "list the divers sorted by their tuck scores\ten\tSELECT diver_name, tuck FROM divers ORDER BY tuck\n"},
  };
  return databases;
}

class KindNounAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(KindNounAsks, kind_databases())

// Where the two words name a column of their own ("pike score" of a column
// pike_score beside a column pike), the kind is no word of the shorter one.
TEST_F(KindNounAsks, TwoWordsNamingAColumnOfTheirOwnNameThatOne) {
  const OwnDatabase diving{
      "diving_scored",
      {"CREATE TABLE divers (diver_id INTEGER PRIMARY KEY, diver_name TEXT, pike INTEGER, pike_score REAL)",
       "INSERT INTO divers VALUES (1, 'Lo Wen', 3, 6.5), (2, 'Ada Park', 1, 8.0), (3, 'Rui Sa', 2, 7.0)"},
      "list the divers sorted by their pike scores\ten\tSELECT diver_name, pike_score FROM divers ORDER BY "
      "pike_score\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(diving, dir_), "");
}

// Two words joined before one noun ("the given and family names") say, each
// with the noun, a column the statement shows: the second word is that
// column's as the first is the other's. A limit word said of the records
// ("the latest sailor") is no such word where nothing orders them.
const std::vector<OwnDatabase>& shared_noun_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"harbour_crew",
       {"CREATE TABLE sailors (sailor_id INTEGER PRIMARY KEY, first_name TEXT, last_name TEXT, town TEXT)",
        "INSERT INTO sailors VALUES (1, 'Ona', 'Reyes', 'Vigo'), (2, 'Piet', 'Maas', 'Brest'), "
        "(3, 'Quim', 'Soler', 'Vigo')"},
       "which first and last names do the sailors have?\ten\tSELECT first_name, last_name FROM sailors\n"
       "which first and last names do the sailors from Vigo have?\ten\tSELECT first_name, last_name FROM sailors "
       "WHERE town = 'Vigo'\n"},
  };
  return databases;
}

// A verb's form before a noun that, by its lemma, is a word of the name of
// the column the noun names ("starting date" of a column mate_start_date)
// is that column's word; where the statement uses another column ("ending
// date" of that schema) it stays unexplained.
const std::vector<OwnDatabase>& verb_form_column_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"crew_dates",
       {"CREATE TABLE crews (crew_id INTEGER PRIMARY KEY, crew_name TEXT, mate_start_date TEXT, home_port TEXT)",
        "INSERT INTO crews VALUES (1, 'Gull', '2021-03-01', 'Vigo'), (2, 'Tern', '2019-07-15', 'Brest'), "
        "(3, 'Skua', '2022-11-30', 'Cork')"},
       "list the crews in order of their starting date\ten\tSELECT crew_name FROM crews ORDER BY mate_start_date\n"},
  };
  return databases;
}

class VerbFormColumnAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(VerbFormColumnAsks, verb_form_column_databases())

TEST_F(VerbFormColumnAsks, AFormOfAnotherColumnsWordStaysUnexplained) {
  const OwnDatabase crews{
      "crew_dates_ended",
      {"CREATE TABLE crews (crew_id INTEGER PRIMARY KEY, crew_name TEXT, mate_start_date TEXT, home_port TEXT)",
       "INSERT INTO crews VALUES (1, 'Gull', '2021-03-01', 'Vigo'), (2, 'Tern', '2019-07-15', 'Brest'), "
       "(3, 'Skua', '2022-11-30', 'Cork')"},
      "list the crews in order of their ending date\ten\tSELECT crew_name FROM crews ORDER BY crew_id\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(crews, dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 1u);
  EXPECT_FALSE(score.asks.front().claimed) << score.asks.front().sql;
}

// A noun of a kind of value ("date") qualified by the verb after it ("the
// date on which they left") asks for the column whose name holds the verb's
// stem with the noun (leave_date): the statement showing another date of the
// records (sign_date) is declined, naming the verb; a verb whose stem is a
// word of the column shown keeps it.
const std::vector<OwnDatabase>& verb_qualified_kind_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"lettings",
       {"CREATE TABLE tenants (tenant_id INTEGER PRIMARY KEY, tenant_name TEXT, sign_date TEXT, flat TEXT)",
        "INSERT INTO tenants VALUES (1, 'Orla Brey', '2020-02-01', 'A1'), (2, 'Tomas Vik', '2021-06-12', 'B4'), "
        "(3, 'Ines Lorca', '2019-09-30', 'C2')",
        "CREATE TABLE departures (departure_id INTEGER PRIMARY KEY, tenant_id INTEGER REFERENCES "
        "tenants(tenant_id), leave_date TEXT, reason TEXT)",
        "INSERT INTO departures VALUES (1, 1, '2022-01-31', 'job'), (2, 3, '2023-03-15', 'family')"},
       "list every tenant name and also the date on which each tenant signed\ten\tSELECT tenant_name, sign_date FROM "
       "tenants\n"},
  };
  return databases;
}

class VerbQualifiedKindAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(VerbQualifiedKindAsks, verb_qualified_kind_databases())

TEST_F(VerbQualifiedKindAsks, AVerbNamingAnotherColumnOfTheKindIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "show each tenant name and also the date on which they left", "en", "left"},
      {0, "show the tenant names and the date they left", "en", "left"},
  };
  EXPECT_EQ(own_database::claimed_among(verb_qualified_kind_databases(), asks, dir_), "");
}

class SharedNounAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(SharedNounAsks, shared_noun_databases())

TEST_F(SharedNounAsks, ALimitWordOfTheRecordsIsNotReadAsAColumnWord) {
  const OwnDatabase crew{
      "harbour_crew_last",
      {"CREATE TABLE sailors (sailor_id INTEGER PRIMARY KEY, first_name TEXT, last_name TEXT, town TEXT)",
       "INSERT INTO sailors VALUES (1, 'Ona', 'Reyes', 'Vigo'), (2, 'Piet', 'Maas', 'Brest'), (3, 'Quim', 'Soler', 'Vigo')"},
      "give the first names and the last sailor\ten\tSELECT first_name FROM sailors ORDER BY sailor_id DESC LIMIT 1\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(crew, dir_), "");
}

// "the rider names" of a column rider_id that refers to the members: the
// reference holds no name, the name is the member's; a statement showing
// the reference does not answer, one showing "the rider ids" does.
TEST_F(KindNounAsks, AKindSaidOfAReferenceIsOfTheRecordReferredTo) {
  const OwnDatabase rides{
      "rides_by_rider",
      {"CREATE TABLE member (member_id INTEGER PRIMARY KEY, name TEXT, town TEXT)",
       "CREATE TABLE ride (ride_id INTEGER PRIMARY KEY, rider_id INTEGER REFERENCES member(member_id), km REAL)",
       "INSERT INTO member VALUES (1, 'Oona Lake', 'Cork'), (2, 'Piet Vos', 'Delft'), (3, 'Rhea Moss', 'Cork')",
       "INSERT INTO ride VALUES (1, 1, 40), (2, 2, 55), (3, 1, 20), (4, 3, 35), (5, 2, 25)"},
      "Count the rides per rider. Give the rider names too.\ten\tSELECT m.name, count(*) "
      "FROM ride r JOIN member m ON r.rider_id = m.member_id GROUP BY r.rider_id\n"
      "Show the rider ids of all rides.\ten\tSELECT rider_id FROM ride\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(rides, dir_), "");
}

}  // namespace
