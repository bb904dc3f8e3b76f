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
      // Days written in another fixed form, the order of their parts told
      // by the values: a period is a condition on the day they write, never
      // on their text ("15/01/2011" is no day before 2000 as a text is).
      {"pottery_kilns",
       {"CREATE TABLE kiln (kiln_id INTEGER PRIMARY KEY, kiln_name TEXT, built TEXT)",
        "INSERT INTO kiln VALUES (1, 'Anagama', '12/04/1998'), (2, 'Bottle Kiln', '03/09/1987'), (3, 'Catenary', "
        "'21/06/2005'), (4, 'Raku Drum', '15/01/2011'), (5, 'Salt Kiln', '30/10/2016')"},
       "Which kilns were built before 2000?\ten\tSELECT kiln_name FROM kiln WHERE substr(built, 7, 4) < '2000'\n"
       "Which kilns were built in 2011?\ten\tSELECT kiln_name FROM kiln WHERE substr(built, 7, 4) = '2011'\n"},
      {"RockSamples",
       {"CREATE TABLE Rock (RockId INTEGER PRIMARY KEY, MineralName TEXT, CollectedDate TEXT)",
        "INSERT INTO Rock VALUES (1, 'Galena', '03/14/2021'), (2, 'Pyrite', '11/02/2019'), (3, 'Fluorite', "
        "'03/28/2021'), (4, 'Azurite', '07/19/2022'), (5, 'Quartz', '12/25/2018')"},
       "How many rocks were collected in 2021?\ten\tSELECT count(*) FROM Rock WHERE CollectedDate LIKE "
       "'%/2021'\n"
       "How many rocks were collected in March 2021?\ten\tSELECT count(*) FROM Rock WHERE CollectedDate LIKE "
       "'03/%/2021'\n"
       // The earliest day and the days' years are those the parts write, not
       // the text's first in order ("03/14/2021" before "12/25/2018").
       "What is the earliest collected date?\ten\tSELECT '2018-12-25'\n"
       "How many rocks were collected each year?\ten\tSELECT count(*), CAST(substr(CollectedDate, 7, 4) AS "
       "INTEGER) FROM Rock GROUP BY substr(CollectedDate, 7, 4)\n"},
      {"HONEY_YARD",
       {"CREATE TABLE HARVEST (HRV_ID INTEGER PRIMARY KEY, HRV_DT TEXT, KG REAL)",
        "INSERT INTO HARVEST VALUES (1, '20230612', 12.5), (2, '20230830', 20.0), (3, '20240705', 8.0), (4, "
        "'20220915', 14.5)"},
       "How many harvests were made in 2023?\ten\tSELECT count(*) FROM HARVEST WHERE HRV_DT LIKE '2023%'\n"},
  };
  return databases;
}

class TextDateAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED_TEST(TextDateAsks, Sqlite, text_date_databases())

}  // namespace
