/*
 * Fills a table of a sentence's tokens and, when asked, draws the sentence as HTML.
 * create_tokens_list drives the rest: it picks the sentence, adds a row per token, then for each
 * subject and object term collects marks and writes the classifier's result into the rows with the
 * same text. The marks pass through a set, which sorts them for render_highlighted_text, since
 * that function goes through the text once from left to right.
 */
#include "modules/nlp/native_road/svo_reader/token_table.h"

#include <algorithm>
#include <map>
#include <set>

#include "hostkit/log.h"
#include "modules/nlp/native_road/svo_reader/SVO_extraction_from_NL_sentence/SVO_extraction_from_NL_sentence.h"
#include "modules/nlp/native_road/svo_reader/classification.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/pretty_df.h"

namespace zembrota::svo_reader {
namespace {

namespace svo = SVO_extraction_from_NL_sentence;

// The values go into a style attribute; CSS colour names ignore case, so "CYAN" and "cyan" look
// the same.
const std::vector<std::pair<std::string, std::string>>& label_colours() {
  static const std::vector<std::pair<std::string, std::string>> colours = {
      {"PROPN", "lightgreen"}, {"PRON", "lightgreen"}, {"VERB", "orange"}, {"AUX", "orange"}, {"NOUN", "cyan"},
      {"ADJ", "yellow"},       {"DET", "yellow"},      {"ADP", "yellow"},  {"NUM", "CYAN"}};
  return colours;
}

// Marks with a label outside this list are not drawn. "ORG" has no entry in label_colours(), so it
// gets the fallback grey.
const std::vector<std::string>& labels_to_show() {
  static const std::vector<std::string> labels = {"ORG", "PROPN", "PRON", "VERB", "AUX", "NOUN", "ADJ", "NUM", "DET", "ADP"};
  return labels;
}

std::string classification_text(const Classification& c) {
  std::string out = "{";
  for (size_t k = 0; k < c.size(); ++k) {
    if (k) out += ", ";
    out += compat::py_repr_text(c[k].first) + ": " + compat::float_repr(c[k].second);
  }
  return out + "}";
}

// The null pointer, not the value, tells an unclassified row: its cell is an integer 0, while a
// classified row has a double even when its score was rounded to 0.
Value probability_cell(const TokenRow& row) {
  if (!row.classification) return Value(static_cast<int64_t>(0));
  return Value(row.best_class_probability);
}

Value classification_cell(const TokenRow& row) {
  return Value(row.classification ? classification_text(*row.classification) : std::string(" "));
}

// Text cells, then the probability and the classification.
std::vector<Value> row_cells(const std::vector<std::string>& texts, Value probability, Value classification) {
  std::vector<Value> cells;
  cells.reserve(texts.size() + 2);
  for (const auto& t : texts) cells.emplace_back(t);
  cells.push_back(std::move(probability));
  cells.push_back(std::move(classification));
  return cells;
}

// The end is one past the last byte: "Ana" at 4 gives 4 to 7.
void add_mark(std::vector<HighlightMark>& marks, const langpipe::Token& t) {
  marks.push_back({t.idx(), t.idx() + static_cast<uint32_t>(t.text().size()), t.pos_()});
}

// A term's marks: its whole entity, its predicates and the words around a
// causal modifier to its right.
void mark_term(std::vector<HighlightMark>& marks, const langpipe::Token& term) {
  // These steps can find the same token more than once; create_tokens_list drops the repeated
  // marks.
  for (const auto& t : svo::obtain_whole_entity(term).tokens) add_mark(marks, t);
  for (const auto& t : svo::obtain_token_predicates(term).predicate_tokens) add_mark(marks, t);
  for (const auto& r : svo::my_right_tokens(term, {}, {.only_obtain_compound_tokens = false})) {
    if (!svo::CAUSAL_MODIFIER_DEPS().count(r.dep_())) continue;
    auto around = svo::my_left_tokens(r, {}, {.only_obtain_compound_tokens = false});
    auto right = svo::my_right_tokens(r, {}, {.only_obtain_compound_tokens = false});
    around.insert(around.end(), right.begin(), right.end());
    for (const auto& t : around) add_mark(marks, t);
  }
}

// Rows are matched by text, not by position: if the term's word occurs twice, both rows get the
// same class, and a later term with that text writes over the earlier result.
void classify_rows(const NlpPipeline& nlp, TokensTable& table, const langpipe::Token& term) {
  for (auto& row : table.rows) {
    if (row.token.text() != term.text()) continue;
    auto whole = svo::obtain_whole_entity(term);
    hostkit::pn_log(1, {"Classifying:", whole.text});
    auto classes = _classify_token_text(nlp, whole.text);
    // Without a result the row keeps its defaults and stays unclassified; max_element below also
    // needs at least one class to point to.
    if (!classes || classes->empty()) continue;
    row.token_text = whole.text;
    row.classification = classes;
    const auto& best = *std::max_element(classes->begin(), classes->end(), [](const auto& a, const auto& b) {
      return a.second < b.second;  // the first of equal maxima wins
    });
    double best_probability = compat::round_half_even(best.second, 2);
    // Scales by the number of classes over 4: 0.623 among 6 classes is rounded to 0.62 and becomes
    // 0.93. With more than 4 classes the value can pass 1 (0.9 among 8 gives 1.8), so do not treat
    // it as a probability.
    double relative = compat::round_half_even(best_probability * static_cast<double>(classes->size()) / 4.0, 2);
    row.best_class = best.first;
    row.best_class_probability = relative;
  }
}

}  // namespace

Frame TokensTable::to_frame() const {
  std::vector<std::vector<Value>> cells;
  for (const auto& r : rows)
    cells.push_back(row_cells({std::string(r.token.text()), r.token_text, r.dep, r.pos, r.entity_type, r.entity_iob,
                               r.best_class},
                              probability_cell(r), classification_cell(r)));
  // The names follow the order of the cells: seven texts, then the two values row_cells puts last.
  return Frame::from_rows({"token", "token_text", "dep", "pos", "entity type", "entity iob", "best_class",
                           "best_class_probability", "classification"},
                          cells);
}

// The index holds the row numbers of the full table: if only rows 1 and 4 are classified, it reads
// 1, 4 and not 0, 1.
Frame TokensTable::classified_frame() const {
  std::vector<std::vector<Value>> cells;
  std::vector<Value> labels;
  for (size_t k = 0; k < rows.size(); ++k) {
    const auto& r = rows[k];
    // A classified row whose score was rounded to 0 is left out as well.
    if (!(r.best_class_probability > 0)) continue;
    cells.push_back(row_cells({std::string(r.token.text()), r.token_text, r.best_class}, Value(r.best_class_probability),
                              classification_cell(r)));
    labels.push_back(Value(static_cast<int64_t>(k)));
  }
  Frame frame = Frame::from_rows({"token", "token_text", "best_class", "best_class_probability", "classification"}, cells);
  frame.set_index(labels);
  return frame;
}

// `at` is the first byte not yet written, so marks must come sorted by start. "Ana eats" with
// PROPN 0 to 3 and VERB 4 to 8 gives a mark, a blank and a mark.
std::string render_highlighted_text(const std::string& text, const std::vector<HighlightMark>& marks) {
  std::map<std::string, std::string> colours(label_colours().begin(), label_colours().end());
  const auto& shown = labels_to_show();
  std::string html = R"(<div class="entities" style="line-height: 2.5; direction: ltr">)";
  uint32_t at = 0;
  for (const auto& m : marks) {
    // Skipping overlapping, overlong and reversed marks keeps the cuts below valid: the offsets
    // are unsigned, so a start past the end would wrap round to a huge length.
    if (m.start < at || m.end > text.size() || m.start > m.end) continue;
    // `at` stays put, so the words of an undrawn mark still come out as plain text with the next
    // piece.
    if (std::find(shown.begin(), shown.end(), m.label) == shown.end()) continue;
    // Cut first, then escape: the offsets count bytes of the raw text, and escaping can make it
    // longer.
    html += compat::html_escape(text.substr(at, m.start - at));
    std::string colour = colours.count(m.label) ? colours[m.label] : "#ddd";
    html += R"(<mark class="entity" style="background: )" + colour +
            R"(; padding: 0.45em 0.6em; margin: 0 0.25em; line-height: 1; border-radius: 0.35em;">)";
    html += compat::html_escape(text.substr(m.start, m.end - m.start));
    html += R"(<span style="font-size: 0.8em; font-weight: bold; line-height: 1; border-radius: 0.35em; vertical-align: middle; margin-left: 0.5rem">)";
    html += compat::html_escape(m.label) + "</span></mark>";
    at = m.end;
  }
  html += compat::html_escape(text.substr(std::min<size_t>(at, text.size())));
  return html + "</div>";
}

std::pair<TokensTable, std::string> create_tokens_list(const NlpPipeline& nlp, const langpipe::Doc* sent,
                                                       const TokenList& subject_tokens, const TokenList& verb_tokens,
                                                       const TokenList& object_tokens, bool obtain_tokens_html) {
  TokensTable table;
  std::vector<langpipe::Token> sentence_tokens;
  std::string sentence_text;
  // With `sent` given, table.parse stays null and the rows' tokens belong to the caller's parse,
  // which must outlive the table.
  if (sent) {
    for (const auto& t : *sent) sentence_tokens.push_back(t);
    sentence_text = sent->text();
  } else {
    TokenList all = subject_tokens;
    all.insert(all.end(), verb_tokens.begin(), verb_tokens.end());
    all.insert(all.end(), object_tokens.begin(), object_tokens.end());
    std::string joined;
    for (size_t k = 0; k < all.size(); ++k) joined += (k ? " " : "") + std::string(all[k].text());
    table.parse = nlp(joined);
    auto sents = table.parse->sents();
    // The table goes back without rows but with its parse; back() below needs at least one
    // sentence.
    if (sents.empty()) return {std::move(table), ""};
    // If the joined words are parsed as several sentences, the tokens of the earlier ones get no
    // rows.
    sentence_tokens = sents.back().tokens();
    sentence_text = std::string(sents.back().text());
  }
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, "In create_tokens_list");
  hostkit::pn_log(1, "Tokens:" + std::string(85, '_'));
  // The fields left out take their defaults, which mean unclassified until classify_rows fills
  // them.
  for (const auto& t : sentence_tokens)
    table.rows.push_back({t, std::string(t.text()), t.dep_(), t.pos_(), t.ent_type_(), t.ent_iob_()});

  // The marks are drawn only in the HTML; the terms are classified for the log too.
  std::vector<HighlightMark> marks;
  if (obtain_tokens_html)
    for (const auto& v : verb_tokens) add_mark(marks, v);
  // Objects come after subjects, so for a word in both lists an object's classification replaces
  // the subject's.
  TokenList terms = subject_tokens;
  terms.insert(terms.end(), object_tokens.begin(), object_tokens.end());
  for (const auto& term : terms) {
    if (obtain_tokens_html) mark_term(marks, term);
    classify_rows(nlp, table, term);
  }
  // The classified rows are returned either way, but the level 2 tables below are logged only when
  // HTML is asked for.
  if (!obtain_tokens_html) return {std::move(table), ""};
  // Sorted by start, then end, then label, without duplicates. Of two marks with the same start
  // the shorter is tried first; once drawn, it makes the longer one overlap and be skipped.
  std::set<HighlightMark> unique_marks(marks.begin(), marks.end());

  std::string html = render_highlighted_text(sentence_text, {unique_marks.begin(), unique_marks.end()});
  // The tables are drawn for the log only when their lines would be written.
  const bool log_tables = hostkit::pn_log_enabled(2);
  if (log_tables) {
    hostkit::pn_log(2, "");
    hostkit::pn_log(2, table.to_frame().to_markdown());
    hostkit::pn_log(2, "");
  }
  // Needed for the HTML even when nothing is logged, and made before the table is moved into the
  // result.
  Frame classified = table.classified_frame();
  if (log_tables) {
    hostkit::pn_log(2, "");
    hostkit::pn_log(2, classified.to_markdown());
    hostkit::pn_log(2, "");
  }
  html += "<br>" + result_views::pn_pretty_df(classified) + "<br>";
  return {std::move(table), html};
}

}  // namespace zembrota::svo_reader
