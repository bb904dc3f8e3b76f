// The meaning-based last tier of schema matching: when no spelling tier finds
// an entity type or an attribute for a sentence term, these finders compare
// the term's embedding with the labels of each schema element (its name, its
// locale name and its declared synonyms). Results come best first, at most
// native_semantic_match_max_candidates of them, each at or above
// native_semantic_match_threshold; the empty list means no match.
//
// The schema tables are the data schema's frames (schema_loader): entity
// types with ENTITY_TYPE_NAME and ENTITY_TYPE_NAME_LOCALE, attributes with
// ENTITY_ATTR_NAME and ENTITY_ATTR_NAME_LOCALE and their row labels, and the
// synonyms table with term, synonym, keyword_type (and source_attribute where
// present). A null frame stands for none.
#pragma once

#include <cstdint>
#include <vector>

#include "hostkit/value.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::semantic_fallback {

using Value = hostkit::Value;

struct EntityTypeMatch {
  Value ENTITY_TYPE_NAME;
  Value ENTITY_TYPE_NAME_LOCALE;  // of the entity type's first row in the frame
  std::int64_t match_probability = 0;
  friend bool operator==(const EntityTypeMatch&, const EntityTypeMatch&) = default;
};

struct AttributeMatch {
  Value row_label;  // the label of the row in the frame passed in (not a position)
  std::int64_t match_probability = 0;
  friend bool operator==(const AttributeMatch&, const AttributeMatch&) = default;
};

// Entity types by meaning; an entity type on several rows is one candidate.
std::vector<EntityTypeMatch> find_semantic_entity_type_matches(const Value& term, const Frame* schema_entity_types,
                                                               const Frame* synonyms_df = nullptr);

// Attributes by meaning, every row its own candidate; credential-like
// attribute names are never candidates.
std::vector<AttributeMatch> find_semantic_attribute_matches(const Value& term, const Frame* schema_entity_attributes,
                                                            const Frame* synonyms_df = nullptr);

}  // namespace zembrota::semantic_fallback
