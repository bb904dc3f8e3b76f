// The text match primitives: fuzzy best match, the two word percentages and
// the word-by-word choice, with the examples their scores were tuned on.
#include <gtest/gtest.h>

#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/text_match.h"
#include "sro_fixtures.h"

namespace {

using namespace zembrota::sro_query_builder;

// An empty list and a blank text end the same way: no match, score 0 and an empty best text. Both
// calls still write their log lines, so a change that returns early without logging breaks the two
// counts at the end.
TEST(BestTextMatch, NoExtractionForAnEmptyListOrABlankText) {
  srotest::LogCapture log;
  const std::vector<std::string> none;
  const std::vector<std::string> one = {"a"};
  // Both calls run while the braced list is built, before the first expectation, so the log holds
  // the lines of exactly two calls.
  for (const BestTextMatch& m : {best_text_match("customer", none, 85), best_text_match("   ", one, 85)}) {
    EXPECT_FALSE(m.match_found);
    // The optional holds an empty string here. A best score under the threshold gives nullopt
    // instead, as the next test shows, so the two outcomes can be told apart and must not be
    // merged.
    EXPECT_EQ(m.best_match_text, std::optional<std::string>(""));
    EXPECT_EQ(m.match_probability, 0);
  }
  EXPECT_EQ(log.count("matches for:"), 2u);
  EXPECT_EQ(log.count("best_match_text:"), 2u);
}

// The text is stripped and compared in any letter case, while the returned match keeps the
// candidate's own spelling: "  customers " finds "CUSTOMERS" with a full 100.
TEST(BestTextMatch, ThresholdTiesAndStripping) {
  srotest::QuietLog quiet;
  const std::vector<std::string> candidates = {"City", "Customer", "CUSTOMERS"};
  // "customers" scores 94 against Customer and 100 against CUSTOMERS.
  const BestTextMatch exact = best_text_match("  customers ", candidates, 100);
  EXPECT_TRUE(exact.match_found);
  EXPECT_EQ(exact.best_match_text, std::optional<std::string>("CUSTOMERS"));
  EXPECT_EQ(exact.match_probability, 100);

  const std::vector<std::string> one = {"Customer"};
  // The threshold is inclusive. "customers" and "Customer" share 8 letters of 17 in total, 2 * 8 /
  // 17 = 94.1, reported as 94: this passes at 94 and fails at 95.
  EXPECT_EQ(best_text_match("customers", one, 94).match_probability, 94);
  const BestTextMatch below = best_text_match("customers", one, 95);
  EXPECT_FALSE(below.match_found);
  EXPECT_EQ(below.best_match_text, std::nullopt);
  // The score that fell short is not reported: a rejected match carries 0, not 94.
  EXPECT_EQ(below.match_probability, 0);

  // Both candidates differ only in letter case and so tie against "products"; the earlier one
  // wins, which makes the order of the candidate list part of the result.
  const std::vector<std::string> twins = {"Product", "product"};
  EXPECT_EQ(best_text_match("products", twins, 50).best_match_text, std::optional<std::string>("Product"));

  // Candidates prepared once for repeated searches must give the result of the plain list,
  // stripping of the searched text included.
  const PreparedTexts prepared(candidates);
  const BestTextMatch same = best_text_match("  customers ", prepared, 100);
  EXPECT_EQ(same.best_match_text, exact.best_match_text);
  EXPECT_EQ(same.match_probability, exact.match_probability);
}

// Below log level 3 the best match is found without the list of matches the
// log shows: the same candidate (the first of equal scores), score and
// threshold verdict as the logged road, for both kinds of candidate list.
TEST(BestTextMatch, SameMatchLoggedOrNot) {
  struct Case {
    const char* text;
    std::vector<std::string> candidates;
    double threshold;
  };
  // No expected values are written here, since the cases only ask that the roads agree; the test
  // above pins exact scores. Thresholds of 0 and 10 with "zzz" try candidates that share no letter
  // with the text, where a shortcut on the score could differ most easily.
  const Case cases[] = {
      {"customers", {"City", "Customer", "CUSTOMERS"}, 100},
      {"customers", {"City", "Customer", "CUSTOMERS"}, 90},
      {"products", {"Product", "product", "Products"}, 50},
      {"zzz", {"City", "Customer"}, 0},
      {"zzz", {"City", "Customer"}, 10},
      {"  signed up ", {"signup_date", "Signed Up", "sign"}, 60},
      {"categoría", {"Categoria", "category", "categorías"}, 70},
      {"credit", {"", "credit_limit", "Credit"}, 85},
      // Candidates too long or too short to beat the best so far are skipped
      // unscored; the result must be the one every candidate scored gives.
      {"lantern", {"lanterns_archive", "lan", "lanterns", "Lantern", "lanter"}, 50},
      {"lantern", {"l", "la", "lanterna", "lanterns"}, 0},
      {"añil", {"anil", "añiles", "año", "Añil"}, 60},
      {"ab", {"abcdefghij", "abcdefgh"}, 30},
  };
  // Comparing the optionals themselves keeps nullopt and an empty string apart, so a road that
  // confuses "below the threshold" with "nothing to search" is caught.
  const auto same = [](const BestTextMatch& a, const BestTextMatch& b) {
    return a.match_found == b.match_found && a.best_match_text == b.best_match_text &&
           a.match_probability == b.match_probability;
  };
  for (const Case& c : cases) {
    const PreparedTexts prepared(c.candidates);
    // Declared outside the two blocks below because each block exists to end its log guard: the
    // quiet guard must be gone before the capture starts, or the calls would not run at the level
    // they are meant to.
    BestTextMatch quiet_listed, quiet_prepared, logged_listed, logged_prepared;
    {
      srotest::QuietLog quiet;
      quiet_listed = best_text_match(c.text, c.candidates, c.threshold);
      quiet_prepared = best_text_match(c.text, prepared, c.threshold);
    }
    {
      srotest::LogCapture log;
      logged_listed = best_text_match(c.text, c.candidates, c.threshold);
      logged_prepared = best_text_match(c.text, prepared, c.threshold);
    }
    // Three comparisons are enough to tie all four results together: each logged result equals its
    // quiet one, and the two quiet ones equal each other.
    EXPECT_TRUE(same(quiet_listed, logged_listed)) << c.text << " at " << c.threshold;
    EXPECT_TRUE(same(quiet_prepared, logged_prepared)) << c.text << " at " << c.threshold;
    EXPECT_TRUE(same(quiet_listed, quiet_prepared)) << c.text << " at " << c.threshold;
  }
}

TEST(SeparatorGuess, SplitsShortNamesAtTheirSeparator) {
  EXPECT_EQ(separator_words("price elasticity of demand"),
            (std::vector<std::string>{"price", "elasticity", "of", "demand"}));
  EXPECT_EQ(separator_words("sales_amount"), (std::vector<std::string>{"sales", "amount"}));
  // A doubled separator keeps the empty word between its two halves, so "a__b" counts as three
  // words. Scores that depend on the number of words depend on this too.
  EXPECT_EQ(separator_words("a__b"), (std::vector<std::string>{"a", "", "b"}));
  // A text without a separator comes back whole as one word, and the empty text as one empty word
  // rather than an empty list.
  EXPECT_EQ(separator_words("Customer"), std::vector<std::string>{"Customer"});
  EXPECT_EQ(separator_words(""), std::vector<std::string>{""});
  // With both a hyphen and a space in the text the space is chosen, so "e-mail" stays one word.
  EXPECT_EQ(detect_delimiter::detect("e-mail address"), std::optional<std::string>(" "));
}

TEST(WordPercentages, FuzzyVariantWeighsUnmatchedWords) {
  srotest::QuietLog quiet;
  // The word itself is found in full, then the difference in word count is charged: 1 word against
  // 4 costs |1 - 4| / 4 / 4 = 0.1875 of the score, and 100 becomes 81.25.
  EXPECT_DOUBLE_EQ(pn_words_within_other_words_percentage_using_best_text_match("elasticity",
                                                                                "price elasticity of demand", 80),
                   81.25);
  // Each text is split at its own separator, so a space on one side and an underscore on the other
  // still give two equal words and no penalty.
  EXPECT_DOUBLE_EQ(pn_words_within_other_words_percentage_using_best_text_match("unit price", "unit_price", 85), 100);
  // One word without a match at the threshold brings the whole score to 0, even though "unit" is
  // found exactly.
  EXPECT_EQ(pn_words_within_other_words_percentage_using_best_text_match("unit zebra", "unit price", 85), 0);
  // Nothing to find scores 0 even at threshold 0, where a plain "score >= threshold" test would
  // let it through.
  EXPECT_EQ(pn_words_within_other_words_percentage_using_best_text_match("", "unit price", 0), 0);
}

// Without the level-3 log lines the fuzzy variant takes a shorter road (the
// best ratio alone, no word scored after one that failed): every score must be
// the one the logged road gives, zeros, penalties and accents included.
TEST(WordPercentages, FuzzyVariantScoresAlikeLoggedOrNot) {
  struct Case {
    const char* words_to_find;
    const char* in_these_words;
    double threshold;
  };
  // "unit zebra" and "zebra unit" put the failing word last and first, because the short road
  // stops at a failure and must still end at the same score. "order__date" adds an empty word
  // between two real ones.
  const Case cases[] = {
      {"elasticity", "price elasticity of demand", 80}, {"unit price", "unit_price", 85},
      {"unit zebra", "unit price", 85},                 {"zebra unit", "unit price", 85},
      {"signed up", "signup_date", 70},                 {"signup date", "Signup_Date", 60},
      {"", "unit price", 50},                           {"  ", "price", 50},
      {"price", "", 50},                                {"fecha de alta", "fecha de registro", 60},
      {"Categoría", "categoria", 80},                   {"a b c d e f g h i j", "a", 1},
      {"order date", "order__date", 40},                {"unit price", "unit price", 100},
  };
  for (const Case& c : cases) {
    double quiet_score = 0, logged_score = 0;
    {
      srotest::QuietLog quiet;
      quiet_score = pn_words_within_other_words_percentage_using_best_text_match(c.words_to_find, c.in_these_words,
                                                                                 c.threshold);
    }
    {
      srotest::LogCapture log;
      logged_score = pn_words_within_other_words_percentage_using_best_text_match(c.words_to_find, c.in_these_words,
                                                                                  c.threshold);
    }
    // EXPECT_EQ on doubles leaves no room for rounding, so the short road has to end in the very
    // same arithmetic, not merely in a close value.
    EXPECT_EQ(quiet_score, logged_score) << c.words_to_find << " in " << c.in_these_words << " at " << c.threshold;
  }
}

TEST(WordPercentages, PlainVariantScoresPrefixesAndContainment) {
  srotest::LogCapture log;
  // The expected value is about 76.92, written as a quotient because it has no short decimal form;
  // hence the tolerance. It lies below the 81.25 the fuzzy variant gives for the same pair.
  EXPECT_NEAR(pn_words_within_other_words_percentage_using_plain_in_strings("elasticity",
                                                                            "price elasticity of demand", 0),
              80.0 * 100.0 / 104.0, 1e-9);
  EXPECT_EQ(log.count("In pn_words_within_other_words_percentage_using_plain_in_strings:"), 1u);
  // Found only inside a word: 40, less the length penalty |4 - 10| / 10 / 4.
  EXPECT_DOUBLE_EQ(pn_words_within_other_words_percentage_using_plain_in_strings("city", "elasticity", 0), 34.0);
  EXPECT_EQ(pn_words_within_other_words_percentage_using_plain_in_strings("   ", "price", 0), 0);
  EXPECT_EQ(pn_words_within_other_words_percentage_using_plain_in_strings("price", "", 0), 0);
  // A score below the threshold is returned as 0, not as the score itself.
  EXPECT_EQ(pn_words_within_other_words_percentage_using_plain_in_strings("elasticity", "price elasticity", 81), 0);
  // The four calls since the first count add a single header between them, so at least two of the
  // three zero results leave no trace in the log.
  EXPECT_EQ(log.count("In pn_words_within_other_words_percentage_using_plain_in_strings:"), 2u);
}

TEST(WordPercentages, CombinedTakesTheLargerAndLogsOnlyAMatch) {
  srotest::LogCapture log;
  // The fuzzy variant gives 81.25 and the plain one about 76.92 for this pair, so the larger is
  // returned. At threshold 85 neither is enough and the result is 0.
  EXPECT_DOUBLE_EQ(pn_words_within_other_words_percentage("elasticity", "price elasticity of demand", 80), 81.25);
  EXPECT_EQ(pn_words_within_other_words_percentage("elasticity", "price elasticity of demand", 85), 0);
  EXPECT_EQ(log.count("words_matching_similarity_percentage: 81.25"), 1u);
  // With both variants switched off there is no score to take, and the result is 0 even at
  // threshold 0.
  EXPECT_EQ(pn_words_within_other_words_percentage("elasticity", "price elasticity of demand", 0,
                                                   {.use_words_matching_similarity_percentage_using_best_text_match =
                                                        false,
                                                    .use_words_matching_similarity_percentage_using_plain_in_strings =
                                                        false}),
            0);
}

// The combined percentage is kept between calls while it is not logged: the
// kept value must be the one computed (a second quiet call, and the logged
// call that computes again), whatever the threshold and the variants.
TEST(WordPercentages, KeptPercentagesAreTheComputedOnes) {
  struct Case {
    const char* words_to_find;
    const char* in_these_words;
    double threshold;
    WordsPercentageOptions options;
  };
  // Each of these switches one variant off and leaves the other at its default.
  const WordsPercentageOptions fuzzy_only{.use_words_matching_similarity_percentage_using_plain_in_strings = false};
  const WordsPercentageOptions plain_only{.use_words_matching_similarity_percentage_using_best_text_match = false};
  // The first four cases repeat one pair of texts and change only the threshold or the variants.
  // Were either left out of what identifies a kept value, a later case would get an earlier one's
  // score, such as 81.25 from threshold 80 where 85 must give 0.
  const Case cases[] = {
      {"elasticity", "price elasticity of demand", 80, {}}, {"elasticity", "price elasticity of demand", 85, {}},
      {"elasticity", "price elasticity of demand", 0, fuzzy_only}, {"elasticity", "price elasticity of demand", 0, plain_only},
      {"city", "elasticity", 0, {}},                         {"signed up", "signup_date", 50, {}},
      {"unit price", "unit_price", 85, {}},                  {"", "price", 0, {}},
  };
  for (const Case& c : cases) {
    double first = 0, again = 0, logged = 0;
    {
      srotest::QuietLog quiet;
      first = pn_words_within_other_words_percentage(c.words_to_find, c.in_these_words, c.threshold, c.options);
      // The same call again, still quiet, so that a value kept by the first call is the one
      // returned.
      again = pn_words_within_other_words_percentage(c.words_to_find, c.in_these_words, c.threshold, c.options);
    }
    {
      // Logging makes the function compute afresh, which turns this third result into the
      // reference for the other two.
      srotest::LogCapture log;
      logged = pn_words_within_other_words_percentage(c.words_to_find, c.in_these_words, c.threshold, c.options);
    }
    EXPECT_EQ(first, logged) << c.words_to_find << " in " << c.in_these_words << " at " << c.threshold;
    EXPECT_EQ(again, logged) << c.words_to_find << " in " << c.in_these_words << " at " << c.threshold;
  }
  // A threshold or a variant of its own is no kept value of another.
  srotest::QuietLog quiet;
  // The loop has already asked for this pair at both thresholds, so these calls meet several kept
  // values for the same texts and must each pick their own.
  EXPECT_DOUBLE_EQ(pn_words_within_other_words_percentage("elasticity", "price elasticity of demand", 80), 81.25);
  EXPECT_EQ(pn_words_within_other_words_percentage("elasticity", "price elasticity of demand", 85), 0);
  EXPECT_EQ(pn_words_within_other_words_percentage("elasticity", "price elasticity of demand", 0,
                                                   {.use_words_matching_similarity_percentage_using_best_text_match = false,
                                                    .use_words_matching_similarity_percentage_using_plain_in_strings = false}),
            0);
}

TEST(WordByWord, NamesBeforeLabelsEarlierRowsFirst) {
  srotest::QuietLog quiet;
  // With no names and no label list (a null pointer is allowed) the matched text is a single
  // space, not an empty string; a caller testing for "no match" has to expect that.
  EXPECT_EQ(best_word_by_word_name_or_label_match("price", {}, nullptr, 85).matched_text, " ");

  // "price" holds 87.5 of "unit price" (rounded to 88) and all of "price".
  const std::vector<std::string> names = {"unit price", "price"};
  const std::vector<std::string> labels = {"x", "unit price"};
  // The first name already passes 85 with 88, but the search goes on and the second wins with 100:
  // row order decides only between equal scores.
  const WordByWordMatch m = best_word_by_word_name_or_label_match("price", names, &labels, 85);
  EXPECT_EQ(m.match_probability, 100);
  EXPECT_EQ(m.matched_text, "price");
  EXPECT_FALSE(m.matched_label);

  const std::vector<std::string> blank = {"zzz"};
  const std::vector<std::string> label = {"unit price"};
  // The name "zzz" does not reach the threshold, so the label supplies the match, and
  // matched_label tells the caller which list the text came from.
  const WordByWordMatch by_label = best_word_by_word_name_or_label_match("price", blank, &label, 85);
  EXPECT_EQ(by_label.match_probability, 88);
  EXPECT_EQ(by_label.matched_text, "unit price");
  EXPECT_TRUE(by_label.matched_label);

  const std::vector<std::string> same = {"price"};
  // The same text as name and as label ties at 100, and the name wins.
  EXPECT_FALSE(best_word_by_word_name_or_label_match("price", same, &same, 85).matched_label);
  const std::vector<std::string> twins = {"unit price", "unit_price"};
  // Both names split into the same two words and tie, so the earlier row is returned in its own
  // spelling.
  EXPECT_EQ(best_word_by_word_name_or_label_match("price", twins, nullptr, 85).matched_text, "unit price");
}

// "price" stands in both lists, in different rows, yet its score is logged once: a text already
// scored within the call is reused. Capturing the log also rules out a value kept from an earlier
// call, which is used only while nothing is logged.
TEST(WordByWord, ScoresEachTextOncePerCall) {
  srotest::LogCapture log;
  const std::vector<std::string> names = {"price", "x"};
  const std::vector<std::string> labels = {"y", "price"};
  best_word_by_word_name_or_label_match("price", names, &labels, 85);
  EXPECT_EQ(log.count("In pn_words_within_other_words_percentage to find:< price > in < price >"), 1u);
}

}  // namespace

namespace {

// Comparing a text in lower case with a lowered term gives what lowering
// the text and comparing would, for ASCII texts and for texts whose letters
// lower to other lengths or only by the full case mapping.
TEST(LowerEquals, AgreesWithLoweringFirst) {
  struct Case {
    const char* text;
    const char* lowered;
  };
  // Some pairs aim at shortcuts. '[' and '{' differ by the same bit as an upper and a lower case
  // ASCII letter, so folding that bit without checking for a letter would call them equal. "İ"
  // grows from two bytes to three when lowered and "ẞ" shrinks from three to two, so byte lengths
  // cannot settle the answer outside ASCII.
  for (const Case& c : {Case{"Credit_Limit", "credit_limit"}, Case{"credit_limit", "credit_limi"},
                        Case{"credit_limi", "credit_limit"}, Case{"", ""}, Case{"", "a"}, Case{"A", ""},
                        Case{"ÉTAT", "état"}, Case{"Estado del Pedido", "estado del pedido"},
                        Case{"İstanbul", "i̇stanbul"}, Case{"İstanbul", "istanbul"}, Case{"ΣΟΦΙΑ", "σοφια"},
                        Case{"FUẞ", "fuß"}, Case{"ZIP@9", "zip@9"}, Case{"ZIP[9", "zip{9"},
                        Case{"Año", "ano"}, Case{"Año", "año"}}) {
    EXPECT_EQ(zembrota::sro_query_builder::detail::lower_equals(c.text, c.lowered),
              zembrota::sro_query_builder::detail::lower(c.text) == c.lowered)
        << c.text << " / " << c.lowered;
  }
  // Fixed answers beside the agreement above, which alone would also hold if both sides erred
  // alike.
  EXPECT_TRUE(zembrota::sro_query_builder::detail::lower_equals("Order_Status", "order_status"));
  EXPECT_FALSE(zembrota::sro_query_builder::detail::lower_equals("Order_Status", "order_statu"));
}

// Two names compared in any case agree with lowering both and comparing:
// ASCII names of one length or two, a difference before a letter outside
// ASCII and after it, letters whose lowering changes their length, and a
// sign that lowers to an ASCII letter.
TEST(SameInAnyCase, AgreesWithLoweringBoth) {
  namespace d = zembrota::sro_query_builder::detail;
  struct Case {
    const char* a;
    const char* b;
  };
  for (const Case& c : {Case{"Depot_Code", "depot_code"}, Case{"depot_code", "depot_cod"}, Case{"depot", "depot_code"},
                        Case{"", ""}, Case{"", "a"}, Case{"ZIP[9", "zip{9"}, Case{"Bay", "bay"}, Case{"Bay", "Bat"},
                        Case{"ÉTAT", "état"}, Case{"XÉTAT", "yétat"}, Case{"ÉTATX", "étaty"}, Case{"étage", "étage_no"},
                        Case{"depot", "depot\u00e9"}, Case{"İstanbul", "i̇stanbul"}, Case{"İstanbul", "istanbul"},
                        Case{"FUẞ", "fuß"}, Case{"ΣΟΦΙΑ", "σοφια"}, Case{"\u212a", "k"}, Case{"a\u212a", "AK"},
                        Case{"b\u212a", "ak"}, Case{"Año", "año"}, Case{"Año", "ano"}}) {
    EXPECT_EQ(d::same_in_any_case(c.a, c.b), d::lower(c.a) == d::lower(c.b)) << c.a << " / " << c.b;
    // The answer may not depend on the order of the arguments, which matters where only one of the
    // two names holds a letter outside ASCII.
    EXPECT_EQ(d::same_in_any_case(c.b, c.a), d::same_in_any_case(c.a, c.b)) << c.b << " / " << c.a;
  }
  EXPECT_TRUE(d::same_in_any_case("Depot_Code", "DEPOT_code"));
  EXPECT_FALSE(d::same_in_any_case("Depot_Code", "Depot_Cod"));
}

TEST(CellText, ComparedInPlaceAsItsTextReads) {
  using hostkit::Value;
  struct Case {
    Value cell;
    std::string text;
  };
  // The pairs are near misses on how a cell reads as text: 3 against "3" and "3.0", a bool against
  // "True", and a null cell against both "None" and the empty text.
  for (const auto& c : {Case{Value("orders"), "orders"}, Case{Value("orders"), "Orders"}, Case{Value(""), ""},
                        Case{Value(3), "3"}, Case{Value(3), "3.0"}, Case{Value(1.5), "1.5"}, Case{Value(true), "True"},
                        Case{Value(), "None"}, Case{Value(), ""}}) {
    // The building of the text is the reference: the in-place comparison may save that work but
    // must give its answer for each kind of cell, letter case included.
    EXPECT_EQ(zembrota::sro_query_builder::detail::cell_text_is(c.cell, c.text),
              zembrota::sro_query_builder::detail::cell_text(c.cell) == c.text)
        << c.text;
  }
}

}  // namespace
