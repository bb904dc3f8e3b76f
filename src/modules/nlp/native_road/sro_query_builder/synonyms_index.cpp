/*
 * Turns a synonyms table into the lookups the entity-type matcher reads. synonyms_index asks one
 * shared memo under the key "index", and the memo calls build_index when it holds no live entry
 * for that table. The index copies the cells as texts and is handed out shared and const.
 */
#include "modules/nlp/native_road/sro_query_builder/synonyms_index.h"

#include "modules/nlp/base/schema_loader/schema_vocabulary.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/table_memo.h"

namespace zembrota::sro_query_builder::detail {

namespace {

SynonymsIndex build_index(const Frame& table) {
  SynonymsIndex index;
  const auto& terms = table.column("term");
  const auto& synonyms = table.column("synonym");
  const auto& types = table.column("keyword_type");
  index.has_source_attribute = table.has_column("source_attribute");
  const std::vector<Value>* sources = index.has_source_attribute ? &table.column("source_attribute") : nullptr;
  const std::vector<Value>* interpretations =
      table.has_column("interpretation") ? &table.column("interpretation") : nullptr;
  std::vector<std::string> entity_synonyms;
  for (std::size_t i = 0; i < table.rows(); ++i) {
    index.terms.push_back(cell_text(terms[i]));
    index.synonyms.push_back(cell_text(synonyms[i]));
    index.keyword_types.push_back(cell_text(types[i]));
    // A missing cell still takes a slot, which keeps this column aligned with the row positions.
    if (sources && !is_missing((*sources)[i]))
      index.source_attribute.emplace_back(cell_text((*sources)[i]));
    else
      index.source_attribute.emplace_back(std::nullopt);
    index.rows_by_lower_synonym[similarity_core::text::lower(index.synonyms.back())].push_back(i);
    const bool lexical = interpretations && cell_text((*interpretations)[i]) == schema_loader::kLexiconInterpretation;
    // entity_rows and entity_synonyms grow together, so position k means the same row in both.
    // With the types "entity_type", "other" and "", none of them lexical, entity_rows is {0, 2},
    // and a match at position 1 means table row 2.
    if ((index.keyword_types.back() == "entity_type" || index.keyword_types.back().empty()) && !lexical) {
      index.entity_rows.push_back(i);
      entity_synonyms.push_back(index.synonyms.back());
    }
  }
  index.entity_synonyms = PreparedTexts(std::move(entity_synonyms));
  return index;
}

TableMemo<SynonymsIndex>& cache() {
  static TableMemo<SynonymsIndex> memo;
  return memo;
}

}  // namespace

std::shared_ptr<const SynonymsIndex> synonyms_index(const SynonymsTable& table) {
  return cache().get(table, "index", &build_index);
}

}  // namespace zembrota::sro_query_builder::detail
