// Schemas that declare no key at all, as exports and old systems leave
// them: a table of records keyed by a first column named after it and "id"
// (HIVE_ID of HIVE, INSP_ID of INSPECTOR, RowerId of Rower), and a link
// table between two of them holding a measure on each row. The link's
// columns spelt as those keys join it to their tables, so the records with
// no linked rows, a measure summed per group of another table, and a
// measure of one named record's rows are answered. The link's own first
// column names another table's records and keys nothing: read as the
// link's own key, it would join the link to no inspector or rower. Each
// ask scored against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"
#include "rowing_club.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& keyless_link_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"apiary",
       {"CREATE TABLE INSPECTOR (INSP_ID INTEGER, INSP_NAME TEXT, REGION TEXT)",
        "CREATE TABLE HIVE (HIVE_ID INTEGER, APIARY TEXT, BREED TEXT)",
        "CREATE TABLE HARVEST (INSP_ID INTEGER, HIVE_ID INTEGER, HONEY_KG REAL, HARVEST_DT TEXT)",
        "INSERT INTO INSPECTOR VALUES (1, 'Marta Kowal', 'North'), (2, 'Idris Bako', 'South'), "
        "(3, 'Lea Vogt', 'North'), (4, 'Owen Price', 'East')",
        "INSERT INTO HIVE VALUES (1, 'Clover Hill', 'Carniolan'), (2, 'Clover Hill', 'Buckfast'), "
        "(3, 'Mill Lane', 'Italian'), (4, 'Mill Lane', 'Carniolan'), (5, 'Fen Edge', 'Buckfast')",
        "INSERT INTO HARVEST VALUES (1, 1, 12.5, '2024-07-02'), (1, 2, 8.0, '2024-07-02'), "
        "(2, 3, 15.0, '2024-07-09'), (2, 4, 6.5, '2024-08-01'), (3, 1, 10.0, '2024-08-12'), "
        "(1, 3, 9.5, '2024-08-20'), (3, 2, 7.0, '2024-09-01')"},
       "Which inspectors have no harvests?\ten\tSELECT INSP_NAME FROM INSPECTOR WHERE INSP_ID NOT IN (SELECT INSP_ID "
       "FROM HARVEST)\n"
       // the fifth hive, kept by no harvest, adds no group of its own
       "What is the total honey kg for each apiary?\ten\tSELECT h.APIARY, sum(v.HONEY_KG) FROM HARVEST v JOIN HIVE h "
       "ON h.HIVE_ID = v.HIVE_ID GROUP BY h.APIARY\n"
       "What is the average honey kg of harvests by Marta Kowal?\ten\tSELECT avg(v.HONEY_KG) FROM HARVEST v JOIN "
       "INSPECTOR i ON i.INSP_ID = v.INSP_ID WHERE i.INSP_NAME = 'Marta Kowal'\n"},
      {"rowing",
       own_database::rowing_club(),
       "Which rowers have no outings?\ten\tSELECT RowerName FROM Rower WHERE RowerId NOT IN (SELECT RowerId FROM "
       "Outing)\n"
       "What is the total km for each boat?\ten\tSELECT b.BoatName, sum(o.Km) FROM Outing o JOIN Boat b ON b.BoatId = "
       "o.BoatId GROUP BY b.BoatId\n"
       "How many outings did each rower have?\ten\tSELECT r.RowerName, count(*) FROM Outing o JOIN Rower r ON "
       "r.RowerId = o.RowerId GROUP BY r.RowerId\n"},
  };
  return databases;
}

class KeylessLinkTable : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(KeylessLinkTable, keyless_link_databases())

}  // namespace
