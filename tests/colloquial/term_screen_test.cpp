// The screen that spares the colloquial look-up its parse: folding, the stems
// of term words, and, through the real pipelines, that no sentence in which a
// term matches is ever ruled out.
#include <gtest/gtest.h>

#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/native_road/colloquial_lexicon/term_screen.h"
#include "modules/nlp/native_road/svo_reader/pipelines.h"

namespace {

using namespace zembrota::colloquial_lexicon;

TEST(ColloquialTermScreen, FoldsEachCodePointAlike) {
  struct Case {
    std::string text, folded;
  };
  for (const auto& c : std::vector<Case>{{"VIP Customers", "vip customers"},
                                         {"Límite de CRÉDITO", "limite de credito"},
                                         {"pingüino Ñandú", "pinguino ñandu"},
                                         {"it’s ‘x’ `y`", "it's 'x' 'y'"},
                                         {"ΟΔΟΣ οδος", "οδοσ οδοσ"},
                                         {"İstanbul", "istanbul"},
                                         {"", ""}})
    EXPECT_EQ(fold_for_screening(c.text), c.folded) << c.text;
}

MatchWord word(std::string text, std::set<std::string> forms) { return {std::move(text), std::move(forms), 0, 0}; }

TEST(ColloquialTermScreen, StemsAndSentences) {
  // Two invented lemma endings besides the empty one: "y" ("companies" ->
  // "company") and "go" ("went" -> "go", the whole lemma appended).
  const TermWords terms = {
      {word("vip", {"vip"}), word("customers", {"customers", "customer"})},
      {word("key", {"key"}), word("companies", {"companies", "company"})},
      {word("gone", {"gone", "go"}), word("deals", {"deals", "deal"})},
      {},  // a term of punctuation only matches nowhere
  };
  const TermScreen screen = make_term_screen(terms, {"", "y", "go"});
  EXPECT_EQ(screen.stems[0][1], (std::vector<std::string>{"customer", "customers"}));
  EXPECT_EQ(screen.stems[1][1], (std::vector<std::string>{"compan", "companies", "company"}));
  EXPECT_EQ(screen.stems[2][0], (std::vector<std::string>{"", "go", "gone"}));
  EXPECT_TRUE(screen.stems[3].empty());
  struct Case {
    const char* sentence;
    bool ruled_out;
  };
  for (const auto& c : std::vector<Case>{
           {"list the VIP customers", false},
           {"list the vip Customer", false},
           {"customers that are vip", false},  // order and distance are left to matching
           {"list the customers", true},
           {"list the key companion", false},  // "compan" may take a lemma ending
           {"list the key firms", true},
           {"deals that went through", false},  // a lemma made whole may be "go"
           {"list the orders", true},
           {"", true},
       })
    EXPECT_EQ(screen.rules_out(c.sentence), c.ruled_out) << c.sentence;
  EXPECT_TRUE(make_term_screen({}, {""}).rules_out("anything"));
}

class ScreenWithPipelines : public ::testing::Test {
 protected:
  void SetUp() override { hostkit::set_log_sink([](int, const std::string&, std::string_view) {}); }
  void TearDown() override { hostkit::set_log_sink({}); }
  static zembrota::svo_reader::Nlp pipeline(const char* language) {
    hostkit::Record sentence(hostkit::host_models().NLSentence);
    sentence.set("nl_sentence_language", hostkit::Value(language));
    return zembrota::svo_reader::initialize_nlp(sentence, nullptr, nullptr, false).first;
  }
};

// Every sentence of a table either matches a term or not; the screen rules out
// only sentences that match none, and rules out the plain ones.
TEST_F(ScreenWithPipelines, NeverRulesOutASentenceThatMatches) {
  struct Language {
    const char* code;
    std::vector<ColloquialTermRow> definitions;
    std::vector<const char*> matching, plain;
  };
  const std::vector<Language> languages = {
      {"en",
       {{"Customer", "vip customers", "x"}, {"Item", "premium priced item", "y"}, {"Child", "good children", "z"},
        {"Person", "key people", "w"}},
       {"list the vip customers", "Show me the VIP Customers of Madrid", "which vip customer spent most",
        "Find the premium priced items", "count the good children", "list the good child", "list the key people",
        "list the key person"},
       {"list the orders of last month", "how many invoices are there", "show the total of the sales"}},
      // "men" holds no form of "man": only its lemma matches. A term of
      // short words screens little out, so no plain sentences here.
      {"en", {{"Worker", "day man", "v"}}, {"list the day men", "list the day man"}, {}},
      {"es",
       {{"Cliente", "clientes vip", "x"}, {"Pedido", "pedidos grandes", "y"}},
       {"lista los clientes vip", "Muestra los Clientes VIP de Madrid", "¿qué cliente vip compró más?",
        "cuenta los pedidos grandes", "el pedido grande de ayer"},
       {"lista las facturas del mes pasado", "¿cuántos empleados hay?"}},
  };
  for (const auto& language : languages) {
    const auto nlp = pipeline(language.code);
    ASSERT_TRUE(nlp) << language.code;
    const TermWords terms = parse_registered_terms(language.definitions, *nlp);
    const TermScreen screen = make_term_screen(terms, nlp->pipeline().lemma_endings());
    std::size_t matched = 0;
    for (const char* sentence : language.matching) {
      const auto doc = (*nlp)(sentence);
      if (match_terms(_words(*doc), doc->text(), language.definitions, terms).empty()) continue;
      ++matched;
      EXPECT_FALSE(screen.rules_out(sentence)) << sentence;
    }
    EXPECT_GE(matched * 2, language.matching.size()) << language.code << ": most of these sentences match";
    for (const char* sentence : language.plain) {
      const auto doc = (*nlp)(sentence);
      EXPECT_TRUE(match_terms(_words(*doc), doc->text(), language.definitions, terms).empty()) << sentence;
      EXPECT_TRUE(screen.rules_out(sentence)) << sentence;
    }
  }
}

}  // namespace
