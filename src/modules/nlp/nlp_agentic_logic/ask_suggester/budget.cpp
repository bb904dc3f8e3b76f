/*
 * Divides a panel's count in two ways: evenly over categories, where the parts add up to the
 * count, and by configured weights over the three methods, where they need not. Negative counts
 * become 0 in both.
 */
#include "modules/nlp/nlp_agentic_logic/ask_suggester/budget.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "modules/nlp/nlp_agentic_logic/ask_suggester/frame.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::ask_suggester {
namespace {

// A weight that is not above 0 (NaN included) counts as 0.
double floored(double weight) { return weight > 0.0 ? weight : 0.0; }

// An infinite weight makes the total infinite, so its own share is not a number and the finite
// ones are 0. All then round to 0, and the fallback for the heaviest method decides.
long long rounded_share(long long count, double weight, double total) {
  const double share = static_cast<double>(count) * weight / total;
  return std::isfinite(share) ? static_cast<long long>(compat::round_half_even(share)) : 0;  // an infinite weight
}

}  // namespace

std::vector<long long> _split_budget(long long count, long long num_categories) {
  if (num_categories < 1) throw std::invalid_argument("a budget is split over one category or more");
  count = std::max<long long>(0, count);
  const long long base = count / num_categories, remainder = count % num_categories;
  std::vector<long long> buckets;
  // The first `remainder` buckets take one more: 2 over 3 gives 1, 1, 0.
  for (long long i = 0; i < num_categories; ++i) buckets.push_back(base + (i < remainder ? 1 : 0));
  return buckets;
}

MethodShares _resolve_method_shares(long long count, bool llm_available) {
  const auto config = data_substrate::pn_obtain_config();
  const double llm = llm_available ? floored(method_weight(*config, "ask_suggester_llm_proportion", 40.0)) : 0.0;
  const double native = floored(method_weight(*config, "ask_suggester_native_proportion", 35.0));
  const double plan = floored(method_weight(*config, "ask_suggester_deterministic_plan_proportion", 25.0));
  const double total = llm + native + plan;
  count = std::max<long long>(0, count);
  // With no positive weight there is no heaviest method, so even a positive count gives nothing.
  if (total <= 0.0) return {};
  // Rounded separately, the shares can miss the count: 14 at 40, 35 and 25 is 5.6, 4.9 and 3.5,
  // giving 6, 5 and 4, which is 15.
  MethodShares shares{rounded_share(count, llm, total), rounded_share(count, native, total), rounded_share(count, plan, total)};
  // A panel asked for something gets at least one suggestion, from the
  // heaviest method (the first of equal ones).
  if (count > 0 && shares == MethodShares{}) {
    // A count of 1 at the default weights is 0.4, 0.35 and 0.25, all rounding to 0, so the LLM
    // gets the one.
    if (llm >= native && llm >= plan) shares.llm = 1;
    else if (native >= plan) shares.native = 1;
    else shares.deterministic_plan = 1;
  }
  return shares;
}

}  // namespace zembrota::ask_suggester
