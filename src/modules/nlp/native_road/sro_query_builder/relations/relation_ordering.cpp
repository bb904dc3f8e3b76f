// The two fixed orders of candidate relations: by relation name length, and
// by how well a name or label matches a text of the sentence. Both are stable,
// so an answering retry finds the alternatives in the same places.
#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "modules/nlp/base/similarity_core/fuzzy.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations_detail.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::sro_query_builder {

namespace {

namespace fuzzy = similarity_core::fuzzy;
using namespace relations_detail;

}  // namespace

Frame order_relations_by_name_length(const Frame& schema_relations_df) {
  if (schema_relations_df.rows() <= 1) return schema_relations_df;
  const std::vector<std::string> names = column_texts(schema_relations_df, kRelationName);
  std::vector<std::size_t> positions(names.size());
  std::iota(positions.begin(), positions.end(), 0);
  std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
    return character_length(names[a]) < character_length(names[b]);
  });
  return schema_relations_df.take(positions);
}

std::vector<std::string> rank_relation_names_by_text_match(std::string_view text_to_evaluate,
                                                           const Frame& possible_relation_names) {
  const std::string text = similarity_core::text::strip(text_to_evaluate);
  const std::vector<std::string> names = column_texts(possible_relation_names, kRelationName);
  const std::vector<std::string> labels = column_texts(possible_relation_names, kRelationLabel);
  if (names.empty() || text.empty()) return {};

  // One score per distinct candidate text (names and labels alike).
  const std::string query = fuzzy::default_processor(text);
  std::unordered_map<std::string, int> score_of_text;
  auto score = [&](const std::string& candidate) {
    auto [it, inserted] = score_of_text.try_emplace(candidate, 0);
    if (inserted) {
      const std::string processed = fuzzy::default_processor(candidate);
      it->second = (query.empty() || processed.empty()) ? 0 : fuzzy::ratio(query, processed);
    }
    return it->second;
  };

  // A name scores the best of its own text and of the labels of all its rows.
  std::vector<std::string> distinct;
  std::unordered_map<std::string, int> best;
  for (std::size_t row = 0; row < names.size(); ++row) {
    auto [it, first_time] = best.try_emplace(names[row], 0);
    if (first_time) distinct.push_back(names[row]);
    it->second = std::max({it->second, score(names[row]), score(labels[row])});
  }
  std::stable_sort(distinct.begin(), distinct.end(), [&](const std::string& a, const std::string& b) {
    if (best[a] != best[b]) return best[a] > best[b];
    return character_length(a) < character_length(b);
  });
  return distinct;
}

}  // namespace zembrota::sro_query_builder
