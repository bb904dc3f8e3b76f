// The answering-method vocabulary, the settings getters and the confidence
// rules (combined and table-analysis confidences).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/pandasai_confidence.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/test_support.h"

namespace {

namespace cl = zembrota::confidence_ledger;

TEST(MethodVocabulary, TypesLabelsAndThePlanManagerSet) {
  int deterministic = 0, probabilistic = 0;
  for (const auto& [method, type] : cl::_METHOD_TO_TYPE()) {
    // Each comparison adds 0 or 1, so the totals below count the methods of a type. A method added
    // to the vocabulary has to change one of them and needs a label as well.
    deterministic += type == cl::METHOD_TYPE_DETERMINISTIC;
    probabilistic += type == cl::METHOD_TYPE_PROBABILISTIC;
    EXPECT_TRUE(cl::ANSWER_METHOD_LABELS().count(method)) << method;
  }
  EXPECT_EQ(deterministic, 4);
  EXPECT_EQ(probabilistic, 4);
  EXPECT_EQ(cl::label_or_value(cl::_METHOD_TYPE_LABELS(), "hybrid"), "Hybrid");
  // The same method has two labels: the longer one for the attempt banner and a shorter one for
  // answers. The two maps cannot be swapped.
  EXPECT_EQ(cl::label_or_value(cl::_METHOD_ATTEMPT_LABELS(), "agentic_plan_deterministic_exec"),
            "Agentic Planner + Deterministic Executor");
  EXPECT_EQ(cl::label_or_value(cl::ANSWER_METHOD_LABELS(), "agentic_plan_deterministic_exec"),
            "Agentic + Deterministic");
  for (const char* m : {"workflow_agent", "direct_llm", "pandasai"})
    EXPECT_EQ(cl::label_or_value(cl::_METHOD_ATTEMPT_LABELS(), m), m) << "no attempt label: shown by its value";
  EXPECT_EQ(cl::_PLAN_MANAGER_METHODS(),
            (std::set<std::string, std::less<>>{"deterministic_plan", "tool_chainer", "workflow_agent",
                                                "agentic_plan_deterministic_exec"}));
}

TEST(ConfidenceSettings, FallbacksAndValuesAsWritten) {
  testsupport::TempDir dir;
  // The settings are read from pn_config.ini in the working directory, hence the temporary one.
  testsupport::ScopedCwd cwd(dir.path());
  struct Case {
    const char* ini;
    double threshold;
    int retries;
    double zero_row;
  };
  // Absent or unreadable values fall back, and 2.5 retries become 1 rather than 2. Readable ones
  // pass unchanged, even -1 or 1.5. The zero-row limit has two steps: when it is blank, the high
  // threshold of 0.9 takes its place, but when it is unreadable text, the result is the fixed 0.85
  // although the threshold is set.
  const Case cases[] = {
      {"[other]\nx = 1\n", 0.55, 1, 0.85},
      {"[nlp]\ntoo_low_answering_confidence = 0.7\ntoo_low_answering_confidence_retries = -1\n", 0.7, -1, 0.85},
      {"[nlp]\ntoo_low_answering_confidence = high\ntoo_low_answering_confidence_retries = 2.5\n", 0.55, 1, 0.85},
      {"[nlp]\nzero_row_delegation_max_confidence = \nanswer_confidence_high_threshold = 0.9\n", 0.55, 1, 0.9},
      {"[nlp]\nzero_row_delegation_max_confidence = 1.5\n", 0.55, 1, 1.5},
      {"[nlp]\nzero_row_delegation_max_confidence = some\nanswer_confidence_high_threshold = 0.9\n", 0.55, 1, 0.85},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    dir.write("pn_config.ini", c.ini);
    // The file was just rewritten; with the cache kept, every case would see the values of the
    // first.
    zembrota::data_substrate::pn_reset_config_cache();
    EXPECT_DOUBLE_EQ(cl::get_too_low_answering_confidence_threshold(), c.threshold);
    EXPECT_EQ(cl::get_too_low_answering_confidence_retries(), c.retries);
    EXPECT_DOUBLE_EQ(cl::get_zero_row_delegation_max_confidence(), c.zero_row);
    // These two stay the same through all six files, whatever the other settings say.
    EXPECT_DOUBLE_EQ(cl::get_llm_default_confidence(), 0.6);
    EXPECT_DOUBLE_EQ(cl::get_pandasai_default_confidence(), 1.0);
  }
  // Clears the last case's values, so that a later test does not read settings from a directory
  // that is gone.
  zembrota::data_substrate::pn_reset_config_cache();
}

TEST(CombinedConfidence, MeanTimesMatchScoreHeldWithinZeroAndOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double plan, execution, score, expected;
  };
  // The mean of 0.9 and 0.7 is 0.8, and a score of 0.5 halves it to 0.4. A score of 1.5 would give
  // 1.5 and is held at 1.0, and a negative one ends at 0.0. NaN gives 0.0 wherever it enters; it
  // needs its own check, since comparisons with NaN are false and limits alone may let it through.
  const Case cases[] = {{0.9, 0.7, 1.0, 0.8}, {0.9, 0.7, 0.5, 0.4}, {1.0, 1.0, 1.5, 1.0},
                        {0.5, 0.5, -1.0, 0.0}, {nan, 0.9, 1.0, 0.0}, {0.9, 0.9, nan, 0.0}};
  for (const auto& c : cases)
    EXPECT_NEAR(cl::compute_combined_confidence(c.plan, c.execution, c.score), c.expected, 1e-12)
        << c.plan << " " << c.execution << " " << c.score;
}

// With 0 rows this is still a real table with a column, unlike the AnalysisTable{} case below,
// which holds no frame at all.
cl::AnalysisResult table_of(std::size_t rows) {
  std::vector<std::vector<hostkit::Value>> cells(rows, {hostkit::Value(1)});
  return {cl::AnalysisTable{std::make_shared<zembrota::Frame>(zembrota::Frame::from_rows({"n"}, cells))}};
}

// The inner result sits behind a pointer because a response is itself one of the kinds an
// AnalysisResult can hold.
cl::AnalysisResult response(std::string type, cl::AnalysisResult value) {
  return {cl::AnalysisResponse{std::move(type), std::make_shared<cl::AnalysisResult>(std::move(value))}};
}

TEST(TableAnalysisConfidence, EachKindOfResult) {
  struct Case {
    const char* what;
    cl::AnalysisResult result;
    double expected;
  };
  // A response of type chart or error is decided by its type, in any letter case for charts;
  // otherwise its value is rated as if it stood alone, so 42 gives 0.92 both ways. A response
  // without a value still gives 0.90, whereas a bare none gives 0.0. Booleans are not numbers:
  // true is 0.90. Empty text keeps 0.80, while empty lists, tables and mappings give 0.0.
  const Case cases[] = {
      {"three rows", table_of(3), 0.95},
      {"no rows", table_of(0), 0.0},
      {"a conversion that gave nothing", {cl::AnalysisTable{}}, 0.0},
      {"a chart", {cl::AnalysisChart{}}, 0.90},
      {"type Chart", response("Chart", {std::string("plot.png")}), 0.90},
      {"type error", response("error", {std::string("boom")}), 0.0},
      {"an error", {cl::AnalysisError{"no such column"}}, 0.0},
      {"type number, value 42", response("number", {std::int64_t{42}}), 0.92},
      {"value: empty list", response("list", {cl::AnalysisItems{0}}), 0.0},
      {"value: rows", response("dataframe", table_of(2)), 0.95},
      {"value: none, response true", response("string", {}), 0.90},
      {"the number 42", {std::int64_t{42}}, 0.92},
      {"a real", {2.5}, 0.92},
      {"true", {true}, 0.90},
      {"false", {false}, 0.0},
      {"empty text", {std::string()}, 0.80},
      {"a set of two", {cl::AnalysisItems{2}}, 0.90},
      {"a non-empty mapping", {cl::AnalysisOther{true}}, 0.90},
      {"an empty mapping", {cl::AnalysisOther{false}}, 0.0},
      {"none", {}, 0.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(cl::compute_pandasai_confidence(c.result), c.expected) << c.what;
}

}  // namespace
