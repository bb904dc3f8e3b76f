// Grouping, ordering, top N and joins over two steps.
#include "ask_cases.h"

namespace asktest {

std::vector<AskCase> grouping_asks() {
  return {
  };
}

}  // namespace asktest
