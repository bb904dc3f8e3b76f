// The chart tests compare cells through their Python repr ('a', 1.5, None).
#pragma once

#include <string>
#include <vector>

#include "modules/nlp/platform/compat.h"

namespace zembrota::result_views {

inline std::vector<std::string> texts(const std::vector<Value>& values) {
  std::vector<std::string> out;
  for (const auto& v : values) out.push_back(compat::py_repr(v));
  return out;
}

}  // namespace zembrota::result_views
