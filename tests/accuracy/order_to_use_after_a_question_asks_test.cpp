// A question followed by an order to use one of its columns ("... in each
// kiln? use the kiln code"): the order says how the question before is to be
// answered and asks for nothing alone, so the ask is not claimed by a list of
// the codes; the verb is named among the words not understood. A verb of
// using inside a question ("how many potters do we employ") still asks about
// the data.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& order_to_use_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"pottery",
       {"CREATE TABLE kiln (kiln_code TEXT PRIMARY KEY, kiln_label TEXT, max_temp INTEGER)",
        "CREATE TABLE potter (potter_id INTEGER PRIMARY KEY, full_name TEXT, craft TEXT, kiln_code TEXT "
        "REFERENCES kiln(kiln_code))",
        "INSERT INTO kiln VALUES ('KA', 'Anagama', 1300), ('KB', 'Bottle', 1150), ('KC', 'Catenary', 1250)",
        "INSERT INTO potter VALUES (1, 'Rhea Collin', 'thrower', 'KA'), (2, 'Jory Pask', 'glazer', 'KA'), "
        "(3, 'Wen Adair', 'thrower', 'KB'), (4, 'Lise Moran', 'thrower', 'KC'), (5, 'Abe Tull', 'glazer', 'KA')"},
       "How many throwers do we employ?\ten\tSELECT count(*) FROM potter WHERE craft = 'thrower'\n"},
  };
  return databases;
}

class OrderToUseAfterAQuestionAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(OrderToUseAfterAQuestionAsks, order_to_use_databases())

TEST_F(OrderToUseAfterAQuestionAsks, AnOrderToUseAColumnIsNotAnsweredByItsValues) {
  const std::vector<DeclinedAsk> asks = {
      {0, "How many potters work at each kiln? use the kiln code", "en", "use"},
      {0, "use the kiln code", "en", "use"},
  };
  EXPECT_EQ(own_database::claimed_among(order_to_use_databases(), asks, dir_), "");
}

}  // namespace
