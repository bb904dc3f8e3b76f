// sro_query_builder: the sentence-schema model and the schema term matcher of
// the native answering path. One include for callers that use several parts;
// each header below says what its part offers.
//
//   sro_model.h                 schema element records, SRO_sentence_schema_class, text and JSON forms
//   sro_metadata.h              schema table lookups, main-attribute names, merging duplicate attributes
//   module_state.h              shared constants, reserved SQL words, the relation-candidate context variable
//   text_match.h                fuzzy best match, word percentages, word-by-word choice
//   keywords.h                  the keyword vocabulary and identify_keywords
//   entity_matching.h           a subject or object matched to an entity type
//   attribute_matching.h        a term matched to an attribute, with its modifier words
//   attribute_value_synonyms.h  attribute values as entity-type synonyms
//   classification_search.h     attributes of stored values (classification, value search)
//   candidate_scorers.h         scoring and choosing tools and plans
//   svo_input.h                 what the matcher reads of SVO sub-sentences and the parsing pipeline
#pragma once

#include "modules/nlp/native_road/sro_query_builder/attribute_matching.h"
#include "modules/nlp/native_road/sro_query_builder/attribute_value_synonyms.h"
#include "modules/nlp/native_road/sro_query_builder/candidate_scorers.h"
#include "modules/nlp/native_road/sro_query_builder/classification_search.h"
#include "modules/nlp/native_road/sro_query_builder/entity_matching.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/module_state.h"
#include "modules/nlp/native_road/sro_query_builder/sro_metadata.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/native_road/sro_query_builder/svo_input.h"
#include "modules/nlp/native_road/sro_query_builder/text_match.h"
