// The kinds of records asked for by the kind word in the plural ("the
// ticket types"), with a column of kinds (TicketType): alone, the kinds are
// listed each once; under a condition, with nothing of the records named
// or shown, the statement lists one kind per record the condition keeps,
// and whether each kind was meant once the ask does not say: declined.
// Where the records are named or shown beside their kind ("the holders and
// ticket types of tickets ..."), each record's row is the answer. Scored
// against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& kind_value_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"fair_tickets",
       {"CREATE TABLE Tickets (TicketID INTEGER PRIMARY KEY, TicketType TEXT, Cost TEXT, Holder TEXT)",
        "INSERT INTO Tickets VALUES (1, 'adult', '30', 'Ines'), (2, 'adult', '30', 'Oran'), (3, 'child', '12', "
        "'Pia'), (4, 'family', '75', 'Quade'), (5, 'family', '80', 'Rolf')"},
       "Show all ticket types.\ten\tSELECT DISTINCT TicketType FROM Tickets\n"
       "List the holders and ticket types of tickets whose cost is more than 20.\ten\tSELECT Holder, TicketType "
       "FROM Tickets WHERE CAST(Cost AS INTEGER) > 20\n"},
  };
  return databases;
}

class KindValues : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(KindValues, kind_value_databases())

TEST_F(KindValues, KindsUnderAConditionWithNoRecordNamedAreDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "List the ticket types whose cost is more than 20.", "en"},
      {0, "Show the ticket types with a cost above 20.", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(kind_value_databases(), asks, dir_), "");
}

}  // namespace
