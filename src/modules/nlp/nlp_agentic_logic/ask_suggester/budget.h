// How a page panel shares its count among its three suggestion methods (the
// LLM, the native-syntax builder, the deterministic-plan match) by their
// configured relative weights, and one method's share among categories.
#pragma once

#include <vector>

namespace zembrota::ask_suggester {

struct MethodShares {
  long long llm = 0;
  long long native = 0;
  long long deterministic_plan = 0;
  friend bool operator==(const MethodShares&, const MethodShares&) = default;
};

// `count` over `num_categories` buckets as evenly as possible, the remainder
// one each to the first buckets (5 over 3 -> 2, 2, 1). A negative count
// counts as 0; num_categories must be at least 1.
std::vector<long long> _split_budget(long long count, long long num_categories);

// Each share is count x weight / sum of weights, rounded half to even on its
// own; weights from [nlp] ask_suggester_llm_proportion (40; 0 when the LLM is
// not available), ask_suggester_native_proportion (35) and
// ask_suggester_deterministic_plan_proportion (25), each below 0 (or not a
// number) counting as 0. A negative count counts as 0, and a count of 1 or
// more whose shares all round to 0 gives 1 to the heaviest method.
MethodShares _resolve_method_shares(long long count, bool llm_available);

}  // namespace zembrota::ask_suggester
