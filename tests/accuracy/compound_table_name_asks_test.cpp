// A table named by two words ("rental contract") is named so in the plural
// after a number or a superlative ("more than 2 rental contracts", "the most
// rental contracts"), where the tagger reads the first word as an adjective of
// the second: the two words still name the table, whose rows are counted.
// Named whole again after the columns asked of it ("the visit date and
// visitor count of every kennel visit"), the name is not read once more a
// word at a time, where its first word names another table: that join would
// leave out the visits kept for no kennel.
// So too where the name says whole, after "each" or "every", the table whose
// column was asked for ("the description of each kiln type"): its first word
// alone names another table, and the join would list every kiln.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& compound_table_name_databases() {
  static const std::vector<OwnDatabase> databases = {
      // letting agents and the contracts each of them signed for a cottage
      {"cottage_letting",
       {"CREATE TABLE agent (agent_id INTEGER PRIMARY KEY, agent_name TEXT, office TEXT)",
        "INSERT INTO agent VALUES (1, 'Brona', 'Galway'), (2, 'Cathal', 'Sligo'), (3, 'Dervla', 'Galway'), (4, "
        "'Eamon', 'Clifden')",
        "CREATE TABLE rental_contract (contract_id INTEGER PRIMARY KEY, agent_id INTEGER REFERENCES agent(agent_id), "
        "cottage TEXT, nights INTEGER)",
        "INSERT INTO rental_contract VALUES (1, 1, 'Heron Lodge', 7), (2, 1, 'Sea Pink', 3), (3, 1, 'Heron Lodge', "
        "5), (4, 2, 'Turf Hut', 2), (5, 3, 'Sea Pink', 14), (6, 3, 'Old Forge', 4), (7, 1, 'Old Forge', 6), (8, 3, "
        "'Turf Hut', 3)"},
       "Which agents have more than 2 rental contracts?\ten\tSELECT a.agent_name FROM agent AS a JOIN rental_contract "
       "AS r ON a.agent_id = r.agent_id GROUP BY a.agent_id HAVING count(*) > 2\n"
       "Which agent arranged the most rental contracts?\ten\tSELECT a.agent_name FROM agent AS a JOIN "
       "rental_contract AS r ON a.agent_id = r.agent_id GROUP BY a.agent_id ORDER BY count(*) DESC LIMIT 1\n"
       "How many rental contracts does each agent have?\ten\tSELECT a.agent_name, count(*) FROM agent AS a JOIN "
       "rental_contract AS r ON a.agent_id = r.agent_id GROUP BY a.agent_id\n"},
      // a boarding kennel; two visits were logged for no kennel
      {"kennel_boarding",
       {"CREATE TABLE kennels (kennel_id INTEGER PRIMARY KEY, kennel_code TEXT, size_m2 INTEGER)",
        "INSERT INTO kennels VALUES (1, 'K-A', 4), (2, 'K-B', 6), (3, 'K-C', 5)",
        "CREATE TABLE kennel_visits (visit_id INTEGER PRIMARY KEY, kennel_id INTEGER REFERENCES kennels(kennel_id), "
        "visit_date TEXT, visitor_count INTEGER)",
        "INSERT INTO kennel_visits VALUES (1, 1, '2024-05-01', 3), (2, NULL, '2024-05-02', 2), (3, NULL, "
        "'2024-05-03', 5), (4, 2, '2024-05-04', 1)"},
       "Show the visit date and visitor count of every kennel visit.\ten\tSELECT visit_date, visitor_count FROM "
       "kennel_visits\n"
       "List the visitor count and visit date for all kennel visits.\ten\tSELECT visitor_count, visit_date FROM "
       "kennel_visits\n"},
      // a pottery's kilns, each of a type whose code another table describes
      {"pottery_kilns",
       {"CREATE TABLE tbl_kiln_type (type_cd VARCHAR(4) PRIMARY KEY, type_desc TEXT, hire_fee_amt REAL)",
        "INSERT INTO tbl_kiln_type VALUES ('WD', 'Wood fired', 40.0), ('GS', 'Gas fired', 25.0), ('EL', 'Electric', "
        "15.0)",
        "CREATE TABLE tbl_kiln (kiln_no INTEGER PRIMARY KEY, type_cd VARCHAR(4) REFERENCES tbl_kiln_type(type_cd), "
        "site_nm TEXT, built_yr INTEGER)",
        "INSERT INTO tbl_kiln VALUES (1, 'WD', 'Barn', 1998), (2, 'WD', 'Yard', 2004), (3, 'GS', 'Barn', 2010), (4, "
        "'EL', 'Shed', 2015), (5, 'GS', 'Yard', 2019)"},
       "list the description of each kiln type\ten\tSELECT type_desc FROM tbl_kiln_type\n"
       "What is the description of every kiln type?\ten\tSELECT type_desc FROM tbl_kiln_type\n"
       "show the hire fee of each kiln type\ten\tSELECT type_desc, hire_fee_amt FROM tbl_kiln_type\n"},
  };
  return databases;
}

class CompoundTableNameAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(CompoundTableNameAsks, compound_table_name_databases())

}  // namespace
