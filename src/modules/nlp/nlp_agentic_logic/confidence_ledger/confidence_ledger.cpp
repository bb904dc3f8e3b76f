#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"

#include <algorithm>

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::confidence_ledger {
namespace {

constexpr double kDefaultHighThreshold = 0.85;

double probability_of(const nlohmann::ordered_json& record) {
  if (!record.is_object()) throw compat::TypeError("a per-entity probability record is not a mapping");
  auto it = record.find("match_probability");
  if (it == record.end() || it->is_null()) return 0.0;
  if (!it->is_number()) throw compat::TypeError("match_probability is not a number: " + it->dump());
  return it->get<double>();
}

std::string stripped(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

}  // namespace

double compute_native_svo_sro_confidence(double SRO_to_SVO_match_probability,
                                         const PerEntityProbabilities* per_entity_probabilities) {
  if (per_entity_probabilities && !per_entity_probabilities->empty()) {
    double sum = 0.0;
    for (const auto& record : *per_entity_probabilities) sum += std::min(100.0, probability_of(record));
    return std::min(100.0, sum / static_cast<double>(per_entity_probabilities->size())) / 100.0;
  }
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

hostkit::ContextVar<std::optional<hostkit::Record>>& nlp_request_user() {
  static hostkit::ContextVar<std::optional<hostkit::Record>> var("nlp_request_user", std::nullopt);
  return var;
}

double get_zero_row_delegation_max_confidence() {
  try {
    auto config = data_substrate::pn_obtain_config();
    const std::string own = stripped(config->get("nlp", "zero_row_delegation_max_confidence", ""));
    if (!own.empty()) return compat::py_float(own);
    return config->getfloat("nlp", "answer_confidence_high_threshold", kDefaultHighThreshold);
  } catch (...) {
    return kDefaultHighThreshold;
  }
}

}  // namespace zembrota::confidence_ledger
