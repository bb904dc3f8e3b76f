// Warm-up of the label cache: embeds the names and locale names of a freshly
// built schema in one batch, so that the first sentence answered over it does
// not pay for them. Never throws: a failure only means the labels are
// embedded on first use.
#pragma once

#include "modules/nlp/platform/frame.h"

namespace zembrota::semantic_fallback {

// Either frame may be null. Reads ENTITY_TYPE_NAME, ENTITY_TYPE_NAME_LOCALE,
// ENTITY_ATTR_NAME and ENTITY_ATTR_NAME_LOCALE; changes nothing in them.
void precompute_schema_embeddings(const Frame* schema_entity_types, const Frame* schema_entity_attributes);

}  // namespace zembrota::semantic_fallback
