// A year said as the period of the records ("cobrado en 2024", "de 2024")
// holds a column of their moments to that year; the same number is no
// value of a measure beside it, even where the measure's name is what the
// ask says ("importe total"). On a database of the tests' own, scored
// against hand-written SQL on SQLite.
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
      "¿Cuántos recibos se cobraron en 2024?\tes\tSELECT count(*) FROM recibo WHERE fecha_cobro LIKE '2024%'\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(receipts, dir_), "");
}

}  // namespace
