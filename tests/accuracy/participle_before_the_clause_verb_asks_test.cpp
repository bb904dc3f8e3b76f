// A participle right after a noun and before the clause's own verb ("los
// pedidos anulados tiene cada cliente") says a state of the noun's records;
// the verb after it is what relates them to the other table. The participle
// is no relation the join explains: unless a condition says the state, it is
// left unread and the ask declined. The same ask without the participle is
// answered by the join and its groups.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& order_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"pedidos",
       {"CREATE TABLE cliente (id_cliente INTEGER PRIMARY KEY, nombre TEXT)",
        "CREATE TABLE pedido (id_pedido INTEGER PRIMARY KEY, id_cliente INTEGER REFERENCES cliente(id_cliente), "
        "estado TEXT, kilos INTEGER)",
        "INSERT INTO cliente VALUES (1, 'Ferreteria Olmo'), (2, 'Bodega Sauce'), (3, 'Taller Nogal')",
        "INSERT INTO pedido VALUES (1, 1, 'ANU', 5), (2, 1, 'ENT', 8), (3, 2, 'ENT', 3), (4, 2, 'ENT', 9), "
        "(5, 3, 'ANU', 4), (6, 3, 'PTE', 2), (7, 1, 'ENT', 6)"},
       "¿Cuántos pedidos tiene cada cliente?\tes\tSELECT c.nombre, count(*) FROM pedido p JOIN cliente c ON "
       "p.id_cliente = c.id_cliente GROUP BY c.id_cliente\n"},
  };
  return databases;
}

class ParticipleBeforeTheClauseVerbAsks : public own_database::AskSuite {};

TEST_F(ParticipleBeforeTheClauseVerbAsks, TheJoinWithoutTheParticipleIsAnswered) {
  EXPECT_EQ(own_database::claimed_wrong_among(order_databases()[0], dir_), "");
}

TEST_F(ParticipleBeforeTheClauseVerbAsks, AStateNoConditionSaysIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "¿Cuántos pedidos anulados tiene cada cliente?", "es", "anulados"},
      {0, "¿Cuántos pedidos entregados tiene cada cliente?", "es", "entregados"},
  };
  EXPECT_EQ(own_database::claimed_among(order_databases(), asks, dir_), "");
}

}  // namespace
