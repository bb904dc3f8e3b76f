/*
 * Checks how English and Spanish text is cut into tokens, with their offsets and normalised forms,
 * and how those tokens are grouped into sentences. The order is fixed: a Tokenizer turns the text
 * into a Doc, a SentenceSplitter for the same language then marks the sentences in that Doc's
 * data, and only after that does sents() give the expected result. No model is loaded, so the
 * outcomes come from rules and, in one test, from a list of known words.
 */
#include <gtest/gtest.h>

#include "langpipe/sentences.h"
#include "langpipe/tokenizer.h"

namespace {

// Copies each token's text into its own string, so the result can be compared with a table row and
// does not depend on the Doc.
std::vector<std::string> texts_of(const langpipe::Doc& doc) {
  std::vector<std::string> out;
  for (auto t : doc) out.emplace_back(t.text());
  return out;
}

struct TokCase {
  const char* lang;
  const char* text;
  std::vector<std::string> tokens;
};

class TokenizerTable : public ::testing::TestWithParam<TokCase> {};

TEST_P(TokenizerTable, SplitsLikeTheTreebank) {
  const auto& c = GetParam();
  // Each row gets a new tokenizer with no known words set, so the table pins the rules alone.
  langpipe::Tokenizer tok(c.lang);
  auto doc = tok(c.text);
  EXPECT_EQ(texts_of(doc), c.tokens) << c.text;
  // Offsets are exact: every token text is the substring at its offset.
  for (auto t : doc) EXPECT_EQ(std::string(doc.text().substr(t.idx(), t.text().size())), std::string(t.text()));
}

// Tokens keep the spelling of the text. "can't" is cut before "n't" and leaves "ca", while
// "cannot" becomes "can" and "not". A final stop is split from "Madrid." but stays on "U.S.", and
// "1,250.50" is one token although "5%" is two. In Spanish, pronouns at the end of a verb are
// split off, as in "Dá", "me", "lo", and many rows guard words that merely look like that, such as
// "perla" or "mensajeros". A change to the ending rules has to satisfy both kinds of row.
INSTANTIATE_TEST_SUITE_P(
    Cases, TokenizerTable,
    ::testing::Values(
        TokCase{"en", "Show me the customers from Madrid.", {"Show", "me", "the", "customers", "from", "Madrid", "."}},
        TokCase{"en", "I don't know, can't you?", {"I", "do", "n't", "know", ",", "ca", "n't", "you", "?"}},
        TokCase{"en", "It's John's car; we're done", {"It", "'s", "John", "'s", "car", ";", "we", "'re", "done"}},
        TokCase{"en", "It’s fine", {"It", "’s", "fine"}},
        TokCase{"en", "I cannot go", {"I", "can", "not", "go"}},
        TokCase{"en", "Sales grew 5% to $1,250.50 in 2024.",
                {"Sales", "grew", "5", "%", "to", "$", "1,250.50", "in", "2024", "."}},
        TokCase{"en", "Mail john.doe@example.com or see https://example.com/a?b=1.",
                {"Mail", "john.doe@example.com", "or", "see", "https://example.com/a?b=1", "."}},
        TokCase{"en", "Orders on 2024-01-15 and 01/15/2024 at 10:30 or 5pm",
                {"Orders", "on", "2024-01-15", "and", "01/15/2024", "at", "10:30", "or", "5", "pm"}},
        TokCase{"en", "Mr. Smith lives in the U.S. (really)",
                {"Mr.", "Smith", "lives", "in", "the", "U.S.", "(", "really", ")"}},
        TokCase{"en", "a well-known \"quote\"...", {"a", "well", "-", "known", "\"", "quote", "\"", "..."}},
        TokCase{"en", "show the customers... and U.S.A. sales...",
                {"show", "the", "customers", "...", "and", "U.S.A.", "sales", "..."}},
        TokCase{"en", "the 1st and 22nd orders", {"the", "1st", "and", "22nd", "orders"}},
        // A number of dimensions is a word ("a 3D chart"); a number and a unit are two.
        TokCase{"en", "a 3d chart, a 2D map and 3km", {"a", "3d", "chart", ",", "a", "2D", "map", "and", "3", "km"}},
        TokCase{"es", "un gráfico 3D de ventas", {"un", "gráfico", "3D", "de", "ventas"}},
        TokCase{"en", "do n't re-split it 's", {"do", "n't", "re", "-", "split", "it", "'s"}},
        // clitics standing alone at their longest: a three-byte apostrophe,
        // upper case; one character more is a word of its own
        TokCase{"en", "do N’T stop, they ‘LL go, it ’s", {"do", "N’T", "stop", ",", "they", "‘LL", "go", ",", "it", "’s"}},
        TokCase{"en", "we ’lls", {"we", "’lls"}},
        TokCase{"es", "¿Cuántos pedidos hizo cada cliente?", {"¿", "Cuántos", "pedidos", "hizo", "cada", "cliente", "?"}},
        TokCase{"es", "Dámelo ahora", {"Dá", "me", "lo", "ahora"}},
        TokCase{"es", "muéstrame las facturas del cliente", {"muéstra", "me", "las", "facturas", "del", "cliente"}},
        TokCase{"es", "quiero darle el informe y verlo", {"quiero", "dar", "le", "el", "informe", "y", "ver", "lo"}},
        TokCase{"es", "dime los clientes", {"di", "me", "los", "clientes"}},
        TokCase{"es", "Carlos compró una perla", {"Carlos", "compró", "una", "perla"}},
        TokCase{"es", "los árboles y los móviles", {"los", "árboles", "y", "los", "móviles"}},
        // an accent before the ending is a noun's, no infinitive with a clitic
        TokCase{"es", "lista los géneros y los números", {"lista", "los", "géneros", "y", "los", "números"}},
        // a word with an accent, ending like an infinitive and a clitic, is
        // a noun ("géneros"); an infinitive in "-ír" keeps its accent
        TokCase{"es", "lista los géneros", {"lista", "los", "géneros"}},
        TokCase{"es", "sonreírles", {"sonreír", "les"}},
        // plural nouns ending like an infinitive and "os" stay whole
        TokCase{"es", "cuenta los mensajeros y los tableros", {"cuenta", "los", "mensajeros", "y", "los", "tableros"}},
        TokCase{"es", "el Sr. García pagó 1.250,50 €", {"el", "Sr.", "García", "pagó", "1.250,50", "€"}}));

TEST(Tokenizer, NormCarriesTheTreebankForm) {
  langpipe::Tokenizer es("es");
  auto doc = es("Dámelo transmitiéndose");
  // "Dámelo" gives three tokens and "transmitiéndose" two, so index 3 is the second verb. Stopping
  // here on another count keeps the indexes below in range.
  ASSERT_EQ(doc.size(), 5);
  // The verb has its accent only because pronouns are attached. The norm drops it, while the token
  // text remains "Dá".
  EXPECT_EQ(doc[0].norm_(), "Da");
  EXPECT_EQ(doc[3].norm_(), "transmitiendo");
  langpipe::Tokenizer en("en");
  auto d2 = en("it’s");
  // The curly apostrophe of the text becomes a straight one in the norm.
  EXPECT_EQ(d2[1].norm_(), "'s");
}

TEST(Tokenizer, KnownWordsAreNeverSplit) {
  langpipe::Tokenizer es("es");
  // Shows first that the rule would split this word; without this line the check after
  // set_known_words would prove nothing.
  EXPECT_EQ(es("fenómenos").size(), 2);  // rule alone: imperative + "nos"
  // Takes effect on a tokenizer that has already been used, with no need to build a new one.
  es.set_known_words({"fenómenos"});
  EXPECT_EQ(es("fenómenos").size(), 1);
}

TEST(Tokenizer, WhitespaceAndOffsets) {
  langpipe::Tokenizer en("en");
  auto doc = en("  Hello   wörld!\n");
  // Runs of spaces and the final newline produce no tokens of their own.
  ASSERT_EQ(doc.size(), 3);
  EXPECT_EQ(doc[0].idx(), 2u);
  EXPECT_EQ(doc[1].idx(), 10u);
  EXPECT_EQ(doc[1].char_idx(), 10u);
  // idx counts bytes and char_idx counts characters. The "ö" takes two bytes in UTF-8, so the two
  // agree at 10 for "wörld" but differ for the "!" after it: 16 against 15.
  EXPECT_EQ(doc[2].idx(), 16u);
  EXPECT_EQ(doc[2].char_idx(), 15u);
  // Three spaces follow "Hello" but one is reported, and the newline after "!" is also given as a
  // space. The original spacing therefore has to be taken from the offsets, not from this value.
  EXPECT_EQ(doc[0].whitespace_(), " ");
  EXPECT_EQ(doc[1].whitespace_(), "");
  EXPECT_EQ(doc[2].whitespace_(), " ");
  EXPECT_TRUE(en("").empty());
  EXPECT_TRUE(en(" \n\t ").empty());
}

TEST(SentenceSplitter, BreaksOnIcuRulesButNotAfterAbbreviations) {
  langpipe::Tokenizer en("en");
  langpipe::SentenceSplitter split("en");
  auto doc = en("Mr. Smith ordered 5 items. Dr. Jones paid! Was it shipped? Yes.");
  // Works in place on the Doc's data, so it must run before sents() is read.
  split.split(doc.data());
  std::vector<std::string> sents;
  for (auto s : doc.sents()) sents.emplace_back(s.text());
  EXPECT_EQ(sents, (std::vector<std::string>{"Mr. Smith ordered 5 items.", "Dr. Jones paid!", "Was it shipped?", "Yes."}));

  // A month's abbreviation ends a sentence only when no number follows it.
  auto dates = en("Which employees were hired after Jan. 5, 2023? We met in Dec. It rained.");
  // The same splitter handles a second Doc, so nothing from the first may carry over.
  split.split(dates.data());
  // The vector is reused; without this the four sentences from above would still be at its front.
  sents.clear();
  for (auto s : dates.sents()) sents.emplace_back(s.text());
  // "Jan." is followed by 5 and the sentence goes on, while "Dec." is followed by "It" and ends
  // one.
  EXPECT_EQ(sents, (std::vector<std::string>{"Which employees were hired after Jan. 5, 2023?", "We met in Dec.", "It rained."}));

  langpipe::Tokenizer es("es");
  langpipe::SentenceSplitter split_es("es");
  auto d2 = es("La Sra. Pérez pagó. ¿Cuándo llegó el pedido?");
  split_es.split(d2.data());
  ASSERT_EQ(d2.sents().size(), 2u);
  // The opening "¿" belongs to the sentence it introduces and not to the one before.
  EXPECT_EQ(d2.sents()[1].text(), "¿Cuándo llegó el pedido?");
  // The number rule holds for Spanish months too: "ene." is followed by 2024, so there is no
  // break.
  auto d3 = es("Facturas emitidas desde el 3 de ene. 2024 hasta hoy.");
  split_es.split(d3.data());
  EXPECT_EQ(d3.sents().size(), 1u);
}

// Unicode's default sentence rules do not break between a full stop and a lower-case word, so
// typed requests without capitals would run together. The splitter has to break there itself, yet
// still hold back after abbreviations.
TEST(SentenceSplitter, AStopBeforeALowerCaseWordEndsTheSentence) {
  struct Case {
    const char* lang;
    const char* text;
    std::vector<std::string> sentences;
  };
  // The rows come in two kinds. "Madrid. list" must break, while "Mr. smith", "e.g. books" and the
  // stop inside "2.5" must not, so loosening the rule for the first kind shows up in the second.
  const Case cases[] = {
      {"en", "list the customers from Madrid. list the Wholesale customers. intersect them",
       {"list the customers from Madrid.", "list the Wholesale customers.", "intersect them"}},
      {"en", "how many orders? list them! show the total", {"how many orders?", "list them!", "show the total"}},
      {"en", "show the orders of Mr. smith", {"show the orders of Mr. smith"}},
      {"en", "list items e.g. books and pens", {"list items e.g. books and pens"}},
      {"en", "the price is 2.5 euros", {"the price is 2.5 euros"}},
      {"es", "lista los clientes de Madrid. cuenta los pedidos", {"lista los clientes de Madrid.", "cuenta los pedidos"}},
      {"es", "los pedidos de la Sra. pérez", {"los pedidos de la Sra. pérez"}},
  };
  for (const auto& c : cases) {
    // The tokenizer and the splitter are built for the same language, since abbreviations such as
    // "Sra." and "Mr." belong to one language each.
    langpipe::Tokenizer tokenizer(c.lang);
    langpipe::SentenceSplitter split(c.lang);
    auto doc = tokenizer(c.text);
    split.split(doc.data());
    std::vector<std::string> sents;
    for (auto s : doc.sents()) sents.emplace_back(s.text());
    EXPECT_EQ(sents, c.sentences) << c.text;
  }
}

}  // namespace
