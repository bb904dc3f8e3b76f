// The answer page: record positions and card ids, the grid and carousel
// markup, the card blocks, badges, details sections, the banner and the
// localisation of support labels.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "hostkit/i18n.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/result_views/cards/badges.h"
#include "modules/nlp/platform/result_views/cards/details.h"
#include "modules/nlp/platform/result_views/cards/icons.h"
#include "modules/nlp/platform/result_views/cards/kpi_banner.h"
#include "modules/nlp/platform/result_views/cards/view_content.h"
#include "modules/nlp/platform/result_views/constants.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace zembrota::result_views {
namespace {

// Counts matches that do not overlap, since each search starts after the end of the last match:
// "aa" occurs once in "aaa". The part must not be empty, or the search would never advance.
std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Holds a request locale for the lifetime of the object. The token from set_request_locale is
// handed back on destruction to undo the change, so only text rendered inside the block uses the
// locale.
class LocaleScope {
 public:
  explicit LocaleScope(const char* locale) : token_(hostkit::set_request_locale(locale)) {}
  ~LocaleScope() { hostkit::reset_request_locale(token_); }

 private:
  hostkit::LocaleToken token_;
};

// A working directory whose pn_config.ini overrides the packaged settings.
class ConfigScope {
 public:
  // dir_ is declared before cwd_, so the directory exists when cwd_ moves into it. The cache is
  // reset after the file is written; otherwise settings read earlier would still be used.
  explicit ConfigScope(const std::string& ini) : cwd_(dir_.path()) {
    dir_.write("pn_config.ini", ini);
    data_substrate::pn_reset_config_cache();
  }
  // Runs before the members are destroyed. Without this reset the settings of this scope would
  // stay cached for the tests that follow.
  ~ConfigScope() { data_substrate::pn_reset_config_cache(); }

 private:
  testsupport::TempDir dir_;
  testsupport::ScopedCwd cwd_;
};

// A record without a position gets one from its place in the list, counted from 0: row = place /
// columns + 1 and column = place % columns + 1, with 2 columns by default. The third record (place
// 2) lands at row 2, column 1. The fourth (place 3, 3 columns) lands there too, so records with
// different limits can share a cell.
TEST(ViewRecords, PositionsFollowTheGridOrAreKept) {
  ViewContentList list = pn_initialize_views_content();
  for (int i = 0; i < 3; ++i) pn_append_view_content(list);
  pn_append_view_content(list, {.maximum_columns_per_row = 3});        // 4th record of 3 columns
  pn_append_view_content(list, {.maximum_columns_per_row = 0});        // 0 counts as 2
  pn_append_view_content(list, {.row_column = RowColumn{7, 9}});       // kept as given
  const RowColumn expected[] = {{1, 1}, {1, 2}, {2, 1}, {2, 1}, {3, 1}, {7, 9}};
  ASSERT_EQ(list.size(), 6u);
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].row_column, expected[i]) << i;
  EXPECT_EQ(list[0].element_to_render_type, "HTML");
  EXPECT_EQ(list[0].render_vid, "list");
  EXPECT_EQ(list[0].html_format_to_render, "width: 100%; min-width: 500px; padding: 2px;");
}

TEST(CardPage, EmptyListHasOnlyThePaletteAndBlocks) {
  const std::string page = pn_render_views({}, 1, "ask", {});
  // rfind with position 0 tries only the start of the text, so a result of 0 means that the page
  // begins with the palette.
  EXPECT_EQ(page.rfind(PN_CSS_VARS_ROOT, 0), 0u);
  EXPECT_EQ(page.find("<table"), std::string::npos);
  EXPECT_EQ(count_of(page, "function flipCard("), 1u);
  EXPECT_EQ(count_of(page, "carousel-container {"), 1u);
}

// A card id packs four numbers into one: sentence * 10000000 + row * 1000 + column * 100 + place
// in the list from 0. The second record of sentence 42 has row 1, column 2 and place 1, which
// gives 420001201. Element ids, button data and the start-up call must agree on it, or a button
// would act on no card.
TEST(CardPage, CardIdOfTheSecondRecordOfSentence42) {
  ViewContentList list;
  pn_append_view_content(list, {.element_to_render_as_view = "<b>first</b>"});
  pn_append_view_content(list, {.element_to_render_as_view = "<b>second</b>"});
  const std::string page = pn_render_views({}, 42, "ask", list);
  const std::string id = std::to_string(42LL * 10000000 + 1 * 1000 + 2 * 100 + 1);
  EXPECT_NE(page.find("id=\"cardContainer" + id + "\""), std::string::npos);
  EXPECT_NE(page.find("id=\"myCard" + id + "\""), std::string::npos);
  EXPECT_NE(page.find("data-pn-card-action=\"reduceCardWidth\" data-pn-card=\"" + id + "\""), std::string::npos);
  EXPECT_NE(page.find("optimizeCardSizeInViewPort(" + id + ");"), std::string::npos);
  EXPECT_EQ(count_of(page, "<button type=\"button\" title="), 12u);  // six per card
}

// Three records fill (1,1), (1,2) and (2,1), and the fourth is put on (1,1) again. Each of the two
// rows is a table of its own, and each record has a card cell, also where two share a position.
// Row 2 has no second card, so a spacer takes that column.
TEST(CardPage, TabularRowsGetSpacersAndSharedCellsStack) {
  ViewContentList list;
  for (int i = 0; i < 3; ++i) pn_append_view_content(list);
  pn_append_view_content(list, {.row_column = RowColumn{1, 1}});
  const std::string page = pn_render_views({}, 1, "ask", list);
  EXPECT_EQ(count_of(page, "<table class=\"pn-card-grid\" style="), 2u);
  EXPECT_EQ(count_of(page, "<td style=\"min-width:10px; vertical-align: top;\"></td>"), 1u);  // row 2, column 2
  EXPECT_EQ(count_of(page, "<td style=\"border-radius: 16px;"), 4u);
}

// Rows count from 1, so the record in row 0 gets no cell at all. The RQL record keeps its place in
// the grid, but without a card in it.
TEST(CardPage, RecordsOutsideTheGridOrOfAnotherTypeGetNoCard) {
  ViewContentList list;
  pn_append_view_content(list, {.row_column = RowColumn{0, 1}});
  pn_append_view_content(list, {.element_to_render_type = "RQL"});
  const std::string page = pn_render_views({}, 1, "ask", list);
  EXPECT_EQ(page.find("id=\"cardContainer"), std::string::npos);
  EXPECT_EQ(count_of(page, "<td style=\"border-radius: 16px;"), 1u);  // the RQL record's empty cell
}

// Each row becomes one carousel, and records on the same position become its slides. Row 1 has one
// slide and row 2 has two, hence two containers but a single previous button. A slide is labelled
// with its record's ask, or with a numbered text when it has none.
TEST(CardPage, CarouselRowsLabelTheirSlidesAndNavigateOnlyWithTwo) {
  ViewContentList list;
  pn_append_view_content(list, {.sentence_ask_text = "a < \"b\" & 'c'", .maximum_columns_per_row = 1});
  pn_append_view_content(list, {.row_column = RowColumn{2, 1}});
  pn_append_view_content(list, {.row_column = RowColumn{2, 1}});
  const std::string page = pn_render_views({}, 1, "ask", list, {.render_style = "rows with carousel"});
  // The label stands inside a quoted HTML attribute, so quotes are escaped along with < and &; a
  // bare double quote would end the attribute early.
  EXPECT_NE(page.find("data-slide-label=\"a &lt; &quot;b&quot; &amp; &#x27;c&#x27;\""), std::string::npos);
  EXPECT_NE(page.find("data-slide-label=\"File view 2\""), std::string::npos);
  EXPECT_EQ(count_of(page, "carousel-prev-button\" aria-label=\"Previous Slide\"> &lt; </button>"), 1u);
  EXPECT_EQ(count_of(page, "<div class=\"carousel-container\" data-carousel>"), 2u);
}

TEST(CardPage, BackAndHeaderFollowTheirSwitches) {
  ViewContentList list;
  pn_append_view_content(list, {.element_support_content = "<p>Rows: 3</p>"});
  {
    // The block limits this setting to the first page. When it closes, the page rendered below
    // shows the support content on the back again.
    ConfigScope config("[views]\nshow_back_of_cards = False\n");
    const std::string page = pn_render_views({}, 1, "ask", list, {.include_view_buttons = false});
    EXPECT_NE(page.find("<div class=\"back\"><div class=\"back-content\"></div></div>"), std::string::npos);
    EXPECT_EQ(page.find("class=\"pn-card-header\""), std::string::npos);
    // The card is fitted to the window even when the toolbar is left out. The id is that of
    // sentence 1, row 1, column 1, place 0.
    EXPECT_NE(page.find("optimizeCardSizeInViewPort(10001100)"), std::string::npos);
  }
  const std::string page = pn_render_views({}, 1, "ask", list);
  EXPECT_NE(page.find("<h4>" + std::string(card_icon_svg(CardIcon::Support)) + " Support </h4><div><p>Rows: 3</p></div>"),
            std::string::npos);
}

// The toolbar's buttons draw their pictures themselves (no font needed) and
// each says what it does, in the request's language.
TEST(CardPage, EveryToolbarButtonHasItsPictureAndATitle) {
  ViewContentList list;
  // The confidence and token figures bring the badges onto the page, so the emoji check below
  // covers their pictures too.
  pn_append_view_content(list, {.answer_confidence = 0.9, .saved_input_tokens = 3});
  struct Button {
    const char* handler;
    CardIcon icon;
    const char* en;
    const char* es;
  };
  const Button buttons[] = {{"reduceCardWidth", CardIcon::Narrower, "Narrower card", "Tarjeta más estrecha"},
                            {"increaseCardWidth", CardIcon::Wider, "Wider card", "Tarjeta más ancha"},
                            {"optimizeCardSizeInViewPort", CardIcon::FitToWindow, "Fit the card to the window",
                             "Ajustar la tarjeta a la ventana"},
                            {"maximizeCardSize", CardIcon::Enlarge, "Enlarge the card", "Ampliar la tarjeta"},
                            {"minimizeCardSize", CardIcon::Shrink, "Shrink the card", "Reducir la tarjeta"},
                            {"flipCard", CardIcon::TurnOver, "Turn the card over", "Dar la vuelta a la tarjeta"}};
  for (const char* locale : {"en", "es"}) {
    LocaleScope scope(locale);
    const std::string page = pn_render_views({}, 1, "ask", list);
    for (const Button& b : buttons) {
      const std::string title = locale == std::string("en") ? b.en : b.es;
      const std::string button = "<button type=\"button\" title=\"" + title + "\" aria-label=\"" + title + "\"";
      const auto at = page.find(button);
      // ASSERT is needed here, because substr would throw if the button were not found. The text
      // is then cut at the button's own closing tag, so the action and picture must be inside this
      // button and not merely somewhere on the page.
      ASSERT_NE(at, std::string::npos) << locale << ": " << b.handler;
      const auto end = page.find("</button>", at);
      const std::string whole = page.substr(at, end - at);
      EXPECT_NE(whole.find("data-pn-card-action=\"" + std::string(b.handler) + "\""), std::string::npos) << whole;
      EXPECT_NE(whole.find(std::string(card_icon_svg(b.icon))), std::string::npos) << whole;
    }
    for (const char* emoji : {"\u2796", "\u2795", "\u3007", "\U0001F5D6", "\U0001F5D5", "\U0001F4DA", "\U0001F3AF", "\U0001F4B0"})
      EXPECT_EQ(page.find(emoji), std::string::npos) << locale << ": an emoji is left";
  }
  // Every picture is an SVG element of its own, hidden from screen readers.
  for (CardIcon icon : {CardIcon::Narrower, CardIcon::Wider, CardIcon::FitToWindow, CardIcon::Enlarge, CardIcon::Shrink,
                        CardIcon::TurnOver, CardIcon::Support, CardIcon::Confidence, CardIcon::Tokens}) {
    const std::string svg(card_icon_svg(icon));
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_NE(svg.find("aria-hidden=\"true\""), std::string::npos);
    EXPECT_TRUE(svg.ends_with("</svg>"));
  }
}

// The record has an ask but no answer. The renderer gets the record's own ask and the no-results
// text in the AnswerContent, and the ask of the whole page as its last argument. What it returns
// becomes the front of the card.
TEST(CardPage, FrontRendererGetsTheAskAndTheNoResultsText) {
  ViewContentList list;
  pn_append_view_content(list, {.sentence_ask_text = "how many?"});
  std::vector<AnswerContent> seen;
  const std::string page = pn_render_views({}, 1, "whole ask", list,
                                           {.render_using_function = [&](const AnswerContent& a, const std::string&,
                                                                         const std::string& sentence) {
                                              seen.push_back(a);
                                              return "[" + sentence + "]";
                                            }});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].sentence_ask_text, "how many?");
  EXPECT_EQ(seen[0].answer_view_content, "No results found for this ask. (9).");
  EXPECT_NE(page.find("<div class=\"front\">[whole ask]</div>"), std::string::npos);
}

// Without flipping cards there is no back to hold the support, so the renderer is called twice for
// one record: first with the answer, then with the support as steps and no answer text. The two
// outputs follow each other directly.
TEST(CardPage, PlainLayoutAddsTheSupportThroughTheRenderer) {
  ViewContentList list;
  pn_append_view_content(list, {.element_to_render_as_view = "A", .element_support_content = "S"});
  const std::string page = pn_render_views({}, 1, "ask", list,
                                           {.render_using_function =
                                                [](const AnswerContent& a, const std::string&, const std::string&) {
                                                  return "{" + a.answer_view_content.value_or("") + "|" +
                                                         a.steps_view_content.value_or("-") + "}";
                                                },
                                            .render_using_flipping_cards = false});
  EXPECT_NE(page.find("{A|-}{|S}"), std::string::npos);
  EXPECT_EQ(page.find("id=\"cardContainer"), std::string::npos);
}

// A front writer given in place of a renderer gives the same page, in both
// layouts, for answers, empty answers and support lines.
TEST(CardPage, FrontWriterGivesTheRenderersPage) {
  ViewContentList list;
  pn_append_view_content(list, {.sentence_ask_text = "how many?", .element_to_render_as_view = "<b>A</b>",
                                .element_support_content = "S"});
  pn_append_view_content(list, {.sentence_ask_text = "none?"});
  // An absent text shows as "-" and an empty one as "[]", so the comparison can tell them apart.
  auto show = [](const std::string* text) { return text ? "[" + *text + "]" : std::string("-"); };
  const CardFrontRenderer render = [&](const AnswerContent& a, const std::string& view_content, const std::string& whole) {
    // Returns a pointer into the optional itself, or null when it has no value. The parameter has
    // to be a reference: a copy would be gone by the time show() reads the text.
    auto text = [](const std::optional<std::string>& v) { return v ? &*v : nullptr; };
    return view_content + show(text(a.sentence_ask_text)) + show(text(a.answer_view_content)) +
           show(text(a.steps_view_content)) + whole;
  };
  // A writer returns nothing and appends to out. It must not assign to out, which would discard
  // what is already there.
  const CardFrontWriter write = [&](std::string& out, const AnswerTexts& t, const std::string& whole) {
    out += show(t.sentence_ask_text) + show(t.answer_view_content) + show(t.steps_view_content) + whole;
  };
  for (bool flipping : {true, false}) {
    SCOPED_TRACE(flipping);
    const std::string rendered =
        pn_render_views({}, 1, "whole", list, {.render_using_function = render, .render_using_flipping_cards = flipping});
    const std::string written =
        pn_render_views({}, 1, "whole", list, {.write_using_function = write, .render_using_flipping_cards = flipping});
    EXPECT_EQ(written, rendered);
    // Looks for the real front text as well, since two pages that both lacked it would also be
    // equal.
    EXPECT_NE(rendered.find("[how many?][<b>A</b>]-whole"), std::string::npos);
  }
}

// The list chooses the scripts but does not set their order. A name without a start-up action,
// such as "flip card", adds nothing, and leaving the argument out still fits the card.
TEST(CardBlocks, StartUpScriptsInFixedOrder) {
  EXPECT_EQ(pn_render_flipping_card_initialization_scripts({}, 3, {}), "");
  EXPECT_EQ(pn_render_flipping_card_initialization_scripts({}, 3, {"flip card"}), "");
  const std::string both = pn_render_flipping_card_initialization_scripts({}, 3, {"maximize card", "optimize card"});
  EXPECT_LT(both.find("optimizeCardSizeInViewPort(3)"), both.find("maximizeCardSize(3)"));
  const std::string fit = pn_render_flipping_card_initialization_scripts({}, 3);
  EXPECT_EQ(count_of(fit, "optimizeCardSizeInViewPort(3)"), 2u);  // at once, and in the timer callback
  EXPECT_NE(fit.find("[0, 200, 700]"), std::string::npos);
}

TEST(CardBlocks, PaletteDeclaresTheSameNamesLightAndDark) {
  const std::string& css = PN_CSS_VARS_ROOT;
  // The dark values start at this selector, which applies through either the attribute on the root
  // or the class on the body. Its position divides the light declarations from the dark ones.
  const std::size_t dark = css.find(":root[data-pn-dark],\nbody.pn-dark {");
  ASSERT_NE(dark, std::string::npos);
  for (const auto& e : pn_palette()) {
    // The colon limits the count to declarations, because uses inside var() have none after the
    // name.
    EXPECT_EQ(count_of(css, std::string(e.name) + ":"), 2u) << e.name;
    EXPECT_LT(css.find(std::string(e.name) + ": " + std::string(e.light)), dark) << e.name;
    EXPECT_GT(css.find(std::string(e.name) + ": " + std::string(e.dark), dark), dark) << e.name;
  }
}

struct BadgeCase {
  const char* name;
  ViewContent record;
  std::vector<std::string> expected_parts;
  std::vector<std::string> absent_parts = {};
};

TEST(Badges, LevelsTitlesAndVisibility) {
  const IndicatorThresholds defaults;
  // Confidence is compared unrounded but shown rounded: 0.8499 reads 85% yet misses the 0.85
  // threshold and turns yellow. Yellow shares the class pn-indicator-green; orange and red use
  // pn-indicator-nongreen. 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 are true halves
  // and go to the even numbers 12 and 38. Token savings are saved minus consumed, with missing
  // figures as 0: 12000 + 0 - 1500 - 500 = 10,000.
  const BadgeCase cases[] = {
      {"green at the threshold", {.answer_confidence = 0.85}, {"pn-indicator-green", "Confidence: 85%", "#52c41a40"}},
      {"yellow just below, still 85 %", {.answer_confidence = 0.8499}, {"pn-indicator-green", "Confidence: 85%", "#fadb1440"}},
      {"orange", {.answer_confidence = 0.5}, {"pn-indicator-nongreen", "#fa8c16"}},
      {"red", {.answer_confidence = 0.49}, {"pn-indicator-nongreen", "#f5222d"}},
      {"half to even down", {.answer_confidence = 0.125}, {"Confidence: 12%"}},
      {"half to even up", {.answer_confidence = 0.375}, {"Confidence: 38%"}},
      {"savings 10,000 green",
       {.saved_input_tokens = 12000, .saved_output_tokens = 0, .consumed_input_tokens = 1500, .consumed_output_tokens = 500},
       {"Estimated token savings less tokens used: 10,000", "#52c41a"}},
      {"only saved input, yellow", {.saved_input_tokens = 5000}, {"Estimated token savings less tokens used: 5,000", "#fadb14"}},
      {"only consumed output, red", {.consumed_output_tokens = 20000}, {"Estimated token savings less tokens used: -20,000", "#f5222d"}},
      {"all zero, yellow 0", {.saved_input_tokens = 0, .consumed_input_tokens = 0}, {"Estimated token savings less tokens used: 0\"", "#fadb14"}},
      {"fraction dropped", {.saved_input_tokens = 10.7}, {"Estimated token savings less tokens used: 10\""}},
      {"not a number: no badge", {.answer_confidence = std::nan("")}, {}, {"Confidence"}},
  };
  for (const auto& c : cases) {
    const std::string html = render_answer_indicator_badges(c.record, defaults);
    // Some expected parts end in a double quote, which pins the end of the number: savings of 10.7
    // must read 10 and nothing more.
    for (const auto& part : c.expected_parts) EXPECT_NE(html.find(part), std::string::npos) << c.name << ": " << html;
    for (const auto& part : c.absent_parts) EXPECT_EQ(html.find(part), std::string::npos) << c.name;
  }
  // Without any figure the wrapping span is left out too.
  EXPECT_EQ(render_answer_indicator_badges({}, defaults), "");
  const std::string both = render_answer_indicator_badges({.answer_confidence = 0.9, .saved_input_tokens = 1}, defaults);
  EXPECT_LT(both.find(std::string(card_icon_svg(CardIcon::Confidence))), both.find(std::string(card_icon_svg(CardIcon::Tokens))));
  EXPECT_EQ(both.rfind("<span style=\"display:inline-flex; align-items:center; gap:4px; margin-left:8px;\">", 0), 0u);
  // Thresholds are used as configured, the green test first.
  EXPECT_EQ(_answer_indicator_level(0.6, 0.5, 0.9, 0.3), "green");
}

// Each threshold falls back by itself, so one bad entry does not discard the others. "abc" is no
// number and leaves 0.85, 0.6 is taken, and 12000.5 is no whole number, so 10000 stays. A null
// config gives the defaults.
TEST(Badges, ThresholdsFallBackOneByOne) {
  const auto defaults = _resolve_answer_indicator_thresholds(nullptr);
  EXPECT_EQ(defaults.confidence_high, 0.85);
  EXPECT_EQ(defaults.tokens_low, -10000);
  data_substrate::Config config;
  config.read_string("[nlp]\nanswer_confidence_high_threshold = abc\nanswer_confidence_medium_threshold = 0.6\n"
                     "token_savings_consumption_high_threshold = 12000.5\n", "test.ini");
  const auto t = _resolve_answer_indicator_thresholds(&config);
  EXPECT_EQ(t.confidence_high, 0.85);
  EXPECT_EQ(t.confidence_medium, 0.6);
  EXPECT_EQ(t.tokens_high, 10000);
}

// Only text between tags is translated; "row" in a style attribute, style sheet or script is code
// and would break. In the text a label also needs its context: "Support:" has a colon and "row 3"
// a number, while "Support here" has neither and is kept.
TEST(SupportLabels, TranslatedOutsideMarkupOnly) {
  EXPECT_EQ(_localize_support_content_labels(""), "");
  const std::string content =
      "<div style=\"flex-direction: row\">Support: x<br>SUPPORT : y</div><style>.a{flex-direction: row}</style>"
      "<script>var row = 1;</script><p>view_query_string = v; row 3; Support here; SQL Query: q</p>";
  const std::string english = _localize_support_content_labels(content);
  EXPECT_NE(english.find(">Support: x<br>Support : y</div>"), std::string::npos) << "the translation's letter case";
  EXPECT_NE(english.find("<style>.a{flex-direction: row}</style><script>var row = 1;</script>"), std::string::npos);
  // Spanish applies from here to the end of the test, so the English result has to be taken before
  // this line.
  LocaleScope es("es");
  const std::string localized = _localize_support_content_labels(content);
  EXPECT_NE(localized.find("<div style=\"flex-direction: row\">Soporte: x<br>Soporte : y</div>"), std::string::npos)
      << localized;
  EXPECT_NE(localized.find("<style>.a{flex-direction: row}</style><script>var row = 1;</script>"), std::string::npos);
  EXPECT_NE(localized.find("consulta_de_vista = v; fila 3; Support here; SQL Consulta: q"), std::string::npos) << localized;
  // A script's own "<" signs and its closing tag in another letter case.
  EXPECT_EQ(_localize_support_content_labels("<SCRIPT>if (a<b) s = '<row>Support: x';</Script><p>Support: z</p>"),
            "<SCRIPT>if (a<b) s = '<row>Support: x';</Script><p>Soporte: z</p>");
  // Segments of figures and signs between labelled ones are kept as written.
  EXPECT_EQ(_localize_support_content_labels("<td>0.95</td><td> 12 % </td><p>Support: 7</p>"),
            "<td>0.95</td><td> 12 % </td><p>Soporte: 7</p>");
  // Letters outside ASCII fold as the patterns fold them: the long s is an s.
  EXPECT_EQ(_localize_support_content_labels("<p>\u017Fupport: z, \u00C9rror: e</p>"), "<p>Soporte: z, \u00C9rror: e</p>");
}

TEST(SupportLabels, SegmentsWithoutALabelKeptAsWritten) {
  LocaleScope es("es");
  // Text between tags that holds no label word, or holds one only inside a
  // longer word or without its colon, comes back byte for byte.
  const std::vector<std::string> kept = {
      "<p>Ann &amp; BOB, 3 Orders</p>",
      "<td>Supported: yes</td><td>Rowing</td>",
      "<b>RESULTS</b> arrived <i>Summary of q3</i>",
      "plain text with no markup at all",
      "<p>caf\u00E9 \u00D1and\u00FA</p>",
  };
  // The whole string is compared, so entities such as &amp; and accented letters must come through
  // unchanged as well.
  for (const auto& content : kept) EXPECT_EQ(_localize_support_content_labels(content), content) << content;
  // The same words with their colon are labels, whatever their letter case.
  EXPECT_EQ(_localize_support_content_labels("<td>RESULTS: 4</td><td>rows: 2</td>"),
            "<td>Resultados: 4</td><td>Filas: 2</td>");
}

// The second record shares the first one's position to give the carousel two slides. With a single
// slide there would be no navigation button whose Spanish label could be checked.
TEST(CardPage, SpanishLabels) {
  LocaleScope es("es");
  ViewContentList list;
  pn_append_view_content(list, {.answer_confidence = 0.9, .saved_input_tokens = 12345});
  pn_append_view_content(list, {.row_column = RowColumn{1, 1}});
  const std::string page = pn_render_views({}, 1, "ask", list, {.render_style = "rows with carousel"});
  EXPECT_NE(page.find("Confianza: 90%"), std::string::npos);
  EXPECT_NE(page.find("Ahorro estimado de tokens menos los tokens usados: 12.345"), std::string::npos) << "thousands grouped as Spanish writes them";
  EXPECT_NE(page.find("aria-label=\"Diapositiva anterior\""), std::string::npos);
  EXPECT_NE(page.find("Vista de archivo 2"), std::string::npos);
  EXPECT_NE(page.find(std::string(card_icon_svg(CardIcon::Support)) + " Soporte </h4>"), std::string::npos);
}

TEST(DetailsSections, HeaderAndFooterFollowTheirArguments) {
  std::string written;
  // The writer appends, so a header written a second time would show up as doubled text in the
  // checks below.
  hostkit::View view{.w = [&](std::string_view html) { written += html; }};
  const std::string header = render_results_details_header(view);
  EXPECT_EQ(header,
            "<hr><details open align=\"left\" style=\"color:var(--pn-text-tertiary, #666666);\"><summary "
            "style=\"background-color:var(--pn-kpi-banner-bg, #E0FFFF); color:var(--pn-text-tertiary, #666666); "
            "font-size:13px;\">Show/Hide detailed results</summary>");
  EXPECT_EQ(written, header);
  EXPECT_EQ(render_results_details_header(view, {.render_pn_commands_results = false}), header);
  EXPECT_EQ(written, header) << "nothing written when switched off";
  // An empty bar text leaves an empty summary, shown_by_default off drops the open attribute, and
  // switching off the delimiter line drops the leading rule. The view passed here is empty, and
  // the markup still comes back as the return value.
  const std::string closed = render_results_details_header({}, {.details_bar_text = "", .shown_by_default = false,
                                                                .render_delimiter_line = false});
  EXPECT_EQ(closed.rfind("<details align=\"left\"", 0), 0u);
  EXPECT_NE(closed.find("font-size:13px;\"></summary>"), std::string::npos);
  EXPECT_EQ(render_results_details_footer({}), "</details><hr><br>");
  EXPECT_EQ(render_results_details_footer({}, {.render_delimiter_line = false}), "</details>");
}

// The items are given as c at (2,1), b at (1,2) and a at (1,1); sorting by row and then by column
// gives a, b, c. Markup in a label goes into the page as written.
TEST(KpiBanner, ItemsSortedAndMalformedDetailsStillClose) {
  nlohmann::ordered_json banner = {{"title", "T"},
                                   {"details", {{{"row", 2}, {"column", 1}, {"text", "c"}},
                                                {{"row", 1}, {"column", 2}, {"label", "b"}},
                                                {{"row", 1}, {"column", 1}, {"label", "<i>a</i>"}, {"text", 5}}}}};
  const std::string html = pn_banner_content(banner, "2rem", "END");
  EXPECT_LT(html.find("<i>a</i>"), html.find(">b<"));
  EXPECT_LT(html.find(">b<"), html.find(">c<"));
  // The banner is sorted through the caller's own object, so a caller that needs the first order
  // must keep a copy.
  EXPECT_EQ(banner["details"][0]["label"], "<i>a</i>") << "the caller's list is sorted in place";
  EXPECT_NE(html.find("font-size: 2rem;"), std::string::npos);
  EXPECT_NE(html.find("justify-content: flex-end"), std::string::npos);
  EXPECT_EQ(html.substr(html.size() - 6), "</div>");

  // Capturing starts after the well-formed banner, so the message checked below comes from the
  // broken one.
  testsupport::LogCapture log;
  // The only item has a row but no column. The error is logged instead of thrown, and the caller
  // still receives markup it can put on the page.
  nlohmann::ordered_json broken = {{"title", "T"}, {"details", {{{"row", 1}}}}};
  const std::string partial = pn_banner_content(broken);
  EXPECT_NE(log.text().find("An error has occurred while trying to create the banner content."), std::string::npos);
  EXPECT_EQ(partial.substr(partial.size() - 6), "</div>") << "closed, so it cannot swallow what follows";
  EXPECT_EQ(partial.find("<div class=\"kpi-item\">"), std::string::npos) << "no item of the broken list";
}

}  // namespace
}  // namespace zembrota::result_views
