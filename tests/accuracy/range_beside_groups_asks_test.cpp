// "Which clients made more than one purchase in 2024?": the records counted
// per group are kept by a range, and the statement shows the latest or
// largest value kept beside each group for the range's words. That value is
// the condition's, not one of many a word left unexplained: the ask is
// claimed, in English and Spanish.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& purchase_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"corner_shop",
       {"CREATE TABLE client (client_id INTEGER PRIMARY KEY, client_name TEXT, town TEXT)",
        "CREATE TABLE purchase (purchase_id INTEGER PRIMARY KEY, client_id INTEGER REFERENCES client(client_id), "
        "purchase_date DATE, total REAL)",
        "INSERT INTO client VALUES (1, 'Ada', 'Lugo'), (2, 'Bo', 'Vigo'), (3, 'Cy', 'Lugo'), (4, 'Dee', 'Vigo')",
        "INSERT INTO purchase VALUES (1, 1, '2024-01-02', 10), (2, 1, '2024-03-02', 20), (3, 1, '2023-01-02', 5), "
        "(4, 2, '2024-05-05', 7), (5, 3, '2024-06-01', 9), (6, 3, '2024-07-01', 3), (7, 4, '2023-02-02', 4), "
        "(8, 4, '2023-03-03', 6), (9, 2, '2023-09-09', 8)"},
       "Which clients made more than one purchase in 2024?\ten\tSELECT client_name FROM client JOIN purchase USING "
       "(client_id) WHERE purchase_date >= '2024-01-01' AND purchase_date < '2025-01-01' GROUP BY client_id HAVING "
       "COUNT(*) > 1\n"
       "Which clients from Lugo made more than 1 purchase in 2024?\ten\tSELECT client_name FROM client JOIN purchase "
       "USING (client_id) WHERE town = 'Lugo' AND purchase_date >= '2024-01-01' AND purchase_date < '2025-01-01' "
       "GROUP BY client_id HAVING COUNT(*) > 1\n"
       "Which clients made more than one purchase with a total above 5?\ten\tSELECT client_name FROM client JOIN "
       "purchase USING (client_id) WHERE total > 5 GROUP BY client_id HAVING COUNT(*) > 1\n"},
      // Spanish names and words
      {"tienda_de_barrio",
       {"CREATE TABLE cliente (id_cliente INTEGER PRIMARY KEY, nombre TEXT, ciudad TEXT)",
        "CREATE TABLE compra (id_compra INTEGER PRIMARY KEY, id_cliente INTEGER REFERENCES cliente(id_cliente), fecha "
        "DATE, importe REAL)",
        "INSERT INTO cliente VALUES (1, 'Ada', 'Lugo'), (2, 'Bo', 'Vigo'), (3, 'Cy', 'Lugo'), (4, 'Dee', 'Vigo')",
        "INSERT INTO compra VALUES (1, 1, '2024-01-02', 10), (2, 1, '2024-03-02', 20), (3, 1, '2023-01-02', 5), "
        "(4, 2, '2024-05-05', 7), (5, 3, '2024-06-01', 9), (6, 3, '2024-07-01', 3), (7, 4, '2023-02-02', 4), "
        "(8, 4, '2023-03-03', 6), (9, 2, '2023-09-09', 8)"},
       "¿Qué clientes hicieron más de una compra en 2024?\tes\tSELECT nombre FROM cliente JOIN compra USING "
       "(id_cliente) WHERE fecha >= '2024-01-01' AND fecha < '2025-01-01' GROUP BY id_cliente HAVING COUNT(*) > 1\n"
       "¿Qué clientes de Lugo hicieron más de una compra en 2024?\tes\tSELECT nombre FROM cliente JOIN compra USING "
       "(id_cliente) WHERE ciudad = 'Lugo' AND fecha >= '2024-01-01' AND fecha < '2025-01-01' GROUP BY id_cliente "
       "HAVING COUNT(*) > 1\n"},
  };
  return databases;
}

class RangeBesideGroupsAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RangeBesideGroupsAsks, purchase_databases())

}  // namespace
