// The AI plan authoring assistant: the chat model proposes plan operations
// ("create", "replace_all_steps", "add_steps") over the palette's tools; the
// proposals come back as plan records for review and nothing is written.
// New steps are spliced into a stored plan by _merge_steps_into_plan, never
// by letting the model restate the plan.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/nlp/base/provider_catalog/llm_client.h"

namespace zembrota::nl_endpoints {

struct AssistStep {
  std::string tool;
  std::optional<std::string> purpose;
};

// `existing_plan` with `new_steps` chained in front of its start node
// (`position` "start") or after the end of its default chain (anything
// else); a new plan, the input untouched.
nlohmann::ordered_json _merge_steps_into_plan(const nlohmann::ordered_json& existing_plan,
                                              const std::vector<AssistStep>& new_steps, const std::string& position);

// {"assistant_message", "proposed": [PlanRecord + "is_new_plan"]}. Throws
// HttpError as the route answers (404, 502, 400).
nlohmann::ordered_json propose_plans(const provider_catalog::LlmClient& llm, const std::string& prompt,
                                     const std::string& plan_key);

}  // namespace zembrota::nl_endpoints
