// "How many members with sex F are there in each town?": the statement
// counts the members held to the text F per town and shows, beside each
// group, the largest value of the column it holds to F, which is F itself.
// No word asks for an extreme, so the text answers the ask's own value, in
// English and Spanish, on SQLite, PostgreSQL and MariaDB. Where a word asks
// for an extreme ("the highest age"), or the value held is a number (a
// year may be said of other records), the value stays judged and the ask
// is declined with it named.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& grouped_value_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"rowing_club",
       {"CREATE TABLE member (member_id INTEGER PRIMARY KEY, member_name TEXT, sex TEXT, town TEXT, age INTEGER, "
        "joined_year INTEGER)",
        "INSERT INTO member VALUES (1, 'Ana', 'F', 'Vigo', 31, 2001), (2, 'Bea', 'F', 'Lugo', 45, 2003), (3, 'Cas', "
        "'M', 'Vigo', 28, 2001), (4, 'Dora', 'F', 'Vigo', 52, 2005), (5, 'Eli', 'M', 'Lugo', 39, 2003), (6, 'Fe', "
        "'F', 'Ourense', 23, 2001)"},
       "How many members with sex F are there in each town?\ten\tSELECT town, count(*) FROM member WHERE sex = 'F' "
       "GROUP BY town\n"
       "Show average age of members with sex M by town.\ten\tSELECT town, avg(age) FROM member WHERE sex = "
       "'M' GROUP BY town\n"},
      // Spanish names and words
      {"club_de_remo",
       {"CREATE TABLE socios (id_socio INTEGER PRIMARY KEY, nombre TEXT, sexo TEXT, ciudad TEXT, edad INTEGER)",
        "INSERT INTO socios VALUES (1, 'Ana', 'F', 'Vigo', 31), (2, 'Bea', 'F', 'Lugo', 45), (3, 'Cas', 'M', 'Vigo', "
        "28), (4, 'Dora', 'F', 'Vigo', 52), (5, 'Eli', 'M', 'Lugo', 39), (6, 'Fe', 'F', 'Ourense', 23)"},
       "cuenta los socios con sexo F por ciudad\tes\tSELECT ciudad, count(*) FROM socios WHERE sexo = 'F' GROUP BY "
       "ciudad\n"
       "muestra la edad promedio de los socios con sexo M en cada ciudad\tes\tSELECT ciudad, avg(edad) FROM socios WHERE "
       "sexo = 'M' GROUP BY ciudad\n"},
  };
  return databases;
}

class ComparedValuePerGroupAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ComparedValuePerGroupAsks, grouped_value_databases())

TEST_F(ComparedValuePerGroupAsks, AValueBesideAnAskedExtremeOrANumberStaysJudged) {
  const std::vector<DeclinedAsk> asks = {
      {0, "What is the highest age of members with sex F in each town?", "en", "F"},
      {0, "How many members who joined in 2001 are there in each town?", "en", "2001"},
  };
  EXPECT_EQ(own_database::claimed_among(grouped_value_databases(), asks, dir_), "");
}

}  // namespace
