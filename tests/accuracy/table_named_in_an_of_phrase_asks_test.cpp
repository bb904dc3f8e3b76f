// "the names of jockeys": the phrase after "of" names a table, and asks for
// its records as an object of the verb would, so the relations join it to
// the table that keeps the names (its records are persons). The table's own
// name in either number names it as a synonym of it does: jockeys and
// jockey read alike. A phrase that with the term names a column ("the phone
// numbers of tenants" beside a column tenant_phone) says which column,
// and is no table to join. Databases of the tests' own, scored against
// hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

#define PERSON_ROWS                                                                                         \
  "(1, 'Ada Quill', 31, 'Newmarket'), (2, 'Bran Ode', 27, 'Epsom'), (3, 'Cora Lyle', 35, 'Ascot'), (4, 'Dev " \
  "Marr', 22, 'Epsom'), (5, 'Esme Toll', 40, 'York'), (6, 'Finn Hale', 29, 'Ayr')"
#define JOCKEY_ROWS "(1, 120, 52.5), (3, 88, 51.0), (4, 15, 53.2), (6, 47, 50.8)"

const std::vector<OwnDatabase>& racing_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"racing_plural",
       {"CREATE TABLE persons (person_id INTEGER PRIMARY KEY, name TEXT, age INTEGER, home_town TEXT)",
        "CREATE TABLE jockeys (jockey_id INTEGER PRIMARY KEY REFERENCES persons(person_id), wins INTEGER, weight_kg "
        "REAL)",
        "INSERT INTO persons VALUES " PERSON_ROWS, "INSERT INTO jockeys VALUES " JOCKEY_ROWS},
       "What are the names of jockeys?\ten\tSELECT T2.name FROM jockeys AS T1 JOIN persons AS T2 ON T1.jockey_id = "
       "T2.person_id\n"},
      {"racing_singular",
       {"CREATE TABLE person (person_id INTEGER PRIMARY KEY, name TEXT, age INTEGER, home_town TEXT)",
        "CREATE TABLE jockey (jockey_id INTEGER PRIMARY KEY REFERENCES person(person_id), wins INTEGER, weight_kg "
        "REAL)",
        "INSERT INTO person VALUES " PERSON_ROWS, "INSERT INTO jockey VALUES " JOCKEY_ROWS},
       "What are the names of jockeys?\ten\tSELECT T2.name FROM jockey AS T1 JOIN person AS T2 ON T1.jockey_id = "
       "T2.person_id\n"},
  };
  return databases;
}

class TableNamedInAnOfPhraseAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TableNamedInAnOfPhraseAsks, racing_databases())

// The lettings twice, tables named in the plural and in the singular: the
// group is the table's own name in one and a synonym of it in the other.
std::vector<OwnDatabase> lettings_databases() {
  std::vector<OwnDatabase> out;
  for (const bool plural : {true, false}) {
    static const char* const plural_statements[] = {
        "CREATE TABLE tenants (tenant_id INTEGER PRIMARY KEY, tenant_name TEXT)",
        "CREATE TABLE leases (lease_id INTEGER PRIMARY KEY, lease_kind_code TEXT, tenant_phone TEXT)",
        "CREATE TABLE tenants_leases (tenant_id INTEGER REFERENCES tenants(tenant_id), lease_id INTEGER REFERENCES "
        "leases(lease_id), signed_on TEXT, PRIMARY KEY (tenant_id, lease_id))",
        "INSERT INTO tenants VALUES (1, 'Ivo Brand'), (2, 'Lena Marsh'), (3, 'Omar Reyes')",
        "INSERT INTO leases VALUES (10, 'Short', '0117 496 0001'), (11, 'Short', '0117 496 0002'), (12, 'Long', "
        "'0117 496 0003'), (13, 'Short', '0117 496 0004'), (14, 'Long', '0117 496 0005')",
        "INSERT INTO tenants_leases VALUES (1, 10, '2023-01-04'), (2, 12, '2023-03-09'), (3, 14, '2024-02-01')"};
    static const char* const singular_statements[] = {
        "CREATE TABLE tenant (tenant_id INTEGER PRIMARY KEY, tenant_name TEXT)",
        "CREATE TABLE lease (lease_id INTEGER PRIMARY KEY, lease_kind_code TEXT, tenant_phone TEXT)",
        "CREATE TABLE tenant_lease (tenant_id INTEGER REFERENCES tenant(tenant_id), lease_id INTEGER REFERENCES "
        "lease(lease_id), signed_on TEXT, PRIMARY KEY (tenant_id, lease_id))",
        "INSERT INTO tenant VALUES (1, 'Ivo Brand'), (2, 'Lena Marsh'), (3, 'Omar Reyes')",
        "INSERT INTO lease VALUES (10, 'Short', '0117 496 0001'), (11, 'Short', '0117 496 0002'), (12, 'Long', "
        "'0117 496 0003'), (13, 'Short', '0117 496 0004'), (14, 'Long', '0117 496 0005')",
        "INSERT INTO tenant_lease VALUES (1, 10, '2023-01-04'), (2, 12, '2023-03-09'), (3, 14, '2024-02-01')"};
    const auto& statements = plural ? plural_statements : singular_statements;
    out.push_back({plural ? "lettings_plural" : "lettings_singular",
                   std::vector<const char*>(std::begin(statements), std::end(statements)),
                   plural ? "What are the phone numbers of tenants with the lease kind code Short?\ten\tSELECT "
                            "tenant_phone FROM leases WHERE lease_kind_code = 'Short'\n"
                            "What are the phone numbers of tenants using the lease with the kind code Short?\ten\t"
                            "SELECT tenant_phone FROM leases WHERE lease_kind_code = 'Short'\n"
                            "List the names of all tenants.\ten\tSELECT tenant_name FROM tenants\n"
                          : "What are the phone numbers of tenants with the lease kind code Short?\ten\tSELECT "
                            "tenant_phone FROM lease WHERE lease_kind_code = 'Short'\n"
                            "What are the phone numbers of tenants using the lease with the kind code Short?\ten\t"
                            "SELECT tenant_phone FROM lease WHERE lease_kind_code = 'Short'\n"
                            "List the names of all tenants.\ten\tSELECT tenant_name FROM tenant\n"});
  }
  return out;
}

TEST_F(TableNamedInAnOfPhraseAsks, APhraseThatNamesAColumnWithTheTermIsNoTableToJoin) {
  for (const OwnDatabase& lettings : lettings_databases())
    EXPECT_EQ(own_database::claimed_wrong_among(lettings, dir_), "") << lettings.name;
}

}  // namespace
