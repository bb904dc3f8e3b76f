// The fuzzy ratio family against a reference table. The values were derived
// by hand for the short pairs (2*LCS/(len1+len2), rounded half to even) and
// recomputed for every pair with an independent dynamic-programming LCS in
// Python 3; for every pair, Python's difflib ratio was confirmed to find the
// same matching characters (its Ratcliff-Obershelp matching agrees with the
// LCS on all of them), so the plain ratios double as difflib values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/nlp/base/similarity_core/fuzzy.h"

namespace fuzzy = zembrota::similarity_core::fuzzy;

namespace {

struct Row {
  const char* a;
  const char* b;
  int ratio, partial, token_sort, partial_token_sort, token_set, partial_token_set;
  int q, w, uq, uw;
  int processed_ratio;  // ratio of the default-processed texts (what extract with ratio gives)
};

const Row kTable[] = {
    {"customer", "customers", 94, 100, 94, 100, 94, 100, 94, 94, 94, 94, 94},
    {"prodcut", "product", 86, 86, 86, 86, 86, 86, 86, 86, 86, 86, 86},
    {"total_price", "price", 62, 100, 62, 100, 62, 100, 62, 90, 62, 90, 62},
    {"amount", "total_amount", 67, 100, 67, 100, 67, 100, 67, 90, 67, 90, 67},
    {"", "", 100, 100, 100, 100, 0, 0, 0, 0, 0, 0, 100},
    {"", "abc", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"abc", "", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"a", "a", 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
    {"Sales", "sales", 80, 89, 100, 100, 100, 100, 100, 100, 100, 100, 100},
    {"order date", "shipping date", 43, 67, 43, 50, 57, 100, 43, 54, 43, 54, 43},
    {"kitten", "sitting", 62, 67, 62, 67, 62, 67, 62, 62, 62, 62, 62},
    {"new york mets", "new york meats", 96, 92, 96, 92, 96, 100, 96, 96, 96, 96, 96},
    {"new york mets vs atlanta braves", "atlanta braves vs new york mets", 45, 59, 100, 100, 100, 100, 45, 95, 45, 95, 45},
    {"fuzzy wuzzy was a bear", "wuzzy fuzzy was a bear", 91, 93, 100, 100, 100, 100, 91, 95, 91, 95, 91},
    {"fuzzy was a bear", "fuzzy fuzzy was a bear", 84, 100, 84, 81, 100, 100, 84, 95, 84, 95, 84},
    {"this is a test", "this is a test!", 97, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
    {"café", "cafe", 75, 75, 86, 100, 86, 100, 86, 86, 75, 75, 75},
    {"Número_Pedido", "numero pedido", 69, 75, 88, 87, 88, 87, 88, 88, 85, 85, 85},
    {"straße", "STRASSE", 0, 0, 83, 80, 83, 80, 83, 83, 77, 77, 77},
    {"employee_id", "employee", 84, 100, 84, 100, 84, 100, 84, 84, 84, 84, 84},
    {"invoice line", "invoice_lines", 88, 92, 88, 92, 88, 92, 88, 88, 88, 88, 88},
    {"ab", "ba", 50, 67, 50, 67, 50, 67, 50, 50, 50, 50, 50},
    {"abcd", "dcba", 25, 40, 25, 40, 25, 40, 25, 25, 25, 25, 25},
    {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxabc", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxabcd", 98, 99, 98, 99, 98, 99, 98, 98, 98, 98, 98},
    {"ℌello", "hello", 80, 89, 80, 89, 80, 89, 80, 80, 80, 80, 80},
    {"déjà vu", "deja vu", 71, 71, 83, 80, 83, 100, 83, 83, 71, 71, 71},
    {"product category", "category", 67, 100, 67, 100, 100, 100, 67, 90, 67, 90, 67},
    {"unit price", "price per unit", 42, 57, 83, 100, 100, 100, 42, 95, 42, 95, 42},
    {"ÀÉÎ ok", "ok", 50, 100, 100, 100, 100, 100, 100, 100, 50, 90, 50},
    {"ação", "acao", 50, 67, 67, 100, 67, 100, 67, 90, 50, 50, 50},
    {"a b c", "c b a", 60, 67, 100, 100, 100, 100, 60, 95, 60, 95, 60},
    {"clients", "customer", 27, 29, 27, 29, 27, 29, 27, 27, 27, 27, 27},
    {"12345", "123", 75, 100, 75, 100, 75, 100, 75, 90, 75, 90, 75},
    {"   ", "a", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"!!!", "!!!", 100, 100, 100, 100, 0, 0, 0, 0, 0, 0, 100},
    {"!!!", "???", 0, 0, 100, 100, 0, 0, 0, 0, 0, 0, 100},
    {"São Paulo", "sao paulo", 67, 75, 94, 88, 94, 100, 94, 94, 89, 89, 89},
    {"Σίσυφος", "ΣΊΣΥΦΟΣ", 14, 25, 100, 100, 100, 100, 100, 100, 100, 100, 100},
};

class FuzzyTable : public ::testing::TestWithParam<Row> {};

TEST_P(FuzzyTable, EveryScorerMatchesTheReference) {
  const Row& r = GetParam();
  SCOPED_TRACE(std::string(r.a) + " | " + r.b);
  EXPECT_EQ(fuzzy::ratio(r.a, r.b), r.ratio);
  EXPECT_EQ(fuzzy::partial_ratio(r.a, r.b), r.partial);
  EXPECT_EQ(fuzzy::token_sort_ratio(r.a, r.b), r.token_sort);
  EXPECT_EQ(fuzzy::partial_token_sort_ratio(r.a, r.b), r.partial_token_sort);
  EXPECT_EQ(fuzzy::token_set_ratio(r.a, r.b), r.token_set);
  EXPECT_EQ(fuzzy::partial_token_set_ratio(r.a, r.b), r.partial_token_set);
  EXPECT_EQ(fuzzy::QRatio(r.a, r.b), r.q);
  EXPECT_EQ(fuzzy::WRatio(r.a, r.b), r.w);
  EXPECT_EQ(fuzzy::UQRatio(r.a, r.b), r.uq);
  EXPECT_EQ(fuzzy::UWRatio(r.a, r.b), r.uw);
  EXPECT_EQ(fuzzy::ratio(fuzzy::default_processor(r.a), fuzzy::default_processor(r.b)), r.processed_ratio);
}

// The partial forms are not symmetric for texts of equal length (the first
// text is the one slid over the second), so only the others are checked.
TEST_P(FuzzyTable, FullScoresAreSymmetric) {
  const Row& r = GetParam();
  EXPECT_EQ(fuzzy::ratio(r.b, r.a), r.ratio);
  EXPECT_EQ(fuzzy::token_sort_ratio(r.b, r.a), r.token_sort);
  EXPECT_EQ(fuzzy::token_set_ratio(r.b, r.a), r.token_set);
  EXPECT_EQ(fuzzy::WRatio(r.b, r.a), r.w);
}

// A search for the best candidate skips those whose lengths bound their ratio
// below the best so far: the bound must never be under the ratio itself.
TEST_P(FuzzyTable, RatioNeverExceedsTheBoundOfTheLengths) {
  const Row& r = GetParam();
  EXPECT_LE(fuzzy::ratio(r.a, r.b), fuzzy::ratio_bound(fuzzy::ratio_length(r.a), fuzzy::ratio_length(r.b)))
      << r.a << " | " << r.b;
  const std::string pa = fuzzy::default_processor(r.a), pb = fuzzy::default_processor(r.b);
  EXPECT_LE(fuzzy::ratio(pa, pb), fuzzy::ratio_bound(fuzzy::ratio_length(pa), fuzzy::ratio_length(pb)))
      << pa << " | " << pb;
}

INSTANTIATE_TEST_SUITE_P(Reference, FuzzyTable, ::testing::ValuesIn(kTable));

TEST(FuzzyProcess, NonWordCharactersBecomeBlanksThenLowerCaseAndTrim) {
  EXPECT_EQ(fuzzy::full_process("Hello, World! ñandú_ÉTÉ  "),
            "hello  world  ñandú_été");
  // ASCII forcing removes U+0080..U+00FF only.
  EXPECT_EQ(fuzzy::full_process("Hello, World! ñandú_ÉTÉ  ", true), "hello  world  and_t");
  EXPECT_EQ(fuzzy::full_process("ℌello", true), "ℌello");
  // Full Unicode lower case: dotted capital I lower-cases to i + combining dot.
  EXPECT_EQ(fuzzy::full_process("İstanbul"), "i\xcc\x87" "stanbul");
  EXPECT_EQ(fuzzy::full_process("  \t--  "), "");
  EXPECT_EQ(fuzzy::default_processor("Order_Date "), "order_date");
}

TEST(FuzzyRatio, LongTextsUseSeveralMachineWords) {
  // 200 characters against a copy with every tenth character changed: the
  // LCS loses one character in ten.
  std::string a, b;
  for (int i = 0; i < 200; ++i) {
    char c = static_cast<char>('a' + (i * 7) % 26);
    a.push_back(c);
    b.push_back(i % 10 == 0 ? '#' : c);
  }
  EXPECT_EQ(fuzzy::ratio(a, b), 90);
  // Same in code points beyond ASCII (the general path).
  std::string ua = a + "é", ub = b + "é";
  EXPECT_EQ(fuzzy::ratio(ua, ub), 90);  // 2*181/402 = 0.9005
}

TEST(FuzzyRatio, HalvesRoundToEven) {
  // 2*1/(1+7) = 25%; 2*1/(8+8) = 12.5% -> 12; 2*3/(8+8) = 37.5% -> 38.
  EXPECT_EQ(fuzzy::ratio("a", "abcdefg"), 25);
  EXPECT_EQ(fuzzy::ratio("axxxxxxx", "ayyyyyyy"), 12);
  EXPECT_EQ(fuzzy::ratio("abcx", "abcy"), 75);
  EXPECT_EQ(fuzzy::ratio("abcxxxxx", "abcyyyyy"), 38);
}

TEST(FuzzyRatio, MalformedUtf8CountsAsReplacementCharacters) {
  EXPECT_EQ(fuzzy::ratio("ab\xff", "ab\xfe"), 100);  // both become ab U+FFFD
  EXPECT_EQ(fuzzy::ratio("ab\xff", "abc"), 67);
}

const std::vector<std::string> kTeams = {"Atlanta Falcons", "New York Jets", "New York Giants", "Dallas Cowboys"};

TEST(FuzzyExtract, DefaultScorerIsWRatioBestFirstWithLimit) {
  auto best = fuzzy::extract("new york jets", kTeams, {.limit = 2});
  ASSERT_EQ(best.size(), 2u);
  EXPECT_EQ(best[0], (fuzzy::ExtractMatch{"New York Jets", 100, 1}));
  EXPECT_EQ(best[1], (fuzzy::ExtractMatch{"New York Giants", 79, 2}));
  auto one = fuzzy::extractOne("cowboys", kTeams);
  ASSERT_TRUE(one);
  EXPECT_EQ(*one, (fuzzy::ExtractMatch{"Dallas Cowboys", 90, 3}));
}

TEST(FuzzyExtract, RatioScorerProcessesBothSidesWithTheDefaultProcessor) {
  auto all = fuzzy::extract("  NEW YORK ", kTeams, {.scorer = fuzzy::Scorer::Ratio, .limit = std::nullopt});
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].choice, "New York Jets");
  EXPECT_EQ(all[0].score, 76);
  EXPECT_EQ(all[1].score, 70);
  EXPECT_EQ(all[2].choice, "Atlanta Falcons");
  EXPECT_EQ(all[3].choice, "Dallas Cowboys");
  // Without a processor the case counts.
  auto raw = fuzzy::extractOne("NEW YORK JETS", kTeams, {.scorer = fuzzy::Scorer::Ratio, .processor = nullptr});
  ASSERT_TRUE(raw);
  EXPECT_LT(raw->score, 50);
}

TEST(FuzzyExtract, TiesKeepChoiceOrder) {
  std::vector<std::string> choices = {"abd", "abc", "abe", "abc"};
  auto all = fuzzy::extract("abx", choices, {.scorer = fuzzy::Scorer::Ratio, .limit = std::nullopt});
  ASSERT_EQ(all.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(all[i].index, i);
  auto one = fuzzy::extractOne("abc", choices, {.scorer = fuzzy::Scorer::Ratio});
  EXPECT_EQ(one->index, 1u);  // the first of the two equal best
}

TEST(FuzzyExtract, CutoffAndEmptyChoices) {
  EXPECT_TRUE(fuzzy::extract("x", std::vector<std::string>{}).empty());
  EXPECT_FALSE(fuzzy::extractOne("x", std::vector<std::string>{}));
  auto bests = fuzzy::extractBests("new york", kTeams, {.scorer = fuzzy::Scorer::Ratio, .score_cutoff = 70});
  ASSERT_EQ(bests.size(), 2u);
  EXPECT_FALSE(fuzzy::extractOne("zzz", kTeams, {.score_cutoff = 95}));
  // extract keeps every choice whatever the cutoff says.
  EXPECT_EQ(fuzzy::extract("zzz", kTeams, {.limit = std::nullopt, .score_cutoff = 95}).size(), 4u);
}

TEST(FuzzyExtract, QueryThatProcessesToNothingMatchesOnlyEmptyChoices) {
  std::vector<std::string> choices = {"abc", "", "?!"};
  auto all = fuzzy::extract("!!!", choices, {.scorer = fuzzy::Scorer::Ratio, .limit = std::nullopt});
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], (fuzzy::ExtractMatch{"", 100, 1}));
  EXPECT_EQ(all[1], (fuzzy::ExtractMatch{"?!", 100, 2}));
  EXPECT_EQ(all[2].score, 0);
}

}  // namespace
