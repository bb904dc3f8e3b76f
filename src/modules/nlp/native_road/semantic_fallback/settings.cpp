/*
 * Reads the settings and prepares the texts that the semantic tier compares. Schema names,
 * synonyms and sentence terms all go through _label_text, so both sides of a comparison are
 * written alike before they are embedded. _embed_query_term applies that rule itself, while
 * _embed_labels takes texts to which the caller has already applied it. Synonym rows are filtered,
 * normalised and gathered into DeclaredSynonyms.
 */
#include "modules/nlp/native_road/semantic_fallback/settings.h"

#include <cmath>

#include "modules/nlp/base/schema_loader/labels.h"
#include "modules/nlp/base/similarity_core/embedding_service.h"
#include "modules/nlp/base/similarity_core/term_matcher_binding.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::semantic_fallback {
namespace {

constexpr const char* kSection = "nlp";

std::shared_ptr<const data_substrate::Config> config() { return data_substrate::pn_obtain_config(); }

}  // namespace

bool semantic_matching_is_enabled() {
  // Both switches are read from one held configuration object, not from two separate fetches.
  auto c = config();
  if (!c->getboolean(kSection, "native_semantic_matching_enabled", true)) return false;
  return c->getboolean(kSection, "enable_nlp_using_external_libraries", true);
}

double get_semantic_match_threshold() { return config()->getfloat(kSection, "native_semantic_match_threshold", 0.65); }

std::int64_t get_semantic_match_max_candidates() {
  // A configured 0 or -5 becomes 1, so the limit handed to the selection leaves room for one
  // match.
  long long v = config()->getint(kSection, "native_semantic_match_max_candidates", 3);
  return v > 1 ? v : 1;
}

bool semantic_entity_match_skipped_for_attribute_terms() {
  return config()->getboolean(kSection, "native_semantic_entity_match_skipped_for_attribute_terms", true);
}

double get_semantic_entity_match_attribute_term_threshold() {
  return config()->getfloat(kSection, "native_semantic_entity_match_attribute_term_threshold", 85);
}

std::string _label_text(const Value& name) {
  // Tested before printing, otherwise the printed form of a missing value would become a label of
  // its own.
  if (is_missing(name)) return {};
  const std::string text = name.is_text() ? name.as_text() : compat::py_str(name);
  // Words are split before lowering: in parentTaskID the capitals are the only sign of where a
  // word starts.
  return similarity_core::text::strip(similarity_core::text::lower(schema_loader::_humanize_name(text)));
}

std::optional<EmbeddingMatrix> _embed_labels(const std::vector<std::string>& texts) {
  return similarity_core::pn_embed_texts(texts, "label");
}

std::optional<std::vector<float>> _embed_query_term(const Value& term) {
  std::string label = _label_text(term);
  if (label.empty()) return std::nullopt;
  auto matrix = similarity_core::pn_embed_texts({label}, "query");
  if (!matrix) return std::nullopt;
  auto row = matrix->row(0);
  // Copied out because the matrix ends with this function.
  return std::vector<float>(row.begin(), row.end());
}

void DeclaredSynonyms::add(const std::string& owner, std::string label) {
  // The size is the position a new owner is about to take; for a known owner emplace changes
  // nothing and gives the stored position. Adding lodge, runner, lodge uses positions 0, 1, 0.
  auto [it, inserted] = index_.emplace(owner, owners_.size());
  if (inserted) owners_.emplace_back(owner, std::vector<std::string>{});
  owners_[it->second].second.push_back(std::move(label));
}

// The pointer leads into owners_, so a later add may invalidate it.
const std::vector<std::string>* DeclaredSynonyms::find(const std::string& owner) const {
  auto it = index_.find(owner);
  return it == index_.end() ? nullptr : &owners_[it->second].second;
}

DeclaredSynonyms _declared_synonyms_by_owner(const Frame* synonyms_df, const std::vector<std::string>& keyword_types) {
  DeclaredSynonyms out;
  if (!synonyms_df || synonyms_df->rows() == 0) return out;
  const auto& types = synonyms_df->column("keyword_type");
  const auto& terms = synonyms_df->column("term");
  const auto& synonyms = synonyms_df->column("synonym");
  const std::vector<Value>* sources =
      synonyms_df->has_column("source_attribute") ? &synonyms_df->column("source_attribute") : nullptr;
  for (std::size_t r = 0; r < synonyms_df->rows(); ++r) {
    const Value& type = types[r];
    if (!type.is_text()) continue;  // a null keyword type matches nothing
    // An empty keyword type applies to whichever types the caller asks for.
    bool applies = type.as_text().empty();
    for (const std::string& k : keyword_types) applies = applies || type.as_text() == k;
    if (!applies) continue;
    if (sources && !is_missing((*sources)[r])) continue;
    std::string label = _label_text(synonyms[r]);
    if (label.empty()) continue;
    const std::string owner_text = terms[r].is_text() ? terms[r].as_text() : compat::py_str(terms[r]);
    // Terms that normalise to the same owner pool their labels under it.
    out.add(similarity_core::_normalize_entity_type_name_for_matching(owner_text), std::move(label));
  }
  return out;
}

}  // namespace zembrota::semantic_fallback
