// "how many pupils are there in each minor": a column named by a word that is
// an adjective too. The tagger read the word after "each" as the adjective
// and the count was given over all the pupils, the grouping word left
// unread; "minor" was also taken for the comparison "less than", which
// English does not say so. Scored against hand-written SQL on SQLite,
// PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& group_word_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"pupil_minors",
       {"CREATE TABLE pupils (pupil_id INTEGER PRIMARY KEY, pupil_name TEXT, minor TEXT, senior INTEGER)",
        "INSERT INTO pupils VALUES (1, 'Ines', 'Art', 1), (2, 'Oren', 'Music', 0), (3, 'Pia', 'Art', 0), "
        "(4, 'Ravi', 'Drama', 1), (5, 'Sol', 'Art', 1)"},
       "how many pupils are there in each minor\ten\tSELECT minor, count(*) FROM pupils GROUP BY minor\n"
       "count the pupils of each minor\ten\tSELECT minor, count(*) FROM pupils GROUP BY minor\n"
       "how many pupils does each minor have?\ten\tSELECT minor, count(*) FROM pupils GROUP BY minor\n"},
  };
  return databases;
}

class GroupWordReadAsAnAdjectiveAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(GroupWordReadAsAnAdjectiveAsks, group_word_databases())

}  // namespace
