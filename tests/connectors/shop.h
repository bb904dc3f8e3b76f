// A small shop (customers, products, orders) as host models whose tables carry
// the process id (test processes share the database servers), with fixed data.
#pragma once

#include <string>
#include <vector>

#include "hostkit/db.h"
#include "hostkit/models.h"

namespace conntest {

struct ShopModels {
  const hostkit::Model& customer;  // class SCustomer: eid, name, city, vip, credit, since
  const hostkit::Model& product;   // class SProduct: eid, title, price
  const hostkit::Model& order;     // class SOrder: eid, customer_id, product_id, quantity, total, status, placed
  std::vector<std::string> tables() const;
};

// Registers the models once per process.
const ShopModels& shop_models();

// Creates the shop tables on the engine's database and fills them.
void create_shop(hostkit::db::Engine& engine);

}  // namespace conntest
