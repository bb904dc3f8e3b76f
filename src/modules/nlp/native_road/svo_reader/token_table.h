// The token table of a sentence: one row per token with its parse and, for
// the words of its subjects and objects, the class the pipeline's classifier
// finds most likely for their whole entity; optionally the sentence as HTML
// with its subject, verb and object words highlighted, followed by the table
// of the classified tokens.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "modules/nlp/native_road/svo_reader/pipelines.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::svo_reader {

struct TokenRow {
  langpipe::Token token;
  std::string token_text;
  std::string dep;
  std::string pos;
  std::string entity_type;
  std::string entity_iob;
  std::string best_class = " ";
  double best_class_probability = 0;
  std::shared_ptr<const Classification> classification;  // null: the single blank of an unclassified row
};

// Rows labelled 0, 1, ... in token order.
struct TokensTable {
  std::vector<TokenRow> rows;
  ParseHandle parse;  // keeps the rows' tokens valid when the table made its own parse

  // The nine columns "token", "token_text", "dep", "pos", "entity type",
  // "entity iob", "best_class", "best_class_probability", "classification";
  // tokens as their text, classifications in their Python text form.
  Frame to_frame() const;
  // Rows with a best_class_probability above 0, five columns.
  Frame classified_frame() const;
};

// `sent` null: the sentence is the last one of the parse of the subject, verb
// and object tokens' texts joined by blanks.
std::pair<TokensTable, std::string> create_tokens_list(const NlpPipeline& nlp, const langpipe::Doc* sent,
                                                       const TokenList& subject_tokens, const TokenList& verb_tokens,
                                                       const TokenList& object_tokens, bool obtain_tokens_html = true);

// The sentence's text with the marked spans highlighted by label (our own
// rendering of highlighted words; every text escaped).
struct HighlightMark {
  uint32_t start = 0, end = 0;  // byte offsets in `text`
  std::string label;
  auto operator<=>(const HighlightMark&) const = default;
};
std::string render_highlighted_text(const std::string& text, const std::vector<HighlightMark>& marks);

}  // namespace zembrota::svo_reader
