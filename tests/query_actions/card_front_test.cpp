// The front of an answer card, the question quote written to a page, and the
// display readers of the record being answered.
#include <gtest/gtest.h>

#include "hostkit/i18n.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/action_executor/card_front.h"

namespace {

namespace ae = zembrota::action_executor;
using json = nlohmann::ordered_json;

// Checks the HTML placed at the front of an answer card, mostly by whole text and otherwise by
// counting or finding pieces. compose_view_content_for_nl_sentence takes a plain question, a
// mapping of texts or nothing, and the renderer and writer have to give the same front as the
// mapping. The results header writes the same quote through a View, and the display readers pick
// the name, description and sentence of a record.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
// The search resumes one character after each match, so overlapping matches count: "aa" is found
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Expected quotes are this opening, the escaped question and the closing </i></p>.
const std::string kQuoteOpen = R"(<p style="color: var(--pn-text-link, #B45309); margin:0 0 6px;"><i>)";

TEST(CardFront, QuestionText) {
  EXPECT_EQ(ae::compose_view_content_for_nl_sentence(std::string("Show customers")),
            kQuoteOpen + "Show customers</i></p>");
  // The question equals the complete ask, so quoting it would only repeat it: the content passed
  // in comes back alone. An empty question adds no quote either.
  EXPECT_EQ(ae::compose_view_content_for_nl_sentence(std::string("x"), {.view_content = "<b>", .complete_nl_ask_sentence_text = "x"}),
            "<b>");
  EXPECT_EQ(ae::compose_view_content_for_nl_sentence(std::string(""), {.view_content = "v"}), "v");
  EXPECT_EQ(ae::compose_view_content_for_nl_sentence(std::string("x"), {.show_view_content_for_nl_sentence = false}), "");
  EXPECT_EQ(ae::compose_view_content_for_nl_sentence(std::monostate{}, {.view_content = "v"}), "v");
}

TEST(CardFront, Mapping) {
  const json quote_only = {{"sentence_ask_text", "Show orders"}};
  // The flag that silences a plain question has no such effect on a mapping: its question is still
  // quoted.
  EXPECT_EQ(ae::compose_view_content_for_nl_sentence(quote_only, {.show_view_content_for_nl_sentence = false}),
            kQuoteOpen + "Show orders</i></p>");
  const json own_toggle = {{"sentence_ask_text", "q"}, {"answer_view_content", "<p>Show/Hide detailed results</p>"}};
  // The answer brings its own toggle, and the front is the answer in its div alone, without the
  // question "q".
  EXPECT_EQ(ae::compose_view_content_for_nl_sentence(own_toggle), "<div><p>Show/Hide detailed results</p></div>");
  const json both = {{"answer_view_content", "A"}, {"steps_view_content", "S"}, {"final_step_result", "F"}};
  const std::string html = ae::compose_view_content_for_nl_sentence(both);
  EXPECT_EQ(html.rfind("<div>A</div><div><br>", 0), 0u);
  // The steps and the final result each get a support section, closed at first, with the steps
  // before the result.
  EXPECT_EQ(count(html, "Show / Hide answer support:"), 2u);
  EXPECT_LT(html.find("<p>S</p>"), html.find("<p>F</p>"));
  EXPECT_TRUE(contains(html, "WhiteSmoke"));
  EXPECT_FALSE(contains(html, "<details open"));
  const json empty_steps = {{"answer_view_content", "A"}, {"steps_view_content", ""}};
  // An empty steps text counts as no steps, so no empty support section appears.
  EXPECT_EQ(ae::compose_view_content_for_nl_sentence(empty_steps), "<div>A</div>");
  EXPECT_THROW(ae::compose_view_content_for_nl_sentence(json{{"answer_view_content", 3}}), std::invalid_argument);
}

// The card layout's renderer reads the answer content in place, and its
// writer appends the same front to the page; both give the front the mapping
// of the same texts gives.
TEST(CardFront, RendererAndWriterMatchTheMappingOfTheSameTexts) {
  struct Case {
    // An absent text and an empty one are separate cases: absent leaves the key out of the
    // mapping, empty sets it to "".
    std::optional<std::string> ask, answer, steps;
    std::string view_content, complete_ask;
  };
  const Case cases[] = {
      {"Show orders", "<table>rows</table>", "steps", "", "the whole ask"},
      {"the whole ask", "<p>A</p>", std::nullopt, "<b>before</b>", "the whole ask"},
      {"q", "<p>Show / Hide detailed results</p>", "", "", ""},
      {std::nullopt, std::nullopt, "only steps", "", ""},
      {"<i>hostile</i>", "", std::nullopt, "", ""},
  };
  const auto render = ae::card_front_renderer();
  const auto write = ae::card_front_writer();
  // The parameter is a reference because the pointer returned leads into the caller's optional;
  // with a copy it would dangle once the lambda returned.
  auto text = [](const std::optional<std::string>& value) { return value ? &*value : nullptr; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ask.value_or("(no ask)"));
    json mapping = json::object();
    if (c.ask) mapping["sentence_ask_text"] = *c.ask;
    if (c.answer) mapping["answer_view_content"] = *c.answer;
    if (c.steps) mapping["steps_view_content"] = *c.steps;
    const std::string expected = ae::compose_view_content_for_nl_sentence(
        mapping, {.view_content = c.view_content, .complete_nl_ask_sentence_text = c.complete_ask});
    EXPECT_EQ(render({.sentence_ask_text = c.ask, .answer_view_content = c.answer, .steps_view_content = c.steps},
                     c.view_content, c.complete_ask),
              expected);
    // The writer appends to the page, so the page starts with the content that the other two forms
    // take as an argument.
    std::string written = c.view_content;
    write(written, {.sentence_ask_text = text(c.ask), .answer_view_content = text(c.answer), .steps_view_content = text(c.steps)},
          c.complete_ask);
    EXPECT_EQ(written, expected);
  }
}

TEST(CardFront, OwnResultsToggle) {
  EXPECT_FALSE(ae::_answer_already_has_own_results_toggle(""));
  // Capitals count, so the phrase in small letters is not taken for the toggle; blanks around the
  // slash are accepted.
  EXPECT_FALSE(ae::_answer_already_has_own_results_toggle("show/hide detailed results"));
  EXPECT_TRUE(ae::_answer_already_has_own_results_toggle("x Show / Hide detailed results"));
  EXPECT_TRUE(ae::_answer_already_has_own_results_toggle("<summary>Show/Hide detailed results</summary>"));
  EXPECT_FALSE(ae::_answer_already_has_own_results_toggle("Hide detailed results"));
  const std::string spanish = "<summary>Mostrar/ocultar resultados detallados</summary>";
  EXPECT_FALSE(ae::_answer_already_has_own_results_toggle(spanish)) << "an English page reads its own toggle only";
  // The Spanish locale lasts to the end of the test. The English toggle is still recognised under
  // it, so the page's language adds a phrase and does not replace the English one.
  hostkit::ScopedRequestLocale es("es");
  EXPECT_TRUE(ae::_answer_already_has_own_results_toggle(spanish));
  EXPECT_TRUE(ae::_answer_already_has_own_results_toggle("x Show / Hide detailed results"));
  EXPECT_FALSE(ae::_answer_already_has_own_results_toggle("resultados detallados"));
}

TEST(CardFront, HostileQuestionIsEscaped) {
  const std::string hostile = "\"><img src=x onerror=alert(1)></i><script>";
  // The same text goes in once as a plain question and once through a mapping, since both ways
  // must escape it.
  for (const std::string& html : {ae::compose_view_content_for_nl_sentence(hostile),
                                  ae::compose_view_content_for_nl_sentence(json{{"sentence_ask_text", hostile}})}) {
    EXPECT_FALSE(contains(html, "<img")) << html;
    EXPECT_FALSE(contains(html, "<script")) << html;
    EXPECT_TRUE(contains(html, "&quot;&gt;&lt;img")) << html;
  }
}

TEST(ResultsHeader, WritesTheQuoteOfASubSentenceOnly) {
  hostkit::Record sentence(hostkit::host_models().NLSentence);
  sentence.set("nl_sentence", "Show customers and orders");
  std::string page;
  // The view appends each piece to page, which is never cleared, so the later checks compare all
  // that was written so far.
  const hostkit::View view{[&](std::string_view html) { page += html; }};
  // The text equals the record's whole sentence, so no quote is due; "orders" below is only a part
  // of it and gets one.
  ae::render_results_header(view, sentence, "Show customers and orders");
  EXPECT_EQ(page, "");
  ae::render_results_header(view, sentence, "orders");
  EXPECT_EQ(page, kQuoteOpen + "orders</i></p>");
  ae::render_results_header(view, sentence, "customers", false);
  EXPECT_EQ(page, kQuoteOpen + "orders</i></p>");
  // Neither a view without a writer nor one whose writer throws may stop the answer: the header
  // keeps the failure to itself.
  EXPECT_NO_THROW(ae::render_results_header(hostkit::View{}, sentence, "orders"));
  const hostkit::View failing{[](std::string_view) { throw std::runtime_error("closed"); }};
  EXPECT_NO_THROW(ae::render_results_header(failing, sentence, "orders"));
}

TEST(DisplayReaders, SentenceAndAnswerRecords) {
  const auto& models = hostkit::host_models();
  hostkit::Record nameless(models.NLSentence);
  nameless.set("eid", 42);
  // Without a name the reader falls back on the record's number, here 42.
  EXPECT_EQ(ae::_entity_display_name(nameless), hostkit::Value("entity_42"));
  EXPECT_EQ(ae::_entity_display_description(nameless), hostkit::Value(""));
  EXPECT_EQ(ae::_entity_display_sentence(nameless), hostkit::Value(""));
  hostkit::Record sentence(models.NLSentence);
  sentence.set("nl_sentence", "Show customers");
  sentence.set("nl_sentence_description", "");
  // An empty description counts as none, and the sentence itself takes its place.
  EXPECT_EQ(ae::_entity_display_description(sentence), hostkit::Value("Show customers"));
  hostkit::Record answer(models.NLAnswer);
  answer.set("nl_answer_name", "");
  answer.set("nl_answer_description", "Monthly");
  // The empty name is passed over and no eid was set, so nothing follows the underscore.
  EXPECT_EQ(ae::_entity_display_name(answer), hostkit::Value("entity_"));
  EXPECT_EQ(ae::_entity_display_description(answer), hostkit::Value("Monthly"));
}

}  // namespace
