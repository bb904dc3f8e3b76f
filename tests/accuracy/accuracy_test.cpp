// The native road on databases it was not built beside: every asks file of
// the development asks is scored as tools/ask_accuracy scores it, on the
// SQLite file and on a copy of it on the PostgreSQL test server, and the test
// fails when either falls more than two asks below the figures
// docs/accuracy.md states for that file (per language), or when the two servers answer an ask
// differently.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <map>
#include <set>

#include "hostkit/log.h"
#include "scoring.h"
#include "support/database_copy.h"
#include "support/servers.h"

namespace {

namespace aa = zembrota::ask_accuracy;

constexpr int kAllowedDrop = 2;

std::filesystem::path source_dir() {
  const char* home = std::getenv("ZEMBROTA_HOME");
  return home && *home ? std::filesystem::path(home) : std::filesystem::current_path();
}

std::string failures(const aa::Score& score) {
  std::string out;
  for (const auto& a : score.asks)
    if (a.outcome() != aa::Outcome::ClaimedRight && a.outcome() != aa::Outcome::DeclinedWrong)
      out += "  " + aa::outcome_name(a.outcome()) + "  " + a.ask.lang + "  " + a.ask.ask + "  -- " + a.why +
             "\n       SQL: " + a.sql + "\n";
  return out;
}

aa::Tally tally(const aa::Score& score, const std::string& lang) {
  auto it = score.by_lang.find(lang);
  return it == score.by_lang.end() ? aa::Tally{} : it->second;
}

// Right answers may fall by two asks (a parse that changes with the models);
// a claimed wrong answer more than the page states is a fault.
void expect_language(const aa::Tally& got, int total, int right, int claimed_right, int claimed_wrong,
                     const std::string& where, const aa::Score& score) {
  EXPECT_EQ(got.total(), total) << where << ": docs/accuracy.md counts another number of asks";
  EXPECT_GE(got.right(), right - kAllowedDrop)
      << where << ": " << got.right() << " right, docs/accuracy.md states " << right << "\n" << failures(score);
  EXPECT_GE(got.claimed_right, claimed_right - kAllowedDrop)
      << where << ": " << got.claimed_right << " claimed right, docs/accuracy.md states " << claimed_right << "\n"
      << failures(score);
  EXPECT_LE(got.claimed_wrong, claimed_wrong)
      << where << ": " << got.claimed_wrong << " claimed wrong, docs/accuracy.md states " << claimed_wrong << "\n"
      << failures(score);
}

void expect_stated_accuracy(const aa::Score& score, const aa::StatedFigures& stated, const std::string& where) {
  expect_language(tally(score, "en"), stated.en_total, stated.en_passed, stated.en_claimed_right,
                  stated.en_claimed_wrong, where + ", English", score);
  expect_language(tally(score, "es"), stated.es_total, stated.es_passed, stated.es_claimed_right,
                  stated.es_claimed_wrong, where + ", Spanish", score);
}

class AskAccuracy : public ::testing::Test {
 protected:
  void SetUp() override {
    hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
    folder_ = aa::default_ask_folder(source_dir());
    if (!std::filesystem::is_directory(folder_))
      GTEST_SKIP() << "*** no development asks at " << folder_ << " ***";
    sets_ = aa::ask_sets_in(folder_);
    ASSERT_FALSE(sets_.empty()) << "no asks file with its database in " << folder_;
  }
  void TearDown() override { hostkit::set_log_sink({}); }

  // The figures the accuracy page states (docs/accuracy.md) for an asks file,
  // or for every file of a folder ("spider/*").
  aa::StatedFigures stated(const std::string& name) {
    auto figures = aa::stated_figures(source_dir() / "docs" / "accuracy.md", name);
    if (!figures) ADD_FAILURE() << "docs/accuracy.md states no accuracy for `" << name << ".tsv`";
    return figures.value_or(aa::StatedFigures{});
  }

  // The sets of the folder of many small databases beside the main one: held
  // to the figures of the whole folder, since one file's few asks move by one
  // or two as a reading changes.
  std::vector<aa::AskSet> folder_sets(const std::string& name) {
    const auto dir = folder_ / name;
    if (!std::filesystem::is_directory(dir)) return {};
    return aa::ask_sets_in(dir);
  }

  static aa::Score score_all(const std::vector<aa::AskSet>& sets) {
    aa::Score all;
    for (const auto& set : sets) all += aa::score_ask_set(set);
    return all;
  }

  std::filesystem::path folder_;
  std::vector<aa::AskSet> sets_;
};

// Every ask answered alike on the SQLite file and on its PostgreSQL copy.
void expect_same_outcomes(const aa::Score& on_sqlite, const aa::Score& on_postgres) {
  ASSERT_EQ(on_sqlite.asks.size(), on_postgres.asks.size());
  for (std::size_t i = 0; i < on_sqlite.asks.size(); ++i)
    EXPECT_EQ(on_sqlite.asks[i].outcome(), on_postgres.asks[i].outcome())
        << on_sqlite.asks[i].ask.ask << "\n  SQLite: " << on_sqlite.asks[i].why << " " << on_sqlite.asks[i].sql
        << "\n  PostgreSQL: " << on_postgres.asks[i].why << " " << on_postgres.asks[i].sql;
}

TEST_F(AskAccuracy, SqliteKeepsTheReadmeFigures) {
  for (const auto& set : sets_) expect_stated_accuracy(aa::score_ask_set(set), stated(set.name), set.name + " on SQLite");
}

TEST_F(AskAccuracy, PostgresCopyAnswersAsSqliteDoes) {
  conntest::AbsentServers absent;
  for (const auto& set : sets_) {
    std::string why_absent;
    auto copy = conntest::PostgresCopy::of(set.reference_sqlite, why_absent);
    if (!copy) {
      absent.text = "PostgreSQL (" + why_absent + "); ";
      break;
    }
    const aa::Score on_postgres = aa::score_ask_set(set, {.ask_database_url = copy->url()});
    expect_stated_accuracy(on_postgres, stated(set.name), set.name + " on PostgreSQL");
    expect_same_outcomes(aa::score_ask_set(set), on_postgres);
  }
  CONNTEST_SKIP_IF_ABSENT(absent);
}

// On SQLite only: these files declare references between columns of other
// types (a text column pointing at an integer key), which a PostgreSQL copy
// cannot hold, so a copy would not be the same database.
TEST_F(AskAccuracy, SpiderFolderKeepsTheReadmeFiguresOnSqlite) {
  const auto sets = folder_sets("spider");
  if (sets.empty()) GTEST_SKIP() << "*** no asks folder " << (folder_ / "spider") << " ***";
  expect_stated_accuracy(score_all(sets), stated("spider/*"), "spider/*.tsv on SQLite");
}

// The scoring itself: what counts as the same result set.
TEST(AskScoring, ComparesColumnsAsMultisets) {
  const aa::ResultSet gold{{"Country", "count(*)"}, {{"Brazil", "Canada"}, {"5.00", "8.00"}}, 2};
  struct Case {
    const char* what;
    aa::ResultSet answer;
    bool star, ordered, same;
  } cases[] = {
      {"same columns, other order of rows",
       {{"n", "c", "extra"}, {{"8.00", "5.00"}, {"Canada", "Brazil"}, {"x", "y"}}, 2}, false, false, true},
      {"a gold column missing", {{"c"}, {{"Canada", "Brazil"}}, 2}, false, false, false},
      {"other row count", {{"c", "n"}, {{"Brazil"}, {"5.00"}}, 1}, false, false, false},
      {"order counts under a LIMIT", {{"c", "n"}, {{"Canada", "Brazil"}, {"8.00", "5.00"}}, 2}, false, true, false},
      {"star: a subset of the gold columns", {{"c"}, {{"Canada", "Brazil"}}, 2}, true, false, true},
      {"star: a column the gold lacks", {{"c", "z"}, {{"Canada", "Brazil"}, {"1", "2"}}, 2}, true, false, false},
      {"no column at all", {{}, {}, 2}, true, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(aa::compare_results(gold, c.answer, c.star, c.ordered).has_value(), !c.same) << c.what;
}

TEST(AskScoring, NormalFormOfValues) {
  struct Case {
    std::optional<std::string> text;
    bool number;
    const char* normal;
  } cases[] = {
      {"1.0", true, "1.00"},         {"0.99", false, "0.99"},    {"25.855", true, "25.86"},
      {std::nullopt, false, "NULL"}, {"2021-01-01T00:00:00", false, "2021-01-01 00:00:00"},
      {"AC/DC", false, "AC/DC"},     {"-0.001", true, "0.00"},   {" 12", false, " 12"},
  };
  for (const auto& c : cases) EXPECT_EQ(aa::normal_value(c.text, c.number), c.normal) << c.text.value_or("NULL");
}

TEST(AskScoring, ReadsTheGoldShape) {
  EXPECT_TRUE(aa::selects_star("SELECT * FROM Customer WHERE Country = 'Brazil'"));
  EXPECT_TRUE(aa::selects_star("select a.* FROM Album a JOIN Artist r ON a.ArtistId = r.ArtistId"));
  EXPECT_FALSE(aa::selects_star("SELECT count(*) FROM Track"));
  EXPECT_TRUE(aa::has_limit("SELECT * FROM Track ORDER BY Milliseconds DESC LIMIT 5"));
  EXPECT_FALSE(aa::has_limit("SELECT * FROM Track ORDER BY Milliseconds DESC"));
  EXPECT_TRUE(aa::orders_rows("SELECT * FROM Track ORDER BY Milliseconds DESC"));
  EXPECT_TRUE(aa::orders_rows("SELECT * FROM Track LIMIT 5"));
  EXPECT_FALSE(aa::orders_rows("SELECT * FROM Track WHERE Name = 'Borderline'"));
}

// A gold that keeps one of several tied rows: the sort keys are put before its
// columns and the limit dropped, so that the rows tied at the limit can be
// told from a plainly wrong answer.
TEST(AskScoring, RewritesALimitedGoldToShowItsTies) {
  struct Case {
    const char* gold;
    const char* keyed;  // "" when the shape is left alone
    std::size_t keys, limit;
  } cases[] = {
      {"SELECT name FROM kiln ORDER BY heat DESC LIMIT 1", "SELECT heat, name FROM kiln ORDER BY heat DESC", 1, 1},
      {"select distinct a.x, count(*) from t as a group by a.x order by count(*) desc, a.x limit 3;",
       "select distinct count(*), a.x, a.x, count(*) from t as a group by a.x ORDER BY count(*) desc, a.x", 2, 3},
      {"SELECT v FROM t WHERE v IN (SELECT v FROM u ORDER BY w LIMIT 1)", "", 0, 0},
      {"SELECT v FROM t UNION SELECT v FROM u ORDER BY v LIMIT 2", "", 0, 0},
      {"SELECT v FROM t LIMIT 2", "", 0, 0},
  };
  for (const auto& c : cases) {
    const auto keyed = aa::with_sort_keys_unlimited(c.gold);
    EXPECT_EQ(keyed ? keyed->sql : "", c.keyed) << c.gold;
    if (!keyed) continue;
    EXPECT_EQ(keyed->key_count, c.keys) << c.gold;
    EXPECT_EQ(keyed->limit, c.limit) << c.gold;
  }
  // Keys 9, 9, 9, 7: a limit of 1 keeps the three nines, one of 4 all rows,
  // and a limit past the rows all of them.
  const aa::ResultSet keyed{{"heat", "name"}, {{"9.00", "9.00", "9.00", "7.00"}, {"a", "b", "c", "d"}}, 4};
  for (const auto& [limit, rows] : std::vector<std::pair<std::size_t, std::size_t>>{{1, 3}, {3, 3}, {4, 4}, {9, 4}}) {
    const aa::ResultSet kept = aa::kept_with_ties(keyed, 1, limit);
    EXPECT_EQ(kept.rows, rows) << limit;
    ASSERT_EQ(kept.names, std::vector<std::string>{"name"});
    EXPECT_EQ(kept.columns[0].size(), rows);
  }
}

TEST(AskScoring, ReadsTheStatedFiguresRow) {
  testsupport::TempDir dir;
  const auto readme = dir.path() / "accuracy.md";
  {
    std::ofstream out(readme);
    out << "| asks file | en right | en claimed right | en claimed wrong | es right | es claimed right | es claimed "
           "wrong |\n|---|---|---|---|---|---|---|\n| `chinook.tsv` | 37/40 | 35 | 1 | 17/20 | 16 | 0 |\n"
           "| `spider/*.tsv` | 201/416 | 159 | 6 | 29/37 | 27 | 0 |\n";
  }
  const auto figures = aa::stated_figures(readme, "chinook");
  ASSERT_TRUE(figures.has_value());
  EXPECT_EQ(figures->en_passed, 37);
  EXPECT_EQ(figures->en_total, 40);
  EXPECT_EQ(figures->en_claimed_right, 35);
  EXPECT_EQ(figures->en_claimed_wrong, 1);
  EXPECT_EQ(figures->es_passed, 17);
  EXPECT_EQ(figures->es_total, 20);
  EXPECT_EQ(figures->es_claimed_right, 16);
  EXPECT_EQ(figures->es_claimed_wrong, 0);
  EXPECT_FALSE(aa::stated_figures(readme, "other").has_value());
  // A folder's row is read by its literal name: "*" is no pattern.
  ASSERT_TRUE(aa::stated_figures(readme, "spider/*").has_value());
  EXPECT_EQ(aa::stated_figures(readme, "spider/*")->en_claimed_right, 159);
  EXPECT_FALSE(aa::stated_figures(readme, "spider/").has_value());
  EXPECT_FALSE(aa::stated_figures(readme, "spider").has_value());
}

// What a scored ask counts as, and how the counts add up.
TEST(AskScoring, CountsEachOutcomeApart) {
  struct Case {
    bool passed, claimed;
    aa::Outcome outcome;
  } cases[] = {{true, true, aa::Outcome::ClaimedRight},
               {false, true, aa::Outcome::ClaimedWrong},
               {true, false, aa::Outcome::DeclinedRight},
               {false, false, aa::Outcome::DeclinedWrong}};
  aa::Tally tally;
  for (const auto& c : cases) {
    aa::ScoredAsk a;
    a.passed = c.passed;
    a.claimed = c.claimed;
    EXPECT_EQ(a.outcome(), c.outcome) << aa::outcome_name(c.outcome);
    tally.add(a.outcome());
  }
  tally.add(aa::Outcome::ClaimedRight);
  EXPECT_EQ(tally.right(), 3);
  EXPECT_EQ(tally.claimed(), 3);
  EXPECT_EQ(tally.total(), 5);
  EXPECT_EQ(aa::tally_text(tally),
            "right 3, claimed 3: 2 right (67%), 1 wrong; declined 2: 1 right, 1 wrong; of 5");
}

TEST(AskScoring, ReadsTheDifficultyOfAsks) {
  testsupport::TempDir dir;
  std::ofstream(dir.path() / "set-hardness.txt") << "How many rows?\teasy\r\nList them by name.\thard\nbroken line\n";
  std::ofstream(dir.path() / "notes.txt") << "How many rows?\textra\n";
  const auto levels = aa::ask_levels_in(dir.path());
  EXPECT_EQ(levels, (std::map<std::string, std::string>{{"How many rows?", "easy"}, {"List them by name.", "hard"}}));
}

// A folder of asks files whose databases are links left as files holding
// the target's path, with a check part named in the README of the folder
// above: the links lead to the databases, the check part is read from the
// README, and a worker's scored asks come back as they were.
TEST(AskScoring, FindsLinkedDatabasesTheCheckPartAndReadsWorkersBack) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.path() / "base");
  std::filesystem::create_directories(dir.path() / "reworded");
  std::ofstream(dir.path() / "base" / "alpha.sqlite") << "SQLite format 3" << std::string(100, '\0');
  std::ofstream(dir.path() / "reworded" / "alpha.sqlite") << "../base/alpha.sqlite";
  std::ofstream(dir.path() / "reworded" / "alpha.tsv") << "How many rows?\ten\tSELECT 1\n";
  std::ofstream(dir.path() / "reworded" / "beta.sqlite") << "../base/missing.sqlite";
  std::ofstream(dir.path() / "reworded" / "beta.tsv") << "How many rows?\ten\tSELECT 1\n";
  std::ofstream(dir.path() / "README.md") << "Two sets. Its **check part** is the 2 databases `beta`,\n`gamma` "
                                             "(9 questions): measure it. Not `alpha`.\n";
  const auto sets = aa::ask_sets_in(dir.path() / "reworded");
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].reference_sqlite, (dir.path() / "base" / "alpha.sqlite").lexically_normal());
  // A link that leads nowhere is left as the file it is (and fails as such).
  EXPECT_EQ(sets[1].reference_sqlite, dir.path() / "reworded" / "beta.sqlite");
  EXPECT_EQ(aa::check_part_in(dir.path() / "reworded"), (std::vector<std::string>{"beta", "gamma"}));
  EXPECT_TRUE(aa::check_part_in(dir.path() / "base" / "none").empty());

  aa::ScoredAsk a{{"¿Cuántas filas?", "es", "SELECT 1", 4}};
  a.claimed = true;
  a.why = "2 rows, the gold has 1";
  a.sql = "SELECT 1, 2";
  a.level = "easy";
  a.unread = {"filas"};
  a.match = 92.5;
  const aa::Score back = aa::score_of_json(aa::scored_asks_json({a}));
  ASSERT_EQ(back.asks.size(), 1u);
  EXPECT_EQ(back.asks[0].ask.ask, a.ask.ask);
  EXPECT_EQ(back.asks[0].ask.line, 4);
  EXPECT_EQ(back.asks[0].outcome(), aa::Outcome::ClaimedWrong);
  EXPECT_EQ(back.asks[0].unread, a.unread);
  EXPECT_EQ(back.asks[0].match, 92.5);
  EXPECT_EQ(back.by_band.at("90-99").claimed_wrong, 1);
  EXPECT_EQ(back.by_level.at("easy").claimed_wrong, 1);
}

}  // namespace
