// A year said as the period of the records ("cobrado en 2024", "de 2024")
// holds a column of their moments to that year; the same number is no
// value of a measure beside it, even where the measure's name is what the
// ask says ("importe total"). Where the words before the year name one of
// several columns of moments ("funding year 2025", "filed in 2024"), that
// column is the one held. On databases of the tests' own, scored against
// hand-written SQL on SQLite.
#include <gtest/gtest.h>

#include "own_database.h"

namespace {

using own_database::AskSuite;
using own_database::OwnDatabase;

class PeriodYearAsks : public AskSuite {};

// One receipt holds 2024 in its amount: a statement that keeps the amounts
// equal to the year as well as the receipts of the year answers with it
// alone, or with none.
TEST_F(PeriodYearAsks, TheYearOfAPeriodIsNotAlsoTheValueOfAMeasure) {
  const OwnDatabase receipts{
      "cobros",
      {"CREATE TABLE recibo (id_recibo INTEGER PRIMARY KEY, socio TEXT, fecha_cobro TEXT, importe_total REAL)",
       "INSERT INTO recibo VALUES (1, 'Ana', '2023-02-11', 120.0), (2, 'Luis', '2024-05-03', 80.5), (3, 'Ana', "
       "'2024-09-20', 2024.0), (4, 'Eva', '2024-11-02', 45.0), (5, 'Luis', '2025-01-15', 60.0)"},
      "¿Cuál es el importe total cobrado en 2024?\tes\tSELECT sum(importe_total) FROM recibo WHERE fecha_cobro LIKE "
      "'2024%'\n"
      "¿Cuál fue el importe total de los recibos de 2024?\tes\tSELECT sum(importe_total) FROM recibo WHERE "
      "fecha_cobro LIKE '2024%'\n"
      "¿Cuántos recibos se cobraron en 2024?\tes\tSELECT count(*) FROM recibo WHERE fecha_cobro LIKE '2024%'\n"
      "¿Cuántos recibos se cobraron antes del 2024?\tes\tSELECT count(*) FROM recibo WHERE fecha_cobro < "
      "'2024-01-01'\n"
      "¿Cuántos recibos se cobraron después del 2024?\tes\tSELECT count(*) FROM recibo WHERE fecha_cobro >= "
      "'2025-01-01'\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(receipts, dir_), "");
}

// A request has a year of funding and a date of filing: the
// year said after "funding year" or after "filed in" is held on that
// column, never on the other.
TEST_F(PeriodYearAsks, TheYearIsHeldOnTheColumnOfMomentsItsWordsName) {
  const OwnDatabase grants{
      "grants",
      {"CREATE TABLE GrantRequest (RequestId INTEGER PRIMARY KEY, Applicant TEXT, FundingYear INTEGER, FiledOn "
       "TEXT, Amount REAL)",
       "INSERT INTO GrantRequest VALUES (1, 'Ada', 2024, '2023-11-20', 500), (2, 'Ben', 2024, '2024-02-01', 700), "
       "(3, 'Cas', 2025, '2024-12-15', 300), (4, 'Dee', 2025, '2025-01-09', 900), (5, 'Eli', 2025, '2025-03-30', "
       "100)"},
      "Show the requests filed in 2024.\ten\tSELECT Applicant FROM GrantRequest WHERE FiledOn LIKE '2024%'\n"
      "Which requests belong to funding year 2025?\ten\tSELECT Applicant FROM GrantRequest WHERE FundingYear = "
      "2025\n"
      "How many requests are there for funding year 2025?\ten\tSELECT count(*) FROM GrantRequest WHERE "
      "FundingYear = 2025\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(grants, dir_), "");
}

// Two numbers that bound a range right before the noun they count ("between
// 1000 and 2000 vines") are a range of that count, not two years of the
// column of moments: no statement keeps the rows planted in the year 1000.
TEST_F(PeriodYearAsks, ARangeBeforeTheNounItCountsIsNoPeriod) {
  const OwnDatabase vineyards{
      "vineyards",
      {"CREATE TABLE vineyard (vineyard_id INTEGER PRIMARY KEY, estate TEXT, planted_on TEXT, vine_count INTEGER)",
       "CREATE TABLE viñedo (id_viñedo INTEGER PRIMARY KEY, finca TEXT, fec_plantacion TEXT, num_cepas INTEGER)",
       "INSERT INTO vineyard VALUES (1, 'Alto', '2000-04-02', 1500), (2, 'Bajo', '2012-03-15', 900), (3, 'Cerro', "
       "'2018-05-20', 1800), (4, 'Dehesa', '2000-10-01', 2600), (5, 'Era', '2021-02-11', 1200)",
       "INSERT INTO viñedo VALUES (1, 'Alto', '2000-04-02', 1500), (2, 'Bajo', '2012-03-15', 900), (3, 'Cerro', "
       "'2018-05-20', 1800), (4, 'Dehesa', '2000-10-01', 2600), (5, 'Era', '2021-02-11', 1200)"},
      "How many vineyards have between 1000 and 2000 vines?\ten\tSELECT count(*) FROM vineyard WHERE vine_count "
      "BETWEEN 1000 AND 2000\n"
      "vineyards with between 1000 and 2000 vines\ten\tSELECT estate FROM vineyard WHERE vine_count BETWEEN 1000 "
      "AND 2000\n"
      "¿Cuántos viñedos tienen entre 1000 y 2000 cepas?\tes\tSELECT count(*) FROM viñedo WHERE num_cepas BETWEEN "
      "1000 AND 2000\n"
      "viñedos con de 1000 a 2000 cepas\tes\tSELECT finca FROM viñedo WHERE num_cepas BETWEEN 1000 AND 2000\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(vineyards, dir_), "");
}

}  // namespace
