// The listing of a pool for prompts: detail modes, row caps, statistics
// above the threshold, and the settings that gate and size it.
#include <gtest/gtest.h>

#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

using namespace zembrota::dataset_pool;
using zembrota::Frame;
using zembrota::Value;

// Publishes number tables of chosen sizes and checks the text that summary() builds from them, by
// exact wording or by its number of lines. The later tests go one level up, to
// build_registry_summary_for_prompt, which finds the pool through the agent's tools, reads the
// settings from pn_config.ini in the working directory and returns an empty string when it has
// nothing to list. numbers() gives two columns, eid counting from 1 and price in steps of 1.5, so
// a statistics block for it has one title line and two column lines.
FramePtr numbers(std::size_t rows) {
  std::vector<Value> eid, price;
  for (std::size_t i = 0; i < rows; ++i) {
    eid.emplace_back(static_cast<long long>(i + 1));
    price.emplace_back(1.5 * static_cast<double>(i + 1));
  }
  return std::make_shared<Frame>(Frame::from_columns({{"eid", eid}, {"price", price}}));
}

// Counts line breaks plus one, since the summaries checked here do not end in a line break.
std::size_t count_lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1; }

// Without options the listing is compact. The unnamed table appears under the default name, and a
// missing source is written as unknown.
TEST(PoolSummary, CompactAndColumnsLines) {
  DatasetPool pool;
  pool.append(numbers(12), {.name = "items", .source_method = "native_svo_sro"});
  pool.append(numbers(3));
  EXPECT_EQ(pool.summary(), "Available datasets:\n- items: 12 rows (source: native_svo_sro)\n- dataset: 3 rows (source: unknown)");
  EXPECT_EQ(pool.summary({.detail = "columns"}),
            "Available datasets:\n- items: 12 rows, columns [eid, price] (source: native_svo_sro)\n"
            "- dataset: 3 rows, columns [eid, price] (source: unknown)");
}

// Statistics replace the rows only when the row count is above the threshold: 50 rows at a
// threshold of 50 are still shown, 51 are not. The sample mode shows at most 5 rows. Mode names
// are compared with regard to case, and one that is not recognised falls back to compact.
TEST(PoolSummary, RowsByDetailCapAndThreshold) {
  struct Case {
    const char* what;
    std::size_t rows;
    SummaryOptions options;
    // A row block has a header line of its own, so a sample of 100 rows comes to 2 + 6: heading,
    // dataset line, header and five rows.
    std::size_t expected_lines;  // heading + dataset line + row block
    bool statistics;
  };
  const std::vector<Case> cases = {
      {"threshold met exactly shows rows", 50, {.detail = "sample", .summarize_row_threshold = 50}, 2 + 6, false},
      {"above the threshold: statistics", 51, {.detail = "full", .summarize_row_threshold = 50}, 2 + 3, true},
      {"sample of 3 rows", 3, {.detail = "sample"}, 2 + 4, false},
      {"sample of 100 rows shows 5", 100, {.detail = "sample"}, 2 + 6, false},
      {"full capped by max_rows", 1000, {.detail = "full", .max_rows = 500}, 2 + 501, false},
      {"max_rows 0: no row block", 10, {.detail = "full", .max_rows = 0}, 2, false},
      {"compact never adds statistics", 1000, {.detail = "compact", .summarize_row_threshold = 5}, 2, false},
      {"columns above the threshold: statistics, never rows", 60, {.detail = "columns", .summarize_row_threshold = 50}, 2 + 3, true},
      {"a capitalised mode is compact", 10, {.detail = "Sample"}, 2, false},
  };
  for (const auto& c : cases) {
    DatasetPool pool;
    pool.append(numbers(c.rows), {.name = "items"});
    const std::string text = pool.summary(c.options);
    EXPECT_EQ(count_lines(text), c.expected_lines) << c.what << "\n" << text;
    EXPECT_EQ(text.find("Column statistics:") != std::string::npos, c.statistics) << c.what;
  }
}

TEST(PoolSummary, CharacterCapCutsTheRowDump) {
  DatasetPool pool;
  pool.append(numbers(3), {.name = "items"});
  // The cap applies to the row dump alone, not to the heading or the dataset line. "eid,price" and
  // its line break are exactly 10 characters, so the cut falls just before the first row and an
  // ellipsis marks it.
  const std::string text = pool.summary({.detail = "full", .max_chars = 10});
  EXPECT_EQ(text, "Available datasets:\n- items: 3 rows, columns [eid, price] (source: unknown)\neid,price\n\xE2\x80\xA6");
}

// Minimum and maximum are given for numbers and booleans only; dates and texts get just the
// distinct count. Missing cells are not counted: 3, 1 and a missing one make two distinct values.
TEST(PoolSummary, ColumnStatistics) {
  Frame df = Frame::from_columns({{"n", {Value(3LL), Value(1LL), Value()}},
                                  {"x", {Value(2.5), Value(1.0), Value(2.5)}},
                                  {"flag", {Value(true), Value(false), Value(true)}},
                                  {"when", {Value(hostkit::Date(std::chrono::year(2024) / 1 / 2)), Value(), Value()}},
                                  {"name", {Value("a"), Value("b"), Value("a")}}});
  EXPECT_EQ(_column_statistics(df),
            "Column statistics:\n  n: min=1, max=3, distinct=2\n  x: min=1.0, max=2.5, distinct=2\n"
            "  flag: min=False, max=True, distinct=2\n  when: distinct=1\n  name: distinct=2");

  std::vector<std::pair<std::string, std::vector<Value>>> wide;
  for (int c = 0; c < 25; ++c) wide.emplace_back("c" + std::to_string(c), std::vector<Value>{Value(c)});
  const std::string text = _column_statistics(Frame::from_columns(wide));
  // One title line, the first 20 of the 25 columns, and a closing line for the 5 left out.
  EXPECT_EQ(count_lines(text), 1u + 20u + 1u);
  EXPECT_NE(text.find("\n  \xE2\x80\xA6 and 5 more columns"), std::string::npos);
}

// The smallest tool that carries a pool: its pool pointer, ROZ_UraveDozoViza, is inherited from
// the base.
struct ToolWithPool : CarriesDatasetPool {};

TEST(PoolSummary, PromptSummaryIsGatedAndSizedBySettings) {
  DatasetPool pool;
  pool.append(numbers(2), {.name = "items"});
  ToolWithPool tool;
  tool.ROZ_UraveDozoViza = &pool;
  const AgentTools tools = {&tool};
  EXPECT_EQ(extract_registry_from_agent_tools(&tools), &pool);

  const std::string text = build_registry_summary_for_prompt(&tools);
  // rfind from position 0 tests only how the text begins, so the guidance after these words can
  // change freely.
  EXPECT_EQ(text.rfind("Available datasets:\n- items: 2 rows (source: unknown)\nThe datasets above", 0), 0u) << text;
  // The second argument sets the detail mode, and sample brings in the CSV header.
  EXPECT_NE(build_registry_summary_for_prompt(&tools, "sample").find("eid,price"), std::string::npos);

  DatasetPool unregistered;
  // The null table makes the pool non-empty but registers no name, so there is still nothing to
  // list for a prompt.
  unregistered.append(nullptr);
  ToolWithPool other;
  other.ROZ_UraveDozoViza = &unregistered;
  const AgentTools empty_pool = {&other};
  EXPECT_EQ(build_registry_summary_for_prompt(&empty_pool), "");
  EXPECT_EQ(build_registry_summary_for_prompt(nullptr), "");

  {
    testsupport::TempDir dir;
    dir.write("pn_config.ini", "[nlp]\ndataset_pool_enabled = false\nnamed_dataset_max_rows = many\n");
    testsupport::ScopedCwd cwd(dir.path());
    EXPECT_EQ(build_registry_summary_for_prompt(&tools), "");  // the bad row setting is never read
  }
  testsupport::TempDir dir;
  // This time the pool is not switched off, so the row setting is read, and "many" is no number.
  // The failure must end as one log line and an empty summary, not as an exception that would stop
  // the prompt from being built.
  dir.write("pn_config.ini", "[nlp]\nnamed_dataset_max_rows = many\n");
  testsupport::ScopedCwd cwd(dir.path());
  testsupport::LogCapture log;
  EXPECT_EQ(build_registry_summary_for_prompt(&tools), "");
  EXPECT_EQ(log.count("Could not build dataset registry summary for a prompt: "), 1u);
}

}  // namespace
