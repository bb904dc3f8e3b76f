// Asks a business user types about the records of a company's own tables,
// named with prefixes and abbreviations (crew_nm, freight_amt, fec_envio,
// cstmr_id, mthly_fee):
// a verb of using that names no database ("employ") asks about the data;
// "how much" of every record at once asks for one amount, not a list; a
// column the records are said to have asks for those holding something
// there; a number after a noun of the records numbers one of them;
// "después del día 10" is a condition of the sentence, not a next request.
// On databases of the tests' own, scored against hand-written SQL on
// SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& company_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"depot",
       {"CREATE TABLE crew_member (crew_id INTEGER PRIMARY KEY, crew_nm TEXT, trade TEXT, licence_exp_dt TEXT, "
        "day_rate REAL)",
        "CREATE TABLE shipment (ship_no INTEGER PRIMARY KEY, dest_city TEXT, freight_amt REAL, crew_id INTEGER "
        "REFERENCES crew_member(crew_id))",
        "INSERT INTO crew_member VALUES (1, 'Ada Finch', 'Welder', NULL, 210.5), (2, 'Bo Grey', 'Rigger', "
        "'2026-04-01', 185.0), (3, 'Cy Hart', 'Welder', '2025-11-30', 220.0), (4, 'Di Ives', 'Crane Operator', "
        "NULL, 260.0)",
        "INSERT INTO shipment VALUES (71, 'Hull', 120.25, 1), (72, 'Goole', 88.0, 2), (73, 'Hull', 301.5, 1), "
        "(74, 'Selby', 45.75, NULL)"},
       "How many welders do we employ?\ten\tSELECT count(*) FROM crew_member WHERE trade = 'Welder'\n"
       "Which crew members have a day rate above 200?\ten\tSELECT crew_nm FROM crew_member WHERE day_rate > 200\n"
       "What is the total freight amount?\ten\tSELECT sum(freight_amt) FROM shipment\n"
       // the column asked before the verb is what the answer shows
       "Which day rates do the crew members have?\ten\tSELECT day_rate FROM crew_member\n"},
      {"envios",
       {"CREATE TABLE tb_envio (num_envio INTEGER PRIMARY KEY, destino TEXT, fec_envio TEXT, portes REAL)",
        "INSERT INTO tb_envio VALUES (1, 'Lugo', '2024-03-02', 12.5), (2, 'Vigo', '2024-03-14', 30.0), (3, "
        "'Lugo', '2024-04-21', 8.25), (4, 'Ourense', '2024-05-09', 19.0)"},
       "¿Cuál es la suma de los portes?\tes\tSELECT sum(portes) FROM tb_envio\n"},
      // short forms of customer, equipment, region, credit, monthly, purchase
      {"plant_hire",
       {"CREATE TABLE t_rgn (rgn_id INTEGER PRIMARY KEY, rgn_title TEXT)",
        "CREATE TABLE tbl_cstmr (cstmr_id INTEGER PRIMARY KEY, cstmr_nm TEXT, rgn_id INTEGER REFERENCES "
        "t_rgn(rgn_id), crdt_amt REAL)",
        "CREATE TABLE tbl_equip (equip_id INTEGER PRIMARY KEY, equip_nm TEXT, mthly_fee REAL, purch_dt DATE)",
        "INSERT INTO t_rgn VALUES (1, 'Upland'), (2, 'Coast')",
        "INSERT INTO tbl_cstmr VALUES (1, 'Holm Farms', 1, 5000), (2, 'Dunmore Joinery', 2, 12000), (3, 'Brack "
        "Quarry', 1, 8000)",
        "INSERT INTO tbl_equip VALUES (1, 'Chipper C2', 310, '2021-04-02'), (2, 'Mixer M7', 150, '2019-08-30'), "
        "(3, 'Hoist H1', 420, '2021-11-15')"},
       "What is the credit amount of Holm Farms?\ten\tSELECT crdt_amt FROM tbl_cstmr WHERE cstmr_nm = 'Holm Farms'\n"
       "Which equipment was purchased in 2021?\ten\tSELECT equip_nm FROM tbl_equip WHERE purch_dt LIKE '2021%'\n"
       "What is the average monthly fee of the equipment?\ten\tSELECT avg(mthly_fee) FROM tbl_equip\n"
       "Which customers are in the Upland region?\ten\tSELECT T1.cstmr_nm FROM tbl_cstmr AS T1 JOIN t_rgn AS T2 ON "
       "T1.rgn_id = T2.rgn_id WHERE T2.rgn_title = 'Upland'\n"
       "How many customers exist?\ten\tSELECT count(*) FROM tbl_cstmr\n"
       // the tables' prefix says no word of their Spanish names
       "¿Cuántos clientes hay?\tes\tSELECT count(*) FROM tbl_cstmr\n"
       "¿Qué clientes tienen un crédito de más de 6000?\tes\tSELECT cstmr_nm FROM tbl_cstmr WHERE crdt_amt > 6000\n"},
  };
  return databases;
}

class CompanyRecords : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(CompanyRecords, company_databases())

// Each shows a column for every record and asks nothing of it, compares a
// record's number with a measure, or leaves a condition of the sentence out
// of the part it reads.
TEST_F(CompanyRecords, AsksTheStatementDoesNotAnswerAreDeclined) {
  EXPECT_EQ(own_database::claimed_among(company_databases(),
                                        {
                                            // one amount of all the shipments, not each one's
                                            {0, "How much freight was charged in all?", "en"},
                                            // the crew members holding a date there, not all of them
                                            {0, "Which crew members have a licence expiry date?", "en"},
                                            // 73 numbers a shipment; it is no amount of freight
                                            {0, "How much freight did shipment 73 carry?", "en"},
                                            // "después del" places the shipments in time
                                            {1, "¿Qué envíos salieron después del día 10?", "es"},
                                        },
                                        dir_),
            "");
}

}  // namespace
