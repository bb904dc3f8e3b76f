// "Show the crew name and town without any enrolled rowers", on tables whose
// names all start with one prefix (pfx_crew, pfx_rower,
// pfx_rowership_enrol_crew): the word "crew" of the link table's name was
// not taken for the crews' own table, its name "pfx_crew" being no one word,
// so the link's rows were kept outside the negation and shown beside the
// crews, and no crew was left. Set aside the prefix every table's name
// starts with, "crew" names the crews, and the link goes with the rowers
// that must not exist. Scored against hand-written SQL on SQLite,
// PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& link_words_rowing_databases() {
  static const std::vector<OwnDatabase> dbs{
      {"prefixed_rowing",
       {"CREATE TABLE pfx_crew (crew_id INTEGER PRIMARY KEY, name TEXT, town TEXT)",
        "CREATE TABLE pfx_rower (rower_id INTEGER PRIMARY KEY, name TEXT, weight INTEGER)",
        "CREATE TABLE pfx_rowership_enrol_crew (rower_id INTEGER REFERENCES pfx_rower(rower_id), "
        "crew_id INTEGER REFERENCES pfx_crew(crew_id), enrol_year INTEGER, PRIMARY KEY (rower_id, crew_id))",
        "INSERT INTO pfx_crew VALUES (1, 'Otter Eight', 'Wyncliff'), (2, 'Heron Four', 'Dunmere'), "
        "(3, 'Swift Pair', 'Wyncliff'), (4, 'Grebe Scull', 'Lowmarsh')",
        "INSERT INTO pfx_rower VALUES (1, 'Pell Ardent', 82), (2, 'Sanna Roe', 64), (3, 'Dov Kettle', 90)",
        "INSERT INTO pfx_rowership_enrol_crew VALUES (1, 1, 2019), (2, 1, 2020), (3, 2, 2021)"},
       "Show the crew name and town without any enrolled rowers.\ten\tSELECT name, town FROM pfx_crew WHERE crew_id "
       "NOT IN (SELECT crew_id FROM pfx_rowership_enrol_crew)\n"},
  };
  return dbs;
}

class LinkWordsOfPrefixedTablesNegated : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(LinkWordsOfPrefixedTablesNegated, link_words_rowing_databases())

}  // namespace
