// Filters on stored text values: a city, a category, a status.
#include "ask_cases.h"

namespace asktest {

std::vector<AskCase> text_filter_asks() {
  return {
  };
}

}  // namespace asktest
