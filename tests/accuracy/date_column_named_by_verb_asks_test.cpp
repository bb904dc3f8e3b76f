// "Which leases ended on 2024-03-31?" on a table with StartDate and EndDate:
// the verb says which of the dates is meant. Its lemma ("end") is the word
// of the column's name, which a CamelCase name keeps as one of its words
// (EndDate is "end date"); the stems of "ended" and "end" share too few
// letters to meet otherwise, and the table's first date was compared.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& lease_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"kiosk_leases",
       {"CREATE TABLE Lease (LeaseId INTEGER PRIMARY KEY, KioskName VARCHAR(20), StartDate DATE, EndDate DATE, "
        "MonthlyRent INTEGER)",
        "INSERT INTO Lease VALUES (1, 'Pier Coffee', '2023-04-01', '2024-03-31', 900), "
        "(2, 'Gate Snacks', '2023-06-15', '2024-06-14', 650), (3, 'Dune Ices', '2024-03-31', '2025-03-30', 700), "
        "(4, 'Harbour Papers', '2022-09-01', '2024-03-31', 420)"},
       "Which leases ended on 2024-03-31?\ten\tSELECT KioskName FROM Lease WHERE EndDate = '2024-03-31'\n"},
      {"ferry_crossings",
       {"CREATE TABLE crossing (crossing_id INTEGER PRIMARY KEY, vessel VARCHAR(20), start_time DATE, "
        "end_time DATE, passengers INTEGER)",
        "INSERT INTO crossing VALUES (1, 'Skua', '2024-05-01', '2024-05-01', 80), "
        "(2, 'Tern', '2024-05-01', '2024-05-02', 45), (3, 'Gannet', '2024-05-02', '2024-05-02', 120)"},
       "Which crossings ended on 2024-05-02?\ten\tSELECT vessel FROM crossing WHERE end_time = '2024-05-02'\n"},
  };
  return databases;
}

class DateColumnNamedByVerb : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(DateColumnNamedByVerb, lease_databases())

}  // namespace
