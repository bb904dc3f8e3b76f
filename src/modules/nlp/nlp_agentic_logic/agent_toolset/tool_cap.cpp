/*
 * Cuts a tool list down to the number of tools a model provider accepts, dropping API tools and
 * keeping the others. With an ask, the API tools are ranked by relevance, and part of the
 * remaining budget goes to provider tools, whose output fields match the inputs that the
 * best-ranked tools need. The rest of the budget is filled in rank order. If ranking or provider
 * selection throws a standard exception, it is logged and the cap goes on with list order or
 * without providers.
 */
#include "modules/nlp/nlp_agentic_logic/agent_toolset/tool_cap.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "hostkit/log.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/sro_query_builder/candidate_scorers.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::agent_toolset {
namespace {

using agent_tool::AgentTool;
using agent_tool::AgentToolPtr;
using agent_tool::AgentTools;

constexpr double kDefaultProviderShare = 0.25;

// An explicit max_tools wins over the provider's limit. Otherwise the name is normalized first, so
// " OpenAI " finds the entry "openai"; an unknown or absent name gets the default.
long long tool_limit(const CapOptions& options) {
  if (options.max_tools) return *options.max_tools;
  const std::string normalized = similarity_core::text::lower(similarity_core::text::strip(options.llm_type.value_or("")));
  const auto it = PROVIDER_TOOL_LIMITS().find(normalized);
  return it != PROVIDER_TOOL_LIMITS().end() ? it->second : _DEFAULT_MAX_TOOLS;
}

// The pieces of a name, lower-cased and split at every "_" (empty pieces kept).
std::set<std::string> words(const std::string& name) {
  std::set<std::string> out;
  const std::string lowered = similarity_core::text::lower(name);
  std::size_t start = 0;
  // The piece after the last "_" is added before the return, so "customer_id" gives "customer" and
  // "id", and a name without "_" gives itself.
  for (;;) {
    const std::size_t end = lowered.find('_', start);
    out.insert(lowered.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

// Shared words divided by distinct words of both sets: "customer_id" against "id" gives 1/2,
// against "order_id" 1/3. Two empty sets give 0 instead of a division by zero.
double jaccard(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::size_t shared = 0;
  for (const auto& w : a) shared += b.count(w);
  const std::size_t either = a.size() + b.size() - shared;
  return either == 0 ? 0.0 : static_cast<double>(shared) / static_cast<double>(either);
}

// Compares tools by address, not by name, so copies of one tool would count as different tools.
bool holds(const AgentTools& tools, const AgentTool* tool) {
  return std::any_of(tools.begin(), tools.end(), [&](const AgentToolPtr& t) { return t.get() == tool; });
}

struct OutputField {
  AgentToolPtr tool;
  std::set<std::string> words;
};

double provider_share() {
  const double share =
      data_substrate::pn_obtain_config()->getfloat("nlp", "agent_tools_provider_share", kDefaultProviderShare);
  // Keeps the provider quota between nothing and the whole budget, whatever the setting says.
  return std::clamp(share, 0.0, 1.0);
}

// The tools whose output field overlaps the parameter's words best (a tie
// whole), never the consumer itself.
AgentTools best_providers(const std::string& parameter, const AgentTool* consumer, const std::vector<OutputField>& index) {
  const std::set<std::string> parameter_words = words(parameter);
  double best = 0.0;
  AgentTools best_tools;
  for (const OutputField& field : index) {
    if (field.tool.get() == consumer) continue;
    const double overlap = jaccard(parameter_words, field.words);
    // A better match discards the earlier ones, and an equal one joins them. A tool with two
    // equally good fields is listed once, and an overlap of 0 never makes a provider.
    if (overlap > best) {
      best = overlap;
      best_tools = {field.tool};
    } else if (overlap == best && overlap > 0 && !holds(best_tools, field.tool.get())) {
      best_tools.push_back(field.tool);
    }
  }
  return best_tools;
}

AgentTools select_providers(const AgentTools& ranked_tools, long long budget) {
  // Rounded down: a budget of 40 with a share of 0.25 allows 10 providers, a budget of 3 allows
  // none.
  const auto quota = static_cast<std::size_t>(std::max(0.0, std::trunc(static_cast<double>(budget) * provider_share())));
  std::vector<OutputField> index;
  for (const AgentToolPtr& tool : ranked_tools)
    for (const std::string& field : tool->output_fields) index.push_back({tool, words(field)});
  AgentTools providers;
  // Starts with the tools that would fill the budget by rank alone, since those are the ones whose
  // inputs matter.
  AgentTools consumers(ranked_tools.begin(),
                       ranked_tools.begin() + std::clamp<long long>(budget, 0, static_cast<long long>(ranked_tools.size())));
  std::set<std::string> resolved_params;
  for (std::size_t position = 0; position < consumers.size() && providers.size() < quota;) {
    // Copies the pointer because the insertion below can reallocate consumers. That list grows
    // during the loop, so the inputs of a chosen provider are resolved in turn.
    const AgentToolPtr consumer = consumers[position++];
    // A std::set of UTF-8 texts iterates in code-point order.
    for (const std::string& parameter : agent_tool::_required_param_names(*consumer)) {
      // Each parameter name is tried once, for the first consumer that needs it, even if no
      // provider is then added.
      if (!resolved_params.insert(parameter).second) continue;
      AgentTools new_tools;
      for (const AgentToolPtr& tool : best_providers(parameter, consumer.get(), index))
        if (!holds(providers, tool.get())) new_tools.push_back(tool);
      // A tie is taken whole or not at all: equally good providers do not say which one is meant.
      if (new_tools.empty() || providers.size() + new_tools.size() > quota) continue;
      providers.insert(providers.end(), new_tools.begin(), new_tools.end());
      consumers.insert(consumers.end(), new_tools.begin(), new_tools.end());
    }
  }
  return providers;
}

}  // namespace

// Keys must be lower-case, because tool_limit looks up a lower-cased name.
const std::map<std::string, long long>& PROVIDER_TOOL_LIMITS() {
  static const std::map<std::string, long long> limits = {{"openai", 128}, {"azure_openai", 128}};
  return limits;
}

AgentTools _rank_api_tools_by_relevance(const AgentTools& api_tools, const std::string& query_text) {
  try {
    std::vector<sro_query_builder::CandidateText> candidates;
    candidates.reserve(api_tools.size());
    for (const AgentToolPtr& tool : api_tools) {
      // Separators become spaces so that the scorer sees words: "get_customer-list" is scored as
      // "get customer list".
      std::string name = tool->name;
      std::replace(name.begin(), name.end(), '_', ' ');
      std::replace(name.begin(), name.end(), '-', ' ');
      candidates.push_back({std::move(name), tool->description});
    }
    const auto scores =
        sro_query_builder::score_candidates_by_semantic_and_word_overlap(similarity_core::text::lower(query_text), candidates);
    std::vector<std::size_t> order(api_tools.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts positions instead of tools, because the scores are matched to api_tools by index. The
    // stable sort keeps list order among equal scores.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return scores.at(a).combined_score > scores.at(b).combined_score;
    });
    AgentTools ranked;
    ranked.reserve(order.size());
    for (std::size_t i : order) ranked.push_back(api_tools[i]);
    return ranked;
  } catch (const std::exception& e) {
    hostkit::pn_log(1,
                    std::string("cap_agent_tools_for_llm_provider: could not rank the API tools by relevance (") +
                        e.what() + "); keeping list order.",
                    "YELLOW");
    return api_tools;
  }
}

AgentTools _provider_tools_for(const AgentTools& ranked_tools, long long budget) {
  try {
    return select_providers(ranked_tools, budget);
  } catch (const std::exception& e) {
    hostkit::pn_log(1, std::string("cap_agent_tools_for_llm_provider: could not add the provider tools (") + e.what() + ").",
                    "YELLOW");
    return {};
  }
}

AgentTools cap_agent_tools_for_llm_provider(const AgentTools& agent_tools, const CapOptions& options) {
  const long long limit = tool_limit(options);
  if (static_cast<long long>(agent_tools.size()) <= limit) return agent_tools;
  AgentTools curated_tools, api_discovered_tools;
  for (const AgentToolPtr& tool : agent_tools) (tool->is_api_tool() ? api_discovered_tools : curated_tools).push_back(tool);
  // Tools that are not API tools are never cut, so they may use up the whole limit; the budget
  // then stops at 0 and no API tool is added.
  const long long remaining_budget = std::max(0LL, limit - static_cast<long long>(curated_tools.size()));
  AgentTools result = curated_tools;
  const bool has_ask = options.query_text && !options.query_text->empty();
  if (has_ask && remaining_budget > 0 && static_cast<long long>(api_discovered_tools.size()) > remaining_budget) {
    const AgentTools ranked_tools = _rank_api_tools_by_relevance(api_discovered_tools, *options.query_text);
    const AgentTools provider_tools = _provider_tools_for(ranked_tools, remaining_budget);
    // Places for the providers are set aside first. With a budget of 100 and 10 providers, 90
    // places are left for the ranked tools.
    const long long room = remaining_budget - static_cast<long long>(provider_tools.size());
    for (const AgentToolPtr& tool : ranked_tools) {
      if (static_cast<long long>(result.size() - curated_tools.size()) >= room) break;
      // A provider that also ranks high is skipped here because it is appended below; otherwise it
      // would appear twice.
      if (!holds(provider_tools, tool.get())) result.push_back(tool);
    }
    result.insert(result.end(), provider_tools.begin(), provider_tools.end());
    return result;
  }
  // Without an ask there is nothing to rank by, so the first API tools in list order fill the
  // budget.
  const std::size_t taken = std::min<std::size_t>(static_cast<std::size_t>(remaining_budget), api_discovered_tools.size());
  result.insert(result.end(), api_discovered_tools.begin(), api_discovered_tools.begin() + static_cast<std::ptrdiff_t>(taken));
  return result;
}

}  // namespace zembrota::agent_toolset
