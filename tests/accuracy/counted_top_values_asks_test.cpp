// "The 3 highest payment amounts", "the top 2 amounts", "las 3 edades más
// altas", "the two highest": a number of rows (in digits or in a word)
// written with a superlative (or with "top") of a measure asks for that
// many values from its end, the rows ordered by the measure and that many
// kept, not for its maximum. "The top 3 oldest
// members": a limit word and its number read apart from the superlative
// say how many records the superlative keeps. Every measure differs from
// row to row, so the rows kept are the gold's whatever breaks ties.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& counted_top_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"curling_club",
       {"CREATE TABLE member (member_id INTEGER PRIMARY KEY, name VARCHAR(20), town VARCHAR(20), age INTEGER, "
        "points INTEGER)",
        "CREATE TABLE payment (payment_id INTEGER PRIMARY KEY, member_id INTEGER REFERENCES member(member_id), "
        "amount REAL, method VARCHAR(10))",
        "INSERT INTO member VALUES (1, 'Ines Vale', 'Brora', 34, 210), (2, 'Omar Pike', 'Tain', 58, 95), (3, 'Lu "
        "Brandt', 'Brora', 23, 330), (4, 'Kit Moss', 'Golspie', 47, 150), (5, 'Rae Sand', 'Tain', 66, 40), (6, "
        "'Tom Quill', 'Golspie', 29, 275)",
        "INSERT INTO payment VALUES (1, 1, 25.5, 'card'), (2, 1, 12, 'cash'), (3, 2, 80, 'card'), (4, 3, 7.25, "
        "'cash'), (5, 4, 44, 'card'), (6, 6, 63.5, 'card'), (7, 6, 19, 'cash')"},
       "What are the 3 highest payment amounts?\ten\tSELECT amount FROM payment ORDER BY amount DESC LIMIT 3\n"
       "Show the top 2 amounts of payments.\ten\tSELECT amount FROM payment ORDER BY amount DESC LIMIT 2\n"
       "List the 2 smallest payment amounts.\ten\tSELECT amount FROM payment ORDER BY amount LIMIT 2\n"
       "the highest 3 amounts\ten\tSELECT amount FROM payment ORDER BY amount DESC LIMIT 3\n"
       "the 2 highest points of members from Tain\ten\tSELECT points FROM member WHERE town = 'Tain' ORDER BY "
       "points DESC LIMIT 2\n"
       "Name the top 3 oldest members.\ten\tSELECT name FROM member ORDER BY age DESC LIMIT 3\n"
       // the number written as a word
       "Name the three oldest members.\ten\tSELECT name FROM member ORDER BY age DESC LIMIT 3\n"
       "What are the two highest payment amounts?\ten\tSELECT amount FROM payment ORDER BY amount DESC LIMIT 2\n"
       "show the four youngest members\ten\tSELECT name FROM member ORDER BY age LIMIT 4\n"
       // no number: the maximum, as before
       "What is the highest payment amount?\ten\tSELECT max(amount) FROM payment\n"},
      {"club_de_curling",
       {"CREATE TABLE socio (id_socio INTEGER PRIMARY KEY, nombre VARCHAR(20), pueblo VARCHAR(20), edad INTEGER, "
        "puntos INTEGER)",
        "INSERT INTO socio VALUES (1, 'Ines Vale', 'Brora', 34, 210), (2, 'Omar Pike', 'Tain', 58, 95), (3, 'Lu "
        "Brandt', 'Brora', 23, 330), (4, 'Kit Moss', 'Golspie', 47, 150), (5, 'Rae Sand', 'Tain', 66, 40), (6, "
        "'Tom Quill', 'Golspie', 29, 275)"},
       "¿Cuáles son las 3 edades más altas?\tes\tSELECT edad FROM socio ORDER BY edad DESC LIMIT 3\n"
       "¿Cuáles son las dos edades más bajas?\tes\tSELECT edad FROM socio ORDER BY edad LIMIT 2\n"
       // no number: the maximum or the minimum
       "¿Cuál es la edad más alta?\tes\tSELECT max(edad) FROM socio\n"
       "¿Cuál es la edad más baja?\tes\tSELECT min(edad) FROM socio\n"},
  };
  return databases;
}

class CountedTopValues : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(CountedTopValues, counted_top_databases())

// A column of words has no end to take values from: a number beside its
// superlative is still not understood.
TEST_F(CountedTopValues, WordsWithoutEndsStayDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "What are the 3 highest towns?", "en", "highest"},
      {0, "the top 3 towns", "en", "top"},
      {0, "the two highest towns", "en"},
      {1, "los 3 pueblos más altos", "es"},
  };
  EXPECT_EQ(own_database::claimed_among(counted_top_databases(), asks, dir_), "");
}

}  // namespace
