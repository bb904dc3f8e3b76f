/*
 * Holds the fixed method and type tables, reads the confidence settings, computes two confidence
 * formulas and keeps two context variables for the request. The tables and the context variables
 * are function-local statics, built on the first call and then shared by all callers. The settings
 * readers go back to the configuration at each call and turn an exception into a fallback, so
 * their callers get a number either way. The formulas read no settings: their results depend on
 * the arguments alone.
 */
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"

#include <algorithm>
#include <cmath>

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::confidence_ledger {
namespace {

constexpr double kDefaultHighThreshold = 0.85;

// A missing or null probability counts as 0.0, while a record of the wrong shape or a text such as
// "80" throws, so bad data is not averaged in silently. The value is not limited here; the caller
// caps it at 100.
double probability_of(const nlohmann::ordered_json& record) {
  if (!record.is_object()) throw compat::TypeError("a per-entity probability record is not a mapping");
  auto it = record.find("match_probability");
  if (it == record.end() || it->is_null()) return 0.0;
  if (!it->is_number()) throw compat::TypeError("match_probability is not a number: " + it->dump());
  return it->get<double>();
}

// The early return matters: for blank text `first` is npos and substr would throw. For " 0.7 "
// `first` is 1 and the last kept position is 3, so three characters are taken.
std::string stripped(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

// T comes from the fallback literal, so 0.55 makes a double reader and 1 an int reader. The
// fallback also goes to the read itself, and it is returned here when obtaining the configuration
// or reading it throws.
template <class T, class Read>
T setting_or(T fallback, Read read) {
  try {
    return read(*data_substrate::pn_obtain_config(), fallback);
  } catch (...) {
    return fallback;
  }
}

}  // namespace

// Built at first use, so a static initialiser in another translation unit can call it without
// depending on the order of initialisation.
const LabelTable& _METHOD_TO_TYPE() {
  static const LabelTable table = {{METHOD_NATIVE_SVO_SRO, METHOD_TYPE_DETERMINISTIC},
                                   {METHOD_DETERMINISTIC_PLAN, METHOD_TYPE_DETERMINISTIC},
                                   {METHOD_AGENTIC_PLAN_DETERMINISTIC_EXEC, METHOD_TYPE_PROBABILISTIC},
                                   {METHOD_WORKFLOW_AGENT, METHOD_TYPE_PROBABILISTIC},
                                   {METHOD_DIRECT_LLM, METHOD_TYPE_PROBABILISTIC},
                                   {METHOD_PANDASAI, METHOD_TYPE_PROBABILISTIC},
                                   {METHOD_DATASET_SET_OPERATION, METHOD_TYPE_DETERMINISTIC},
                                   {METHOD_TOOL_CHAINER, METHOD_TYPE_DETERMINISTIC}};
  return table;
}

const LabelTable& ANSWER_METHOD_LABELS() {
  static const LabelTable table = {{METHOD_NATIVE_SVO_SRO, "Native SVO/SRO"},
                                   {METHOD_DETERMINISTIC_PLAN, "Deterministic Plan"},
                                   {METHOD_AGENTIC_PLAN_DETERMINISTIC_EXEC, "Agentic + Deterministic"},
                                   {METHOD_WORKFLOW_AGENT, "Workflow Agent"},
                                   {METHOD_DIRECT_LLM, "Direct LLM"},
                                   {METHOD_PANDASAI, "PandasAI"},
                                   {METHOD_DATASET_SET_OPERATION, "Dataset Set Operation"},
                                   {METHOD_TOOL_CHAINER, "Deterministic Tool-Chaining"}};
  return table;
}

const LabelTable& _METHOD_TYPE_LABELS() {
  static const LabelTable table = {{METHOD_TYPE_DETERMINISTIC, "Deterministic"},
                                   {METHOD_TYPE_PROBABILISTIC, "Probabilistic"},
                                   {METHOD_TYPE_HYBRID, "Hybrid"}};
  return table;
}

// A method without a row, such as direct_llm, comes out of label_or_value() as its raw value.
const LabelTable& _METHOD_ATTEMPT_LABELS() {
  static const LabelTable table = {{METHOD_NATIVE_SVO_SRO, "Native SVO/SRO"},
                                   {METHOD_DETERMINISTIC_PLAN, "Deterministic Plan"},
                                   {METHOD_AGENTIC_PLAN_DETERMINISTIC_EXEC, "Agentic Planner + Deterministic Executor"},
                                   {METHOD_DATASET_SET_OPERATION, "Dataset Set Operation"},
                                   {METHOD_TOOL_CHAINER, "Deterministic Tool-Chaining"}};
  return table;
}

// The members are lower-case without outer spaces, so a stored method has to be trimmed and
// lower-cased before it is looked up here.
const std::set<std::string, std::less<>>& _PLAN_MANAGER_METHODS() {
  static const std::set<std::string, std::less<>> methods = {METHOD_DETERMINISTIC_PLAN, METHOD_TOOL_CHAINER,
                                                             METHOD_WORKFLOW_AGENT,
                                                             METHOD_AGENTIC_PLAN_DETERMINISTIC_EXEC};
  return methods;
}

std::string label_or_value(const LabelTable& table, const std::string& value) {
  auto it = table.find(value);
  return it == table.end() ? value : it->second;
}

double get_too_low_answering_confidence_threshold() {
  return setting_or(0.55, [](const auto& c, double f) { return c.getfloat("nlp", "too_low_answering_confidence", f); });
}

int get_too_low_answering_confidence_retries() {
  return setting_or(1, [](const auto& c, int f) {
    return static_cast<int>(c.getint("nlp", "too_low_answering_confidence_retries", f));
  });
}

double get_llm_default_confidence() {
  return setting_or(0.6, [](const auto& c, double f) { return c.getfloat("nlp", "llm_answer_default_confidence", f); });
}

double get_pandasai_default_confidence() {
  return setting_or(1.0,
                    [](const auto& c, double f) { return c.getfloat("nlp", "pandasai_answer_default_confidence", f); });
}

double compute_combined_confidence(double plan_confidence, double execution_confidence,
                                   double input_parameters_match_score) {
  // Plan 0.9, execution 0.7 and match score 0.5 give 0.8 * 0.5 = 0.4.
  const double combined = ((plan_confidence + execution_confidence) / 2.0) * input_parameters_match_score;
  // This test has to come before the clamp: comparisons with NaN are false, so std::min(1.0, NaN)
  // gives 1.0 and the answer would come out as certain.
  if (std::isnan(combined)) return 0.0;
  return std::max(0.0, std::min(1.0, combined));
}

double compute_native_svo_sro_confidence(double SRO_to_SVO_match_probability,
                                         const PerEntityProbabilities* per_entity_probabilities) {
  // A null pointer and an empty list both fall through to the aggregate probability, which also
  // keeps the division below from dividing by zero.
  if (per_entity_probabilities && !per_entity_probabilities->empty()) {
    double sum = 0.0;
    // Each value is capped before it is summed, so an excess cannot make up for a low one: 120 and
    // 60 give (100 + 60) / 2 = 80, hence 0.8. A record without a probability adds 0 but still
    // counts in the divisor, so 90 and a missing one give 0.45.
    for (const auto& record : *per_entity_probabilities) sum += std::min(100.0, probability_of(record));
    return std::min(100.0, sum / static_cast<double>(per_entity_probabilities->size())) / 100.0;
  }
  // Zero is also the default argument, so a call with neither input gives full confidence.
  if (SRO_to_SVO_match_probability <= 0) return 1.0;
  return std::min(100.0, SRO_to_SVO_match_probability) / 100.0;
}

hostkit::ContextVar<int>& nlp_answer_retries() {
  static hostkit::ContextVar<int> var("nlp_answer_retries", 0);
  return var;
}

int get_current_answer_retries() {
  try {
    return nlp_answer_retries().get();
  } catch (...) {
    return 0;
  }
}

void set_current_answer_retries(int retries) { nlp_answer_retries().set(retries); }

hostkit::ContextVar<std::optional<hostkit::Record>>& nlp_request_user() {
  static hostkit::ContextVar<std::optional<hostkit::Record>> var("nlp_request_user", std::nullopt);
  return var;
}

double get_zero_row_delegation_max_confidence() {
  try {
    auto config = data_substrate::pn_obtain_config();
    // Read as text first, because a blank setting has to be told apart from a number: only a blank
    // one moves on to the general threshold.
    const std::string own = stripped(config->get("nlp", "zero_row_delegation_max_confidence", ""));
    // If py_float rejects the text by throwing, the catch ends the search: the general threshold
    // is not tried, and the result is 0.85 even when that threshold is set to 0.7.
    if (!own.empty()) return compat::py_float(own);
    return config->getfloat("nlp", "answer_confidence_high_threshold", kDefaultHighThreshold);
  } catch (...) {
    return kDefaultHighThreshold;
  }
}

}  // namespace zembrota::confidence_ledger
