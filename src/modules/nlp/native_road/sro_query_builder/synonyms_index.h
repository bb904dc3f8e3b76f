// The lookups of a synonyms table that the entity-type matcher makes on every
// call, built once per table object: the cells as texts, the rows of each
// lower-cased synonym, the entity-type rows with their prepared synonyms, and
// the source_attribute column of an augmented table. Internal to the matcher.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/text_match.h"

namespace zembrota::sro_query_builder::detail {

struct SynonymsIndex {
  std::vector<std::string> terms;
  std::vector<std::string> synonyms;
  std::vector<std::string> keyword_types;
  bool has_source_attribute = false;
  // The source_attribute of each row; none when missing (or no such column).
  std::vector<std::optional<std::string>> source_attribute;
  // Row positions of each lower-cased synonym, in table order.
  std::unordered_map<std::string, std::vector<std::size_t>> rows_by_lower_synonym;
  // Rows of keyword type "entity_type" or "" that a near spelling may match
  // (all but the lexicon's words), in table order, and their synonyms.
  std::vector<std::size_t> entity_rows;
  PreparedTexts entity_synonyms;

  const std::vector<std::size_t>* rows_with_synonym(const std::string& lowered) const {
    auto it = rows_by_lower_synonym.find(lowered);
    return it == rows_by_lower_synonym.end() ? nullptr : &it->second;
  }
};

// Throws std::out_of_range when the table lacks term, synonym or keyword_type.
std::shared_ptr<const SynonymsIndex> synonyms_index(const SynonymsTable& table);

}  // namespace zembrota::sro_query_builder::detail
