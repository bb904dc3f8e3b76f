// The data of the confidence report: the stamped answers of live sentences
// (the confidence table), their mean confidence by month, method type, plan
// and database and two cross-tables, and the key figures of the report cards.
// Everything is computed anew from the host database at each call.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/nlp/platform/frame.h"

namespace zembrota::confidence_ledger {

using Json = nlohmann::ordered_json;
using MethodFilter = std::set<std::string, std::less<>>;

// creation_date, answer_confidence, answering_method_type, answering_method,
// executed_plan_name, database_alias.
const std::vector<std::string>& confidence_table_columns();

// One row per stamped answer (with a confidence) times each live sentence it
// answers times each connector it ran on (one row without a connector). An
// empty table with the six columns when the read fails (logged).
Frame _query_confidence_dataframe();
// A copy with answer_confidence as numbers and the rows without one dropped.
Frame _prepare_df(const Frame& df);
// The confidence table of the date window (ISO dates, the end day whole),
// restricted to the methods of `method_filter` when given (compared trimmed,
// in lower case).
Frame _confidence_df(const std::optional<std::string>& start_date = std::nullopt,
                     const std::optional<std::string>& end_date = std::nullopt,
                     const std::optional<MethodFilter>& method_filter = std::nullopt);

// Group means rounded to 4 decimals; labels of types and methods translated
// in the request's locale. An empty table gives the keys with empty lists.
Json aggregate_confidence_by_month(const Frame& df);        // "months", "confidence"
Json aggregate_confidence_by_method_type(const Frame& df);  // "method_types", "confidence"
Json aggregate_confidence_by_plan(const Frame& df);         // "plans", "confidence"
Json aggregate_confidence_by_database(const Frame& df);     // "databases", "confidence"
// "databases", "method_types", "confidence_matrix"
Json aggregate_confidence_by_database_method_type(const Frame& df);
// "databases", "methods", "confidence_matrix"
Json aggregate_confidence_by_database_method(const Frame& df);

// "average_confidence", "deterministic_confidence", "probabilistic_confidence"
// (percentages, 1 decimal), "total_answers", "deterministic_pct".
Json build_confidence_summary(const std::optional<std::string>& start_date = std::nullopt,
                              const std::optional<std::string>& end_date = std::nullopt);
// The first four figures over the plan manager's methods.
Json build_deterministic_plans_confidence_summary(const std::optional<std::string>& start_date = std::nullopt,
                                                  const std::optional<std::string>& end_date = std::nullopt);

}  // namespace zembrota::confidence_ledger
