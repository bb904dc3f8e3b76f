// Answer confidence: the answering-method vocabulary stamped on answers, the
// settings and rules that turn a method's outcome into a confidence (0.0 to
// 1.0), the request's whole-answer retry counter and signed-in user.
//
// This header depends on nothing but the configuration: stamping, the report
// data and the charts have headers of their own (stamps.h, report.h,
// charts.h), so every answering method can use the vocabulary cheaply.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/context.h"
#include "hostkit/models.h"

namespace zembrota::confidence_ledger {

// Method types: the value an answer stores as its method type. "hybrid" is
// legacy: no method maps to it, but answers stored with it still report.
inline constexpr const char* METHOD_TYPE_DETERMINISTIC = "deterministic";
inline constexpr const char* METHOD_TYPE_PROBABILISTIC = "probabilistic";
inline constexpr const char* METHOD_TYPE_HYBRID = "hybrid";

// Answering methods: the value an answer stores as its answering method.
inline constexpr const char* METHOD_NATIVE_SVO_SRO = "native_svo_sro";
inline constexpr const char* METHOD_DETERMINISTIC_PLAN = "deterministic_plan";
inline constexpr const char* METHOD_AGENTIC_PLAN_DETERMINISTIC_EXEC = "agentic_plan_deterministic_exec";
inline constexpr const char* METHOD_WORKFLOW_AGENT = "workflow_agent";
inline constexpr const char* METHOD_DIRECT_LLM = "direct_llm";
inline constexpr const char* METHOD_PANDASAI = "pandasai";
inline constexpr const char* METHOD_DATASET_SET_OPERATION = "dataset_set_operation";
inline constexpr const char* METHOD_TOOL_CHAINER = "tool_chainer";

using LabelTable = std::map<std::string, std::string, std::less<>>;
// Method value -> its type value (eight rows; the type every method stamps).
const LabelTable& _METHOD_TO_TYPE();
// Method value -> display label (untranslated).
const LabelTable& ANSWER_METHOD_LABELS();
// Type value -> display label (untranslated).
const LabelTable& _METHOD_TYPE_LABELS();
// Method value -> label of the method-attempt banner (five rows only).
const LabelTable& _METHOD_ATTEMPT_LABELS();
// The methods counted on the plan manager's confidence cards and charts.
const std::set<std::string, std::less<>>& _PLAN_MANAGER_METHODS();
// The table's label for `value`, or `value` itself when it has no row.
std::string label_or_value(const LabelTable& table, const std::string& value);

// Settings of [nlp] in pn_config.ini, read at every call; a missing or
// unreadable setting gives the fallback (never throws, no range check).
double get_too_low_answering_confidence_threshold();  // too_low_answering_confidence, 0.55
int get_too_low_answering_confidence_retries();       // too_low_answering_confidence_retries, 1
double get_llm_default_confidence();                  // llm_answer_default_confidence, 0.6
double get_pandasai_default_confidence();             // pandasai_answer_default_confidence, 1.0

// ((plan + execution) / 2) * match score, held within 0.0..1.0. A product
// that is not a number gives 0.0: an answer nothing vouches for is never
// reported as certain.
double compute_combined_confidence(double plan_confidence, double execution_confidence,
                                   double input_parameters_match_score = 1.0);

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
// Sets it for the rest of the request. A pass that must give the number back
// when it ends holds nlp_answer_retries().bind(n) instead.
void set_current_answer_retries(int retries);

// The signed-in user of the request ("nlp_request_user"): a pn_user record,
// none outside a request.
hostkit::ContextVar<std::optional<hostkit::Record>>& nlp_request_user();

// The confidence (0.0 to 1.0) at or above which an empty native query result
// is kept: [nlp] zero_row_delegation_max_confidence when not blank, else
// [nlp] answer_confidence_high_threshold (fallback 0.85); 0.85 on any
// failure. Never throws.
double get_zero_row_delegation_max_confidence();

}  // namespace zembrota::confidence_ledger
