// What the schema term matcher reads of the reader: a sub-sentence as its
// SvoSubSentenceRef, and the reader's classification services (vocabularies,
// training samples, a classifying pipeline and the token table), bound when
// the builder loads.
#pragma once

#include "modules/nlp/native_road/sro_query_builder/svo_input.h"
#include "modules/nlp/native_road/svo_reader/svo_record.h"

namespace zembrota::sro_query_builder {

// The matcher's view of a record: texts, tokens (with their whole-entity
// texts, the token itself as the opaque native part) and the modifier groups
// as the matcher's shared lists (a copy of the record's words).
SvoSubSentenceRef to_svo_sub_sentence_ref(const svo_reader::SVO_sub_sentence_class& record);

// The reader's classification services, as the matcher takes them.
ClassificationServices reader_classification_services();

// Hands them to the matcher (done when the builder loads).
void bind_reader_classification_services();

}  // namespace zembrota::sro_query_builder
