// Answer confidence: the answering-method names stamped on answers, the
// native answer's confidence, the request's whole-answer retry counter and
// signed-in user, and the threshold at which an empty native result may stand.
#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/context.h"
#include "hostkit/models.h"

namespace zembrota::confidence_ledger {

inline constexpr const char* METHOD_NATIVE_SVO_SRO = "native_svo_sro";
inline constexpr const char* METHOD_TYPE_DETERMINISTIC = "deterministic";

// Per-entity probability records: mappings with "svo_name", "schema_name",
// "schema_label" and "match_probability" (0 to 100).
using PerEntityProbabilities = std::vector<nlohmann::ordered_json>;

// The native confidence, 0.0 to 1.0: for a non-empty list the mean of its
// "match_probability" values (missing: 0, above 100: 100) divided by 100;
// otherwise 1.0 for an aggregate probability of 0 or less, else that
// probability capped at 100 and divided by 100. A probability that is not a
// number throws compat::TypeError.
double compute_native_svo_sro_confidence(double SRO_to_SVO_match_probability = 0,
                                         const PerEntityProbabilities* per_entity_probabilities = nullptr);

// The request's whole-answer retry number ("nlp_answer_retries", default 0).
hostkit::ContextVar<int>& nlp_answer_retries();
// Its current value; 0 when it cannot be read. Never throws.
int get_current_answer_retries();

// The signed-in user of the request ("nlp_request_user"): a pn_user record,
// none outside a request.
hostkit::ContextVar<std::optional<hostkit::Record>>& nlp_request_user();

// The confidence (0.0 to 1.0) at or above which an empty native query result
// is kept: [nlp] zero_row_delegation_max_confidence when not blank, else
// [nlp] answer_confidence_high_threshold (fallback 0.85); 0.85 on any
// failure. Never throws.
double get_zero_row_delegation_max_confidence();

}  // namespace zembrota::confidence_ledger
