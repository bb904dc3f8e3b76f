// Stamps written on a stored answer after it is recorded: its confidence and
// answering method, and the names of the datasets it published and read.
// Best effort: a failure is logged as a warning and never raised.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostkit/value.h"

namespace zembrota::sro_query_builder {

// Confidence columns added to pn_nlanswer at first use.
inline constexpr const char* kAnswerConfidenceColumn = "pn_answer_confidence";
inline constexpr const char* kAnsweringMethodTypeColumn = "pn_answering_method_type";
inline constexpr const char* kAnsweringMethodColumn = "pn_answering_method";
inline constexpr const char* kAnswerRetryColumn = "pn_answer_retries";
inline constexpr const char* kExecutedPlanNameColumn = "pn_executed_plan_name";
// Dataset-name columns added to pn_nlanswer at first use (JSON lists).
inline constexpr const char* kPublishedDatasetsColumn = "pn_published_dataset_names";
inline constexpr const char* kConsumedDatasetsColumn = "pn_consumed_dataset_names";

// Writes the confidence (held within 0.0..1.0, NaN as 0.0; none clears it),
// the method type, the method, the current retry number (through
// confidence_ledger) and, when given, the plan name on the answer `eid`.
void stamp_nlanswer_confidence(const hostkit::Value& eid, std::optional<double> answer_confidence,
                               const std::optional<std::string>& answering_method_type,
                               const std::optional<std::string>& answering_method,
                               const std::optional<std::string>& executed_plan_name = std::nullopt);

// Writes both name lists as JSON text on the answer `eid`; nothing when the id
// is empty or both lists are empty.
void stamp_nlanswer_datasets(const hostkit::Value& eid,
                             const std::optional<std::vector<std::string>>& published_dataset_names,
                             const std::optional<std::vector<std::string>>& consumed_dataset_names);

// The whole-answer retry number of the request in progress (0 outside a retry).
int current_answer_retry_number();
void set_current_answer_retry_number(int retry_number);

}  // namespace zembrota::sro_query_builder
