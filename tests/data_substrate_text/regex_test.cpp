// The regex wrapper must behave like Python's `re` where our callers rely on
// it. Expected values were produced with Python 3 on the same inputs; offsets
// are UTF-8 byte offsets.
#include "modules/nlp/platform/regex.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using zembrota::Regex;
using zembrota::RegexError;
using zembrota::RegexOptions;

enum class Kind { search, match, fullmatch };

// Offsets count bytes, not characters. Rows that expect no match leave start and end at 0, and the
// test returns before it would compare them.
struct MatchCase {
  const char* name;
  Kind kind;
  std::string pattern;
  std::string text;
  RegexOptions options;
  std::optional<std::string> expected;  // group 0, or no match
  std::size_t start = 0;
  std::size_t end = 0;
};

class RegexMatchTable : public testing::TestWithParam<MatchCase> {};

// Runs one row through the entry point that its kind selects. The kind matters: "b" in "ab" is
// found by search but not by match, which must begin at offset 0, while fullmatch must also end at
// the last byte.
TEST_P(RegexMatchTable, FindsWhatPythonFinds) {
  const MatchCase& c = GetParam();
  const Regex regex(c.pattern, c.options);
  std::optional<zembrota::RegexMatch> m;
  switch (c.kind) {
    case Kind::search:
      m = regex.search(c.text);
      break;
    case Kind::match:
      m = regex.match(c.text);
      break;
    case Kind::fullmatch:
      m = regex.fullmatch(c.text);
      break;
  }
  // The assertion ends the test when only one side has a value, so the dereferences below are
  // reached only when both have one.
  ASSERT_EQ(m.has_value(), c.expected.has_value());
  if (!m) return;
  EXPECT_EQ(m->group(), *c.expected);
  EXPECT_EQ(m->start(), c.start);
  EXPECT_EQ(m->end(), c.end);
}

// Two-byte letters shift the offsets: in "¿Cuántos pedidos?" the opening mark takes bytes 0 and 1,
// and the seven letters of the word take eight bytes, hence 2 to 10. The lambda turns a row's name
// into a test name, so names must be unique and keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    PythonSemantics, RegexMatchTable,
    testing::Values(
        MatchCase{"word_is_unicode", Kind::search, R"(\w+)", "¿Cuántos pedidos?", {}, "Cuántos", 2, 10},
        MatchCase{"boundary_is_unicode", Kind::search, R"(\bniño\b)", "el niño juega", {}, "niño", 3, 8},
        MatchCase{"digit_is_unicode", Kind::search, R"(\d+)", "x ١٢٣ y", {}, "١٢٣", 2, 8},
        MatchCase{"dollar_accepts_one_final_newline", Kind::match, "abc$", "abc\n", {}, "abc", 0, 3},
        MatchCase{"dollar_refuses_two_newlines", Kind::match, "abc$", "abc\n\n", {}, std::nullopt},
        MatchCase{"big_z_is_the_very_end", Kind::match, R"(abc\Z)", "abc\n", {}, std::nullopt},
        MatchCase{
            "ignore_case_folds_accents", Kind::search, "ÉCOLE", "une école", {.ignore_case = true}, "école", 4, 10},
        MatchCase{"dot_skips_newline", Kind::search, "a.b", "a\nb", {}, std::nullopt},
        MatchCase{"dotall_dot_takes_newline", Kind::search, "a.b", "a\nb", {.dotall = true}, "a\nb", 0, 3},
        MatchCase{"multiline_caret", Kind::search, "^b", "a\nb", {.multiline = true}, "b", 2, 3},
        MatchCase{"caret_without_multiline", Kind::search, "^b", "a\nb", {}, std::nullopt},
        MatchCase{"fullmatch_backtracks_into_longer_branch", Kind::fullmatch, "a|ab", "ab", {}, "ab", 0, 2},
        MatchCase{"match_is_anchored", Kind::match, "b", "ab", {}, std::nullopt},
        MatchCase{"python_u_escape", Kind::search, R"(\u00e9)", "café", {}, "é", 3, 5},
        MatchCase{"ascii_word", Kind::search, R"(\w+)", "ÀBc", {.ascii = true}, "Bc", 2, 4},
        MatchCase{"verbose_ignores_blanks", Kind::search, "a b  # comment", "ab", {.verbose = true}, "ab", 0, 2}),
    [](const testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

TEST(Regex, GroupsByIndexAndName) {
  // Named and unnamed groups share one numbering, in the order of their opening parentheses: fn is
  // 1, arg is 2, and the optional (x)? is 3, which finds no x after the closing parenthesis in
  // this text.
  const Regex regex(R"((?P<fn>\w+)\((?P<arg>[\w.]+)\)(x)?)");
  const std::string text = "MAX(X.price) AS m";
  auto m = regex.match(text);
  ASSERT_TRUE(m);
  EXPECT_EQ(regex.group_count(), 3u);
  EXPECT_EQ(m->group(1), "MAX");
  EXPECT_EQ(m->group("arg"), "X.price");
  EXPECT_EQ(regex.group_index("arg"), 2u);
  EXPECT_EQ(regex.group_index("nope"), std::nullopt);
  // A group that did not take part: empty through group(), no value otherwise.
  EXPECT_FALSE(m->matched(3));
  EXPECT_EQ(m->group(3), "");
  EXPECT_EQ(m->group_or_null(3), std::nullopt);
  EXPECT_EQ(m->start(3), std::string_view::npos);
  EXPECT_EQ(m->groups(), (std::vector<std::optional<std::string>>{"MAX", "X.price", std::nullopt}));
  // Index 4 lies past the three groups of the pattern. That is an error, unlike group 3, which
  // exists but took no part.
  EXPECT_THROW(m->group(4), RegexError);
  EXPECT_THROW(m->group("nope"), RegexError);
}

TEST(Regex, SearchFromAPosition) {
  const Regex regex(R"(\d+)");
  const std::string text = "a1 b22";
  // Starting at byte 2 skips the 1 at byte 1. The reported start, 4, still counts from the
  // beginning of the text, not from the start position.
  auto m = regex.search(text, 2);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->group(), "22");
  EXPECT_EQ(m->start(), 4u);
  // A start beyond the six bytes of the text gives no match rather than an error.
  EXPECT_FALSE(regex.search(text, 99));
}

TEST(Regex, FindAllTreatsEmptyMatchesLikePython) {
  const std::string text = "axxb";
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  // Only an empty match fits at 0, the run xx spans 1 to 3, and empty matches follow at 3,
  // directly after that run, and at 4, the end of the text.
  for (const auto& m : Regex("x*").find_all(text)) spans.emplace_back(m.start(), m.end());
  EXPECT_EQ(spans, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 0}, {1, 3}, {3, 3}, {4, 4}}));
}

// A count of 0 replaces without limit. With 1, only the first match changes, so the later "Any" in
// the last row stays.
struct ReplaceCase {
  std::string pattern;
  std::string replacement;
  std::string text;
  std::size_t count;
  std::string expected;
};

TEST(Regex, ReplaceFollowsPythonSub) {
  // For x* on "abxd" the dashes stand before a, before b, for the x itself, for the empty match
  // right after it, and at the end: "-a-b--d-". In \g<1>0 the brackets keep the 0 from being read
  // as part of the group number. The row with \0\101 builds its expected string with a length,
  // because a plain literal would end at the zero byte.
  const std::vector<ReplaceCase> cases = {
      {R"((?P<w>\w+)@(\w+))", R"(\2 at \g<w>)", "bob@home, ann@work", 0, "home at bob, work at ann"},
      {R"(\s+)", " ", "  a \n b  ", 1, " a \n b  "},
      {"x*", "-", "abxd", 0, "-a-b--d-"},
      {"", "-", "été", 0, "-é-t-é-"},
      {"é*", "-", "aéb", 0, "-a--b-"},
      {"é", "e", "été", 0, "ete"},
      {"(a)|b", R"([\1])", "ab", 0, "[a][]"},  // a group that did not take part is empty
      {"(a)", R"(\g<1>0)", "a", 0, "a0"},
      {"a", R"(\n\t\\\&)", "a", 0, "\n\t\\\\&"},  // unknown non-letter escapes keep their backslash
      {"a", R"(\0\101)", "a", 0, std::string("\0A", 2)},
      {R"(\bAny\b)", "", "Any X, Anyway Any", 1, " X, Anyway Any"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Regex(c.pattern).replace(c.text, c.replacement, c.count), c.expected)
        << c.pattern << " / " << c.replacement;
  }
}

TEST(Regex, BadReplacementTemplatesThrow) {
  const Regex regex("(a)");
  // In order: an unknown letter escape, two references past the only group, an unknown group name,
  // an unclosed \g<, and a lone backslash at the end.
  for (const char* bad : {R"(\q)", R"(\2)", R"(\g<2>)", R"(\g<name>)", R"(\g<1)", "\\"})
    EXPECT_THROW(regex.replace("a", bad), RegexError) << bad;
}

TEST(Regex, ReplaceWithAFunction) {
  const Regex regex(R"(\d+)");
  const std::string out =
      regex.replace("a1 b22", [](const zembrota::RegexMatch& m) { return "<" + std::string(m.group()) + ">"; });
  EXPECT_EQ(out, "a<1> b<22>");
}

TEST(Regex, SplitFollowsPython) {
  using Pieces = std::vector<std::string>;
  EXPECT_EQ(Regex(R"(\s*,\s*)").split("a , b,c"), (Pieces{"a", "b", "c"}));
  // The limit counts cuts, not pieces: one cut leaves "b,c" whole.
  EXPECT_EQ(Regex(",").split("a,b,c", 1), (Pieces{"a", "b,c"}));
  // The cuts fall at 0, at the x from 1 to 2, and at the empty matches 2, 3 and 4. The first and
  // last leave empty pieces at the ends, and the one at 2, directly after the x, leaves the empty
  // piece between a and b.
  EXPECT_EQ(Regex("x*").split("axbc"), (Pieces{"", "a", "", "b", "c", ""}));
  EXPECT_EQ(Regex(R"(\W*)").split("...words..."), (Pieces{"", "", "w", "o", "r", "d", "s", "", ""}));
  // Captured groups are part of the result; one that did not take part is empty.
  EXPECT_EQ(Regex(R"((\s)*,)").split("a ,b,c"), (Pieces{"a", " ", "b", "", "c"}));
  EXPECT_EQ(Regex(",").split(""), (Pieces{""}));
}

TEST(Regex, EscapeMakesTextLiteral) {
  EXPECT_EQ(Regex::escape("price (USD) = 3.5*x?"), R"(price\ \(USD\)\ =\ 3\.5\*x\?)");
  const std::string text = "a+b (c) [d] {e} ^$|\\.";
  // Compiling the escaped form and matching the raw text checks the round trip, whichever
  // characters escape chooses to mark.
  auto m = Regex(Regex::escape(text)).fullmatch(text);
  ASSERT_TRUE(m);
}

TEST(Regex, BadPatternThrowsWithItsText) {
  try {
    Regex("(unclosed");
    // Reached only if the constructor accepts the pattern; without it such a run would pass
    // unnoticed.
    FAIL() << "no error";
  } catch (const RegexError& error) {
    EXPECT_NE(std::string(error.what()).find("(unclosed"), std::string::npos);
  }
}

TEST(Regex, InvalidUtf8NeverFails) {
  // The bytes ff and fe never occur in valid UTF-8. They must end a word without stopping the
  // scan, so "cd" behind them is still found.
  const std::string text = "ab\xff\xfe cd";
  const Regex word(R"(\w+)");
  std::vector<std::string> words;
  for (const auto& m : word.find_all(text)) words.emplace_back(m.group());
  EXPECT_EQ(words, (std::vector<std::string>{"ab", "cd"}));
  // An invalid byte counts as one position: the empty pattern matches before a, before ff and at
  // the end.
  EXPECT_EQ(Regex("").replace(std::string("a\xff"), "-"), std::string("-a-\xff-"));
}

// A pattern searched often is compiled to machine code while other threads
// are searching with it: every search before, during and after finds the same.
TEST(Regex, SharedAcrossThreads) {
  const Regex regex(R"((\w+)\((\w+)\))");
  std::vector<std::thread> threads;
  // Each thread writes only its own element, so the counters need no lock. They are read after the
  // joins.
  std::vector<int> matched(8, 0), found(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        const std::string number = std::to_string(i);
        const std::string text = "SUM(x" + number + ")";
        if (auto m = regex.match(text); m && m->group(1) == "SUM") ++matched[t];
        // "then " is five bytes long, which gives the start of 5 checked below. The number changes
        // with every pass, so a result left over from another text would not fit.
        const std::string later = "then MAX(y" + number + ") and";
        if (auto m = regex.search(later); m && m->group(2) == "y" + number && m->start() == 5) ++found[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int count : matched) EXPECT_EQ(count, 2000);
  for (int count : found) EXPECT_EQ(count, 2000);
}

}  // namespace
