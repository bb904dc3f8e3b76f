/*
 * Maps the kind of result an analysis produced to a fixed confidence, by visiting the variant that
 * holds it. Tables, lists and sets are also checked for being empty. A response is decided in
 * steps: first by its declared type, then by its value, and last by its own truth. The scores are
 * constants, so no settings are read and no state is kept.
 */
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/pandasai_confidence.h"

#include <optional>

#include "modules/nlp/platform/ascii_case.h"

namespace zembrota::confidence_ledger {
namespace {

// The null test comes first, since a conversion that gave nothing leaves no frame to ask for its
// rows.
double table_confidence(const AnalysisTable& table) { return table.frame && table.frame->rows() > 0 ? 0.95 : 0.0; }
double items_confidence(const AnalysisItems& items) { return items.size > 0 ? 0.90 : 0.0; }

// The confidence a declared type gives on its own, if any.
std::optional<double> by_declared_type(const std::string& type) {
  // Case does not matter, so "Chart" and "chart" agree. A type that is not listed, such as
  // "number", gives no score and leaves the decision to the caller.
  const std::string t = ascii_lower(type);
  if (t == "chart" || t == "plot" || t == "image" || t == "figure") return 0.90;
  if (t == "error") return 0.0;
  return std::nullopt;
}

// A response's value, when its kind decides (tables, lists and sets,
// numbers, text); anything else leaves the response to its own truth.
std::optional<double> by_value(const AnalysisResult& value) {
  return std::visit(
      [](const auto& v) -> std::optional<double> {
        using T = std::decay_t<decltype(v)>;
        // A bool, a chart, an error or a nested response held as the value gives none here, so the
        // truth of the outer response decides.
        if constexpr (std::is_same_v<T, AnalysisTable>) return table_confidence(v);
        else if constexpr (std::is_same_v<T, AnalysisItems>) return items_confidence(v);
        else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) return 0.92;
        else if constexpr (std::is_same_v<T, std::string>) return 0.80;
        else return std::nullopt;
      },
      value.v);
}

}  // namespace

double compute_pandasai_confidence(const AnalysisResult& answer_to_ask) {
  return std::visit(
      [](const auto& v) -> double {
        using T = std::decay_t<decltype(v)>;
        // The branches compare exact types, so true is not taken for the number 1. A number scores
        // 0.92 whatever its value, zero included.
        if constexpr (std::is_same_v<T, std::monostate>) return 0.0;
        else if constexpr (std::is_same_v<T, AnalysisTable>) return table_confidence(v);
        else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) return 0.92;
        else if constexpr (std::is_same_v<T, AnalysisItems>) return items_confidence(v);
        else if constexpr (std::is_same_v<T, std::string>) return 0.80;
        else if constexpr (std::is_same_v<T, AnalysisChart>) return by_declared_type(v.type).value_or(0.90);
        else if constexpr (std::is_same_v<T, AnalysisError>) return 0.0;
        else if constexpr (std::is_same_v<T, bool>) return v ? 0.90 : 0.0;
        else if constexpr (std::is_same_v<T, AnalysisOther>) return v.truthy ? 0.90 : 0.0;
        else {  // AnalysisResponse
          // The declared type wins over the value: "plot" with an empty table gives 0.90, while
          // "dataframe" with the same table gives 0.0 through by_value().
          if (auto decided = by_declared_type(v.type)) return *decided;
          if (v.value)
            if (auto decided = by_value(*v.value)) return *decided;
          return v.truthy ? 0.90 : 0.0;
        }
      },
      answer_to_ask.v);
}

}  // namespace zembrota::confidence_ledger
