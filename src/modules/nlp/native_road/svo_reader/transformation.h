// One parsed sentence into the ordered list of its SVO sub-sentence records,
// with the HTML shown beside the answer: dependency diagrams, the highlighted
// token view with its classified-token table, and the semantic context.
//
// The sentence is cut before its first causal-modifier clause; the root part
// gives one record per verb and per copular clause, and the rest is
// transformed the same way, once, as the next "Sub Sent".
#pragma once

#include <string>
#include <vector>

#include "modules/nlp/native_road/svo_reader/SVO_extraction_from_NL_sentence/SVO_extraction_from_NL_sentence.h"
#include "modules/nlp/native_road/svo_reader/pipelines.h"
#include "modules/nlp/native_road/svo_reader/svo_record.h"

namespace zembrota::svo_reader {

struct TransformOptions {
  // Off: none of the HTML is made (the caller shows no account of the
  // parse); the records and the log lines are the same.
  bool describe_parse = true;
  bool display_dependencies = true;
  bool identify_token_entities = true;
  bool show_cm_doc_as_html = true;
};

struct TransformResult {
  std::vector<SVO_extraction_from_NL_sentence::SvoEntry> SVOs;  // of this level's root part
  std::string doc_as_html;
  std::string SVO_structure_text;  // as passed
  int sub_sentences_included = 0;
};

// Appends the records to `SVO_sub_sentences_structures` (labelled
// "<type>_<parts split off so far>.<number>") and returns the rest.
TransformResult transform_sentence_corpus_into_SVO_structure(
    const NlpPipeline& nlp, std::vector<SVO_sub_sentence_class>& SVO_sub_sentences_structures,
    const std::string& SVO_structure_text, const ParseHandle& sentence_corpus, const std::string& sub_sentence_type,
    const std::string& sentence_separator, int sub_sentences_included, std::string doc_as_html,
    const TransformOptions& options = {});

}  // namespace zembrota::svo_reader
