// Shared ground of the semantic fallback tier: its settings (section "nlp",
// read at every call, so a changed configuration applies at once), the label
// rule that turns schema names and sentence terms into the lower-case words
// that are embedded, the two embedding calls (labels through the label cache,
// the sentence term through the query cache) and the declared synonyms of the
// synonyms table grouped by the schema element they name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hostkit/value.h"
#include "modules/nlp/platform/encoder/embedding_matrix.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::semantic_fallback {

using Value = hostkit::Value;
using encoder::EmbeddingMatrix;

// native_semantic_matching_enabled and enable_nlp_using_external_libraries
// (each true when missing); the second is read only when the first is true.
bool semantic_matching_is_enabled();
// native_semantic_match_threshold (0.65 when missing), not clamped.
double get_semantic_match_threshold();
// native_semantic_match_max_candidates (3 when missing), at least 1.
std::int64_t get_semantic_match_max_candidates();
// native_semantic_entity_match_skipped_for_attribute_terms (true when missing).
bool semantic_entity_match_skipped_for_attribute_terms();
// native_semantic_entity_match_attribute_term_threshold (85 when missing).
double get_semantic_entity_match_attribute_term_threshold();

// Lower-case words separated by single blanks: parent_task_id, parentTaskID
// and "Parent Task ID" all give "parent task id"; none and NaN give "".
std::string _label_text(const Value& name);

// One row per text through the label cache; no value when the model is unavailable.
std::optional<EmbeddingMatrix> _embed_labels(const std::vector<std::string>& texts);
// The term's label-text vector through the query cache; no value when the
// term has no label text (the service is then not asked) or the model is unavailable.
std::optional<std::vector<float>> _embed_query_term(const Value& term);

// Declared synonyms by normalised owner name, owners in the order of their
// first row, each owner's label texts in table order (repeats kept).
class DeclaredSynonyms {
 public:
  void add(const std::string& owner, std::string label);
  // The owner's labels, or nullptr when it has none.
  const std::vector<std::string>* find(const std::string& owner) const;
  const std::vector<std::pair<std::string, std::vector<std::string>>>& owners() const { return owners_; }
  bool empty() const { return owners_.empty(); }

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> owners_;
  std::unordered_map<std::string, std::size_t> index_;
};

// Rows of `synonyms_df` (null: none) whose keyword_type is one of
// `keyword_types` or empty, leaving out rows that carry a source_attribute
// (derived from attribute values, not names). Throws std::out_of_range when
// the table lacks term, synonym or keyword_type.
DeclaredSynonyms _declared_synonyms_by_owner(const Frame* synonyms_df, const std::vector<std::string>& keyword_types);

}  // namespace zembrota::semantic_fallback
