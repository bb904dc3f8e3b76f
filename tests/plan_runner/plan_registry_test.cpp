// The registered plans a plan run may use: the host's registry else the
// packaged sample, inactive plans left out, and a malformed plan left out
// with its file, name and fault logged while the other plans stay.
#include <gtest/gtest.h>

#include <filesystem>

#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_registry.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace pr = zembrota::plan_runner;
using json = nlohmann::ordered_json;

namespace {

// Two temp directories stand for the two places a registry can come from: dir_ is the working
// directory, where the tests write the host's file, and package_ is what ZEMBROTA_HOME points to,
// where the sample goes. gtest builds a new fixture for each test, so no registry file carries
// over from one test to the next.
class PlanRegistry : public ::testing::Test {
 protected:
  // Declared before cwd_, which is built from its path. Members are destroyed in reverse order, so
  // cwd_ ends before the directory it points to does.
  testsupport::TempDir dir_;
  testsupport::ScopedCwd cwd_{dir_.path()};
  testsupport::TempDir package_;
  testsupport::ScopedEnv home_{"ZEMBROTA_HOME", package_.path().string()};
  // The directory gets no file, but the sample's path runs through "nlp_agentic_logic/../config",
  // and on POSIX a ".." resolves only when the directory before it exists.
  void SetUp() override { std::filesystem::create_directories(package_.path() / "src/modules/nlp/nlp_agentic_logic"); }
  // Loads the registry afresh on every call, so a file rewritten between two calls is seen, and a
  // load that logs does so once per call.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    const json plans = pr::load_plan_registry();
    for (auto it = plans.begin(); it != plans.end(); ++it) out.push_back(it.key());
    return out;
  }
};

TEST_F(PlanRegistry, ReadsTheActivePlansOfTheHostFileElseTheSample) {
  testsupport::LogCapture log;
  // Neither file exists yet. This is the one load before the count below, which expects a single
  // warning.
  EXPECT_TRUE(names().empty());
  EXPECT_EQ(log.count_colored("⚠️ Plan Registry file not found at: ", "ORANGE"), 1u);
  EXPECT_TRUE(log.contains("nlp_agentic_logic/../config/deterministic_plan_registry.json"));
  package_.write("src/modules/nlp/config/deterministic_plan_registry.json", R"({"sample": {}})");
  EXPECT_EQ(names(), std::vector<std::string>{"sample"});
  // Only the exact text "Inactive" leaves a plan out: A goes, while C with "inactive" and B with
  // no status stay. B stands twice; it keeps one entry, and the later value wins.
  dir_.write("deterministic_plan_registry.json",
             R"({"A": {"status": "Inactive"}, "B": {}, "C": {"status": "inactive"}, "B": {"description": "last"}})");
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(pr::load_plan_registry()["B"]["description"], "last");
  // An empty host file still counts as the registry: the choice rests on the file being there, not
  // on it holding plans.
  dir_.write("deterministic_plan_registry.json", "{}");
  EXPECT_TRUE(names().empty()) << "the sample is not read";
}

TEST_F(PlanRegistry, AMalformedPlanIsLeftOutAndTheOthersStay) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> plans;
    std::string logged;
  };
  // The first three rows lose just the plan at fault. In the last three the document as a whole is
  // unusable, so no plan loads; their expected text stops at the colon, which leaves the detail
  // after it open. A plan with no "nodes", such as C, is accepted.
  const Case cases[] = {
      {"a plan that is a text", R"({"A": {}, "B": "oops", "C": {}})", {"A", "C"}, "plan 'B': the plan is not a JSON object"},
      {"nodes that are a list", R"({"A": {"nodes": []}, "C": {}})", {"C"}, "plan 'A': its \"nodes\" is not a JSON object"},
      {"transitions that are a text", R"({"A": {"nodes": {"n1": {"transitions": "next"}}}, "C": {}})", {"C"},
       "plan 'A': the \"transitions\" of its node 'n1' is not a JSON object"},
      {"a syntax error", R"({"A": {},})", {}, "❌ Error decoding JSON Plan Registry: "},
      {"an array", "[1]", {}, "❌ Unexpected error loading Plan Registry: "},
      {"bytes that are not UTF-8", "{\"A\": \"\xff\"}", {}, "❌ Unexpected error loading Plan Registry: "},
  };
  for (const Case& c : cases) {
    dir_.write("deterministic_plan_registry.json", c.text);
    // Made inside the loop, so the count of 1 below covers this row's load alone.
    testsupport::LogCapture log;
    EXPECT_EQ(names(), c.plans) << c.name;
    EXPECT_EQ(log.count_colored(c.logged, "RED"), 1u) << c.name << "\n" << log.text();
    EXPECT_TRUE(log.contains("deterministic_plan_registry.json")) << c.name << ": the line names the file";
  }
}

// A node a run could not execute (no tool to call, no id, mappings that are
// no mappings) is refused when the file is read, not when an ask reaches it.
TEST_F(PlanRegistry, APlanWithANodeARunCannotExecuteIsLeftOut) {
  // A bare member without outer braces, to be joined into the documents below. Its plan C is
  // valid, so a result of just C shows that A's fault did not spread.
  const std::string good = R"("C": {"nodes": {"n": {"id": "n", "tool": "t"}}})";
  struct Case {
    const char* name;
    std::string node;
    std::string logged;
  };
  // Paths and mappings are counted from 0 in the messages. With param_mappings [{}, "a"] the fault
  // named is element 1, so the empty object at 0 passes.
  const Case cases[] = {
      {"no tool", R"({"id": "n1"})", "plan 'A': its node 'n1' has no \"tool\""},
      {"a tool that is a number", R"({"id": "n1", "tool": 3})", "plan 'A': the \"tool\" of its node 'n1' is not a tool name"},
      {"no id", R"({"tool": "t"})", "plan 'A': its node 'n1' has no \"id\""},
      {"paths that are a mapping", R"({"id": "n1", "tool": "t", "transitions": {"paths": {"target": "n1"}}})",
       "plan 'A': the \"paths\" of the \"transitions\" of its node 'n1' is not a list"},
      {"a path that is a text", R"({"id": "n1", "tool": "t", "transitions": {"paths": ["n1"]}})",
       "plan 'A': path 0 of the \"transitions\" of its node 'n1' is not a JSON object"},
      {"a path mapping that is a text",
       R"({"id": "n1", "tool": "t", "transitions": {"paths": [{"condition": "x", "target": "n1", "param_mappings": [{}, "a"]}]}})",
       "plan 'A': the \"param_mappings\" of path 0 of the \"transitions\" of its node 'n1' element 1 is not a JSON object"},
      {"default mappings that are a mapping", R"({"id": "n1", "tool": "t", "transitions": {"default_param_mappings": {"a": "b"}}})",
       "plan 'A': the \"default_param_mappings\" of the \"transitions\" of its node 'n1' is not a list"},
  };
  for (const Case& c : cases) {
    // The text after the node closes "nodes" and A, and the last brace closes the document: {"id":
    // "n1"} becomes {"A": {"nodes": {"n1": {"id": "n1"}}}, "C": ...}.
    dir_.write("deterministic_plan_registry.json", R"({"A": {"nodes": {"n1": )" + c.node + "}}, " + good + "}");
    testsupport::LogCapture log;
    EXPECT_EQ(names(), std::vector<std::string>{"C"}) << c.name;
    EXPECT_EQ(log.count_colored(c.logged, "RED"), 1u) << c.name << "\n" << log.text();
    EXPECT_TRUE(log.contains("deterministic_plan_registry.json")) << c.name << ": the line names the file";
  }
  // Mappings that are mappings, and empty or absent lists, are fine.
  dir_.write("deterministic_plan_registry.json",
             R"({"A": {"nodes": {"n1": {"id": "n1", "tool": "t", "transitions": {"default": "__end__", "default_param_mappings": [],
                 "paths": [{"condition": "x", "target": "n1", "param_mappings": [{"source": "a", "target": "b"}]}]}}}}, )" +
                 good + "}");
  // A stays although its default, "__end__", names none of its nodes and its path leads back to n1
  // itself.
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "C"}));
}

}  // namespace
