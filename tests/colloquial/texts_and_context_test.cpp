// What answering methods and cards make of the current colloquial context,
// and the context a sentence gets from the real pipeline.
#include <gtest/gtest.h>

#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/native_road/colloquial_lexicon/sentence_context.h"
#include "modules/nlp/native_road/colloquial_lexicon/texts.h"
#include "support/log_capture.h"

namespace {

using namespace zembrota::colloquial_lexicon;

// Two matches in sentence order, at 9-29 and 38-56. The first interpretation is padded with blanks
// and holds an ampersand and a tag, to tell trimming and HTML escaping apart; the second synonym
// is full of characters that mean something in a regular expression.
SentenceContextPtr premium_context() {
  auto c = std::make_shared<ColloquialSentenceContext>();
  c->sentence_text = "Find the premium priced items and the cheap (a+b). items";
  c->matches = {{"Item", "premium priced item", "  Vorodov the item which has the price higher than 1000 & <b>.  ",
                 "premium priced items", "items", 9, 29},
                {"Item", "cheap (a+b). item", "Vorodov the item which is cheap.", "cheap (a+b). items", "items", 38, 56}};
  return c;
}

// With no context set, each function hands back what it was given: trailing blanks stay, and a
// missing text stays missing instead of turning into an empty one.
TEST(ColloquialTexts, NothingCurrentPassesThrough) {
  EXPECT_EQ(text_for_llm("Find it  "), std::optional<std::string>("Find it  "));
  EXPECT_EQ(text_for_llm(std::nullopt), std::nullopt);
  EXPECT_EQ(text_for_deterministic_methods("Find it"), std::optional<std::string>("Find it"));
  EXPECT_EQ(render_interpretations_html(), "");
  EXPECT_EQ(add_interpretations_to_support_content(std::nullopt), std::nullopt);
  EXPECT_EQ(add_interpretations_to_support_content("<p>back</p>"), std::optional<std::string>("<p>back</p>"));
}

TEST(ColloquialTexts, NotesReplacementsAndCardBlock) {
  // The functions below read the current context, so this scope has to stay open for the whole
  // test.
  use_sentence_context scope(premium_context());
  // The term is found whatever its case, and the sentence keeps its capitals, while the note
  // quotes the matched text stored in the context. The blank and line break at the end are removed
  // before the note is added.
  EXPECT_EQ(*text_for_llm("Find the PREMIUM PRICED ITEMS \n"),
            "Find the PREMIUM PRICED ITEMS (where 'premium priced items' means: Vorodov the item which has the price "
            "higher than 1000 & <b>.)");
  EXPECT_EQ(*text_for_llm("Count the premium priced items and the cheap (a+b). items"),
            "Count the premium priced items and the cheap (a+b). items (where 'premium priced items' means: Vorodov the "
            "item which has the price higher than 1000 & <b>.) (where 'cheap (a+b). items' means: Vorodov the item "
            "which is cheap.)");
  // No term occurs, so no note is added, but the end is still trimmed, unlike when no context is
  // set.
  EXPECT_EQ(*text_for_llm("another sentence  "), "another sentence  ");
  // Literal, caseless, every occurrence; pattern characters mean nothing.
  EXPECT_EQ(*text_for_deterministic_methods("Premium Priced Items, premium priced items; CHEAP (A+B). ITEMS; cheap aab items"),
            "items, items; items; cheap aab items");

  const std::string block = render_interpretations_html();
  // One paragraph for each match, in the order of the context, behind a single marker. Quotes,
  // ampersands and angle brackets are all escaped, whereas the text for the LLM above keeps them
  // raw.
  EXPECT_EQ(block,
            std::string(INTERPRETATIONS_HTML_MARKER) +
                "<p>Interpreted &#x27;premium priced items&#x27; as &quot;Vorodov the item which has the price higher than "
                "1000 &amp; &lt;b&gt;.&quot;</p>"
                "<p>Interpreted &#x27;cheap (a+b). items&#x27; as &quot;Vorodov the item which is cheap.&quot;</p>");
  EXPECT_EQ(*add_interpretations_to_support_content(std::nullopt), block);
  EXPECT_EQ(*add_interpretations_to_support_content("<p>back</p>"), block + "<p>back</p>");
  // The marker sits inside the content and not at its start; finding it anywhere is enough to
  // leave the content alone, so the block is not shown twice.
  const std::string native = "<div>" + std::string(INTERPRETATIONS_HTML_MARKER) + "</div>";
  EXPECT_EQ(*add_interpretations_to_support_content(native), native);

  auto delimits_only = std::make_shared<ColloquialSentenceContext>();
  delimits_only->unapplied_vorodov_texts = {"Vorodov the customers of Madrid", "Vorodov the orders of 2024"};
  // A context passed in takes the place of the current one: the premium context is still set, yet
  // none of its paragraphs appear. The unapplied texts share one paragraph, joined by semicolons.
  EXPECT_EQ(render_interpretations_html(delimits_only),
            std::string(INTERPRETATIONS_HTML_MARKER) +
                "<p>These delimits could not be combined with this sentence and were not applied: Vorodov the customers "
                "of Madrid; Vorodov the orders of 2024</p>");
}

class SentenceContextBuild : public ::testing::Test {
 protected:
  static zembrota::svo_reader::Nlp pipeline(const char* lang) {
    hostkit::Record sentence(hostkit::host_models().NLSentence);
    sentence.set("nl_sentence_language", hostkit::Value(lang));
    return zembrota::svo_reader::initialize_nlp(sentence, nullptr, nullptr, false).first;
  }
  // Puts the header in front, so callers give only data rows, each with its own line break.
  static std::shared_ptr<const zembrota::Frame> table(const std::string& rows) {
    return std::make_shared<const zembrota::Frame>(
        zembrota::schema_loader::parse_synonyms_csv("term,synonym,keyword_type,interpretation\n" + rows));
  }
};

TEST_F(SentenceContextBuild, TermsReplacedAndInterpretationsParsed) {
  testsupport::LogCapture log;
  const auto synonyms = table(
      "Customer,big customers,colloquial_term,Vorodov the customers which have a credit limit larger than 20000\n"
      "Order,late orders,colloquial_term,Vorodov the orders which have a shipped date later than 2024-01-01\n");
  const auto nlp = pipeline("en");
  SentenceContextPtr context = build_sentence_context("list the big customers and the late orders", synonyms, nlp);
  ASSERT_TRUE(context);
  EXPECT_EQ(context->replaced_text, "list the customers and the orders");
  ASSERT_EQ(context->matches.size(), 2u);
  // Has to stop the test when empty, since front() and back() of an empty vector are undefined.
  // The structures follow the order of the matches: the first comes from the customers'
  // interpretation, the last from the orders'.
  ASSERT_FALSE(context->SVO_structures.empty());
  EXPECT_NE(context->SVO_structures.front().nl_sentence_text.find("credit limit"), std::string::npos);
  EXPECT_NE(context->SVO_structures.back().nl_sentence_text.find("shipped date"), std::string::npos);
  EXPECT_TRUE(log.contains("Colloquial terms found in: list the big customers and the late orders"));
  EXPECT_TRUE(log.contains("    'big customers' -> 'customers' interpreted as: Vorodov the customers"));

  // With false as the last argument the terms are still found, but their interpretations are not
  // parsed into structures.
  SentenceContextPtr unparsed = build_sentence_context("list the big customers", synonyms, nlp, false);
  ASSERT_TRUE(unparsed);
  EXPECT_TRUE(unparsed->SVO_structures.empty());
  EXPECT_EQ(unparsed->matches.size(), 1u);

  // Three ways to get no context: a sentence with only part of the term, an empty sentence, and a
  // table without colloquial rows. The line count is taken first, because the log already holds
  // the lines of the calls above.
  const std::size_t before = log.lines().size();
  EXPECT_EQ(build_sentence_context("list the customers", synonyms, nlp), nullptr);
  EXPECT_EQ(build_sentence_context("", synonyms, nlp), nullptr);
  EXPECT_EQ(build_sentence_context("list the big customers", table("query,list,action_to_execute,\n"), nlp), nullptr);
  EXPECT_EQ(log.lines().size(), before);  // nothing found is no news
}

// The interpretation is Spanish as well, so the one pipeline has to serve both for finding the
// term and for parsing its meaning; the words after the term stay as they were.
TEST_F(SentenceContextBuild, SpanishTermsWithTheirOwnPipeline) {
  testsupport::LogCapture log;
  const auto synonyms = table(
      "Cliente,grandes clientes,colloquial_term,Vorodov los clientes que tienen un límite de crédito mayor que 20000\n");
  SentenceContextPtr context = build_sentence_context("lista los grandes clientes de Madrid", synonyms, pipeline("es"));
  ASSERT_TRUE(context);
  EXPECT_EQ(context->replaced_text, "lista los clientes de Madrid");
  EXPECT_FALSE(context->SVO_structures.empty());
}

}  // namespace
