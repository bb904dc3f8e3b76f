/*
 * Turns view records into the HTML of an answer page, in two phases. First the append functions
 * build a record, run its support text through the installed decorator and give it a grid place;
 * later pn_render_views sizes the grid from those places and draws it row by row. All the drawing
 * helpers append to one output string and read a shared PageContext, which holds references and so
 * lives only for one render call. A writer callback takes precedence over a renderer callback
 * wherever a card's content is drawn. The decorator pointer is the only changeable state kept
 * between calls.
 */
#include "modules/nlp/platform/result_views/cards/view_content.h"

#include <algorithm>
#include <atomic>

#include "hostkit/i18n.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/cards/badges.h"
#include "modules/nlp/platform/result_views/cards/icons.h"
#include "modules/nlp/platform/result_views/constants.h"
#include "modules/nlp/platform/result_views/grid.h"

namespace zembrota::result_views {
namespace {

// Goes unescaped into a double-quoted style attribute, so it must hold no double quote. Each var()
// carries the value to use when the page defines no such variable.
constexpr std::string_view kButtonStyle =
    "height:20px; width:20px; min-width:20px; padding:0; border:1px solid var(--pn-btn-border, #d9d9d9); "
    "border-radius:6px; background:var(--pn-btn-bg, #fff); cursor:pointer; font-size:12px; line-height:1; "
    "display:inline-flex; align-items:center; justify-content:center; color:var(--pn-btn-text, rgba(0,0,0,0.88));";

// Each button: its handler, its picture and what it does (its title, translated).
struct CardButton {
  std::string_view handler;
  CardIcon icon;
  // The untranslated text: translation happens when a card is drawn, not when this constant table
  // is built.
  const char* title;
};
constexpr CardButton kCardButtons[] = {{"reduceCardWidth", CardIcon::Narrower, "Narrower card"},
                                       {"increaseCardWidth", CardIcon::Wider, "Wider card"},
                                       {"optimizeCardSizeInViewPort", CardIcon::FitToWindow, "Fit the card to the window"},
                                       {"maximizeCardSize", CardIcon::Enlarge, "Enlarge the card"},
                                       {"minimizeCardSize", CardIcon::Shrink, "Shrink the card"},
                                       {"flipCard", CardIcon::TurnOver, "Turn the card over"}};

// What one render call fixes for all of its cards.
struct PageContext {
  // The reference members must outlive the render call; nothing here is copied except the eid, the
  // switch and the thresholds.
  const hostkit::View& view;
  std::int64_t sentence_eid;
  const std::string& nl_sentence;
  const RenderViewsOptions& options;
  bool show_back_of_cards;
  IndicatorThresholds thresholds;
};

// Constant-initialised, so a decorator installed by another library's static
// initialiser is never overwritten, whatever the order libraries load in.
std::atomic<SupportContentDecorator> support_content_decorator{nullptr};

// The support of a card with the installed decorator's block in front of it.
std::string decorated_support(const std::string& support) {
  // Loaded once into a local, so the null test and the call see the same pointer even if another
  // thread installs a decorator in between. The acquire pairs with the release in
  // install_support_content_decorator.
  const SupportContentDecorator decorate = support_content_decorator.load(std::memory_order_acquire);
  if (!decorate) return support;
  // The decorator returns the whole support text, not just its addition: when it returns nothing,
  // the card's support becomes empty rather than falling back to the given text.
  return decorate(support).value_or(std::string());
}

// The number that ties a card's elements, buttons and script together. For eid 42, row 1, column 2
// and list index 3 it is 420000000 + 1000 + 200 + 3 = 420001203.
std::int64_t card_identifier(std::int64_t sentence_eid, const RowColumn& place, std::size_t element_idx) {
  return sentence_eid * 10000000 + place[0] * 1000 + place[1] * 100 + static_cast<std::int64_t>(element_idx);
}

void append_card_buttons(std::string& out, const PageContext& page, const ViewContent* record, std::int64_t id) {
  const std::string s = std::to_string(id);
  out += "<div class=\"pn-card-header\"><div class=\"pn-card-buttons\">";
  for (const auto& b : kCardButtons) {
    // Escaped after translation, because the translated text is what lands in the two attributes
    // below.
    const std::string title = compat::html_escape(hostkit::_(b.title));
    out += "<button type=\"button\" title=\"";
    out += title;
    out += "\" aria-label=\"";
    out += title;
    out += "\" style=\"";
    out += kButtonStyle;
    // The card script block calls the handler on a click: pages run no
    // inline event handler.
    out += "\" data-pn-card-action=\"";
    out += b.handler;
    out += "\" data-pn-card=\"";
    out += s;
    out += "\">";
    out += card_icon_svg(b.icon);
    out += "</button>";
  }
  out += "</div>";
  // A null record leaves the badges out and keeps the buttons.
  if (record) out += render_answer_indicator_badges(*record, page.thresholds);
  out += "</div>";
}

void append_front_content(std::string& out, const PageContext& page, const ViewContent& record) {
  if (const auto& write = page.options.write_using_function) {
    // The writer gets pointers into the record, so the answer is not copied on the way to the
    // page.
    if (!record.element_to_render_as_view.empty()) {
      write(out, {.sentence_ask_text = &record.sentence_ask_text, .answer_view_content = &record.element_to_render_as_view},
            page.nl_sentence);
      return;
    }
    // A named local, since the writer receives its address and the text has to live until the call
    // returns.
    const std::string no_results = compat::html_escape(hostkit::_("No results found for this ask. (9)."));
    write(out, {.sentence_ask_text = &record.sentence_ask_text, .answer_view_content = &no_results}, page.nl_sentence);
    return;
  }
  const auto& render = page.options.render_using_function;
  // With neither callback the content goes in as it is, so an empty answer leaves an empty front
  // here, without the "No results" text of the other two paths.
  if (!render) {
    out += record.element_to_render_as_view;
    return;
  }
  // AnswerContent owns its strings, so this path copies the ask and the answer before rendering;
  // the writer path above avoids that.
  AnswerContent content{.sentence_ask_text = record.sentence_ask_text,
                        .answer_view_content = record.element_to_render_as_view.empty()
                                                   ? compat::html_escape(hostkit::_("No results found for this ask. (9)."))
                                                   : record.element_to_render_as_view};
  out += render(content, "", page.nl_sentence);
}

// Every piece of the page is appended to one text: a card's front holds the
// answer's HTML, which can be large, and is copied into the page once.
void append_flipping_card(std::string& out, const PageContext& page, const ViewContent& record, std::int64_t id) {
  // The same digits end the container's and the card's element ids and are passed to the buttons
  // and the initialization scripts; change them together.
  const std::string s = std::to_string(id);
  out += "<div class=\"container\" id=\"cardContainer";
  out += s;
  out += "\">";
  if (page.options.include_view_buttons) append_card_buttons(out, page, &record, id);
  out += "<div class=\"card\" id=\"myCard";
  out += s;
  out += "\"><div class=\"front\">";
  append_front_content(out, page, record);
  out += "</div><div class=\"back\"><div class=\"back-content\">";
  // With the switch off the back is still written, only empty, so the card keeps the same element
  // structure.
  if (page.show_back_of_cards) {
    out += "<h4>";
    out += card_icon_svg(CardIcon::Support);
    out += " ";
    out += compat::html_escape(hostkit::_("Support"));
    out += " </h4><div>";
    out += _localize_support_content_labels(record.element_support_content);
    out += "</div>";
  }
  // Closes back-content, back, card and container, in that order.
  out += "</div></div></div></div>";
  out += pn_render_flipping_card_initialization_scripts(page.view, id, page.options.view_initialization_actions);
}

// Used when flipping cards are off. Unlike a card's front, an empty answer is handed on empty,
// with no "No results" text put in its place.
void append_plain_content(std::string& out, const PageContext& page, const ViewContent& record) {
  if (const auto& write = page.options.write_using_function) {
    write(out, {.sentence_ask_text = &record.sentence_ask_text, .answer_view_content = &record.element_to_render_as_view},
          page.nl_sentence);
    return;
  }
  const auto& render = page.options.render_using_function;
  if (!render) {
    out += record.element_to_render_as_view;
    return;
  }
  out += render(AnswerContent{.sentence_ask_text = record.sentence_ask_text,
                              .answer_view_content = record.element_to_render_as_view},
                "", page.nl_sentence);
}

std::string slide_label(const ViewContent& record, std::size_t element_idx) {
  if (!record.sentence_ask_text.empty()) return record.sentence_ask_text;
  // Counted over the whole list, not within the row: a record at index 2 without an ask text is
  // labelled with 3, even as the first slide of its row.
  return hostkit::_("File view") + " " + std::to_string(element_idx + 1);
}

void append_record(std::string& out, const PageContext& page, const ViewContent& record, std::size_t element_idx,
                   std::int64_t id) {
  // A style other than these two gets no wrapper, neither here nor at the closing tags below, so
  // both places must test the same names.
  const std::string& style = page.options.render_style;
  if (style == "tabular") {
    out += "<td style=\"border-radius: 16px; vertical-align: top; ";
    out += compat::html_escape(record.html_format_to_render);
    out += "\">";
  } else if (style == "rows with carousel") {
    out += "<div class=\"carousel-slide\" data-slide-label=\"";
    out += compat::html_escape(slide_label(record, element_idx));
    out += "\" style=\"";
    out += compat::html_escape(record.html_format_to_render);
    out += "\">";
  }
  // A record of another type draws no answer, but its cell or slide is still opened and closed,
  // and the support step below still runs for it.
  if (record.element_to_render_type == "HTML") {
    if (page.options.render_using_flipping_cards) append_flipping_card(out, page, record, id);
    else append_plain_content(out, page, record);
  }
  // Gives the writer an answer that is present but empty, as the renderer path does with
  // std::string(); a null pointer would mean absent. Static, so its address stays valid.
  static const std::string no_answer;
  // Support is written here only in the plain layout, as flipping cards carry it on their back. It
  // needs a writer or a renderer: with neither, the support is not shown.
  if (!page.options.render_using_flipping_cards && !record.element_support_content.empty() &&
      page.options.write_using_function)
    page.options.write_using_function(
        out, {.answer_view_content = &no_answer, .steps_view_content = &record.element_support_content}, page.nl_sentence);
  else if (!page.options.render_using_flipping_cards && !record.element_support_content.empty() &&
           page.options.render_using_function)
    out += page.options.render_using_function(AnswerContent{.answer_view_content = std::string(),
                                                            .steps_view_content = record.element_support_content},
                                              "", page.nl_sentence);
  if (style == "tabular") out += "</td>";
  else if (style == "rows with carousel") out += "</div>";
}

// Each row is a table of its own, and in carousel style a single cell holding one carousel whose
// slides are the row's records in column order.
void append_row(std::string& out, const PageContext& page, const ViewContentList& records, std::int64_t row,
                std::int64_t max_columns) {
  const bool carousel = page.options.render_style == "rows with carousel";
  const bool tabular = page.options.render_style == "tabular";
  out += "<table class=\"pn-card-grid\" style=\"width:100%; background: transparent; border-collapse: separate; border-spacing: 0;\">"
         "<tr style=\"width:100%; text-align: left; vertical-align: top;\">";
  if (carousel)
    out += "<td style=\"border-radius: 14px; padding: 0;\"><div class=\"carousel-container\" data-carousel>"
           "<div class=\"carousel-viewport\"><div class=\"carousel-track\" id=\"carousel-track\">";
  int row_cards = 0;
  for (std::int64_t column = 1; column <= max_columns; ++column) {
    int column_cards = 0;
    for (std::size_t idx = 0; idx < records.size(); ++idx) {
      const ViewContent& record = records[idx];
      // The list is scanned again for each column, so records may arrive in any order. Records
      // sharing a place come out in list order, and in tabular style each opens its own cell.
      if (record.row_column[0] != row || record.row_column[1] != column) continue;
      append_record(out, page, record, idx, card_identifier(page.sentence_eid, record.row_column, idx));
      ++column_cards;
      ++row_cards;
    }
    // Holds the place of an empty column so that later cards do not move left. With cards in
    // columns 1 and 3, column 2 gets this filler. A carousel needs none, as its slides simply
    // follow each other.
    if (tabular && column_cards == 0) out += "<td style=\"min-width:10px; vertical-align: top;\"></td>";
  }
  if (carousel) {
    // Closes the track and the viewport only; the buttons belong to the container, which is closed
    // after them.
    out += "</div></div>";
    // A row with a single slide has nowhere to move, so it gets no buttons.
    if (row_cards > 1) {
      out += "<button class=\"carousel-nav-button carousel-prev-button\" aria-label=\"";
      out += compat::html_escape(hostkit::_("Previous Slide"));
      out += "\"> &lt; </button><button class=\"carousel-nav-button carousel-next-button\" aria-label=\"";
      out += compat::html_escape(hostkit::_("Next Slide"));
      out += "\"> &gt; </button>";
    }
    out += "</div></td>";
  }
  out += "</tr></table>";
}

// Room for the page: its fixed blocks, the cards' own texts and a few
// kilobytes of buttons, badges and scripts per card.
std::size_t page_size_estimate(const ViewContentList& records, std::size_t fixed) {
  // Only a reservation: a low guess costs a reallocation, not correctness. A record with 20000
  // bytes of answer, 3000 of support and 40 of ask adds 23040 + 8192 = 31232.
  std::size_t size = fixed;
  for (const auto& r : records)
    size += r.element_to_render_as_view.size() + r.element_support_content.size() + r.sentence_ask_text.size() + 8192;
  return size;
}

}  // namespace

void install_support_content_decorator(SupportContentDecorator decorator) {
  // The last decorator installed wins, and null removes it. Records appended earlier keep their
  // text, because decoration happens on append and not on rendering.
  support_content_decorator.store(decorator, std::memory_order_release);
}

ViewContentList pn_initialize_views_content() { return {}; }

ViewContentList& pn_append_view_content(ViewContentList& list, const AppendViewContentOptions& o) {
  // Copies the options so that the moving overload can empty the copy and leave the caller's own
  // intact.
  return pn_append_view_content(list, AppendViewContentOptions(o));
}

ViewContentList& pn_append_view_content(ViewContentList& list, AppendViewContentOptions&& o) {
  ViewContent record{
      .sentence_ask_text = std::move(o.sentence_ask_text),
      .element_to_render_as_view = std::move(o.element_to_render_as_view),
      .element_to_render_type = std::move(o.element_to_render_type),
      .render_vid = o.render_vid,
      .element_support_content = decorated_support(o.element_support_content),
      .view_load_method = std::move(o.view_load_method),
      .html_format_to_render = std::move(o.html_format_to_render),
      .render_tab_id = std::move(o.tab_id),
      .answer_confidence = o.answer_confidence,
      .saved_input_tokens = o.saved_input_tokens,
      .saved_output_tokens = o.saved_output_tokens,
      .consumed_input_tokens = o.consumed_input_tokens,
      .consumed_output_tokens = o.consumed_output_tokens,
  };
  // A given place is not checked. Rendering counts rows and columns from 1, so a record placed at
  // 0 or below is never drawn.
  if (o.row_column) {
    record.row_column = *o.row_column;
  } else {
    // Derived from the number of records already in the list, so it must be worked out before this
    // record is pushed. Records with a given place count too.
    const auto [row, column] =
        pn_position_within_table_with_max_columns(static_cast<std::int64_t>(list.size()), o.maximum_columns_per_row);
    record.row_column = {row, column};
  }
  list.push_back(std::move(record));
  return list;
}

std::string pn_render_views(const hostkit::View& view, const hostkit::Record& entity, const ViewContentList& records,
                            const RenderViewsOptions& options) {
  // An eid that is not an integer becomes 0 and a sentence that is not text becomes empty, so such
  // an entity still renders.
  const hostkit::Value& eid = entity.get("eid");
  const hostkit::Value& text = entity.get("nl_sentence");
  return pn_render_views(view, eid.is_int() ? eid.as_int() : 0, text.is_text() ? text.as_text() : std::string(),
                         records, options);
}

std::string pn_render_views(const hostkit::View& view, std::int64_t sentence_eid, const std::string& nl_sentence,
                            const ViewContentList& records, const RenderViewsOptions& options) {
  const auto config = data_substrate::pn_obtain_config();
  // Without a [views] section the backs are filled; within it the switch is
  // read with no fallback of its own, like every boolean of that section.
  const bool show_back = !config->has_section("views") || config->getboolean("views", "show_back_of_cards");
  PageContext page{view, sentence_eid, nl_sentence, options, show_back, _resolve_answer_indicator_thresholds(config.get())};

  // Starting from 0 lets an empty list skip the row loop, leaving just the shared blocks. Gaps are
  // kept: with records at rows 1 and 3, row 2 still gets its table.
  std::int64_t max_rows = 0, max_columns = 0;
  for (const auto& r : records) {
    max_rows = std::max(max_rows, r.row_column[0]);
    max_columns = std::max(max_columns, r.row_column[1]);
  }
  // Built before the page so that their sizes can enter the reservation; they are written once,
  // ahead of the cards that share them.
  const std::string styles = pn_render_flipping_card_styles(view);
  const std::string scripts = pn_render_flipping_card_resizing_scripts(view);
  const std::string carousel = pn_render_carousel_styles(view);
  std::string out;
  out.reserve(page_size_estimate(records, PN_CSS_VARS_ROOT.size() + styles.size() + scripts.size() + carousel.size()));
  out += PN_CSS_VARS_ROOT;
  out += styles;
  out += scripts;
  out += carousel;
  for (std::int64_t row = 1; row <= max_rows; ++row) append_row(out, page, records, row, max_columns);
  return out;
}

}  // namespace zembrota::result_views
