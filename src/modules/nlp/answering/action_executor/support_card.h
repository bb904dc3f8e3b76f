// The back of a native answer card: which database answered, how the
// colloquial terms were read, the confidence, the retry number, the
// per-entity match table and, for analytical actions, the tokens a
// text-to-query answer would have spent; and the same figures as numbers for
// the card's header indicators (never parsed back out of the HTML).
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "modules/nlp/answering/action_executor/match_probabilities.h"
#include "modules/nlp/platform/data_substrate/connectors.h"

namespace zembrota::action_executor {

struct SupportCardOptions {
  const PerEntityProbabilities* per_entity_probabilities = nullptr;
  std::optional<std::string> action_to_execute = std::nullopt;
};

// Texts from the connector and the records are escaped; a connector whose
// name or alias is not text throws compat::TypeError.
std::string _compose_database_reference_content(const data_substrate::DbConnector* DbConnector_entity,
                                                double SRO_to_SVO_match_probability,
                                                const SupportCardOptions& options = {});

// (confidence 0.0-1.0, saved input tokens, saved output tokens, 0, 0).
using BadgeMetrics = std::tuple<double, long long, long long, long long, long long>;
BadgeMetrics compute_native_answer_badge_metrics(double SRO_to_SVO_match_probability,
                                                 const SupportCardOptions& options = {});

// A confidence as shown: x 100, rounded half to even to one decimal ("87.5").
std::string confidence_percent_text(double confidence);

}  // namespace zembrota::action_executor
