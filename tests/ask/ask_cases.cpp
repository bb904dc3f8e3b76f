#include "ask_cases.h"

namespace asktest {

const std::vector<AskCase>& answered_asks() {
  static const std::vector<AskCase> cases = {
      {"what is the maximum credit limit of the customers?", "en", "SELECT MAX(credit_limit) FROM customer"},
      {"¿cuántos clientes hay?", "es", "SELECT COUNT(*) FROM customer"},
      {"¿cuántos productos hay?", "es", "SELECT COUNT(*) FROM product"},
      {"¿cuántos empleados hay?", "es", "SELECT COUNT(*) FROM employee"},
      {"muestra las categorías", "es", "SELECT category_name FROM category"},
  };
  return cases;
}

}  // namespace asktest
