// The confidence of a table-analysis answer (the "pandasai" method), judged
// from what the analysis produced: rows of an executed query 0.95, a computed
// number 0.92, a non-empty list or set 0.90, a chart 0.90, prose 0.80; an
// empty table, an empty list, an error or nothing 0.0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "modules/nlp/platform/frame.h"

namespace zembrota::confidence_ledger {

struct AnalysisResult;

// A table the analysis returned (a frame, or a wrapper that converts to one:
// a null frame is a conversion that gave nothing).
struct AnalysisTable {
  std::shared_ptr<const Frame> frame;
};
// A list or a set of `size` items (not a tuple or a mapping).
struct AnalysisItems {
  std::size_t size = 0;
};
// A drawn answer; `type` as the analysis names it ("chart", "plot", "image",
// "figure").
struct AnalysisChart {
  std::string type = "chart";
};
struct AnalysisError {
  std::string message;
};
// A response object carrying a declared `type` and a `value`; the value
// decides when the type names neither a drawing nor an error. `truthy`: the
// truth of the response object itself, when neither decides.
struct AnalysisResponse {
  std::string type;
  std::shared_ptr<const AnalysisResult> value;
  bool truthy = true;
};
// Anything else, judged by its truth.
struct AnalysisOther {
  bool truthy = false;
};

// What the analysis produced. A boolean is not a number: it is judged by its
// truth (true 0.90, false 0.0).
struct AnalysisResult {
  std::variant<std::monostate, AnalysisTable, std::int64_t, double, AnalysisItems, std::string, AnalysisChart,
               AnalysisError, AnalysisResponse, bool, AnalysisOther>
      v;
};

// One of 0.0, 0.80, 0.90, 0.92, 0.95 (see the header comment).
double compute_pandasai_confidence(const AnalysisResult& answer_to_ask);

}  // namespace zembrota::confidence_ledger
