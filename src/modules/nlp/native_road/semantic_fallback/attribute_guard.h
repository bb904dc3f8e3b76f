// The attribute-term guard: does a sentence term name a schema attribute by
// spelling? Such a term is resolved as that attribute, so the semantic
// entity-type tier skips it (a price term would otherwise land on an entity
// type about prices). The answer is the term matcher's fuzzy best match
// against every attribute name and locale label, at the threshold
// native_semantic_entity_match_attribute_term_threshold, and is cached per
// (term, threshold, attribute label list).
#pragma once

#include <cstddef>

#include "hostkit/value.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::semantic_fallback {

inline constexpr std::size_t _ATTRIBUTE_TERM_CACHE_MAX_ENTRIES = 4096;

// False when the guard is switched off, there are no attributes (null frame or
// no rows), or the term is blank; otherwise whether an attribute name or locale
// label reaches the threshold. Logs the skip on every true answer.
bool term_names_a_schema_attribute(const hostkit::Value& term, const Frame* schema_entity_attributes);

namespace testing {
std::size_t attribute_term_cache_size();
void clear_attribute_term_cache();
}  // namespace testing

}  // namespace zembrota::semantic_fallback
