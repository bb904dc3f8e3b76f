// Days stored as ISO text in columns declared as text, as SQLite databases
// often keep them: a period of the ask ("in 2024", "before 1990", "en marzo
// de 2024") is a condition on such a column as on one declared a date. On
// databases of the tests' own in two naming styles, scored against
// hand-written SQL on SQLite; on the servers a text column is no date to the
// database, and is not read as one.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& text_date_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"parcel_post",
       {"CREATE TABLE courier (courier_id INTEGER PRIMARY KEY, courier_nm TEXT, joined_dt TEXT)",
        "CREATE TABLE parcel (parcel_id INTEGER PRIMARY KEY, courier_id INTEGER REFERENCES courier(courier_id), "
        "sent_dt TEXT, weight_kg REAL)",
        "INSERT INTO courier VALUES (1, 'Ines Marr', '1987-05-02'), (2, 'Olaf Brink', '1994-11-20'), (3, 'Pia Lund', "
        "'2001-02-14')",
        "INSERT INTO parcel VALUES (1, 1, '2023-12-30', 2.5), (2, 2, '2024-01-04', 7.0), (3, 1, '2024-03-09', 1.2), "
        "(4, 3, '2024-03-28', 3.3), (5, 2, '2025-02-11', 9.9), (6, 3, '2024-07-19', 0.8)"},
       "How many parcels were sent in 2024?\ten\tSELECT count(*) FROM parcel WHERE sent_dt LIKE '2024%'\n"
       "How many parcels were sent in March 2024?\ten\tSELECT count(*) FROM parcel WHERE sent_dt LIKE '2024-03%'\n"
       "Which couriers joined before 1995?\ten\tSELECT courier_nm FROM courier WHERE joined_dt < '1995-01-01'\n"},
      {"clinica",
       {"CREATE TABLE pacientes (id_paciente INTEGER PRIMARY KEY, nombre TEXT, fecha_nacimiento TEXT)",
        "CREATE TABLE citas (id_cita INTEGER PRIMARY KEY, id_paciente INTEGER REFERENCES pacientes(id_paciente), "
        "fecha TEXT, importe REAL)",
        "INSERT INTO pacientes VALUES (1, 'Aurora Vela', '1979-08-30'), (2, 'Bruno Sanz', '1990-01-12'), (3, 'Carla "
        "Mora', '2003-06-06')",
        "INSERT INTO citas VALUES (1, 1, '2024-02-27 09:00', 40), (2, 2, '2024-03-05 10:30', 55), (3, 3, "
        "'2024-03-21 16:15', 35), (4, 1, '2024-04-02 12:00', 60)"},
       "¿Cuántas citas hubo en marzo de 2024?\tes\tSELECT count(*) FROM citas WHERE fecha LIKE '2024-03%'\n"
       "¿Qué pacientes nacieron después de 1985?\tes\tSELECT nombre FROM pacientes WHERE fecha_nacimiento >= "
       "'1986-01-01'\n"},
  };
  return databases;
}

class TextDateAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED_TEST(TextDateAsks, Sqlite, text_date_databases())

}  // namespace
