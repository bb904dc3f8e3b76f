// The answer page: the view records that one answering pass collects (one per
// card), and their rendering into a grid or carousel of flipping cards with a
// header of sizing buttons and indicator badges.
//
// HTML by contract: a record's `element_to_render_as_view` and
// `element_support_content` are HTML that the answering paths built and
// escaped; they are inserted as they are. The ask text and every translated
// label are escaped here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/view.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/result_views/cards/card_blocks.h"

namespace zembrota::result_views {

// [row, column], both counted from 1.
using RowColumn = std::array<std::int64_t, 2>;

// One card of the page; the fields in the order other subsystems know them.
struct ViewContent {
  std::string sentence_ask_text;
  std::string element_to_render_as_view;  // HTML
  std::string element_to_render_type = "HTML";
  std::string render_vid = "list";
  std::string element_support_content;  // HTML
  std::string view_load_method = "eager";
  std::string html_format_to_render = "width: 100%; min-width: 500px; padding: 2px;";
  std::string render_tab_id = "001";
  std::optional<double> answer_confidence;
  std::optional<double> saved_input_tokens;
  std::optional<double> saved_output_tokens;
  std::optional<double> consumed_input_tokens;
  std::optional<double> consumed_output_tokens;
  RowColumn row_column = {1, 1};
};

// The records of one answering pass, in the order the cards were produced.
using ViewContentList = std::vector<ViewContent>;

// What a layer above the views puts in front of each card's support (the
// colloquial interpretations of the sentence being answered). That layer
// installs it when its library loads; without one the support stays as given.
using SupportContentDecorator = std::optional<std::string> (*)(const std::optional<std::string>& support);
void install_support_content_decorator(SupportContentDecorator decorator);

ViewContentList pn_initialize_views_content();

struct AppendViewContentOptions {
  std::string sentence_ask_text = "";
  std::string element_to_render_as_view = "";
  std::string element_to_render_type = "HTML";
  std::string render_vid = "list";
  std::string view_load_method = "eager";
  std::string element_support_content = "";
  std::string html_format_to_render = "width: 100%; min-width: 500px; padding: 2px;";
  std::string tab_id = "001";
  // A given position is kept as it is (callers copy the previous record's to
  // put a second card in the same cell); none: the next free grid place.
  std::optional<RowColumn> row_column = std::nullopt;
  std::optional<std::int64_t> maximum_columns_per_row = 2;
  std::optional<double> answer_confidence = std::nullopt;
  std::optional<double> saved_input_tokens = std::nullopt;
  std::optional<double> saved_output_tokens = std::nullopt;
  std::optional<double> consumed_input_tokens = std::nullopt;
  std::optional<double> consumed_output_tokens = std::nullopt;
};

// Builds a record (the support content led by the current sentence's
// colloquial interpretations), places it and appends it; returns the list.
ViewContentList& pn_append_view_content(ViewContentList& pn_render_views_content,
                                        const AppendViewContentOptions& options = {});
// The same, taking the options' texts over rather than copying them.
ViewContentList& pn_append_view_content(ViewContentList& pn_render_views_content, AppendViewContentOptions&& options);

// What a card-front renderer receives: the ask and the answer's HTML, or the
// support HTML alone for the plain layout's support line.
struct AnswerContent {
  std::optional<std::string> sentence_ask_text;
  std::optional<std::string> answer_view_content;
  std::optional<std::string> steps_view_content;
};
using CardFrontRenderer = std::function<std::string(const AnswerContent& answer_content, const std::string& view_content,
                                                    const std::string& complete_nl_ask_sentence_text)>;

// The same front written into the page in place: the texts are read where
// they are (null: absent) and the front is appended to `out`, so a large
// answer is copied once, into the page.
struct AnswerTexts {
  const std::string* sentence_ask_text = nullptr;
  const std::string* answer_view_content = nullptr;
  const std::string* steps_view_content = nullptr;
};
using CardFrontWriter =
    std::function<void(std::string& out, const AnswerTexts& answer_texts, const std::string& complete_nl_ask_sentence_text)>;

struct RenderViewsOptions {
  // None: each record's content is inserted as it is.
  CardFrontRenderer render_using_function = {};
  // Given, it writes what render_using_function would return (with an empty
  // view content), and is used in its place.
  CardFrontWriter write_using_function = {};
  bool render_using_flipping_cards = true;
  // "tabular" or "rows with carousel".
  std::string render_style = "tabular";
  bool include_view_buttons = true;
  std::vector<std::string> view_initialization_actions = default_card_initialization_actions();
};

// The answer page of one sentence (`entity`: its eid and nl_sentence are
// read). Headed by the palette and the card and carousel blocks, also for an
// empty list; the configuration is read once per call.
std::string pn_render_views(const hostkit::View& view, const hostkit::Record& entity,
                            const ViewContentList& pn_render_views_content, const RenderViewsOptions& options = {});

// The same with the sentence's eid and text given directly.
std::string pn_render_views(const hostkit::View& view, std::int64_t sentence_eid, const std::string& nl_sentence,
                            const ViewContentList& pn_render_views_content, const RenderViewsOptions& options = {});

}  // namespace zembrota::result_views
