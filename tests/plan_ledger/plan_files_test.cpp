// The plan files: the registry (host file, packaged sample, written form) and
// the candidate plans (fragment format, upsert merge, an unreadable file set
// aside instead of overwritten, concurrent writers and readers).
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "modules/nlp/nlp_agentic_logic/plan_ledger/plan_files.h"
#include "modules/nlp/platform/compat.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace pl = zembrota::plan_ledger;
using json = nlohmann::ordered_json;

namespace {

// The order of the members matters. They are destroyed in reverse, so the working directory and
// the environment variable are restored before the temporary directories they point to are
// removed.
class PlanFiles : public ::testing::Test {
 protected:
  testsupport::TempDir dir_;
  testsupport::ScopedCwd cwd_{dir_.path()};
  testsupport::TempDir package_;
  testsupport::ScopedEnv home_{"ZEMBROTA_HOME", package_.path().string()};
  // The sample's path runs through nlp_agentic_logic and back out with "..", so that directory has
  // to exist for the path to resolve, even though nothing is put in it.
  void SetUp() override { std::filesystem::create_directories(package_.path() / "src/modules/nlp/nlp_agentic_logic"); }

  std::string candidates_text() const { return testsupport::read_file(dir_.path() / pl::_POTENTIAL_FILE_NAME); }
};

TEST_F(PlanFiles, TheRegistryIsTheHostFileElseThePackagedSample) {
  EXPECT_EQ(pl::load_registry(), json::object()) << "neither file";
  package_.write("src/modules/nlp/config/deterministic_plan_registry.json",
                 R"({"sample": {"description": "d"}, "off": {"status": "Inactive"}})");
  // The missing status is filled in on loading: "sample" gains Active, while "off" keeps the
  // Inactive it was written with.
  EXPECT_EQ(pl::load_registry(), json::parse(R"({"sample": {"description": "d", "status": "Active"}, "off": {"status": "Inactive"}})"))
      << "every plan is kept; a missing status reads Active";
  // A host file that exists takes the sample's place even when it cannot be parsed, so the result
  // is empty although a good sample is still there.
  dir_.write(pl::_REGISTRY_FILE_NAME, "{not json");
  EXPECT_EQ(pl::load_registry(), json::object()) << "a broken host file does not fall back to the sample";
  // Valid JSON of the wrong shape is treated differently from broken text: an array throws, where
  // unparsable text gives an empty object.
  dir_.write(pl::_REGISTRY_FILE_NAME, "[1, 2]");
  EXPECT_THROW(pl::load_registry(), zembrota::compat::TypeError);
  EXPECT_NE(pl::sample_registry_path().string().find("nlp_agentic_logic/../config"), std::string::npos);
}

TEST_F(PlanFiles, TheRegistryIsWrittenIndentedWithItsTextAsItIs) {
  // "b plan" comes first on purpose: the written file must keep the order of insertion and not
  // sort the keys.
  const json registry = json::parse(R"({"b plan": {"description": "Año fiscal", "nodes": {}}, "a plan": {"status": "Active"}})");
  {
    // The caller holds the registry lock around save_registry. The block ends the lock before the
    // file is read back.
    std::lock_guard lock(pl::_REGISTRY_LOCK());
    pl::save_registry(registry);
  }
  EXPECT_EQ(testsupport::read_file(dir_.path() / pl::_REGISTRY_FILE_NAME),
            "{\n    \"b plan\": {\n        \"description\": \"Año fiscal\",\n        \"nodes\": {}\n    },\n"
            "    \"a plan\": {\n        \"status\": \"Active\"\n    }\n}");
  // The file just compared has no status for "b plan", so this Active comes from the loading and
  // was not written by the save.
  EXPECT_EQ(pl::load_registry()["b plan"]["status"], "Active");
}

TEST_F(PlanFiles, CandidatesAreReadFromTheirFragments) {
  struct Case {
    const char* name;
    std::string text;
    json expected;
  };
  // The file is a run of "key": {...} members separated by commas, with no outer braces. Trailing
  // commas are dropped, except inside quoted text. A # comment counts on a line of its own; after
  // a member it makes the whole file unreadable, and so do outer braces, which both give an empty
  // object.
  const Case cases[] = {
      {"empty", "", json::object()},
      {"comments and blanks", "\n  # a note\n\n", json::object()},
      {"two fragments, trailing commas", "\n    \"a\": {\"nodes\": [1, 2,],}\n,\n\n    \"b\": {}\n,", json::parse(R"({"a": {"nodes": [1, 2]}, "b": {}})")},
      {"CRLF lines", "\r\n    \"a\": {}\r\n,", json::parse(R"({"a": {}})")},
      {"a repeated key keeps the last value", "\"a\": {\"x\": 1},\n\"b\": {},\n\"a\": {\"x\": 2},", json::parse(R"({"a": {"x": 2}, "b": {}})")},
      {"a comment after a member", "\"a\": {}, # note\n", json::object()},
      {"a quoted comma before a brace is text", "\"a\": {\"d\": \"x, }\", \"l\": [\"y, ]\",],},",
       json::parse(R"({"a": {"d": "x, }", "l": ["y, ]"]}})")},
      {"an escaped quote does not end the text", "\"a\": {\"d\": \"say \\\", }\",},", json::parse(R"({"a": {"d": "say \", }"}})")},
      {"a whole object with its braces", "{\"a\": {}}", json::object()},
  };
  for (const Case& c : cases) {
    dir_.write(pl::_POTENTIAL_FILE_NAME, c.text);
    EXPECT_EQ(pl::parse_potential_plans(), c.expected) << c.name;
  }
}

TEST_F(PlanFiles, AnUpsertMergesOntoTheCandidateAndWritesTheFragmentsInAscii) {
  testsupport::LogCapture log;
  pl::upsert_candidate_plan("GET__customers", json::parse(R"({"description": "Clientes de Málaga", "start_node": "s1",
      "nodes": {"s1": {"tool": "GET__customers"}}, "status": "ignored"})"));
  // The empty description and nodes do not erase what the first call stored; the call adds just
  // its tokens and their source. The counts are turned into integers: the text "1200" becomes 1200
  // and 300.9 is cut to 300.
  pl::upsert_candidate_plan("GET__customers", json::parse(R"({"description": "", "nodes": {}})"),
                            {.token_key = pl::FULL_AGENTIC_TOKENS_KEY, .input_tokens = "1200", .output_tokens = 300.9,
                             .baseline_source = "promoted"});
  // A null count is written as 0, and so is the output count that is not given.
  pl::upsert_candidate_plan("second", json::object(), {.token_key = pl::AGENTIC_PLANNER_TOKENS_KEY, .input_tokens = nullptr});
  EXPECT_EQ(candidates_text(),
            "\n    \"GET__customers\": {\n        \"description\": \"Clientes de M\\u00e1laga\",\n        \"start_node\": \"s1\",\n"
            "        \"nodes\": {\n            \"s1\": {\n                \"tool\": \"GET__customers\"\n            }\n        },\n"
            "        \"full_agentic_tokens\": {\n            \"input_tokens\": 1200,\n            \"output_tokens\": 300\n        },\n"
            "        \"baseline_source\": \"promoted\"\n    }\n,\n"
            "\n    \"second\": {\n        \"agentic_planner_tokens\": {\n            \"input_tokens\": 0,\n"
            "            \"output_tokens\": 0\n        }\n    }\n,");
  EXPECT_EQ(pl::parse_potential_plans()["GET__customers"]["description"], "Clientes de Málaga");
  EXPECT_EQ(log.count_colored("💾 Candidate plan 'GET__customers' recorded (no tokens).", "GREEN"), 1u);
  EXPECT_EQ(log.count_colored("💾 Candidate plan 'GET__customers' recorded (full_agentic_tokens).", "GREEN"), 1u);
  // Text that is not a number is refused before anything is written, so the file still holds the
  // two earlier candidates.
  EXPECT_THROW(pl::upsert_candidate_plan("x", json::object(), {.token_key = "t", .input_tokens = "many"}),
               zembrota::compat::ValueError);
  EXPECT_EQ(pl::parse_potential_plans().size(), 2u) << "a failed upsert writes nothing";
}

TEST_F(PlanFiles, AnUnreadableCandidatesFileIsSetAsideNotOverwritten) {
  struct Case {
    const char* name;
    std::string text;
  };
  // The second text would be well-formed but for the byte 0xff, which cannot occur in UTF-8, so it
  // tests the encoding apart from the syntax.
  const Case cases[] = {{"not JSON", "\"hand\": {written, \n"}, {"not UTF-8", "\"a\": {\"d\": \"\xff\"},"}};
  for (const Case& c : cases) {
    // Each case gets its own directory, so the set-aside file of one is not counted in the next.
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    dir.write(pl::_POTENTIAL_FILE_NAME, c.text);
    testsupport::LogCapture log;
    pl::upsert_candidate_plan("new", json::parse(R"({"description": "d"})"));
    // The files are found by prefix, because what follows ".unreadable-" is not fixed here.
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.path().filename().string().starts_with(std::string(pl::_POTENTIAL_FILE_NAME) + ".unreadable-"))
        aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u) << c.name;
    EXPECT_EQ(testsupport::read_file(aside[0]), c.text) << c.name;
    EXPECT_EQ(pl::parse_potential_plans(), json::parse(R"({"new": {"description": "d"}})")) << c.name;
    EXPECT_EQ(log.count_colored("could not be read as plans; it was set aside as", "YELLOW"), 1u) << c.name;
    // The mask keeps the permission bits alone, which must be exactly read and write for the owner
    // (0600).
    EXPECT_EQ(std::filesystem::status(dir.path() / pl::_POTENTIAL_FILE_NAME).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << "candidates are readable by their owner only";
  }
}

TEST_F(PlanFiles, AnUnreadableRegistryIsSetAsideBeforeASave) {
  dir_.write(pl::_REGISTRY_FILE_NAME, "{\"hand written\": {,}");
  EXPECT_EQ(pl::load_registry(), json::object());
  // The capture starts after the load, so the warning counted below comes from the save.
  testsupport::LogCapture log;
  {
    std::lock_guard lock(pl::_REGISTRY_LOCK());
    pl::save_registry(json::parse(R"({"new": {}})"));
  }
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    if (entry.path().filename().string().starts_with(std::string(pl::_REGISTRY_FILE_NAME) + ".unreadable-")) {
      EXPECT_EQ(testsupport::read_file(entry.path()), "{\"hand written\": {,}");
      ++aside;
    }
  EXPECT_EQ(aside, 1);
  EXPECT_EQ(log.count_colored("could not be read as plans", "YELLOW"), 1u);
  EXPECT_EQ(testsupport::read_file(dir_.path() / pl::_REGISTRY_FILE_NAME), "{\n    \"new\": {}\n}");
  // A readable registry is simply replaced: nothing set aside, no warning.
  testsupport::LogCapture quiet;
  {
    std::lock_guard lock(pl::_REGISTRY_LOCK());
    pl::save_registry(json::object());
  }
  // An empty object is written as the bare two characters, without the line breaks that
  // indentation brings to a filled one.
  EXPECT_EQ(testsupport::read_file(dir_.path() / pl::_REGISTRY_FILE_NAME), "{}");
  EXPECT_FALSE(quiet.contains("set aside"));
}

TEST(PackagedSample, TheShippedRegistryIsAnEmptyObject) {
  // Goes up three levels from this source file, past plan_ledger and tests, to the root of the
  // tree, so the sources must be present where the test runs.
  EXPECT_EQ(testsupport::read_file(std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                                   "src/modules/nlp/config/deterministic_plan_registry.json"),
            "{}");
}

// Every writer uses its own keys, so 4 writers with 15 plans each must leave 60 candidates. If two
// upserts read the same state and both wrote, one plan would be missing from the count.
TEST_F(PlanFiles, ConcurrentUpsertsLoseNothingAndReadersSeeWholeFiles) {
  constexpr int kWriters = 4, kEach = 15;
  std::atomic<bool> done{false};
  std::atomic<int> bad_reads{0};
  std::thread reader([&] {
    while (!done) {
      const std::filesystem::path path = dir_.path() / pl::_POTENTIAL_FILE_NAME;
      // Until the first upsert there is no file to read, so the reader tries again.
      if (!std::filesystem::exists(path)) continue;
      const std::string text = testsupport::read_file(path);
      // Text that does not parse reads as an empty object, so a file with content but no plans
      // means that the reader caught it half written.
      if (!text.empty() && pl::parse_potential_plans().empty()) ++bad_reads;
    }
  });
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      for (int i = 0; i < kEach; ++i)
        pl::upsert_candidate_plan("plan_" + std::to_string(w) + "_" + std::to_string(i), json::parse(R"({"description": "d"})"));
    });
  for (auto& t : writers) t.join();
  // The flag is set after all writers have joined, so the reader keeps going through the last
  // write. It is joined in turn before its counter is checked.
  done = true;
  reader.join();
  EXPECT_EQ(pl::parse_potential_plans().size(), static_cast<std::size_t>(kWriters * kEach));
  EXPECT_EQ(bad_reads, 0);
}

}  // namespace
