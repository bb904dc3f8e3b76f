// A period said with a verb dates the column the verb's act names: "se
// renovaron en 2025" is the day of renewal (FecRenovacion), not the first
// date column of the table. A Spanish verb whose stressed vowel breaks into a
// diphthong ("se renuevan") names it too: "renuev-" shares too few letters
// with "renovación", the form with its vowel written back ("renov-") does.
// Scored against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& fee_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"cuotas",
       {"CREATE TABLE Cuota (IdCuota INTEGER PRIMARY KEY, Titular TEXT, FecAlta DATE, FecRenovacion DATE)",
        "INSERT INTO Cuota VALUES (1, 'Ana', '2023-02-01', '2025-02-01'), (2, 'Beto', '2025-03-01', '2026-03-01'), "
        "(3, 'Ciro', '2024-06-01', '2025-06-01'), (4, 'Dalia', '2025-01-15', '2026-01-15')"},
       "¿Qué cuotas se renovaron en 2025?\tes\tSELECT IdCuota FROM Cuota WHERE FecRenovacion >= '2025-01-01' "
       "AND FecRenovacion < '2026-01-01'\n"
       "¿Qué cuotas se renuevan en 2025?\tes\tSELECT IdCuota FROM Cuota WHERE FecRenovacion >= '2025-01-01' "
       "AND FecRenovacion < '2026-01-01'\n"
       "¿Cuántas cuotas se renuevan en 2026?\tes\tSELECT count(*) FROM Cuota WHERE FecRenovacion >= '2026-01-01' "
       "AND FecRenovacion < '2027-01-01'\n"},
  };
  return databases;
}

class VerbDatedColumnAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(VerbDatedColumnAsks, fee_databases())

}  // namespace
