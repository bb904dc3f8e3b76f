// The plans manager routes over a host of their own (console_fixture.h):
// plan records, the registered plans and the candidates read and written
// through the plan files byte for byte, promotion, baselines, the builder's
// tools, bad input, unreadable files and races.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <set>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "endpoints/console_fixture.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/nl_endpoints/plan_ai_assist.h"
#include "modules/nlp/nl_endpoints/plan_records.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/frame.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/plan_files.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"
#include "support/scripted_llm_server.h"

namespace {

using consoletest::Json;
namespace fs = std::filesystem;
namespace ne = zembrota::nl_endpoints;
namespace pl = zembrota::plan_ledger;

// Builds a plan step the way the files store it, without an id: the key it is filed under names
// it. The default target is passed as Json so that a case can hand in nullptr as well as a step id
// or "__end__"; paths falls back to an empty array, which is written as [].
Json node(const std::string& tool, const Json& default_target, const Json& paths = Json::array()) {
  return {{"tool", tool}, {"purpose", "p " + tool}, {"transitions", {{"default", default_target}, {"paths", paths}}}};
}

// The two lists of a record are ordered differently. Steps are walked from start_node along the
// default transitions and the nodes not reached are appended in stored order; tools are listed
// once each in stored order, whatever the chain says.
TEST(PlanRecord, StepsFollowTheDefaultChainThenTheRest) {
  struct Case {
    std::string what;
    Json plan;
    std::string steps;  // the step ids, joined
    std::string tools;
  };
  // Second case traced: the nodes are stored as s3, s1, s2 and the start is s1, so the steps are
  // s1, s2 and then the unreached s3, while the tools come out in stored order as c, a, b. In the
  // cycle s2 points back to s1, and the walk has to stop at a step it has already taken. A default
  // of "zz", which names no node, also ends the walk, and s2 is appended.
  const std::vector<Case> cases = {
      {"no nodes", Json::object(), "", ""},
      {"chain with an unreached node first",
       {{"start_node", "s1"}, {"nodes", {{"s3", node("c", "__end__")}, {"s1", node("a", "s2")}, {"s2", node("b", "__end__")}}}},
       "s1 s2 s3", "c a b"},
      {"cycle", {{"start_node", "s1"}, {"nodes", {{"s1", node("a", "s2")}, {"s2", node("a", "s1")}, {"s4", node("", nullptr)}}}},
       "s1 s2 s4", "a"},
      {"default names no node", {{"start_node", "s1"}, {"nodes", {{"s2", node("b", nullptr)}, {"s1", node("a", "zz")}}}},
       "s1 s2", "b a"},
      {"start at the end marker", {{"start_node", "__end__"}, {"nodes", {{"x", node("a", nullptr)}}}}, "x", "a"},
      {"node id differs from its key",
       {{"start_node", "k"}, {"nodes", {{"k", {{"id", "own"}, {"tool", nullptr}}}}}}, "own", ""},
  };
  for (const auto& c : cases) {
    const Json record = ne::_plan_to_record("plan", c.plan);
    std::string steps, tools;
    // The id is taken from the step's record, not from its key, so a node stored under "k" with an
    // id of "own" shows up as "own".
    for (const auto& s : record["steps"]) steps += (steps.empty() ? "" : " ") + s["id"].get<std::string>();
    for (const auto& t : record["tools"]) tools += (tools.empty() ? "" : " ") + t.get<std::string>();
    EXPECT_EQ(steps, c.steps) << c.what;
    EXPECT_EQ(tools, c.tools) << c.what;
  }
  // An empty plan still yields a full record: the key serves as id and name, and the remaining
  // fields get their defaults.
  const Json bare = ne::_plan_to_record("k", Json::object());
  // Comparing the dumped text pins the order of the fields as well as their values.
  EXPECT_EQ(bare.dump(),
            R"({"id":"k","name":"k","description":"","status":"Active","start_node":"","tools":[],"steps":[],"nodes":{},)"
            R"("full_agentic_tokens":null,"agentic_planner_tokens":null,"baseline_source":"none"})");
  // A missing nodes field counts as no nodes, but one that is present and null is refused with an
  // exception.
  EXPECT_THROW(ne::_plan_to_record("k", {{"nodes", nullptr}}), std::invalid_argument);
}

// While it lives no regular file of this process may grow past `bytes`; a
// write beyond fails with EFBIG (its signal ignored), for root as for anyone.
class FileSizeLimit {
 public:
  // The order matters: the old limit is saved before it is changed, and SIGXFSZ is ignored before
  // the limit drops, since its default action would end the test process. Just the soft limit is
  // lowered, so the destructor can raise it again without privileges. The limit holds for the
  // whole process, including other threads and any test output that goes to a regular file, so the
  // object should live for as short a time as possible.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_limit_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old_limit_;
    tight.rlim_cur = bytes;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
  }
  // The limit is lifted before the signal handler is put back, so there is no moment with a tight
  // limit and a deadly signal.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_limit_);
    std::signal(SIGXFSZ, old_handler_);
  }
  // A copy would restore the process settings a second time, at a moment nobody chose, so the
  // object cannot be copied.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  // Both members hold process-wide state as it was before construction; the destructor writes them
  // back unchanged.
  rlimit old_limit_{};
  void (*old_handler_)(int) = nullptr;
};

// Adds the two plan files to the console host: the registry of plans in use and the candidates
// waiting for promotion. Tests compare the raw text of these files to show what a request changed
// or left alone.
class PlanRoutes : public consoletest::Console {
 protected:
  void TearDown() override {
    // An installed run may capture locals of the test body by reference, and those are gone by
    // now. Clearing it here keeps such a function from outliving its test.
    ne::install_full_agentic_baseline_run({});
    Console::TearDown();
  }
  fs::path registry() const { return work() / pl::_REGISTRY_FILE_NAME; }
  fs::path candidates() const { return work() / pl::_POTENTIAL_FILE_NAME; }
  std::string bytes(const fs::path& p) const { return fs::exists(p) ? testsupport::read_file(p) : "<none>"; }
  // Posts a new plan and returns the reply. The name is set after extra is copied, so it wins over
  // a name given there.
  Json create(const std::string& name, const Json& extra = Json::object()) {
    Json body = extra;
    body["name"] = name;
    return call("POST", "/api/deterministic-plans", body.dump());
  }
  // Writes the candidates file directly, not through a route, so the lock for that file has to be
  // taken here, around the save.
  void write_candidates(const Json& plans) {
    std::lock_guard lock(pl::_POTENTIAL_LOCK());
    pl::save_potential_plans(plans);
  }
};

TEST_F(PlanRoutes, CreateListGetUpdateDeleteThroughTheRegistryFile) {
  // The name carries blanks on both sides on purpose: the trimmed form becomes the id and the key
  // in the file.
  const Json created = create("  Orders by week  ", {{"description", "Wöchentlich"},
                                                       {"start_node", "s1"},
                                                       {"nodes", {{"s1", node("GET__orders", "__end__")}}}});
  EXPECT_EQ(created["id"], "Orders by week");
  EXPECT_EQ(created["steps"][0]["tool"], "GET__orders");
  // The exact text fixes the format of the registry: four spaces of indentation, umlauts written
  // as they are, no newline at the end, and a status filled in as "Active" although the request
  // gave none. The name is not stored as a field, because the key already holds it.
  EXPECT_EQ(bytes(registry()),
            "{\n    \"Orders by week\": {\n        \"description\": \"Wöchentlich\",\n        \"status\": \"Active\",\n"
            "        \"start_node\": \"s1\",\n        \"nodes\": {\n            \"s1\": {\n                \"tool\": "
            "\"GET__orders\",\n                \"purpose\": \"p GET__orders\",\n                \"transitions\": {\n"
            "                    \"default\": \"__end__\",\n                    \"paths\": []\n                }\n"
            "            }\n        }\n    }\n}");
  // With the first plan this makes 30. They are stored in order of creation, so plan_N sits at
  // index N + 1; the paging checks below count on that.
  for (int i = 0; i < 29; ++i) create("plan_" + std::to_string(i), {{"description", i == 7 ? "Needle in DESC" : "x"}});
  Json page = call("GET", "/api/deterministic-plans");
  // The total counts all matches, not the rows of the page. Without _start and _end a page holds
  // 25 rows, and the next request gets the remaining 5.
  EXPECT_EQ(page["total"], 30);
  EXPECT_EQ(page["data"].size(), 25u);
  EXPECT_EQ(call("GET", "/api/deterministic-plans?_start=25&_end=50")["data"].size(), 5u);
  // A negative start counts from the end: -3 of 30 is index 27, which is plan_26.
  EXPECT_EQ(call("GET", "/api/deterministic-plans?_start=-3&_end=30")["data"][0]["id"], "plan_26");
  // An end before the start gives an empty page, not an error.
  EXPECT_EQ(call("GET", "/api/deterministic-plans?_start=10&_end=5")["data"].size(), 0u);
  // The search ignores case and looks at descriptions too: the word stands in the description of
  // plan_7 and in no name.
  EXPECT_EQ(call("GET", "/api/deterministic-plans?search=NEEDLE")["total"], 1);
  EXPECT_EQ(call("GET", "/api/deterministic-plans?search=ORDERS")["total"], 1);
  EXPECT_EQ(call("GET", "/api/deterministic-plans/plan_3")["name"], "plan_3");
  // This path has the same shape as the path of a single plan, yet it must be answered by the
  // status route and not looked up as a plan key.
  EXPECT_EQ(call("GET", "/api/deterministic-plans/llm-status").size(), 1u);

  // Update keeps what it is not given, renames to the end of the order.
  Json updated = call("PUT", "/api/deterministic-plans/plan_0",
                      R"({"status": "Inactive", "nodes": null, "name": " renamed "})");
  // The new name was sent with blanks around it and is trimmed as on creation. The null sent for
  // nodes counts as not given, like the description that was left out.
  EXPECT_EQ(updated["id"], "renamed");
  EXPECT_EQ(updated["description"], "x");
  // An end beyond the last plan is allowed and returns what there is.
  Json all = call("GET", "/api/deterministic-plans?_end=100")["data"];
  EXPECT_EQ(all.back()["id"], "renamed");
  EXPECT_EQ(all.back()["status"], "Inactive");

  // A key that names no plan is skipped silently, while a repeated key is reported as often as it
  // was sent, since the plan is still there the second time.
  const Json bulk = call("POST", "/api/deterministic-plans/bulk",
                         R"({"action": "deactivate", "keys": ["plan_1", "nope", "plan_1"]})");
  EXPECT_EQ(bulk.dump(), R"({"action":"deactivate","affected":["plan_1","plan_1"],"count":2})");
  // Deleting differs: the first plan_2 removes the plan, so the repeated key finds nothing and the
  // count is 1.
  EXPECT_EQ(call("POST", "/api/deterministic-plans/bulk", R"({"action": "delete", "keys": ["plan_2", "plan_2"]})")["count"], 1);
  EXPECT_EQ(call("DELETE", "/api/deterministic-plans/plan_3").dump(), R"({"deleted":"plan_3"})");
  // Every other plan read back equal.
  const Json stored = pl::load_registry();
  // 30 plans less plan_2 and plan_3 make 28; renaming plan_0 does not change the number.
  EXPECT_EQ(stored.size(), 28u);
  EXPECT_EQ(stored["Orders by week"]["description"], "Wöchentlich");
  EXPECT_FALSE(stored.contains("plan_2"));
  // The writes above must not leave temporary files behind.
  EXPECT_TRUE(temporaries().empty());
}

// Runs a table of refused requests against one fixed state. Nothing is reset between the cases, so
// a request that changed a file would show up at its own case.
TEST_F(PlanRoutes, BadInputLeavesBothFilesAsTheyWere) {
  create("kept", {{"nodes", {{"s", node("t", "__end__")}}}});
  create("other");
  write_candidates({{"cand", {{"description", "c"}, {"nodes", Json::object()}}}});
  const std::string before_registry = bytes(registry()), before_candidates = bytes(candidates());
  // One character more than the 1000 allowed for names and keys.
  const std::string long_name(1001, 'n');
  // The condition breaks off after its operator, so it cannot be parsed.
  const Json bad_condition = {{"s", node("t", "__end__", Json::array({{{"condition", "x =="}, {"target", "__end__"}}}))}};
  struct Case {
    std::string method, path, body;
    int status;
    std::string detail;
  };
  // The statuses follow a pattern: 422 for a wrong type, an excessive length or an unreadable
  // body, 400 for a missing, blank or unusable value, 404 for an unknown key and 409 for a name
  // already taken. Some cases fix the order of the checks: creating "kept" again with a bad
  // condition gives 400 and not 409, and promoting a missing candidate to the name "kept" gives
  // 404 and not 409. Keys are case-sensitive, so "KEPT" is not found.
  const std::vector<Case> cases = {
      {"POST", "/api/deterministic-plans", R"({"name": "  "})", 400, "name is required"},
      {"POST", "/api/deterministic-plans", R"({"name": 5})", 422, "name"},
      {"POST", "/api/deterministic-plans", Json({{"name", long_name}}).dump(), 422, "name"},
      {"POST", "/api/deterministic-plans", R"({"name": "n", "nodes": [1]})", 400, "nodes must be an object"},
      {"POST", "/api/deterministic-plans", R"({"name": " kept "})", 409, "A plan named 'kept' already exists"},
      {"POST", "/api/deterministic-plans", Json({{"name", "kept"}, {"nodes", bad_condition}}).dump(), 400,
       "Invalid condition on step 's' \u2192 '__end__': "},
      {"POST", "/api/deterministic-plans",
       Json({{"name", "n"}, {"nodes", {{"s", node("t", "__end__", Json::array({{{"condition", 3}}}))}}}}).dump(), 422,
       "condition"},
      {"POST", "/api/deterministic-plans",
       Json({{"name", "n"}, {"nodes", {{"s", node("t", "__end__", Json::array({{{"condition", "len(x) > 1"}}}))}}}}).dump(),
       400, "'None'"},
      {"POST", "/api/deterministic-plans", "{oops", 422, ""},
      {"PUT", "/api/deterministic-plans/kept", R"({"name": "other", "status": "Inactive"})", 409, "other"},
      {"PUT", "/api/deterministic-plans/kept", Json({{"nodes", bad_condition}}).dump(), 400, "Invalid condition"},
      {"PUT", "/api/deterministic-plans/missing", "{}", 404, "Plan not found"},
      {"PUT", "/api/deterministic-plans/" + long_name, "{}", 422, "plan_key"},
      {"DELETE", "/api/deterministic-plans/missing", "", 404, "Plan not found"},
      {"GET", "/api/deterministic-plans/KEPT", "", 404, "Plan not found"},
      {"GET", "/api/deterministic-plans?_start=x", "", 422, ""},
      {"POST", "/api/deterministic-plans/bulk", R"({"action": "Activate"})", 400,
       "action must be activate, deactivate, or delete"},
      {"POST", "/api/deterministic-plans/bulk", R"({"action": "delete", "keys": []})", 400, "keys list is required"},
      {"POST", "/api/deterministic-plans/bulk", R"({"action": "delete", "keys": [["kept"]]})", 422, "keys"},
      {"POST", "/api/deterministic-plans/missing/estimate-baseline", "", 404, "Plan not found"},
      {"POST", "/api/deterministic-plans/kept/measure-baseline", R"({"sample_question": " "})", 400,
       "sample_question is required"},
      {"POST", "/api/deterministic-plans/kept/measure-baseline", R"({"sample_question": 1})", 422, "sample_question"},
      {"POST", "/api/deterministic-plans/missing/measure-baseline", R"({"sample_question": "q"})", 404, "Plan not found"},
      // No chat model is configured here: the run fails before any model call.
      {"POST", "/api/deterministic-plans/kept/measure-baseline", R"({"sample_question": "q"})", 502,
       "Could not run the fully-agentic agent: "},
      {"GET", "/api/potential-plans/missing", "", 404, "Potential plan not found"},
      {"DELETE", "/api/potential-plans/missing", "", 404, "Potential plan not found"},
      {"POST", "/api/potential-plans/bulk", R"({"keys": null})", 400, "keys list is required"},
      {"POST", "/api/potential-plans/bulk", R"({"keys": [1]})", 422, "keys"},
      {"POST", "/api/potential-plans/cand/promote", R"({"name": " "})", 400, "name is required"},
      {"POST", "/api/potential-plans/cand/promote", R"({"name": ["x"]})", 422, "name"},
      {"POST", "/api/potential-plans/missing/promote", R"({"name": "kept"})", 404, "Potential plan not found"},
      {"POST", "/api/potential-plans/cand/promote", R"({"name": "kept"})", 409,
       "A registered plan named 'kept' already exists"},
      {"POST", "/api/potential-plans/cand/promote", "[]", 422, ""},
      {"POST", "/api/deterministic-plans/tool-params", R"({"tool_name": " "})", 400, "tool_name is required"},
      {"POST", "/api/deterministic-plans/tool-params", R"({"tool_name": 4})", 422, "tool_name"},
      {"POST", "/api/deterministic-plans/auto-detect-mappings", R"({"from_tool_name": "a"})", 400,
       "from_tool_name and to_tool_name are required"},
      {"POST", "/api/deterministic-plans/ai-assist", Json({{"prompt", std::string(4001, 'p')}}).dump(), 422,
       "prompt must be at most 4000 characters"},
      {"POST", "/api/deterministic-plans/ai-assist", R"({"prompt": "p", "plan_key": 5})", 422, "plan_key must be a text"},
      {"POST", "/api/deterministic-plans/ai-assist", R"({"prompt": "p", "plan_key": ["kept"]})", 422,
       "plan_key must be a text"},
      {"GET", "/api/potential-plans/" + long_name, "", 422, "plan_key must be at most 1000 characters"},
      {"DELETE", "/api/potential-plans/" + long_name, "", 422, "plan_key must be at most 1000 characters"},
      {"POST", "/api/potential-plans/" + long_name + "/promote", R"({"name": "n"})", 422,
       "plan_key must be at most 1000 characters"},
      {"POST", "/api/potential-plans/cand/promote", R"({"name": "n", "description": 5})", 422,
       "description must be a text"},
      {"POST", "/api/potential-plans/cand/promote", R"({"name": "n", "description": ["d"]})", 422,
       "description must be a text"},
  };
  for (const auto& c : cases) {
    const auto r = raw(c.method, c.path, c.body);
    // Path and body are cut short in the message because some cases carry texts of 1001 or 4001
    // characters.
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path.substr(0, 60) << " " << c.body.substr(0, 120) << ": " << r.body;
    EXPECT_NE(r.body.find(c.detail), std::string::npos) << r.body;
    if (c.status == 200) continue;
    EXPECT_NE(r.body.find("\"detail\""), std::string::npos) << r.body;
    // Both files are compared after each request, so a failure names the request that touched
    // them.
    EXPECT_EQ(bytes(registry()), before_registry) << c.method << " " << c.path.substr(0, 60);
    EXPECT_EQ(bytes(candidates()), before_candidates) << c.method << " " << c.path.substr(0, 60);
  }
}

// A change reads the whole file, edits it and writes it back. If a damaged file were taken for an
// empty one at that point, the write would wipe out the plans still legible in it, so changes must
// fail instead.
TEST_F(PlanRoutes, AnUnreadablePlanFileIsNeverOverwritten) {
  // Both files start with a sound entry and break off into text that cannot be parsed.
  root_.write(std::string("work/") + pl::_REGISTRY_FILE_NAME, "{\"kept\": {\"nodes\": {}}, broken");
  root_.write(std::string("work/") + pl::_POTENTIAL_FILE_NAME, "# a comment\n\"c\": {\"nodes\": {}} oops,");
  const std::string before_registry = bytes(registry()), before_candidates = bytes(candidates());
  // The bulk requests name a key that stands in neither file and still get a 500: the unreadable
  // file is noticed before the keys could be found to match nothing.
  for (const auto& [method, path, body] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"POST", "/api/deterministic-plans", R"({"name": "new"})"},
           {"PUT", "/api/deterministic-plans/kept", "{}"},
           {"POST", "/api/deterministic-plans/bulk", R"({"action": "delete", "keys": ["x"]})"},
           {"POST", "/api/potential-plans/bulk", R"({"keys": ["x"]})"},
           {"POST", "/api/potential-plans/c/promote", R"({"name": "n"})"}}) {
    const auto r = raw(method, path, body);
    EXPECT_EQ(r.status, 500) << path << ": " << r.body;
    EXPECT_NE(r.body.find("cannot be read"), std::string::npos) << r.body;
  }
  // Reading is more lenient than writing: the list shows no plans and does not fail, which is
  // exactly why a writer must not build on that reading.
  EXPECT_EQ(call("GET", "/api/deterministic-plans")["total"], 0);
  EXPECT_EQ(bytes(registry()), before_registry);
  EXPECT_EQ(bytes(candidates()), before_candidates);
}

// NaN and Infinity are not standard JSON. If the list accepted them and the writers did not, one
// such plan would block changes to all the others in the file.
TEST_F(PlanRoutes, NumbersTheReadersAcceptAreAcceptedByTheWritersToo) {
  root_.write(std::string("work/") + pl::_REGISTRY_FILE_NAME,
              R"({"odd": {"description": "kept", "nodes": {},
                  "full_agentic_tokens": {"input_tokens": NaN, "output_tokens": Infinity}}})");
  ASSERT_EQ(call("GET", "/api/deterministic-plans")["total"], 1);
  // The order is needed: the plan "new" is created, changed, deactivated and deleted in turn. Each
  // step rewrites the registry together with the untouched plan "odd".
  for (const auto& [method, path, body] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"POST", "/api/deterministic-plans", R"({"name": "new"})"},
           {"PUT", "/api/deterministic-plans/new", R"({"description": "changed"})"},
           {"POST", "/api/deterministic-plans/bulk", R"({"action": "deactivate", "keys": ["new"]})"},
           {"DELETE", "/api/deterministic-plans/new", ""}}) {
    const auto r = raw(method, path, body);
    EXPECT_EQ(r.status, 200) << method << " " << path << ": " << r.body;
  }
  const std::string stored = bytes(registry());
  // The numbers must come back as the same literals and not, for instance, as null.
  EXPECT_NE(stored.find("\"input_tokens\": NaN"), std::string::npos) << stored;
  EXPECT_NE(stored.find("\"output_tokens\": Infinity"), std::string::npos) << stored;
  EXPECT_EQ(pl::load_registry()["odd"]["description"], "kept");
}

TEST_F(PlanRoutes, CandidatesAreListedDeletedAndPromotedRegistryFirst) {
  // The candidates file is a run of entries without enclosing braces, with comment lines and a
  // comma after the last entry. The key "a" occurs twice, with different descriptions.
  root_.write(std::string("work/") + pl::_POTENTIAL_FILE_NAME,
              "# recorded by hand\n\"a\": {\"description\": \"Alpha\", \"nodes\": {\"s\": {\"tool\": \"t\"}},"
                          " \"full_agentic_tokens\": {\"input_tokens\": 900, \"output_tokens\": 90}},\n"
                          "  # indented comment\n\"b\": {\"description\": \"Beta\", \"status\": \"Inactive\","
                          " \"agentic_planner_tokens\": {\"input_tokens\": 10, \"output_tokens\": 1}},\n"
                          "\"c\": {\"description\": \"Gamma\", \"baseline_source\": \"estimated\","
                          " \"full_agentic_tokens\": {\"input_tokens\": 5, \"output_tokens\": 5}},\n"
                          "\"a\": {\"description\": \"Alpha twice\", \"nodes\": {}, \"full_agentic_tokens\":"
                          " {\"input_tokens\": 900, \"output_tokens\": 90}},\n");
  Json listed = call("GET", "/api/potential-plans");
  // Four entries make three candidates: the later "a" replaces the content of the earlier one, but
  // keeps its place at the front of the list.
  EXPECT_EQ(listed["total"], 3);
  EXPECT_EQ(listed["data"][0]["description"], "Alpha twice");
  EXPECT_EQ(call("GET", "/api/potential-plans?search=GAM")["data"][0]["id"], "c");
  create("existing", {{"agentic_planner_tokens", nullptr}});

  // The new name is trimmed, and a blank description counts as not given, so the candidate's own
  // is kept.
  Json promoted = call("POST", "/api/potential-plans/a/promote", R"({"name": " Alpha plan ", "description": "  "})");
  EXPECT_EQ(promoted["id"], "Alpha plan");
  EXPECT_EQ(promoted["description"], "Alpha twice");
  // Candidate "a" brought measured figures but no word on their source, so the source is recorded
  // as "promoted".
  EXPECT_EQ(promoted["baseline_source"], "promoted");
  // Promotion removes both entries written under "a" and leaves the other candidates alone.
  const Json after_a = pl::parse_potential_plans();
  EXPECT_FALSE(after_a.contains("a"));
  EXPECT_EQ(after_a["c"]["description"], "Gamma");
  // Candidate "b" was stored as Inactive; a promoted plan starts out Active regardless.
  Json from_b = call("POST", "/api/potential-plans/b/promote", R"({"name": "Beta plan", "description": "B"})");
  EXPECT_EQ(from_b["status"], "Active");
  EXPECT_EQ(from_b["baseline_source"], "estimated");  // the backfill, from the planner cost
  EXPECT_TRUE(from_b["full_agentic_tokens"].is_object());
  // Candidate "c" names a source of its own, and that is kept instead of being replaced by
  // "promoted".
  EXPECT_EQ(call("POST", "/api/potential-plans/c/promote", R"({"name": "Gamma"})")["baseline_source"], "estimated");
  const Json registry_now = pl::load_registry();
  // The plan "existing" and the three promoted ones.
  EXPECT_EQ(registry_now.size(), 4u);
  EXPECT_EQ(registry_now["existing"]["description"], "");
  EXPECT_TRUE(pl::parse_potential_plans().empty());
  // With the last candidate gone the file stays in place with no content; its comments are gone
  // too.
  EXPECT_EQ(bytes(candidates()), "");

  // Registry first: when the registry cannot be written the candidate stays.
  // The write fails for every user, root included: no file may grow past a
  // few bytes while the promotion runs.
  write_candidates({{"d", {{"description", "Delta"}}}});
  // Taken before the limit is set, as the state that the failed promotion must leave behind.
  const std::string registry_before = bytes(registry()), candidates_before = bytes(candidates());
  // Declared outside the block so that the reply survives it: the checks should run after the
  // limit is lifted again.
  std::optional<hostkit::http::Response> failed;
  {
    // Eight bytes are far less than the registry needs, so saving it fails partway.
    const FileSizeLimit tiny(8);
    failed.emplace(raw("POST", "/api/potential-plans/d/promote", R"({"name": "Delta"})"));
  }
  EXPECT_EQ(failed->status, 500) << failed->body;
  // An equal text also shows that the failed write did not cut off the registry that was there.
  EXPECT_EQ(bytes(registry()), registry_before);
  EXPECT_EQ(bytes(candidates()), candidates_before);
  EXPECT_TRUE(pl::parse_potential_plans().contains("d"));
  EXPECT_EQ(call("DELETE", "/api/potential-plans/d").dump(), R"({"deleted":"d"})");
  // Bulk deletion of a candidate that is already gone succeeds with a count of 0, whereas deleting
  // a single missing one is a 404.
  EXPECT_EQ(call("POST", "/api/potential-plans/bulk", R"({"keys": ["d"]})").dump(),
            R"({"action":"delete","affected":[],"count":0})");
}

// The two files treat letters outside ASCII differently: the candidates file escapes them, the
// registry keeps them as they are. Each must stay in its own form when rewritten, or a small
// change would alter lines it has nothing to do with.
TEST_F(PlanRoutes, BothPlanFilesRoundTripByteForByte) {
  write_candidates({{"ü plan", {{"description", "naïve"}, {"nodes", {{"s", node("t", "__end__")}}}}},
                    {"empty", Json::object()}});
  const std::string candidates_text = bytes(candidates());
  EXPECT_EQ(candidates_text.find("ü"), std::string::npos);
  // The file opens with a newline and an indented key, without a brace. The 14 characters are the
  // newline, four spaces, the quote, the six of the escape, a space and the p.
  EXPECT_EQ(candidates_text.substr(0, 14), "\n    \"\\u00fc p");
  create("ü_registered", {{"description", "naïve"}});
  const std::string registry_text = bytes(registry());
  // A change of nothing rewrites the same bytes.
  call("PUT", "/api/deterministic-plans/ü_registered", "{}");
  EXPECT_EQ(bytes(registry()), registry_text);
  // Deleting a key that is not there must leave the file equal as well, whether or not it is
  // written again.
  call("POST", "/api/potential-plans/bulk", R"({"keys": ["missing"]})");
  EXPECT_EQ(bytes(candidates()), candidates_text);
}

// Follows one plan from an estimated baseline to a measured one. The agent run is replaced by
// functions returning a pair of input and output tokens, so no model is needed.
TEST_F(PlanRoutes, BaselinesEstimatedAndMeasured) {
  create("p", {{"nodes", {{"a", node("t", "b")}, {"b", node("u", "__end__")}}}});
  Json estimated = call("POST", "/api/deterministic-plans/p/estimate-baseline");
  EXPECT_EQ(estimated["baseline_source"], "estimated");
  EXPECT_EQ(estimated["full_agentic_tokens"].dump(), R"({"input_tokens":16000,"output_tokens":1000})");

  // A run that reports no tokens at all is no measurement: the request fails with 502 and the
  // estimate stored before stays in place.
  ne::install_full_agentic_baseline_run([](const std::string&) { return std::pair<long long, long long>{0, 0}; });
  const std::string before = bytes(registry());
  auto r = raw("POST", "/api/deterministic-plans/p/measure-baseline", R"({"sample_question": "q"})");
  EXPECT_EQ(r.status, 502) << r.body;
  EXPECT_EQ(bytes(registry()), before);
  // An exception from the run also becomes a 502, with its message passed on to the caller.
  ne::install_full_agentic_baseline_run([](const std::string&) -> std::pair<long long, long long> {
    throw std::runtime_error("provider down");
  });
  r = raw("POST", "/api/deterministic-plans/p/measure-baseline", R"({"sample_question": "q"})");
  EXPECT_EQ(r.status, 502);
  EXPECT_NE(r.body.find("Could not run the fully-agentic agent: provider down"), std::string::npos);
  std::string asked;
  // Captures a local by reference, which is allowed because TearDown removes the function before
  // another test can call it.
  ne::install_full_agentic_baseline_run([&](const std::string& q) {
    asked = q;
    return std::pair<long long, long long>{4321, 123};
  });
  const Json measured = call("POST", "/api/deterministic-plans/p/measure-baseline", R"({"sample_question": " how many? "})");
  // The question reaches the run without the blanks around it.
  EXPECT_EQ(asked, "how many?");
  EXPECT_EQ(measured["baseline_source"], "measured");
  EXPECT_EQ(measured["full_agentic_tokens"].dump(), R"({"input_tokens":4321,"output_tokens":123})");
}

// Sends the same change from eight threads at once. Looking up a name or a candidate and writing
// the result have to act as one step, or two requests could both find the name free or both
// promote the same candidate.
TEST_F(PlanRoutes, RacesHaveOneWinner) {
  constexpr int kRacers = 8;
  std::vector<std::thread> racers;
  // Atomic, because the threads count their results at the same time. Any status but 200 lands in
  // the second counter.
  std::atomic<int> created{0}, conflicts{0};
  for (int i = 0; i < kRacers; ++i)
    racers.emplace_back([&] {
      const int status = raw("POST", "/api/deterministic-plans", R"({"name": "same"})").status;
      (status == 200 ? created : conflicts)++;
    });
  for (auto& t : racers) t.join();
  EXPECT_EQ(created, 1);
  EXPECT_EQ(conflicts, kRacers - 1);

  write_candidates({{"one", {{"description", "d"}}}, {"two", {{"description", "e"}}}});
  // The threads have been joined, so they may be destroyed here; destroying one still joinable
  // would end the process.
  racers.clear();
  std::atomic<int> promoted{0}, missing{0};
  // The index is captured by value, since the loop goes on changing it while the threads start. It
  // gives each racer a plan name of its own, so a clash of names cannot decide the race, just the
  // one candidate they all want.
  for (int i = 0; i < kRacers; ++i)
    racers.emplace_back([&, i] {
      const int status =
          raw("POST", "/api/potential-plans/one/promote", Json({{"name", "as " + std::to_string(i)}}).dump()).status;
      (status == 200 ? promoted : missing)++;
    });
  for (auto& t : racers) t.join();
  EXPECT_EQ(promoted, 1);
  EXPECT_EQ(missing, kRacers - 1);
  // "same" from the first race and one plan "as N" from the second: the seven losers left nothing
  // in the registry.
  EXPECT_EQ(pl::load_registry().size(), 2u);
  // The candidate nobody asked for is untouched by the eight requests.
  EXPECT_EQ(pl::parse_potential_plans().dump(), R"({"two":{"description":"e"}})");
}

TEST_F(PlanRoutes, TheBuildersToolsComeFromNlToolsCsvAndTheApiRegistry) {
  // The rows cover blanks around values, a repeated name, a row without a name and a quoted comma.
  // Two tools remain, trimmed, and the first description of lookup_customer wins.
  root_.write("config/nl_tools/nl_tools.csv",
              "name,description\n lookup_customer , Finds a customer \nlookup_customer,again\n,empty\n"
              "send_mail,\"Sends, mails\"\n");
  // A second file of the same name below the work directory, where the tools must not be read
  // from. Its tool "hidden" would show up in the palette if it were.
  root_.write("work/config/nl_tools/nl_tools.csv", "name,description\nhidden,never read\n");
  const Json palette = call("GET", "/api/agent-toolset");
  // A lower bound, because tools from other sources may follow the two from the CSV file.
  ASSERT_GE(palette["data"].size(), 2u);
  EXPECT_EQ(palette["data"][0].dump(), R"({"name":"lookup_customer","description":"Finds a customer","source":"user-defined"})");
  EXPECT_EQ(palette["data"][1]["name"], "send_mail");
  EXPECT_EQ(palette["total"], palette["data"].size());
  for (const auto& item : palette["data"]) EXPECT_NE(item["name"], "hidden");
  // A tool from the CSV file has no described parameters of its own and gets the single name
  // tool_input, both as input and as output.
  EXPECT_EQ(call("POST", "/api/deterministic-plans/tool-params", R"({"tool_name": " send_mail "})").dump(),
            R"({"inputs":["tool_input"],"outputs":["tool_input"]})");
  // An unknown tool is answered with empty lists, not with an error.
  EXPECT_EQ(call("POST", "/api/deterministic-plans/tool-params", R"({"tool_name": "GET__no__such"})").dump(),
            R"({"inputs":[],"outputs":[]})");
  const Json mappings = call("POST", "/api/deterministic-plans/auto-detect-mappings",
                             R"({"from_tool_name": "lookup_customer", "to_tool_name": "send_mail", "from_step_id": " s1 "})");
  EXPECT_EQ(mappings["total"], mappings["data"].size());
  // The step id given in the request is trimmed and stamped on each mapping.
  for (const auto& m : mappings["data"]) EXPECT_EQ(m["from_step"], "s1");
  EXPECT_EQ(call("POST", "/api/deterministic-plans/auto-detect-mappings",
                 R"({"from_tool_name": "nothing", "to_tool_name": "send_mail"})").dump(),
            R"({"data":[],"total":0})");
}

// ---------------------------------------------------------------- the AI assistant

TEST(PlanStepMerge, NewStepsJoinTheDefaultChain) {
  // A chain from A to B, where B also has a conditional path back to A. The path is there to show
  // that merging rewires defaults and nothing else.
  const Json plan = {{"description", "d"}, {"start_node", "A"},
                     {"nodes", {{"A", node("a", "B")}, {"B", node("b", "__end__", Json::array({{{"condition", "x > 1"}, {"target", "A"}}}))}}}};
  const Json before = plan;
  // The first step has no purpose and gets a generated one; the second brings its own.
  const std::vector<ne::AssistStep> steps = {{"x", std::nullopt}, {"y", "why"}};
  // Writes a plan as its nodes in stored order, each with its default target, followed by the
  // start node, so one string shows both wiring and order.
  const auto ids = [](const Json& p) {
    std::string out;
    for (const auto& [id, n] : p["nodes"].items())
      out += (out.empty() ? "" : " ") + id + ">" + n["transitions"]["default"].get<std::string>();
    return out + " @" + p["start_node"].get<std::string>();
  };
  // At the end, the default of B no longer points to "__end__" but to the first new step, and the
  // last new step takes over "__end__".
  EXPECT_EQ(ids(ne::_merge_steps_into_plan(plan, steps, "end")),
            "A>B B>step_new_1_x step_new_1_x>step_new_2_y step_new_2_y>__end__ @A");
  // At the start, the new nodes are stored first, the last of them leads to the old start A, and
  // start_node moves to the first new one.
  EXPECT_EQ(ids(ne::_merge_steps_into_plan(plan, steps, "start")),
            "step_new_1_x>step_new_2_y step_new_2_y>A A>B B>__end__ @step_new_1_x");
  EXPECT_EQ(ids(ne::_merge_steps_into_plan(plan, steps, "End")), ids(ne::_merge_steps_into_plan(plan, steps, "end")));
  const Json merged = ne::_merge_steps_into_plan(plan, steps, "end");
  EXPECT_EQ(merged["nodes"]["step_new_1_x"]["purpose"], "Execute x");
  EXPECT_EQ(merged["nodes"]["B"]["transitions"]["paths"][0]["target"], "A");
  // Merging into the result again would reuse the id step_new_1_x, so the new step gets the suffix
  // _2 and the existing one is not overwritten.
  EXPECT_NE(ids(ne::_merge_steps_into_plan(merged, {{"x", std::nullopt}}, "end")).find("step_new_2_y>step_new_1_x_2"), std::string::npos);
  // The start names no node, so there is no chain to attach to. The new steps form a chain of
  // their own and the old node A is not carried over.
  EXPECT_EQ(ids(ne::_merge_steps_into_plan({{"start_node", "gone"}, {"nodes", {{"A", node("a", nullptr)}}}}, steps, "end")),
            "step_new_1_x>step_new_2_y step_new_2_y>__end__ @step_new_1_x");
  EXPECT_EQ(plan, before);
}

// Runs the assistant against a local scripted server that speaks the provider's protocol, so
// replies are fixed and requests can be inspected.
class PlanAiAssist : public PlanRoutes {
 protected:
  void SetUp() override {
    PlanRoutes::SetUp();
    // A skip in the base SetUp returns from that function alone, so without this check the setup
    // would go on with a host that was not prepared.
    if (IsSkipped()) return;
    root_.write("config/nl_tools/nl_tools.csv", "name,description\nlookup_customer,Finds a customer\nsend_mail,Sends a mail\n");
    // The base URL leads the client to the scripted server. The server is a member and so already
    // exists when SetUp runs.
    root_.write("work/config/pn_config.ini", "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\n"
                                             "deepseek_base_url = " + provider_.base_url() + "/v1\n");
    // Settings and clients are cached across tests in the process; without both resets a client
    // from an earlier test could be used with its old address.
    zembrota::data_substrate::pn_reset_config_cache();
    zembrota::action_executor::reset_llm_client_cache();
  }
  void TearDown() override {
    // The cached client points to this fixture's server, which goes away with the fixture, so it
    // is dropped before the rest is taken down.
    zembrota::action_executor::reset_llm_client_cache();
    PlanRoutes::TearDown();
  }
  // Queues one model reply. The structured answer travels as the arguments of a tool call named
  // _AIAssistResponse, which is why it is dumped to text first.
  void answer(const Json& arguments) {
    provider_.script("/v1/chat/completions",
                     {{200, testsupport::openai_reply("", {{"_AIAssistResponse", arguments.dump()}})}});
  }
  testsupport::ScriptedLlmServer provider_;
  testsupport::ScopedEnv llm_key_{"DEEPSEEK_API_KEY", "sk-plan-test"};
};

TEST_F(PlanAiAssist, ProposalsRepairedCheckedAndNeverSaved) {
  create("mail_customers", {{"description", "Mails"}, {"status", "Inactive"}, {"start_node", "s1"},
                            {"nodes", {{"s1", node("lookup_customer", "__end__")}}},
                            {"agentic_planner_tokens", {{"input_tokens", 5}, {"output_tokens", 1}}}});
  const std::string before = bytes(registry());
  // The answer is untidy on purpose: blanks around a plan name, the tool written as "Send Mail", a
  // null status and a last operation with a blank plan name.
  answer({{"assistant_message", "Done."},
          {"operations",
           {{{"action", "add_steps"}, {"plan_name", " mail_customers "}, {"steps", {{{"tool", "Send Mail"}}}}},
            {{"action", "create"}, {"plan_name", "fresh"}, {"status", nullptr},
             {"steps", {{{"tool", "lookup_customer"}}, {{"tool", "send_mail"}, {"purpose", "notify"}}, {{"tool", "lookup_customer"}}}}},
            {{"action", "create"}, {"plan_name", "  "}, {"steps", {{{"tool", "send_mail"}}}}}}}});
  const auto r = raw("POST", "/api/deterministic-plans/ai-assist", R"({"prompt": "  mail them  ", "plan_key": "mail_customers"})");
  ASSERT_EQ(r.status, 200) << r.body;
  const Json reply = Json::parse(r.body);
  // Three operations give two proposals: the one without a usable plan name is dropped and does
  // not fail the request.
  ASSERT_EQ(reply["proposed"].size(), 2u);
  const Json& merged = reply["proposed"][0];
  EXPECT_EQ(merged["is_new_plan"], false);
  // The stored plan is Inactive, but the proposal comes back as Active.
  EXPECT_EQ(merged["status"], "Active");
  // "Send Mail" was matched to the known tool send_mail.
  EXPECT_EQ(merged["steps"][1]["tool"], "send_mail");
  EXPECT_EQ(merged["nodes"]["s1"]["transitions"]["default"], "step_new_1_send_mail");
  const Json& fresh = reply["proposed"][1];
  EXPECT_EQ(fresh["is_new_plan"], true);
  // The operation gave no description, so one is made from the trimmed prompt.
  EXPECT_EQ(fresh["description"], "Generated by AI assist: mail them");
  // The ids of a new plan contain the position of the step. That keeps the two uses of
  // lookup_customer apart, as step_1_lookup_customer and step_3_lookup_customer.
  EXPECT_EQ(fresh["start_node"], "step_1_lookup_customer");
  EXPECT_EQ(fresh["nodes"]["step_3_lookup_customer"]["purpose"], "Execute lookup_customer");
  // The system message that the model really received, read from the last request to the server.
  const std::string system = Json::parse(provider_.requests("/v1/chat/completions").back().body)["messages"][0]["content"];
  // These texts are compared with their line breaks and indentation, so a change to the layout of
  // the prompt fails here too.
  EXPECT_NE(system.find("    - lookup_customer: Finds a customer\n- send_mail: Sends a mail"), std::string::npos) << system;
  EXPECT_NE(system.find("EXISTING PLAN NAMES: mail_customers\n    \nCURRENT PLAN STEPS (editing 'mail_customers'): "
                        "[{\"id\": \"s1\", \"tool\": \"lookup_customer\", \"purpose\": \"p lookup_customer\"}]\n\n    GUIDELINES:"),
            std::string::npos) << system;
  // A proposal is merely returned; the registry keeps its text until a plan is saved by another
  // request.
  EXPECT_EQ(bytes(registry()), before);

  struct Case {
    Json answer;
    int status;
    std::string detail;
  };
  // An answer that is well formed but refers to an unknown tool or plan gets 400 or 404. One that
  // breaks the expected form, through an action outside the allowed ones or a missing
  // assistant_message, counts as a failure of the assistant and gets 502.
  const std::vector<Case> cases = {
      {{{"assistant_message", "x"}, {"operations", {{{"action", "create"}, {"plan_name", "p"}, {"steps", {{{"tool", "launch_rockets"}}}}}}}},
       400, "Unknown tool 'launch_rockets' returned by the AI assistant"},
      {{{"assistant_message", "x"}, {"operations", {{{"action", "add_steps"}, {"plan_name", "nope"}, {"steps", Json::array()}}}}},
       404, "Cannot add steps to 'nope': plan not found"},
      {{{"assistant_message", "x"}, {"operations", {{{"action", "delete"}, {"plan_name", "p"}, {"steps", Json::array()}}}}},
       502, "AI assist failed: "},
      {{{"operations", Json::array()}}, 502, "AI assist failed: "},
  };
  for (const auto& c : cases) {
    answer(c.answer);
    const auto failed = raw("POST", "/api/deterministic-plans/ai-assist", R"({"prompt": "p"})");
    EXPECT_EQ(failed.status, c.status) << failed.body;
    EXPECT_NE(failed.body.find(c.detail), std::string::npos) << failed.body;
  }
  // An error from the provider itself is reported as 502 as well.
  provider_.script("/v1/chat/completions", {{500, R"({"error": "down"})"}});
  EXPECT_EQ(raw("POST", "/api/deterministic-plans/ai-assist", R"({"prompt": "p"})").status, 502);
  // Plan keys are matched with their case here too, so this one is not found.
  EXPECT_EQ(raw("POST", "/api/deterministic-plans/ai-assist", R"({"prompt": "p", "plan_key": "Mail_customers"})").status, 404);
  EXPECT_EQ(raw("POST", "/api/deterministic-plans/ai-assist", R"({"prompt": " "})").status, 400);
  EXPECT_EQ(raw("POST", "/api/deterministic-plans/ai-assist", R"({"prompt": ["p"]})").status, 422);
  // Takes the key away for the rest of the test. The client cache has to be cleared afterwards, or
  // the client already built would go on being used.
  testsupport::ScopedEnv no_key("DEEPSEEK_API_KEY", std::nullopt);
  zembrota::action_executor::reset_llm_client_cache();
  // The plan does not exist either, so the 503 shows that the missing model is noticed before the
  // plan is looked up.
  const auto no_llm = raw("POST", "/api/deterministic-plans/ai-assist", R"({"prompt": "p", "plan_key": "nope"})");
  EXPECT_EQ(no_llm.status, 503);
  EXPECT_NE(no_llm.body.find("No LLM is configured"), std::string::npos);
  EXPECT_EQ(bytes(registry()), before);
  EXPECT_EQ(bytes(candidates()), "<none>");
}

// A provider that is too slow and a missing configuration need different answers: 504 with the
// reason here, against 503 when no model is set up.
TEST_F(PlanAiAssist, AProviderThatDoesNotAnswerInTimeIsNotTakenForNoModel) {
  root_.write("work/config/pn_config.ini", "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\n"
                                           "deepseek_base_url = " + provider_.base_url() + "/v1\n"
                                           "[nlp]\nask_suggester_llm_timeout_seconds = 0.05\n");
  zembrota::data_substrate::pn_reset_config_cache();
  // Shared and captured by value, because the waiting probe may still read the flag after this
  // test body has returned.
  auto release = std::make_shared<std::atomic<bool>>(false);
  // Stands in for a provider that hangs: it answers once the flag is set, long after the 0.05
  // seconds allowed.
  zembrota::ask_suggester::set_chat_llm_source([release] {
    while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return zembrota::ask_suggester::LlmProbe{};
  });
  const std::string late = "The LLM provider did not answer in time: obtain_chat_llm() did not respond within 0.05s "
                           "(is the LLM provider reachable?)";
  // Repeated so that later requests, which come while an earlier probe still hangs, are shown to
  // get the same answer as the first.
  for (int i = 0; i < 6; ++i) {
    const Json status = call("GET", "/api/deterministic-plans/llm-status");
    EXPECT_EQ(status, Json({{"llm_available", false}, {"detail", late}}));
    const auto assist = raw("POST", "/api/deterministic-plans/ai-assist", R"({"prompt": "p"})");
    EXPECT_EQ(assist.status, 504) << assist.body;
    EXPECT_EQ(Json::parse(assist.body)["detail"], late);
  }
  *release = true;
  // With the source reset, the client is again built from the configuration, which is rewritten
  // without the short timeout. Both caches are cleared so that neither old settings nor an old
  // client is used.
  zembrota::ask_suggester::set_chat_llm_source({});
  root_.write("work/config/pn_config.ini", "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\n"
                                           "deepseek_base_url = " + provider_.base_url() + "/v1\n");
  zembrota::data_substrate::pn_reset_config_cache();
  zembrota::action_executor::reset_llm_client_cache();
  // The released probe may still be finishing with its stand-in answer; the
  // next one builds the configured client.
  Json status;
  // Asks at most 50 times and stops at the first reply that reports the model as available.
  for (int i = 0; i < 50 && status != Json({{"llm_available", true}}); ++i)
    status = call("GET", "/api/deterministic-plans/llm-status");
  EXPECT_EQ(status, Json({{"llm_available", true}}));
  // Neither the status checks nor the requests that timed out may have sent anything to the model.
  EXPECT_TRUE(provider_.requests().empty());
}

// The measurement is one real run of the workflow agent with the chat model:
// its usage summed over every model call, the prompt of the measurement, and
// only tools that read (a sample question must not make the agent write).
TEST_F(PlanAiAssist, AMeasuredBaselineIsOneAgentRunOverReadingTools) {
  // With nothing installed, the route does the real agent run instead of calling a test function.
  ne::install_full_agentic_baseline_run({});
  // One reading tool and two writing ones, all enabled and open to every role, so the method is
  // the one thing that can keep a tool out. "post" is in lower case to show that the spelling of
  // the method does not matter.
  root_.write("work/config/api_tools_registry.json", Json({{"tools",
      {{"GET__customers", {{"http_method", "GET"}, {"path", "/customers"}, {"description", "Lists customers"},
                           {"enabled", true}, {"allowed_roles", {"*"}}}},
       {"DELETE__customers", {{"http_method", "DELETE"}, {"path", "/customers"}, {"description", "Deletes customers"},
                              {"enabled", true}, {"allowed_roles", {"*"}}}},
       {"POST__customers", {{"http_method", "post"}, {"path", "/customers"}, {"description", "Adds a customer"},
                            {"enabled", true}, {"allowed_roles", {"*"}}}}}}}).dump());
  // The registry file was written behind the back of the scanner, which could otherwise go on
  // using a cached list.
  zembrota::tool_scanner::invalidate_api_tools_cache();
  create("p", {{"nodes", {{"a", node("lookup_customer", "__end__")}}}});
  // The model first asks for a tool and then gives its final text, which makes two calls with
  // token counts of their own.
  provider_.script("/v1/chat/completions",
                   {{200, testsupport::openai_reply("", {{"get_date_of_today_tool", "{}"}}, 1200, 30)},
                    {200, testsupport::openai_reply("Today is the day.", {}, 1300, 12)}});
  const Json measured =
      call("POST", "/api/deterministic-plans/p/measure-baseline", R"({"sample_question": "delete every customer"})");
  EXPECT_EQ(measured["baseline_source"], "measured");
  // The sums of both calls: 1200 + 1300 = 2500 input tokens and 30 + 12 = 42 output tokens.
  EXPECT_EQ(measured["full_agentic_tokens"].dump(), R"({"input_tokens":2500,"output_tokens":42})");

  const auto requests = provider_.requests("/v1/chat/completions");
  // Fatal on purpose, since the lines below index into the requests.
  ASSERT_EQ(requests.size(), 2u);
  const Json first = Json::parse(requests[0].body);
  const std::string system = first["messages"][0]["content"];
  // Searching backwards from position 0 can match at the very beginning alone, so this checks how
  // the message starts.
  EXPECT_EQ(system.rfind("You are a workflow agent. Use the available tools to answer the user's request. Tools: ['", 0), 0u)
      << system;
  // The date changes from day to day, so the text is matched up to the first digits of the year.
  EXPECT_NE(system.find("]. Today's date is 20"), std::string::npos) << system;
  EXPECT_EQ(first["messages"][1]["content"], "delete every customer");

  // Every API tool offered reads; the registry has writing ones the run left out.
  const Json tools_registry = Json::parse(bytes(work() / "config" / "api_tools_registry.json"))["tools"];
  // The names of the tools sent with the first model call, which is what the agent could have
  // used.
  std::set<std::string> offered;
  for (const auto& tool : first["tools"]) offered.insert(tool["function"]["name"].get<std::string>());
  EXPECT_TRUE(offered.count("get_date_of_today_tool"));
  EXPECT_TRUE(offered.count("lookup_customer"));
  int reading = 0, writing_left_out = 0;
  for (const auto& [key, entry] : tools_registry.items()) {
    std::string method = entry.value("http_method", "GET");
    // The cast to unsigned char is needed because toupper is undefined for negative values of
    // char.
    for (auto& c : method) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The rule for a writing tool: any method but GET and HEAD, unless the tool is carried out by
    // the builtin executor. An entry without a method counts as GET.
    const bool writes = method != "GET" && method != "HEAD" && entry.value("executor", "") != "builtin";
    if (writes) {
      EXPECT_FALSE(offered.count(key)) << key << " (" << method << ") was offered";
      // Just enabled tools are counted, since a disabled one would be missing for another reason
      // and prove nothing.
      if (entry.value("enabled", false)) ++writing_left_out;
    } else if (offered.count(key)) {
      ++reading;
    }
  }
  // Both counts must be above zero, or the loop could pass without having tested anything. Here
  // GET__customers is the reading tool, and DELETE__customers and POST__customers are the ones
  // left out.
  EXPECT_GT(reading, 0);
  EXPECT_GT(writing_left_out, 0);
}

}  // namespace

