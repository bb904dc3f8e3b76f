// The shared fragments byte for byte, the script line-break repair, the
// error chain text and the confidence demotion on the demo database.
#include <gtest/gtest.h>

#include "answer_page/page_fixture.h"
#include "hostkit/i18n.h"
#include "modules/nlp/views/answer_page/fragments.h"
#include "support/log_capture.h"

namespace pagetest {
namespace {

// Both sizes of the field open with this same block, compact rules included, so the full-size
// expectation below carries it as well.
const std::string kStyle =
    "<style>.pn-editable-input::placeholder{color:var(--pn-input-placeholder,#9aa7b5);opacity:1;}.pn-editable-input--compact"
    "{height:36px;overflow-y:hidden;transition:height .15s ease, border-color .15s ease, box-shadow .15s ease;resize:none;}"
    ".pn-editable-input--compact:focus{height:84px;overflow-y:auto;}</style>";

// The sentence text holds all five characters that must be escaped, so the textarea content proves
// each one: <, &, the double quote twice and the single quote twice, the last as &#x27;. The label
// argument appears twice, as the visible label and as the aria-label.
TEST(Fragments, FullFieldByteForByte) {
  EXPECT_EQ(ap::_editable_sentence_field(hostkit::Value(12), "nl_sentence", "NL Sentence", "a < b & \"c\" 'd'"),
            kStyle +
                "<div class=\"pn-editable-field\" style=\"min-width:0;display:flex;flex-direction:column;\">"
                "<label style=\"display:block;font-size:12px;font-weight:600;color:var(--pn-text-tertiary,#6b7280);margin:0 0 4px 4px;"
                "text-align:left;\">NL Sentence</label>"
                "<textarea class=\"pn-editable-input\" aria-label=\"NL Sentence\" data-eid=\"12\" data-attr=\"nl_sentence\" rows=\"3\" "
                "placeholder=\"Ask in natural language\u2026\" style=\"width:100%;flex:1 1 auto;min-width:0;box-sizing:border-box;"
                "min-height:84px;resize:vertical;border:1px solid var(--pn-border,#dbe3ef);border-radius:20px;padding:14px 18px;"
                "font-family:inherit;font-size:15px;line-height:1.5;background:var(--pn-bg-secondary,#f5fbff);"
                "color:var(--pn-text-primary,#0f172a);box-shadow:0 1px 4px rgba(15,23,42,0.06);outline:none;"
                "transition:border-color .15s ease, box-shadow .15s ease;\">a &lt; b &amp; &quot;c&quot; &#x27;d&#x27;</textarea></div>");
}

// With an empty label the aria-label falls back to the attribute name, and the compact form draws
// no label element at all. The height here is 36px with one row, against 84px and three rows in
// the full form, which matches the compact rule in kStyle.
TEST(Fragments, CompactFieldByteForByte) {
  EXPECT_EQ(ap::_editable_sentence_field(hostkit::Value(7), "nl_asks_sentence", "", "", true),
            kStyle +
                "<div class=\"pn-editable-field\" style=\"min-width:0;display:flex;flex-direction:row;align-items:center;\">"
                "<textarea class=\"pn-editable-input pn-editable-input--compact\" aria-label=\"nl_asks_sentence\" data-eid=\"7\" data-attr=\"nl_asks_sentence\" "
                "rows=\"1\" placeholder=\"Add a follow up question (LLM specific)\u2026\" style=\"width:100%;flex:1 1 auto;"
                "min-width:0;box-sizing:border-box;min-height:36px;resize:none;border:1px solid var(--pn-border,#dbe3ef);"
                "border-radius:20px;padding:4px 8px;font-family:inherit;font-size:15px;line-height:1.5;"
                "background:var(--pn-bg-secondary,#f5fbff);color:var(--pn-text-primary,#0f172a);"
                "box-shadow:0 1px 4px rgba(15,23,42,0.06);outline:none;transition:border-color .15s ease, box-shadow .15s ease;\">"
                "</textarea></div>");
}

TEST(Fragments, LabelFallsBackToTheEscapedAttributeAndOtherAttributesGetTheFollowUpPlaceholder) {
  // An empty eid still renders the attribute, as data-eid="", instead of leaving it out.
  const std::string field = ap::_editable_sentence_field(hostkit::Value(""), "x<y", "", "");
  EXPECT_NE(field.find("text-align:left;\">x&lt;y</label>"), std::string::npos);
  EXPECT_NE(field.find("data-eid=\"\" data-attr=\"x<y\""), std::string::npos);
  EXPECT_NE(field.find("placeholder=\"Add a follow up question (LLM specific)\u2026\""), std::string::npos);
}

// Only the grid wrapper is spelled out here. The two fields are built with the field function,
// whose bytes the tests above pin down, so a change to the field markup needs no edit in this
// test. The loop shows that the compact flag reaches both fields.
TEST(Fragments, RowHoldsBothFieldsInItsGrid) {
  for (bool compact : {false, true}) {
    EXPECT_EQ(ap::_editable_fields_row(hostkit::Value(3), "show orders", "why?", compact),
              "<div style=\"margin:0 0 6px;display:grid;align-items:start;grid-template-columns:7fr 3fr;gap:6px;width:100%;\">" +
                  ap::_editable_sentence_field(hostkit::Value(3), "nl_sentence", "NL Sentence", "show orders", compact) +
                  ap::_editable_sentence_field(hostkit::Value(3), "nl_asks_sentence", "Asks Sentence", "why?", compact) +
                  "</div>");
  }
}

TEST(Fragments, ErrorCardShowsOnlyTheFixedTranslatedText) {
  // The message is made easy to spot, so that any leak of the exception's own text into the card
  // would show up in the comparisons below.
  const std::runtime_error e("secret <detail>");
  const std::string open =
      "<div class=\"pn-sentence-error-card\" style=\"margin:0 0 14px;padding:14px 18px;border:1px solid var(--pn-border,#dbe3ef);"
      "border-left:3px solid #d4380d;border-radius:8px;background:var(--pn-bg-secondary,#f5fbff);"
      "color:var(--pn-text-primary,#0f172a);\">";
  EXPECT_EQ(ap::_render_sentence_error_card(hostkit::Value(5), &e),
            open + "This sentence could not be answered due to an unexpected error. The other sentences in this chat were not "
                   "affected.</div>");
  // The locale holds until the end of the test, so the English comparison has to come before this
  // line.
  hostkit::ScopedRequestLocale es("es");
  const std::string card = ap::_render_sentence_error_card(hostkit::Value(5), &e);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test: the
  // markup stays the same while the text after it is translated.
  EXPECT_EQ(card.rfind(open, 0), 0u);
  EXPECT_EQ(card.find("This sentence"), std::string::npos);
  EXPECT_EQ(card.find("secret"), std::string::npos);
}

TEST(Fragments, ScriptLineBreakRepair) {
  struct Case {
    std::string in, out;
  };
  // Inside a script element each form of the br tag becomes one newline, whatever its case or
  // spacing. A newline already there is kept, so "x<br>\ny" turns into "x\n\ny" with an empty line
  // between. Tags before, between and after script elements stay as they are.
  const std::vector<Case> cases = {
      {"", ""},
      {"<p>a<br>b</p>", "<p>a<br>b</p>"},                                    // no script element
      {"<script>var a=1;</script><br>", "<script>var a=1;</script><br>"},  // outside the script
      {"<script type=\"x\">a<BR/>b<br  />c<br>d</SCRIPT>", "<script type=\"x\">a\nb\nc\nd</SCRIPT>"},
      {"<SCRIPT>a<br>b</SCRIPT>", "<SCRIPT>a<br>b</SCRIPT>"},  // the quick check looks for "<script" as written
      {"<br><script>\nx<br>\ny</script><br><script>z</script>", "<br><script>\nx\n\ny</script><br><script>z</script>"},
  };
  // The input is printed on a mismatch, since the loop would not otherwise tell which case failed.
  for (const auto& c : cases) EXPECT_EQ(ap::_repair_plotly_script_line_breaks(c.in), c.out) << c.in;
}

// The chain is written outermost first, with each cause after "caused by".
TEST(Fragments, TracebackNamesEveryTypeOfTheChain) {
  try {
    try {
      throw std::out_of_range("row 4");
    } catch (...) {
      // This has to run inside the handler, because it stores the exception being handled as the
      // nested one. What it throws is a library type derived from std::logic_error, yet the
      // expected text names std::logic_error itself.
      std::throw_with_nested(std::logic_error("rendering failed"));
    }
  } catch (const std::exception& e) {
    EXPECT_EQ(ap::traceback_text(e), "std::logic_error: rendering failed; caused by std::out_of_range: row 4");
  }
  // An exception with nothing nested gives just its type and message, with no "caused by" part.
  EXPECT_EQ(ap::traceback_text(std::runtime_error("plain")), "std::runtime_error: plain");
}

using Demotion = PageHost;

// Four cases, one per sentence: a newest answer with 0.9 drops to 0.0 while the older 0.7 stays, a
// newest answer without confidence is left null, a 0.0 remains 0.0, and the fourth sentence has no
// answer, so the call must simply get through.
TEST_F(Demotion, OnlyTheLatestAnswerWithANonZeroConfidenceIsSetToZero) {
  make_chat({"a", "b", "c", "d"});
  const long long a_old = add_answer(sentences_[0], 0.7);
  const long long a_new = add_answer(sentences_[0], 0.9);
  // This older value is the trap: a search for the latest answer that has a confidence, instead of
  // the latest answer, would wrongly set it to zero.
  const long long b_old = add_answer(sentences_[1], 0.7);
  const long long b_new = add_answer(sentences_[1], std::nullopt);
  const long long c_only = add_answer(sentences_[2], 0.0);
  for (int i = 0; i < 4; ++i) ap::_demote_confidence_on_failure(sentences_[i].get("eid"));
  EXPECT_EQ(confidence_of(a_old), 0.7);
  EXPECT_EQ(confidence_of(a_new), 0.0);
  EXPECT_EQ(confidence_of(b_old), 0.7);  // the latest has none: nothing written
  EXPECT_EQ(confidence_of(b_new), std::nullopt);
  EXPECT_EQ(confidence_of(c_only), 0.0);
}

// An empty text and the number 0 both count as no eid and return without a log entry. A value that
// cannot be used as an eid must not throw out of the call either, as that would end the test; it
// leaves a single log entry naming the value.
TEST_F(Demotion, AnEmptyEidDoesNothingAndAFailureIsLoggedOnce) {
  testsupport::LogCapture log;
  ap::_demote_confidence_on_failure(hostkit::Value(""));
  ap::_demote_confidence_on_failure(hostkit::Value(0));
  EXPECT_EQ(log.count("Failed to demote"), 0u);
  ap::_demote_confidence_on_failure(hostkit::Value("not a number"));
  EXPECT_EQ(log.count("Failed to demote confidence for failed NLSentence not a number :"), 1u);
}

}  // namespace
}  // namespace pagetest
