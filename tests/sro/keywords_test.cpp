// The keyword vocabulary: the dictionary's order, the whole-text and word
// phases of identify_keywords, the verb-lemma retry, translation, structural
// terms, and the compiled vocabulary giving exactly the results of matching
// every term's synonyms afresh.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/base/similarity_core/sentence_context.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/text_match.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "sro_fixtures.h"

namespace {

using namespace zembrota::sro_query_builder;
using srotest::synonyms_from_csv;
using srotest::vocabulary;

// Takes the fixture vocabulary of the same locale as the text, so the two cannot differ in
// language. The translator option stays at its default.
IdentifiedKeywords keywords_of(const std::string& text, std::vector<std::string> types = {"*"},
                               double threshold = 85, const std::string& locale = "en") {
  return identify_keywords(locale, text,
                           {.match_probability_threshold = threshold,
                            .include_keyword_types = std::move(types),
                            .synonyms_df = vocabulary(locale)});
}

// keyword_of_word as the vocabulary defines it: best_text_match of the text
// against each term's synonyms, the strictly best reported probability winning.
std::optional<std::string> reference_keyword(const KeywordDictionary& dictionary, const std::string& text,
                                             double threshold) {
  // Starting from 0 with a strict comparison means that a score of 0 never names a term and that,
  // on a tie, the term earlier in the dictionary stays. The compiled vocabulary has to break ties
  // the same way.
  int best = 0;
  std::optional<std::string> term;
  for (const auto& [t, synonyms] : dictionary) {
    const BestTextMatch m = best_text_match(zembrota::compat::py_str(zembrota::compat::PyValue::str(text)), synonyms,
                                            threshold);
    // A match below the threshold is passed over even if it would beat the best so far.
    if (m.match_found && m.match_probability > best) {
      best = m.match_probability;
      term = t;
    }
  }
  return term;
}

TEST(KeywordDictionary, TypesThenTermsInFirstOccurrenceOrder) {
  // The rows mix two types and repeat some synonyms. Type t1 comes first and gives b with b1 and
  // b2, then a; t2 then gives z and adds b3 and b1 to the b that is already there. A term keeps
  // the place where it was first met.
  const auto table = synonyms_from_csv(
      "term,synonym,keyword_type,interpretation\n"
      "b,b1,t1,\nz,z1,t2,\nb,b2,t1,\nb,b1,t1,\na,a1,t1,\nb,b3,t2,\nb,b1,t2,\n");
  const KeywordDictionary all = define_keywords("en", {"*"}, table.get());
  ASSERT_EQ(all.size(), 3u);
  // The second b1 row within t1 is dropped, but b1 under t2 is added again, so duplicates are
  // removed within a type and not across types.
  EXPECT_EQ(all[0], (std::pair<std::string, std::vector<std::string>>{"b", {"b1", "b2", "b3", "b1"}}));
  EXPECT_EQ(all[1].first, "a");
  EXPECT_EQ(all[2].first, "z");
  // With t2 alone, z leads because its row stands before the t2 rows of b; in the full dictionary
  // b was ahead through t1.
  const KeywordDictionary second = define_keywords("en", {"t2"}, table.get());
  EXPECT_EQ(second[0], (std::pair<std::string, std::vector<std::string>>{"z", {"z1"}}));
  EXPECT_TRUE(define_keywords("en", {"*"}, nullptr).empty());
}

TEST(IdentifyKeywords, WholeTextBeforeWords) {
  srotest::QuietLog quiet;
  // The text as a whole matches, so it gives a single term and no leftover words; the word phase
  // is not reached.
  const auto whole = keywords_of("bar chart");
  EXPECT_EQ(whole.keywords, "bar");
  EXPECT_TRUE(whole.non_keywords.empty());

  // No synonym is near the three words together, so they are tried one by one. The words that
  // match nothing are returned in their order in the text.
  const auto words = keywords_of("average unit price", {"attribute_aggregate_modifier"});
  EXPECT_EQ(words.keywords, "avg");
  EXPECT_EQ(words.non_keywords, (std::vector<std::string>{"unit", "price"}));

  // Matching words add their term even when it is already there: both "total" and "sum" stand for
  // sum, and the result repeats it.
  EXPECT_EQ(keywords_of("total sum", {"attribute_aggregate_modifier"}).keywords, "sum sum");
  // The list of types decides whether a word is a keyword at all. A word left over keeps its
  // capitals, although matching ignores them, as the next check shows.
  EXPECT_EQ(keywords_of("Show", {"relation_type"}).non_keywords, std::vector<std::string>{"Show"});
  EXPECT_EQ(keywords_of("Show", {"action_to_execute"}).keywords, "list");
}

TEST(IdentifyKeywords, EveryBlankSeparatesAWord) {
  srotest::QuietLog quiet;
  // Two blanks enclose an empty word, which is kept as a non-keyword. Callers that count or rejoin
  // the words must expect empty entries; the empty text likewise gives one empty word and not an
  // empty list.
  const auto doubled = keywords_of("zebra  giraffe");
  EXPECT_EQ(doubled.non_keywords, (std::vector<std::string>{"zebra", "", "giraffe"}));
  const auto empty = keywords_of("");
  EXPECT_EQ(empty.keywords, "");
  EXPECT_EQ(empty.non_keywords, std::vector<std::string>{""});
  // Without a synonyms table nothing can match, so the words all come back as non-keywords and no
  // error is raised.
  const auto none = identify_keywords("en", "show me", {});
  EXPECT_EQ(none.non_keywords, (std::vector<std::string>{"show", "me"}));
}

TEST(IdentifyKeywords, EqualWholeTextScoresKeepTheFirstTerm) {
  srotest::QuietLog quiet;
  const auto table = synonyms_from_csv(
      "term,synonym,keyword_type,interpretation\nfirst,colour,x,\nsecond,color,y,\nthird,colours,x,\n");
  // "colors" scores 83 against colour, 91 against color and 92 against colours.
  EXPECT_EQ(identify_keywords("en", "colors", {.match_probability_threshold = 80, .synonyms_df = table}).keywords,
            "third");
  // "colo" shares four letters with each synonym: 2*4/9 = 89 against color, 2*4/10 = 80 against
  // colour and 2*4/11 = 73 against colours. The shortest synonym wins here, where the longest won
  // for "colors".
  EXPECT_EQ(identify_keywords("en", "colo", {.match_probability_threshold = 80, .synonyms_df = table}).keywords,
            "second");
  // "abcf" shares three of four letters with both synonyms, 2*3/8 = 75 each, so the tie is real
  // and the term of the first row has to win.
  const auto tie = synonyms_from_csv("term,synonym,keyword_type,interpretation\nfirst,abcd,x,\nsecond,abce,x,\n");
  EXPECT_EQ(identify_keywords("en", "abcf", {.match_probability_threshold = 50, .synonyms_df = tie}).keywords, "first");
}

// A word the lexicon gave an element names it as written or in its plural,
// never by a spelling near it: "interactions" of a table of interactions is
// no "interaction kind" of one of its columns. The element's own names are
// still matched by their near spellings.
TEST(IdentifyKeywords, AWordOfTheLexiconNamesAsWrittenOrInItsPlural) {
  srotest::QuietLog quiet;
  // The interpretation column separates the two kinds of row: "lexicon" marks a word that must be
  // met as written or in its plural, while an empty cell allows a near spelling.
  const auto table = synonyms_from_csv(
      "term,synonym,keyword_type,interpretation\n"
      "interaction_type,interaction kind,attribute,lexicon\n"
      "interaction_type,interaction type,attribute,\n"
      "van_color,van colour,attribute,lexicon\n");
  // An empty result means that the word phase found nothing either. "interaction" alone scores
  // 2*11/27 = 81 against "interaction type", just under the threshold of 85, so the single word
  // does not bring the term back.
  const auto keyword = [&](const std::string& text) {
    return identify_keywords("en", text, {.match_probability_threshold = 85, .synonyms_df = table}).keywords;
  };
  // The refused spellings are close ones: "interaction kin" scores 2*15/31 = 97 against
  // "interaction kind" and "van colourz" 2*10/21 = 95 against "van colour". Both would pass 85 if
  // lexicon rows were matched by spelling.
  const struct {
    const char* text;
    const char* keywords;
  } cases[] = {
      {"interaction kind", "interaction_type"}, {"interaction kinds", "interaction_type"},
      {"interactions", ""},                     {"interaction kin", ""},
      {"interaction typed", "interaction_type"},  // near the own name
      {"van colours", "van_color"},             {"van colourz", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(keyword(c.text), c.keywords) << c.text;
}

TEST(IdentifyKeywords, SpanishOperandsAndValues) {
  srotest::QuietLog quiet;
  // The trailing number keeps the whole text from matching, so "más" is found as a word and "de"
  // is left over. In the next check "más de" matches as a whole and leaves nothing.
  const auto more_than = keywords_of("más de 100", {"comparison_operand", "conjunction_operand"}, 85, "es");
  EXPECT_EQ(more_than.keywords, ">");
  EXPECT_EQ(more_than.non_keywords, (std::vector<std::string>{"de", "100"}));
  EXPECT_EQ(keywords_of("más de", {"comparison_operand"}, 85, "es").non_keywords, std::vector<std::string>{});
  // The terms are joined in the order of the text, even though they come from two different types.
  const auto words = keywords_of("precio más alto y total", {"comparison_operand", "conjunction_operand"}, 85, "es");
  EXPECT_EQ(words.keywords, "> and");
  EXPECT_EQ(words.non_keywords, (std::vector<std::string>{"precio", "alto", "total"}));
}

TEST(IdentifyKeywords, VerbLemmaRetryFollowsTheSetting) {
  srotest::QuietLog quiet;
  // A hand-made parse stands in for the sentence: it gives "found" the lemma "find", which is in
  // the vocabulary while "found" itself is not.
  auto doc = std::make_shared<zembrota::similarity_core::MatchingSentenceDoc>();
  doc->tokens = {{"Who", "PRON", "who"}, {"found", "VERB", "find"}, {"it", "PRON", "it"}};
  // The parse stays set for later lookups until the token is given back, so it must be reset
  // before the test ends or other tests would see it.
  const auto token = zembrota::similarity_core::set_matching_sentence_doc(doc);
  EXPECT_EQ(keywords_of("found", {"action_to_execute"}).keywords, "find");
  {
    testsupport::TempDir dir;
    dir.write("pn_config.ini", "[nlp]\nkeyword_verb_lemma_fallback = false\n");
    // The setting is read from the working directory. The directory guard is declared after the
    // temporary one, so it is destroyed first and the working directory is restored before the
    // folder goes.
    testsupport::ScopedCwd cwd(dir.path());
    EXPECT_FALSE(keyword_verb_lemma_fallback_is_enabled());
    EXPECT_EQ(keywords_of("found", {"action_to_execute"}).non_keywords, std::vector<std::string>{"found"});
  }
  zembrota::similarity_core::reset_matching_sentence_doc(token);
  // The setting is back to its default here, so it is the missing parse alone that keeps "found"
  // from matching.
  EXPECT_EQ(keywords_of("found", {"action_to_execute"}).keywords, "");
}

// Within a settings scope the setting is read once; the next scope (or a
// lookup outside any) reads the changed file.
TEST(IdentifyKeywords, VerbLemmaSettingIsReadOncePerScope) {
  testsupport::TempDir dir;
  dir.write("pn_config.ini", "[nlp]\nkeyword_verb_lemma_fallback = false\n");
  testsupport::ScopedCwd cwd(dir.path());
  {
    const KeywordSettingsScope scope;
    EXPECT_FALSE(keyword_verb_lemma_fallback_is_enabled());
    // The file changes while the scope is open, so a second read would show up as true in the
    // checks below.
    dir.write("pn_config.ini", "[nlp]\nkeyword_verb_lemma_fallback = true\n");
    {
      // A nested scope takes over the value of the outer one and does not read the file afresh,
      // and closing it must not drop that value.
      const KeywordSettingsScope inner;
      EXPECT_FALSE(keyword_verb_lemma_fallback_is_enabled());
    }
    EXPECT_FALSE(keyword_verb_lemma_fallback_is_enabled());
  }
  // The outer scope has closed, so this lookup reads the changed file. The scope opened next has
  // to start from the new value and not from what the earlier scope kept.
  EXPECT_TRUE(keyword_verb_lemma_fallback_is_enabled());
  const KeywordSettingsScope next;
  EXPECT_TRUE(keyword_verb_lemma_fallback_is_enabled());
}

// Within a scope a text's keywords are kept by the vocabulary, the threshold
// and the parse they were found against: asked again in any order, each
// finds what it finds outside a scope.
TEST(IdentifyKeywords, AScopeKeepsEachFindingApart) {
  srotest::QuietLog quiet;
  auto doc = std::make_shared<zembrota::similarity_core::MatchingSentenceDoc>();
  doc->tokens = {{"Who", "PRON", "who"}, {"found", "VERB", "find"}, {"it", "PRON", "it"}};
  struct Case {
    std::string text;
    std::vector<std::string> types;
    double threshold;
    bool parsed;
  };
  // Neighbouring cases differ in one thing at a time: the first two in the parse, the two "lisst"
  // cases in the threshold (2*4/9 = 89 against "list" passes 50 but not 100), and the "show found"
  // cases in types or parse. A key that left out one of these would mix up their findings.
  const std::vector<Case> cases = {
      {"found", {"action_to_execute"}, 85, false}, {"found", {"action_to_execute"}, 85, true},
      {"found", {"*"}, 85, true},                  {"lisst", {"action_to_execute"}, 50, false},
      {"lisst", {"action_to_execute"}, 100, false}, {"show found", {"action_to_execute"}, 85, true},
      {"show found", {"chart_type"}, 85, true},    {"show found", {"action_to_execute"}, 85, false},
  };
  const auto find = [&](const Case& c) {
    std::optional<zembrota::similarity_core::MatchingSentenceDocToken> token;
    // The parse is set just for this one lookup and reset before returning, so a case without a
    // parse never sees that of the case before it.
    if (c.parsed) token = zembrota::similarity_core::set_matching_sentence_doc(doc);
    IdentifiedKeywords found = keywords_of(c.text, c.types, c.threshold);
    if (token) zembrota::similarity_core::reset_matching_sentence_doc(*token);
    return found;
  };
  std::vector<IdentifiedKeywords> outside;
  // The reference findings are collected before the scope opens; inside it they could come from
  // the very store under test.
  for (const Case& c : cases) outside.push_back(find(c));
  // If these two cases gave the same keywords, the rounds below could not show that findings are
  // kept apart by parse.
  EXPECT_NE(outside[0].keywords, outside[1].keywords) << "the parse tells the lemma";
  const KeywordSettingsScope scope;
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < cases.size(); ++i) {
      // The second round runs backwards, with index 7 first of the eight cases, so the answers
      // must come out right after a different predecessor and when a finding is already kept.
      const std::size_t at = round == 0 ? i : cases.size() - 1 - i;
      const IdentifiedKeywords found = find(cases[at]);
      EXPECT_EQ(found.keywords, outside[at].keywords) << cases[at].text << " " << round;
      EXPECT_EQ(found.non_keywords, outside[at].non_keywords) << cases[at].text << " " << round;
    }
}

TEST(IdentifyKeywords, TranslationTurnsOtherWordsIntoKeywordText) {
  srotest::QuietLog quiet;
  // The text is already English, so "zebras" joins the keywords unchanged, behind the term found
  // for "show". Numbers and dates stay non-keywords, since there is nothing in them to translate.
  const auto english = identify_keywords(
      "en", "show zebras 42 2024-05-17 3.5",
      {.use_translator_if_needed = true, .include_keyword_types = {"action_to_execute"}, .synonyms_df = vocabulary("en")});
  EXPECT_EQ(english.keywords, "list zebras");
  EXPECT_EQ(english.non_keywords, (std::vector<std::string>{"42", "2024-05-17", "3.5"}));

  std::vector<std::string> asked;
  set_translation_transport([&](std::string_view text, const std::string& from, const std::string& to,
                                const std::string& provider) {
    asked.push_back(std::string(text) + " " + from + ">" + to + " " + provider);
    return std::string("cats");
  });
  const auto spanish = identify_keywords(
      "es", "gatos", {.use_translator_if_needed = true, .include_keyword_types = {"chart_type"}, .synonyms_df = vocabulary("es")});
  set_translation_transport({});
  EXPECT_EQ(spanish.keywords, "cats");
  // One request is expected, with the word, both languages and the provider's name. The translated
  // word then appears among the keywords although it is no chart term.
  EXPECT_EQ(asked, std::vector<std::string>{"gatos es>en mymemory"});
}

TEST(StructuralKeywords, OnlyStructureVocabularyCounts) {
  srotest::QuietLog quiet;
  const auto table = vocabulary("en");
  EXPECT_FALSE(is_structural_keyword_term("en", "", table));
  EXPECT_FALSE(is_structural_keyword_term("en", "   ", table));
  EXPECT_TRUE(is_structural_keyword_term("en", "bar chart", table));
  EXPECT_TRUE(is_structural_keyword_term("en", "count", table));
  // One structural word is enough: "customers" alone is not structural, so it is "their" that
  // decides here.
  EXPECT_TRUE(is_structural_keyword_term("en", "their customers", table));
  EXPECT_FALSE(is_structural_keyword_term("en", "clients", table));
  EXPECT_FALSE(is_structural_keyword_term("en", "customers", table));
}

TEST(CompiledVocabulary, GivesTheResultsOfMatchingEveryTermAfresh) {
  srotest::QuietLog quiet;
  // The list mixes exact words, plurals, misspellings, capitals, accents, lone signs and blank
  // texts, so that exact, near and failing matches are all compared with the reference.
  const std::vector<std::string> texts = {
      "show", "shows", "totl", "average", "averages", "greater than", "greater thn", "bar chart", "barchart",
      "pie", "their", "its", "clients", "client", "price", "prices", "bought", "by", "per", "top", "topp",
      "descending", "sorted by", "number of", "number", "?", "-", "", "  ", "MEAN", "Más", "más de", "y", "o"};
  for (const std::string locale : {"en", "es"})
    for (const std::vector<std::string>& types :
         {std::vector<std::string>{"*"}, std::vector<std::string>{"attribute_aggregate_modifier", "comparison_operand"},
          std::vector<std::string>{"entity_type"}})
      for (double threshold : {50.0, 85.0, 90.0, 100.0}) {
        // The dictionary is built anew for each locale, type list and threshold, so the reference
        // does not lean on the compiled vocabulary it is compared with.
        const KeywordDictionary dictionary = define_keywords(locale, types, vocabulary(locale).get());
        for (const auto& text : texts) {
          const auto found = identify_keywords(locale, text, {.match_probability_threshold = threshold,
                                                              .include_keyword_types = types,
                                                              .synonyms_df = vocabulary(locale)});
          const auto expected = reference_keyword(dictionary, zembrota::compat::py_str(
                                                                  zembrota::compat::PyValue::str(text)), threshold);
          if (expected) {
            // A whole-text match must return that one term exactly, ties included.
            EXPECT_EQ(found.keywords, *expected) << locale << " '" << text << "' " << threshold;
          } else if (text.find(' ') == std::string::npos) {
            // The reference covers the whole-text phase. For a text with a blank that misses
            // there, the word phase may still find terms, so such texts are left unchecked; a
            // single word has to give nothing.
            EXPECT_EQ(found.keywords, "") << locale << " '" << text << "' " << threshold;
          }
        }
      }
}

TEST(CompiledVocabulary, ConcurrentCallersShareOneVocabulary) {
  srotest::QuietLog quiet;
  // A fresh copy of the table is new to the cache, so the threads have to compile its vocabulary
  // while racing each other.
  auto table = std::make_shared<const zembrota::Frame>(*vocabulary("en"));
  const std::vector<std::string> asks = {"show the total price per client", "average of buyers", "top 5 items",
                                         "greater than 100 and less than 200", "bar chart of staff by country"};
  std::vector<IdentifiedKeywords> expected;
  for (const auto& ask : asks)
    expected.push_back(identify_keywords("en", ask, {.synonyms_df = std::make_shared<const zembrota::Frame>(*table)}));
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const std::size_t k = static_cast<std::size_t>(i + t) % asks.size();
        const auto found = identify_keywords("en", asks[k], {.synonyms_df = table});
        // Differences are counted in an atomic and checked once after the join, which keeps test
        // assertions out of the threads.
        if (found.keywords != expected[k].keywords || found.non_keywords != expected[k].non_keywords) ++mismatches;
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches.load(), 0);
}

TEST(CompiledVocabulary, IsKeptWhileItsTableLives) {
  srotest::QuietLog quiet;
  // Counts are compared with this starting value because vocabularies of tables still alive
  // elsewhere may already be cached.
  const std::size_t before = zembrota::sro_query_builder::testing::cached_vocabulary_count();
  {
    auto table = std::make_shared<const zembrota::Frame>(*vocabulary("en"));
    identify_keywords("en", "show", {.synonyms_df = table});
    // The same table and types must reuse the entry made by the call before; another list of types
    // over the same table, further down, needs an entry of its own.
    identify_keywords("en", "list", {.synonyms_df = table});
    EXPECT_EQ(zembrota::sro_query_builder::testing::cached_vocabulary_count(), before + 1);
    identify_keywords("en", "list", {.include_keyword_types = {"chart_type"}, .synonyms_df = table});
    EXPECT_EQ(zembrota::sro_query_builder::testing::cached_vocabulary_count(), before + 2);
  }
  // Both entries go with the table, so the cache must not hold a share that keeps the table alive.
  EXPECT_EQ(zembrota::sro_query_builder::testing::cached_vocabulary_count(), before);
}

// A thread keeps the vocabularies it used last: a table made after another
// one is gone (often at the same address) and a list of other types each
// read their own words, never the ones kept for what came before.
TEST(CompiledVocabulary, KeptVocabularyFollowsTheTableAndTypes) {
  srotest::QuietLog quiet;
  const std::string header = "term,synonym,keyword_type,interpretation\n";
  struct Case {
    std::string csv;
    std::vector<std::string> types;
    std::string expected;
  };
  // The first two tables differ just in the term for "upward", so a vocabulary left from the first
  // would answer "ascending" for the second. The next two share their rows and differ in types,
  // and the last has no "upward" at all, so a stale entry would show as a non-empty result.
  const std::vector<Case> cases = {
      {header + "ascending,upward,order,\n", {"*"}, "ascending"},
      {header + "rising,upward,order,\n", {"*"}, "rising"},
      {header + "rising,upward,order,\nclimbing,upward,trend,\n", {"trend"}, "climbing"},
      {header + "rising,upward,order,\nclimbing,upward,trend,\n", {"order"}, "rising"},
      {header + "rising,downward,order,\n", {"*"}, ""},
  };
  for (const Case& c : cases) {
    // The table is local to the loop body and is released before the next one is made, which gives
    // the next a chance to land at the same address.
    const auto table = synonyms_from_csv(c.csv);
    const auto found = identify_keywords(
        "en", "upward", {.match_probability_threshold = 100, .include_keyword_types = c.types, .synonyms_df = table});
    EXPECT_EQ(found.keywords, c.expected) << c.csv;
  }
  // Here the table stays alive and just the types change. Going back to "trend" at the end checks
  // that the entry for "order" has not replaced it.
  const auto both = synonyms_from_csv(header + "rising,upward,order,\nclimbing,upward,trend,\n");
  for (const auto& [types, expected] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"trend"}, "climbing"}, {{"order"}, "rising"}, {{"trend"}, "climbing"}}) {
    const auto found = identify_keywords(
        "en", "upward", {.match_probability_threshold = 100, .include_keyword_types = types, .synonyms_df = both});
    EXPECT_EQ(found.keywords, expected) << types.front();
  }
}

}  // namespace

namespace {

// Against the packaged vocabulary, whose chart words the terminal's chart
// cards read.
TEST(KeywordTermsInText, PhrasesOfTheVocabularyInOrderLongestFirst) {
  struct Case {
    std::string locale, text;
    std::vector<std::string> types;
    std::vector<std::string> terms;
  };
  // In the second text "horizontal bar" is taken as one phrase and does not also report bar. In
  // the third, pie occurs twice but is listed once, at its first place. "show" gives query in this
  // vocabulary, where the fixture vocabulary of the tests above gives list.
  const std::vector<Case> cases = {
      {"en", "show a bar chart of the number of products per category", {"chart_type"}, {"bar"}},
      {"en", "plot sales as a horizontal bar and a Pie Chart", {"chart_type"}, {"bar-horizontal", "pie"}},
      {"en", "a pie, then a bar, then a pie again", {"chart_type"}, {"pie", "bar"}},
      {"en", "list the order lines of March", {"chart_type"}, {"line"}},
      {"en", "show a bar chart of the number of products per category", {"action_to_execute"}, {"query", "chart"}},
      {"es", "muestra un gráfico de barras por categoría", {"chart_type"}, {"bar"}},
      {"es", "muestra un gráfico de barras por categoría", {"action_to_execute"}, {"query", "chart"}},
      {"en", "customers from Madrid", {"chart_type"}, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(keyword_terms_in_text(c.locale, c.text, c.types,
                                    zembrota::schema_loader::initialize_synonyms(c.locale, nullptr)),
              c.terms)
        << c.text;
}

}  // namespace

namespace {

// The compiled phrases belong to one table and one list of types: another
// table, or another list over the same table, finds its own terms.
TEST(KeywordTermsInText, EachTableAndTypeListFindsItsOwnPhrases) {
  const auto first = synonyms_from_csv(
      "term,synonym,keyword_type,interpretation\n"
      "avg,average,aggregate,\navg,mean value,aggregate,\nbar,bar,chart,\n");
  const auto second = synonyms_from_csv(
      "term,synonym,keyword_type,interpretation\n"
      "total,sum,aggregate,\nmean,mean,other,\n");
  const std::string text = "the Mean value and the sum of a bar";
  // "Mean value" is found despite its capital and gives avg. "sum" is no synonym in the first
  // table, so it is passed over.
  EXPECT_EQ(keyword_terms_in_text("en", text, {"*"}, first), (std::vector<std::string>{"avg", "bar"}));
  EXPECT_EQ(keyword_terms_in_text("en", text, {"chart"}, first), (std::vector<std::string>{"bar"}));
  // The terms follow the text and not the table: total has the first row, but "Mean" is written
  // before "sum".
  EXPECT_EQ(keyword_terms_in_text("en", text, {"*"}, second), (std::vector<std::string>{"mean", "total"}));
  EXPECT_EQ(keyword_terms_in_text("en", text, {"aggregate"}, second), (std::vector<std::string>{"total"}));
  // A missing table gives an empty list, as define_keywords does.
  EXPECT_TRUE(keyword_terms_in_text("en", text, {"*"}, nullptr).empty());
}

}  // namespace

namespace {

// The comparison terms of the keyword vocabulary say their direction in one
// place, the same for the where conditions and for the comparisons a
// conversion places; pattern and negation terms say none.
TEST(ComparisonTerms, EachDirectionalTermSaysItsDirection) {
  // 0 and no value mean different things: equality is a comparison without a direction, while like
  // or not is no directional comparison at all. "greater" and "major" have no direction because
  // the function knows the vocabulary's terms, not any English word of that sense.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"larger", 1},   {"higher", 1},     {"later", 1},     {"more", 1},
      {"smaller", -1}, {"lower", -1},     {"earlier", -1},  {"less", -1},        {"lesser", -1},
      {"equal", 0},      {"equals", 0},    {"like", std::nullopt}, {"starts_with", std::nullopt},
      {"not", std::nullopt}, {"greater", std::nullopt}, {"major", std::nullopt}};
  for (const auto& [term, direction] : cases) EXPECT_EQ(comparison_term_direction(term), direction) << term;
}

// The negation terms are told by one test wherever a comparison's keywords
// are read; a term that only compares, or a term written in capitals (the
// callers lower it first), negates nothing.
TEST(ComparisonTerms, OnlyTheNegationTermsNegate) {
  // Terms are compared whole: "non" negates, but "none", which begins with it, does not. Empty and
  // blank terms are accepted and simply negate nothing.
  const std::pair<const char*, bool> cases[] = {{"not", true},   {"no", true},     {"non", true},  {"none", false},
                                                {"never", false}, {"equal", false}, {"less", false}, {"NOT", false},
                                                {"", false},      {" ", false}};
  for (const auto& [term, negates] : cases) EXPECT_EQ(is_negation_term(term), negates) << term;
}

// A pattern term says which part of a text it matches, the same for the
// where conditions and for the quoted values a conversion places; a term
// that compares or negates matches no part.
TEST(ComparisonTerms, EachPatternTermSaysWhichPartItMatches) {
  using zembrota::sro_query_builder::reading::PatternKind;
  // Three terms share the meaning Contains. "Like" with a capital gives no kind, so a caller has
  // to pass the term in lower case, as for the negation terms.
  const std::pair<const char*, std::optional<PatternKind>> cases[] = {
      {"like", PatternKind::Contains},          {"similar", PatternKind::Contains},
      {"alike", PatternKind::Contains},         {"starts_with", PatternKind::StartsWith},
      {"ends_with", PatternKind::EndsWith},     {"larger", std::nullopt},
      {"not", std::nullopt},                    {"equal", std::nullopt},
      {"Like", std::nullopt},                   {"", std::nullopt}};
  for (const auto& [term, kind] : cases) EXPECT_EQ(pattern_term_kind(term), kind) << term;
}

}  // namespace
