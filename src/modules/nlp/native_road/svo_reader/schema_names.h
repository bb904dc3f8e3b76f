// Schema names written out in a sentence ('Purchase Order', 'Unit Price')
// replaced by their technical names ('PurchaseOrder', 'unit_price'), so that a
// compound name reaches the parser as one word.
#pragma once

#include <string>

#include "modules/nlp/platform/frame.h"

namespace zembrota::svo_reader {

// Entity types first, longest display name first; then attribute display
// names that stand for one technical name only. Names match literally and
// case-insensitively anywhere in the text; empty display names are skipped.
// Throws std::out_of_range when a table lacks a column read here.
std::string replace_known_schema_names(const std::string& sent_in_doc_text, const Frame& schema_entity_types,
                                       const Frame& schema_entity_attributes);

}  // namespace zembrota::svo_reader
