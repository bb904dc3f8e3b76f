// "When was the fair Spring Crafts?", "¿Cuándo es la feria ...?": a question
// of when whose only verb is a copula asks for the moment of the record
// itself, the column of moments named by the table's own words and one more
// (FairDate of a table fair, fecha_feria of feria), not another of its dates
// (a booking deadline). "When was Ilse Varn born?": of two columns of years,
// the one whose noun the verb names as its measure (birth_year, death_year).
// Scored against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& moment_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"fairs",
       {"CREATE TABLE fair (fair_id INTEGER PRIMARY KEY, fair_title TEXT, FairDate DATE, stalls INTEGER, "
        "booking_deadline DATE)",
        "INSERT INTO fair VALUES (1, 'Harvest Market', '2024-09-14', 40, '2024-08-01'), "
        "(2, 'Spring Crafts', '2024-04-06', 25, '2024-03-01'), (3, 'Winter Lights', '2024-12-07', 60, '2024-11-01')"},
       "When was the fair Spring Crafts?\ten\tSELECT FairDate FROM fair WHERE fair_title = 'Spring Crafts'\n"},
      {"ferias",
       {"CREATE TABLE feria (id_feria INTEGER PRIMARY KEY, nombre TEXT, fecha_feria DATE, puestos INTEGER)",
        "INSERT INTO feria VALUES (1, 'Mercado Otoño', '2024-09-14', 40), (2, 'Artesanía Primavera', '2024-04-06', "
        "25), (3, 'Luces Invierno', '2024-12-07', 60)"},
       "¿Cuándo es la feria Luces Invierno?\tes\tSELECT fecha_feria FROM feria WHERE nombre = 'Luces Invierno'\n"},
      {"painters",
       {"CREATE TABLE painters (painter_id INTEGER PRIMARY KEY, painter_name TEXT, birth_year INTEGER, "
        "death_year INTEGER)",
        "INSERT INTO painters VALUES (1, 'Ilse Varn', 1841, 1919), (2, 'Otto Brel', 1902, 1988), "
        "(3, 'Mara Lind', 1875, 1903)"},
       "When was Ilse Varn born?\ten\tSELECT birth_year FROM painters WHERE painter_name = 'Ilse Varn'\n"
       "When did Otto Brel die?\ten\tSELECT death_year FROM painters WHERE painter_name = 'Otto Brel'\n"},
  };
  return databases;
}

class MomentOfTheRecordAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(MomentOfTheRecordAsks, moment_databases())

}  // namespace
