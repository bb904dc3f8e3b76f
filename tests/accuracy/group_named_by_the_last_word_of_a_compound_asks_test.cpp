// "for each plant family": the first word names the plants and the last
// one what the rows are grouped into, a family the plants keep as a code
// explained by a table of its own. The reader takes the plants first and
// leaves "family" for a term of its own; the group goes to that term, not
// to the plants (each plant a group of its own, the family only asked to be
// present). Answered on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& nursery_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"plant_nursery",
       {"CREATE TABLE ref_family (fam_cd VARCHAR(4) PRIMARY KEY, fam_desc VARCHAR(20))",
        "CREATE TABLE tbl_plant (plant_cd VARCHAR(6) PRIMARY KEY, plant_nm VARCHAR(30), fam_cd VARCHAR(4) "
        "REFERENCES ref_family(fam_cd))",
        "CREATE TABLE tbl_sale (sale_no INTEGER PRIMARY KEY, plant_cd VARCHAR(6) REFERENCES tbl_plant(plant_cd), "
        "qty INTEGER)",
        "INSERT INTO ref_family VALUES ('ROS', 'Rose'), ('MNT', 'Mint'), ('DSY', 'Daisy')",
        "INSERT INTO tbl_plant VALUES ('A1', 'Dog rose', 'ROS'), ('A2', 'Hawthorn', 'ROS'), ('B1', 'Lavender', "
        "'MNT'), ('B2', 'Sage', 'MNT'), ('C1', 'Yarrow', 'DSY'), ('C2', 'Tansy', 'DSY')",
        "INSERT INTO tbl_sale VALUES (1, 'A1', 12), (2, 'A1', 4), (3, 'A2', 9), (4, 'B1', 30), (5, 'B2', 6), "
        "(6, 'C1', 2), (7, 'C2', 15), (8, 'C2', 5), (9, 'B1', 11)"},
       "What is the average sale quantity for each plant family?\ten\tSELECT T3.fam_desc, avg(T1.qty) FROM tbl_sale "
       "AS T1 JOIN tbl_plant AS T2 ON T1.plant_cd = T2.plant_cd JOIN ref_family AS T3 ON T2.fam_cd = T3.fam_cd "
       "GROUP BY T2.fam_cd\n"
       "Show the total quantity of sales for each plant family\ten\tSELECT T3.fam_desc, sum(T1.qty) FROM tbl_sale "
       "AS T1 JOIN tbl_plant AS T2 ON T1.plant_cd = T2.plant_cd JOIN ref_family AS T3 ON T2.fam_cd = T3.fam_cd "
       "GROUP BY T2.fam_cd\n"},
  };
  return databases;
}

class GroupNamedByTheLastWordOfACompoundAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(GroupNamedByTheLastWordOfACompoundAsks, nursery_databases())

}  // namespace
