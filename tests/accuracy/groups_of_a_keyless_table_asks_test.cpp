// A table that declares no key but names its first column after itself
// ("BREWER_ID" of BREWER) is keyed by that column: two brewers of one name
// are two brewers. A count, a total or a kept group per brewer groups by
// the key and shows the name, as it would with the key declared; grouped by
// the name alone, the two would be summed as one.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& keyless_brewery_databases() {
  static const std::vector<OwnDatabase> databases = {
      // upper-case names, no key declared anywhere; two brewers are both
      // called Ada Crane
      {"keg_room",
       {"CREATE TABLE BREWER (BREWER_ID INTEGER, BREWER_NAME TEXT, SHIFT TEXT)",
        "INSERT INTO BREWER VALUES (1, 'Ada Crane', 'day'), (2, 'Jon Pike', 'night'), (3, 'Ada Crane', 'night'), "
        "(4, 'Mo Reyes', 'day')",
        "CREATE TABLE BATCH (BATCH_ID INTEGER, BREWER_ID INTEGER, STYLE TEXT, LITRES INTEGER)",
        "INSERT INTO BATCH VALUES (10, 1, 'stout', 900), (11, 1, 'IPA', 650), (12, 2, 'IPA', 700), (13, 3, 'lager', "
        "1200), (14, 3, 'stout', 800), (15, 3, 'IPA', 500), (16, 2, 'porter', 750), (17, 4, 'lager', 400)"},
       "How many batches did each brewer brew? Show the brewer name and the count.\ten\tSELECT T1.BREWER_NAME, "
       "count(*) FROM BREWER AS T1 JOIN BATCH AS T2 ON T1.BREWER_ID = T2.BREWER_ID GROUP BY T1.BREWER_ID\n"
       "Which brewers brewed more than one batch?\ten\tSELECT T1.BREWER_NAME FROM BREWER AS T1 JOIN BATCH AS T2 ON "
       "T1.BREWER_ID = T2.BREWER_ID GROUP BY T1.BREWER_ID HAVING count(*) > 1\n"
       "Show the brewer name and the total litres of their batches.\ten\tSELECT T1.BREWER_NAME, sum(T2.LITRES) FROM "
       "BREWER AS T1 JOIN BATCH AS T2 ON T1.BREWER_ID = T2.BREWER_ID GROUP BY T1.BREWER_ID\n"},
  };
  return databases;
}

class GroupsOfAKeylessTableAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(GroupsOfAKeylessTableAsks, keyless_brewery_databases())

}  // namespace
