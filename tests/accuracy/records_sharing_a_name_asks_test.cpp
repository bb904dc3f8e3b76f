// The names of a table's records, asked for as one compound ("the entrant
// names"), are each record's name: two entrants may share one, and both are
// listed, where the values of another column asked for alone ("the type
// descriptions") are each said once.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& records_sharing_a_name_databases() {
  static const std::vector<OwnDatabase> databases = {
      // the entrants of a village show; two of them share a name
      {"village_show",
       {"CREATE TABLE tbl_entrant (entrant_no INTEGER PRIMARY KEY, entr_nm TEXT, town_nm TEXT)",
        "INSERT INTO tbl_entrant VALUES (1, 'Ottilie Brenn', 'Hartsby'), (2, 'Wendel Asch', 'Morrow'), (3, 'Ottilie "
        "Brenn', 'Morrow'), (4, 'Jasper Quill', 'Hartsby')",
        "CREATE TABLE tbl_show (show_no INTEGER PRIMARY KEY, show_nm TEXT)",
        "INSERT INTO tbl_show VALUES (1, 'Spring Fair'), (2, 'Harvest Show')",
        "CREATE TABLE tbl_entry (entry_no INTEGER PRIMARY KEY, entrant_no INTEGER REFERENCES tbl_entrant(entrant_no), "
        "show_no INTEGER REFERENCES tbl_show(show_no), fee_amt REAL)",
        "INSERT INTO tbl_entry VALUES (10, 1, 1, 2.0), (11, 3, 1, 3.5), (12, 2, 2, 2.0)"},
       "list the entrant names\ten\tSELECT entr_nm FROM tbl_entrant\n"
       "show all entrant names\ten\tSELECT entr_nm FROM tbl_entrant\n"
       "list the show names\ten\tSELECT show_nm FROM tbl_show\n"},
  };
  return databases;
}

class RecordsSharingANameAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RecordsSharingANameAsks, records_sharing_a_name_databases())

}  // namespace
