// The comparisons with a number read from an ask's words: which words
// compare, which token is the number, the operator and, for a comparing
// adjective, the adjective whose measure decides the direction; the words
// between the comparison and its number are reported for the attribute.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/conditions/compared_numbers.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"

namespace {

namespace cd = zembrota::sro_query_builder::conditions;
using cd::CompareOp;

std::string op_name(const std::optional<CompareOp>& op) {
  if (!op) return "adjective";
  switch (*op) {
    case CompareOp::Less: return "<";
    case CompareOp::LessOrEqual: return "<=";
    case CompareOp::Greater: return ">";
    case CompareOp::GreaterOrEqual: return ">=";
    case CompareOp::Equal: return "=";
  }
  return "?";
}

namespace ac = zembrota::sro_query_builder::accounting;

// The tokens as a parse gives them: "10,000" and "2.5" are one token, quotes
// and the end's punctuation tokens of their own.
std::vector<ac::AskToken> parse_like_tokens(const std::string& text) {
  std::vector<ac::AskToken> out;
  auto add = [&](const std::string& t) {
    std::string lower = t;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    out.push_back({t, lower, lower, "", "", false});
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string piece = text.substr(at, end - at);
    at = end + 1;
    while (!piece.empty() && piece.front() == '\'') {
      add("'");
      piece.erase(0, 1);
    }
    std::vector<std::string> tail;
    while (!piece.empty() && std::string("'?.,").find(piece.back()) != std::string::npos) {
      tail.insert(tail.begin(), std::string(1, piece.back()));
      piece.pop_back();
    }
    if (!piece.empty()) add(piece);
    for (const std::string& t : tail) add(t);
  }
  ac::mark_quoted_tokens(text, out);
  return out;
}

// Each comparison as "words|op|value|between words", in order.
std::vector<std::string> read(const char* locale, const char* text) {
  const auto tokens = parse_like_tokens(text);
  std::vector<std::string> out;
  for (const cd::ComparedNumber& c : cd::compared_numbers(locale, tokens)) {
    std::string words, between;
    for (std::size_t k = c.first; k <= c.last; ++k) words += (words.empty() ? "" : " ") + tokens[k].lower;
    for (std::size_t k : c.between) between += (between.empty() ? "" : " ") + tokens[k].lower;
    std::string op = op_name(c.op);
    if (!c.op && !c.adjectives.empty()) op += ":" + c.adjectives.front() + (c.less ? ":less" : "");
    if (c.or_equal) op += ":or equal";
    std::string summary_of;
    for (std::size_t k : c.summary_of) summary_of += (summary_of.empty() ? "" : " ") + tokens[k].lower;
    if (!c.summary.empty()) between += c.summary + ":" + summary_of;
    out.push_back(words + "|" + op + "|" + c.value + "|" + between + (c.moment ? "|moment" : ""));
  }
  return out;
}

struct Case {
  const char* locale;
  const char* text;
  std::vector<std::string> expected;
};

TEST(ComparedNumbers, ComparisonsOfEachLanguage) {
  const Case cases[] = {
      {"en", "how many boats have more than 4 cabins", {"more than|>|4|"}},
      {"en", "crates whose mass is heavier than 12", {"heavier than|adjective:heavy|12|"}},
      {"en", "a greater weight than 10", {"greater weight than|>|10|weight"}},
      {"en", "visitors below age 30", {"below|<|30|age"}},
      {"en", "earnings above 300000", {"above|>|300000|"}},
      {"en", "a level not higher than 4", {"not higher than|<=|4|"}},
      {"en", "no less than 250 and no more than 900", {"no less than|>=|250|", "no more than|<=|900|"}},
      {"en", "at least 3 stars", {"at least|>=|3|"}},
      {"en", "at most 2.5 litres", {"at most|<=|2.5|"}},
      {"en", "7 or more seats", {"or more|>=|7|"}},
      // two bounds joined by "or": each its own comparison
      {"en", "a depth over 200 or under 190", {"over|>|200|", "under|<|190|"}},
      {"en", "a depth greater than 640 or less than 15", {"greater than|>|640|", "less than|<|15|"}},
      // an age after its number: bounded by the comparative, or in years old
      {"en", "riders 30 or younger", {"or younger|adjective:young:or equal|30|"}},
      {"en", "riders aged 27 or older", {"aged|adjective:old:or equal|27|"}},
      {"en", "riders 19 years old", {"years old|=|19|"}},
      {"en", "riders at least 21 years old", {"at least|>=|21|"}},
      {"en", "made in 2016 or later", {"or later|>=|2016||moment"}},
      {"en", "a length between 120 and 340", {"between|>=|120|", "and|<=|340|"}},
      {"en", "built before 1980", {"before|<|1980||moment"}},
      {"en", "opened after 2010", {"after|>|2010||moment"}},
      {"en", "more expensive than 20", {"more expensive than|adjective:expensive|20|"}},
      {"en", "less expensive than 20", {"less expensive than|adjective:expensive:less|20|"}},
      {"en", "an amount over 10,000", {"over|>|10000|"}},
      {"en", "a weight below the average weight", {"below|<||avg:weight"}},
      {"en", "older than average", {"older than|adjective:old||avg:"}},
      // a comparative of a grading adjective says its direction itself, a
      // noun between it and "than" or not
      {"en", "a larger crew than 12", {"larger crew than|>|12|crew"}},
      {"en", "a smaller hull than 40", {"smaller hull than|<|40|hull"}},
      {"en", "a lesser fee than 5", {"lesser fee than|<|5|fee"}},
      {"en", "a fee lesser than 5", {"lesser than|<|5|"}},
      {"en", "members younger than 30 years", {"younger than|adjective:young|30|"}},
      {"es", "un alquiler por encima de su promedio", {"por encima de|>||avg:"}},
      {"en", "more than the average number of tickets", {"more than|>||avg:number"}},
      {"es", "un salario mayor que 3000", {"mayor que|>|3000|"}},
      {"es", "al menos 40", {"al menos|>=|40|"}},
      {"es", "un precio entre 2 y 5", {"entre|>=|2|", "y|<=|5|"}},
      {"es", "antes de 2010", {"antes de|<|2010||moment"}},
      {"en", "boats built in 1998", {"in|=|1998||moment"}},
      {"es", "barcos construidos en 2001", {"en|=|2001||moment"}},
      {"es", "puentes abiertos durante 2011", {"durante|=|2011||moment"}},
      {"en", "trucks with 3 axles", {"with|=|3|"}},
      {"es", "casas con 4 puertas", {"con|=|4|"}},
      {"en", "vehicles with 7 or more seats", {"or more|>=|7|"}},
      {"es", "casas con 4 o más puertas", {"o más|>=|4|"}},
      {"es", "socios mayores de 30 años", {"mayores de|>|30|"}},
      {"en", "members older than 30 years", {"older than|adjective:old|30|"}},
      {"es", "como máximo 10", {"como máximo|<=|10|"}},
      {"es", "un salario por debajo de la media", {"por debajo de|<||avg:"}},
      // a number the records have, the year they are placed in
      {"en", "the cars with 4 cylinders", {"with|=|4|"}},
      {"en", "cars that have 2 doors", {"have|=|2|"}},
      {"en", "cars that had 8 cylinders", {"had|=|8|"}},
      {"es", "coches que tenían 8 cilindros", {"tenían|=|8|"}},
      {"en", "produced in 1974", {"in|=|1974||moment"}},
      {"en", "assembled with 6 wheels on 1991", {"with|=|6|", "on|=|1991||moment"}},
      {"es", "los coches con 8 cilindros", {"con|=|8|"}},
      {"es", "fabricados en 1974", {"en|=|1974||moment"}},
      {"en", "fairs in year 2009 or 2010", {"in year|=|2009||moment"}},
      {"en", "fairs held in both 2016 and 2017", {"in both|=|2016||moment"}},
      {"en", "fairs held in the years of both 2016 and 2017", {"in the years of both|=|2016||moment"}},
      {"en", "made in the year 1988", {"in the year|=|1988||moment"}},
      {"en", "fairs in year 2009 or after", {"or after|>=|2009||moment"}},
      {"es", "abiertos en 2010 o antes", {"o antes|<=|2010||moment"}},
      // every comparison phrase of the language's vocabulary, as the reading has it
      {"en", "halls opened in or after 2005", {"in or after|>=|2005||moment"}},
      {"en", "halls opened on or before 2005", {"on or before|<=|2005||moment"}},
      {"en", "a minimum of 12 seats", {"a minimum of|>=|12|"}},
      {"en", "a weight not below 40", {"not below|>=|40|"}},
      {"es", "un salario no inferior a 900", {"no inferior a|>=|900|"}},
      {"es", "abiertos a partir de 2012", {"a partir de|>=|2012||moment"}},
      // an age stated, of one value or any of a list
      {"en", "players aged 30", {"aged|=|30|"}},
      {"en", "nurses aged either 41 or 44", {"aged either|=|41|"}},
      {"en", "players aged 30 or more", {"or more|>=|30|"}},
      {"es", "empleados de 34 o 45 años", {"de|=|34|"}},
      {"es", "empleados que tienen ya sea 29 o 52 años", {"tienen ya sea|=|29|"}},
      // the words of having, of alternatives and of both, as the vocabulary lists them
      {"en", "cabins having 2 beds", {"having|=|2|"}},
      {"es", "casas que tengan 3 baños", {"tengan|=|3|"}},
      {"es", "socios de 17 u 18 años", {"de|=|17|"}},
      {"es", "socios con o bien 40 o 41 años", {"con o bien|=|40|"}},
      {"es", "ferias en ambos 2015 y 2016", {"en ambos|=|2015||moment"}},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.locale, c.text), c.expected) << c.text;
}

// A number that counts time ("more than 3 days"), a quoted number, a month
// (a date the date reader reads) and a number with no comparison compare
// nothing with a column.
TEST(ComparedNumbers, WhatIsNoComparisonWithANumber) {
  const Case cases[] = {
      {"en", "orders older than 3 days", {}},
      {"en", "codes above '500'", {}},
      {"en", "invoices after March 2024", {}},
      {"en", "the 5 longest calls", {}},
      {"en", "show 10 customers", {}},
      {"en", "more than one", {}},
      {"en", "tickets with 3 days left", {}},
      {"en", "customers in 75001", {}},
      {"en", "the sales in 2024 stores", {}},
      {"en", "a box with 12", {}},
      // "in" before a number that is no year places nothing in time
      {"en", "sold in 12 shops", {}},
      {"es", "en 300 tiendas", {}},
      // "with" before a number that ends the ask, or before a unit of time
      {"en", "products with 3", {}},
      {"en", "orders with 3 days of delay", {}},
      // a unit of time after a comparison of no age is a duration
      {"en", "orders later than 3 years", {}},
      {"es", "pedidos de más de 2 años", {}},
      // "either" announces a list; a Spanish number with no years after it is no age
      {"en", "players aged either 30", {}},
      {"es", "cajas de 3 kilos", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.locale, c.text), c.expected) << c.text;
}

TEST(ComparedNumbers, NumbersAsSqlWritesThem) {
  struct Case {
    const char* locale;
    const char* text;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"en", "10,000", "10000"},
      {"en", "1,250,000.5", "1250000.5"},
      {"en", "3.5", "3.5"},
      {"en", "12", "12"},
      {"en", "-40", "-40"},
      {"en", "-7.25", "-7.25"},
      // the comma groups thousands only: in English it is no decimal mark
      {"en", "1,25", std::nullopt},
      // Spanish writes the fraction after a comma and groups with points;
      // a point before fewer or more than three digits is still a fraction
      {"es", "12,5", "12.5"},
      {"es", "-0,75", "-0.75"},
      {"es", "10.000", "10000"},
      {"es", "2.500,5", "2500.5"},
      {"es", "3.5", "3.5"},
      {"es", "12", "12"},
      {"en", "3.", std::nullopt},
      {"es", "3,", std::nullopt},
      {"en", "x3", std::nullopt},
      {"en", "3x", std::nullopt},
      {"en", "-", std::nullopt},
      {"en", "-x", std::nullopt},
      {"en", "5-10", std::nullopt},
      {"en", "1.2.3", std::nullopt},
      {"en", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(zembrota::sro_query_builder::detail::number_of_token(c.text, c.locale), c.expected) << c.locale << " " << c.text;
}

TEST(ComparedNumbers, OperatorsTurned) {
  EXPECT_EQ(cd::negated(CompareOp::Greater), CompareOp::LessOrEqual);
  EXPECT_EQ(cd::negated(CompareOp::LessOrEqual), CompareOp::Greater);
  EXPECT_EQ(cd::reversed(CompareOp::Greater), CompareOp::Less);
  EXPECT_EQ(cd::reversed(CompareOp::GreaterOrEqual), CompareOp::LessOrEqual);
}

}  // namespace
