// Filters on dates and periods: a year, a month, "last year".
#include "ask_cases.h"

namespace asktest {

std::vector<AskCase> date_filter_asks() {
  return {
  };
}

}  // namespace asktest
