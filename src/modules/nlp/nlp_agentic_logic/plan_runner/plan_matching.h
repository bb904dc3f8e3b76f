// Routes a free text (a sentence's intent, a page's model label) to at most
// one registered plan, without an LLM. The semantic path scores the text
// against every plan's name and description at once and accepts the best
// plan only above a floor and ahead of the runner-up by a margin; when it
// chooses nothing (or cannot run: no embedding model), a fuzzy comparison
// with the plan names alone decides.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace zembrota::plan_runner {

struct PlanMatchThresholds {
  double minimum_semantic_score = 0.5;  // 0 to 1
  double minimum_lexical_score = 50;    // 0 to 100
  double minimum_margin = 0.10;         // 0 to 1; not applied to a lone plan
};

struct PlanMatch {
  std::optional<std::string> plan_name;  // a registry key as stored
  // The combined score (0 to 1) of a semantic match, the fuzzy ratio (0 to
  // 100) of a lexical one, 0.0 for none.
  double best_plan_score = 0.0;
};

// (none, 0.0) for an empty registry or a blank text, without reading or
// logging anything. Reads [nlp] enable_nlp_using_external_libraries (no
// fallback: a missing setting throws); false skips the semantic path.
PlanMatch match_query_against_plan_names_and_descriptions(const std::string& query_text,
                                                          const nlohmann::ordered_json& plan_registry,
                                                          const PlanMatchThresholds& thresholds = {});

}  // namespace zembrota::plan_runner
