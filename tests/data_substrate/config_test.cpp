/*
 * Checks the settings reader from INI text up to the shared configuration object. The parser and
 * writer tests work on strings alone: text goes in through read_string, comes out through the
 * typed getters or write_string, and errors are matched by type and text. The ConfigFiles tests
 * lay out a temporary home and working directory and go through pn_obtain_config, which merges the
 * candidate files, applies environment variables and remembers the result. That memo outlives a
 * single test, so the fixture resets it on both sides. An edit has to carry a new modification
 * time to be noticed, which is why the fixture stamps the files it writes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "hostkit/http.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/test_support.h"

using namespace zembrota::data_substrate;
using testsupport::ScopedCwd;
using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {

Config parse(const std::string& text) {
  Config c;
  // The second argument is the name that parse errors carry; MalformedFilesNameFileAndLine looks
  // for it in the message.
  c.read_string(text, "test.ini");
  return c;
}

// A working directory with a private packaged folder, so tests never read the
// real packaged file and never touch each other's files.
class ConfigFiles : public ::testing::Test {
 protected:
  // The memo belongs to the process, not to the fixture. Without the reset a test could start with
  // settings read from the previous test's folder.
  void SetUp() override { pn_reset_config_cache(); }
  void TearDown() override { pn_reset_config_cache(); }

  // Rewrites a file and moves its modification time forward so the change is
  // visible even within the file system's time resolution.
  void write(const std::string& rel, const std::string& text, int bump = 0) {
    auto p = dir.write(rel, text);
    // Static, so the count runs on through all tests of the process: the first write is stamped
    // one second ahead of now, the second two seconds, and so on. Two writes in the same instant
    // still get different times.
    static int tick = 0;
    std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now() +
                                            std::chrono::seconds(++tick + bump));
  }

  // Declared first because the two members below build their paths from it. Members are destroyed
  // in reverse order, so the old working directory and home are back before this object goes.
  TempDir dir;
  ScopedEnv home{"ZEMBROTA_HOME", dir.path().string() + "/pkg"};
  // The comma expression creates the folder first and then passes its path on, since a process
  // cannot change into a folder that does not exist.
  ScopedCwd cwd{(std::filesystem::create_directories(dir.path() / "work"), dir.path() / "work")};
  // No value means the variable is unset for the test. Otherwise settings from the developer's own
  // shell would override what the test files say.
  ScopedEnv e1{"LLM_PROVIDER", std::nullopt};
  ScopedEnv e2{"HADRELLE_NLP_ANSWER_VIA_LLM", std::nullopt};
  ScopedEnv e3{"HADRELLE_NLP_RENDER_LOAD_TYPE", std::nullopt};
  ScopedEnv e4{"HADRELLE_NLP_LOG_LEVEL", std::nullopt};
  // Relative to the temporary folder. ZEMBROTA_HOME points at its pkg folder, so this is where the
  // packaged default is looked up during these tests.
  const std::string packaged = "pkg/src/modules/nlp/pn_config.ini";
};

}  // namespace

TEST(ConfigParser, ReadsValuesWithIniRules) {
  // Layout matters in this text. The indented comment after "remark" must not be joined to that
  // value although it is indented like a continuation line, and the empty line inside "multi"
  // belongs to the value because another indented line follows it.
  Config c = parse(
      "[DEFAULT]\n"
      "base = /srv\n"
      "[nlp]\n"
      "Row_Limit = 10\n"
      "ratio: 0.5\n"
      "flag = Yes\n"
      "remark = abc # not a comment\n"
      "; a comment line\n"
      "  # an indented comment line\n"
      "path = %(base)s/data\n"
      "pct = 50%%\n"
      "multi = first\n"
      "   second\n"
      "\n"
      "   third\n"
      "empty =\n"
      "[NLP]\n"
      "x = 1\n");
  EXPECT_EQ(c.getint("nlp", "row_limit", 0), 10);
  EXPECT_EQ(c.getint("nlp", "ROW_LIMIT", 0), 10);  // keys ignore case
  EXPECT_DOUBLE_EQ(c.getfloat("nlp", "ratio", 0), 0.5);
  EXPECT_TRUE(c.getboolean("nlp", "flag", false));
  EXPECT_EQ(c.get("nlp", "remark", ""), "abc # not a comment");
  // The reference is filled in from DEFAULT: "/srv" plus "/data".
  EXPECT_EQ(c.get("nlp", "path", ""), "/srv/data");
  EXPECT_EQ(c.get("nlp", "pct", ""), "50%");
  EXPECT_EQ(c.get("nlp", "multi", ""), "first\nsecond\n\nthird");
  EXPECT_EQ(c.get("nlp", "empty", "fallback"), "");  // present and empty: not the fallback
  EXPECT_EQ(c.get("nlp", "base", ""), "/srv");      // from DEFAULT
  EXPECT_FALSE(c.has_option("NLP", "row_limit"));   // sections are case-sensitive
  // Sections come in the order of the text, and DEFAULT is not counted as one of them.
  EXPECT_EQ(c.sections(), (std::vector<std::string>{"nlp", "NLP"}));
  EXPECT_FALSE(c.has_section("DEFAULT"));
}

TEST(ConfigParser, FallbacksAndConversionErrors) {
  // All four lines parse without error. The faults in them show when a value is read, because
  // conversion and interpolation happen in the getters.
  Config c = parse("[nlp]\nn = abc\nb = maybe\nlone = 5% off\nref = %(missing)s\n");
  EXPECT_EQ(c.get("nlp", "absent", "fb"), "fb");
  EXPECT_EQ(c.get("nosection", "absent", "fb"), "fb");
  EXPECT_EQ(c.getint("nlp", "absent", 7), 7);
  EXPECT_THROW(c.getint("nlp", "n", 7), ConfigValueError);  // present but not a number
  EXPECT_THROW(c.getfloat("nlp", "n", 1.0), ConfigValueError);
  EXPECT_THROW(c.getboolean("nlp", "b", true), ConfigValueError);
  // A percent sign has to be doubled or open a reference; "% o" is neither. The next line fails
  // because no key "missing" exists in the section or in DEFAULT.
  EXPECT_THROW(c.get("nlp", "lone", ""), ConfigInterpolationError);
  EXPECT_THROW(c.get("nlp", "ref", ""), ConfigInterpolationError);
  // Without a fallback argument an absent key is an error, and so is an absent section.
  EXPECT_THROW(c.get("nlp", "absent"), ConfigMissingError);
  EXPECT_THROW(c.get("other", "x"), ConfigMissingError);
}

TEST(ConfigParser, MalformedFilesNameFileAndLine) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Line numbers count from 1. In the last case "K" collides with "k" because keys are lowercased
  // before they are compared, and the message shows the lowercased form.
  const Case cases[] = {
      {"key = before any section\n", "line: 1"},
      {"[a]\nok = 1\nno delimiter here\n", "[line  3]"},
      {"[a]\n[a]\n", "[line  2]: section 'a' already exists"},
      {"[a]\nk = 1\nK = 2\n", "[line  3]: option 'k' in section 'a' already exists"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parse(c.text);
      // Reached when parse returns normally. An exception of another type is not caught here and
      // fails the test through the framework.
      ADD_FAILURE() << "expected a parse error";
    } catch (const ConfigParseError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find("test.ini"), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
    }
  }
}

TEST(ConfigParser, LaterFilesOverrideKeyByKey) {
  Config c;
  c.read_string("[nlp]\na = 1\nb = 2\n", "first.ini");
  // A repeated section is an error within one text but not across two. Here "b" changes from 2 to
  // 3 while "a" keeps its 1 from the first text.
  c.read_string("[nlp]\nb = 3\n[nlp2]\nc = 4\n", "second.ini");  // same section again: merged, no error
  EXPECT_EQ(c.get("nlp", "a"), "1");
  EXPECT_EQ(c.get("nlp", "b"), "3");
  EXPECT_EQ(c.get("nlp2", "c"), "4");
}

// The written form: header, "key = value" lines with tab continuations, an
// empty line after each section; stored values as they are; reading it back
// gives the same document.
TEST(ConfigWriter, WritesSectionsKeysAndContinuations) {
  struct Case {
    const char* name;
    const char* before;
    // Applied to the parsed "before" text; the result must then match "written" byte for byte.
    std::function<void(Config&)> edit;
    const char* written;
  };
  const Case cases[] = {
      {"nothing: no bytes", "", [](Config&) {}, ""},
      {"comments and layout are not kept", "# top\n[nlp]\n; note\nA = 1\n\n\n[LLM]\nb=2\n", [](Config&) {},
       "[nlp]\na = 1\n\n[LLM]\nb = 2\n\n"},
      {"continuation lines start with a tab", "[documents]\n",
       [](Config& c) { c.set("documents", "urls", "http://a\nhttp://b\n\nhttp://c"); },
       "[documents]\nurls = http://a\n\thttp://b\n\t\n\thttp://c\n\n"},
      {"an empty value ends in the blank", "[nlp]\n", [](Config& c) { c.set("nlp", "Empty", ""); }, "[nlp]\nempty = \n\n"},
      {"a changed key keeps its place, new keys and sections go last", "[nlp]\na = 1\nb = 2\n[LLM]\nx = 1\n",
       [](Config& c) {
         // "c" is new and goes to the end of its section, while "a" is overwritten where it
         // stands. The order of the calls therefore does not show in the output: a, b, c.
         c.set("nlp", "c", "3");
         c.set("nlp", "a", "9");
         c.add_section("documents");
         c.set("documents", "d", "4");
       },
       "[nlp]\na = 9\nb = 2\nc = 3\n\n[LLM]\nx = 1\n\n[documents]\nd = 4\n\n"},
      {"removing keys and sections", "[nlp]\na = 1\nb = 2\n[LLM]\nx = 1\n",
       [](Config& c) {
         // The key is matched without regard to case, so "A" removes "a". Removing a key or
         // section that is not there changes nothing and does not throw.
         c.remove_option("nlp", "A");
         c.remove_option("nlp", "absent");
         c.remove_section("LLM");
         c.remove_section("absent");
       },
       "[nlp]\nb = 2\n\n"},
      {"stored texts are not interpolated", "[nlp]\npct = 50%%\nref = %(pct)s\n", [](Config&) {},
       "[nlp]\npct = 50%%\nref = %(pct)s\n\n"},
      {"DEFAULT comes first", "[nlp]\na = 1\n[DEFAULT]\nbase = /srv\n", [](Config&) {},
       "[DEFAULT]\nbase = /srv\n\n[nlp]\na = 1\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config config = parse(c.before);
    c.edit(config);
    const std::string written = config.write_string();
    EXPECT_EQ(written, c.written);
    // Writing must be a fixed point: parsing the output and writing it again gives the same bytes.
    Config again = parse(written);
    EXPECT_EQ(again.write_string(), written) << "read back, the same document";
    // Compares the values as readers see them, after interpolation. The fallback "<absent>" turns
    // a lost key into a readable mismatch instead of an exception.
    for (const auto& section : config.sections())
      for (const auto& key : config.options(section))
        EXPECT_EQ(again.get(section, key, "<absent>"), config.get(section, key)) << section << "." << key;
  }
  Config config = parse("[nlp]\n");
  // The value is checked before it is stored, so a refused set leaves the section as empty as it
  // was.
  EXPECT_THROW(config.set("nlp", "lone", "5% off"), ConfigInterpolationError);
  EXPECT_EQ(config.write_string(), "[nlp]\n\n") << "nothing changed";
}

TEST_F(ConfigFiles, CandidateFilesOverridesAndMemo) {
  // Only the packaged default exists.
  write(packaged, "[nlp]\nrow_limit = 10\nother = p\n");
  auto c1 = pn_obtain_config();
  EXPECT_EQ(c1->get("nlp", "row_limit", ""), "10");
  EXPECT_EQ(pn_obtain_config(), c1) << "nothing changed: the same object";

  // The host copy changes one key, the rest stays.
  write("work/config/pn_config.ini", "[nlp]\nrow_limit = 20\n");
  auto c2 = pn_obtain_config();
  // A changed candidate gives a new object and leaves the old one alone, so a caller still holding
  // c1 keeps a consistent set of settings.
  EXPECT_NE(c2, c1);
  EXPECT_EQ(c2->get("nlp", "row_limit", ""), "20");
  EXPECT_EQ(c2->get("nlp", "other", ""), "p");

  // pn_config.ini of the working directory wins over both.
  write("work/pn_config.ini", "[nlp]\nrow_limit = 30\n");
  EXPECT_EQ(pn_obtain_config()->get("nlp", "row_limit", ""), "30");

  // Removing files falls back to what remains.
  std::filesystem::remove(dir.path() / "work/pn_config.ini");
  // With both host files gone only the packaged one is left. A vanished file has no new time
  // stamp, yet its absence must count as a change.
  std::filesystem::remove(dir.path() / "work/config/pn_config.ini");
  EXPECT_EQ(pn_obtain_config()->get("nlp", "row_limit", ""), "10");
}

TEST_F(ConfigFiles, EnvironmentOverrides) {
  write(packaged, "[nlp]\nrender_load_type = stream\n");
  {
    ScopedEnv empty("HADRELLE_NLP_RENDER_LOAD_TYPE", "");
    EXPECT_EQ(pn_obtain_config()->get("nlp", "render_load_type", "fb"), "") << "an empty variable is a value";
  }
  EXPECT_EQ(pn_obtain_config()->get("nlp", "render_load_type", "fb"), "stream") << "unset restores the file";
  {
    // The file has no logging section; the variable alone creates it, with this single key.
    ScopedEnv level("HADRELLE_NLP_LOG_LEVEL", "3");
    auto c = pn_obtain_config();
    ASSERT_TRUE(c->has_section("logging"));
    EXPECT_EQ(c->options("logging"), std::vector<std::string>{"log_up_to_relevance"});
    EXPECT_EQ(c->getint("logging", "log_up_to_relevance", 1), 3);
  }
  {
    // Overrides go through the same percent check as values given to set. The failure is not
    // remembered as a result, so the second call throws as well.
    ScopedEnv provider("LLM_PROVIDER", "50% off");
    EXPECT_THROW(pn_obtain_config(), ConfigInterpolationError);
    EXPECT_THROW(pn_obtain_config(), ConfigInterpolationError) << "fails at every call while set";
  }
}

TEST_F(ConfigFiles, UppercaseSectionIsNotNlp) {
  write(packaged, "[NLP]\nllm_provider = x\n");
  // The override is written to the lowercase section. It neither finds nor changes [NLP], and both
  // sections exist side by side afterwards.
  ScopedEnv provider("LLM_PROVIDER", "openai");
  auto c = pn_obtain_config();
  EXPECT_EQ(c->get("NLP", "llm_provider", ""), "x");
  EXPECT_EQ(c->get("nlp", "llm_provider", ""), "openai");
}

TEST_F(ConfigFiles, RewriteWithinTimestampResolutionNeedsReset) {
  write(packaged, "[nlp]\nk = old\n");
  EXPECT_EQ(pn_obtain_config()->get("nlp", "k", ""), "old");
  auto p = dir.path() / packaged;
  // Taken before the rewrite and put back after it, which imitates two edits within one clock
  // step. The old and new texts are also equally long, so the file size gives no hint either.
  auto stamp = std::filesystem::last_write_time(p);
  dir.write(packaged, "[nlp]\nk = new\n");
  std::filesystem::last_write_time(p, stamp);
  EXPECT_EQ(pn_obtain_config()->get("nlp", "k", ""), "old") << "same modification time: memo kept";
  pn_reset_config_cache();
  EXPECT_EQ(pn_obtain_config()->get("nlp", "k", ""), "new");
}

// Edits as editors and tools make them (in place, by renaming a new copy,
// from another thread): each is seen by the next read; unrelated files
// written beside the settings keep the memo. (Each edit gets a later
// modification time: two edits within the file system's time resolution are
// one change, see RewriteWithinTimestampResolutionNeedsReset.)
TEST_F(ConfigFiles, EditsAreSeenByTheNextRead) {
  dir.write(packaged, "[nlp]\nk = 1\n");
  auto first = pn_obtain_config();
  EXPECT_EQ(first->get("nlp", "k", ""), "1");

  // These files lie in the same folder as the watched pn_config.ini path, so the folder itself
  // changes while the settings do not.
  dir.write("work/zembrota.db", "rows");
  std::ofstream(dir.path() / "work/zembrota.db", std::ios::app) << "more rows";
  std::filesystem::create_directories(dir.path() / "work/uploads");
  EXPECT_EQ(pn_obtain_config(), first) << "other files changed: the same object";

  // Stamps a file that was written without the fixture's write() and hands the path back, so that
  // the call can be nested in a rename. It counts on its own, from 1001 seconds ahead of now.
  auto later = [&](const std::filesystem::path& p) {
    static int tick = 0;
    std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now() +
                                            std::chrono::seconds(1000 + ++tick));  // beyond the fixture's ticks
    return p;
  };
  // Joined at once, so the edit is complete before the read. What is tested is that a change made
  // by another thread is noticed, not a race.
  std::thread([&] { write("work/pn_config.ini", "[nlp]\nk = 2\n"); }).join();
  EXPECT_EQ(pn_obtain_config()->get("nlp", "k", ""), "2") << "written by another thread";

  // A rename keeps the modification time of the moved file, so the new copy is stamped before it
  // takes the old one's place.
  std::filesystem::rename(later(dir.write("work/pn_config.ini.new", "[nlp]\nk = 3\n")),
                          dir.path() / "work/pn_config.ini");
  EXPECT_EQ(pn_obtain_config()->get("nlp", "k", ""), "3") << "replaced by a rename";

  // The unnamed stream is closed at the end of this statement. The text is therefore on file
  // before the next line sets the time, which a later flush would overwrite.
  std::ofstream(dir.path() / "work/pn_config.ini", std::ios::app) << "j = 4\n";
  later(dir.path() / "work/pn_config.ini");
  EXPECT_EQ(pn_obtain_config()->get("nlp", "j", ""), "4") << "appended to";

  std::filesystem::create_directories(dir.path() / "elsewhere");
  dir.write("elsewhere/pn_config.ini", "[nlp]\nk = 5\n");
  {
    // The host candidates are relative to the working directory, so moving changes which files
    // count although no file was edited. Leaving the block must bring the first set back.
    ScopedCwd moved(dir.path() / "elsewhere");
    EXPECT_EQ(pn_obtain_config()->get("nlp", "k", ""), "5") << "another working directory";
  }
  EXPECT_EQ(pn_obtain_config()->get("nlp", "k", ""), "3") << "back in the first one";
}

// A request of the web server works with the settings of its first read,
// its streamed body included; a reset applies at once; the next request and
// code outside requests see the edit.
TEST_F(ConfigFiles, ARequestKeepsTheSettingsOfItsFirstRead) {
  write(packaged, "[nlp]\nk = 1\n");
  std::vector<std::string> seen;
  auto k = [] { return pn_obtain_config()->get("nlp", "k", ""); };
  hostkit::http::Router router;
  router.get("/k", [&](hostkit::http::Request&) {
    // Traced for the first request: 1 is read here and again after the edit to 2, and once more in
    // the body after the edit to 3. The reset then lets 3 through, so the value 2 is never seen.
    seen.push_back(k());
    write("work/pn_config.ini", "[nlp]\nk = 2\n");
    seen.push_back(k());
    hostkit::http::Response response;
    response.stream = [&, pulls = 0]() mutable -> std::optional<std::string> {
      // The first pull returns an empty text, which still counts as a chunk; the second returns no
      // value and ends the body.
      if (pulls++) return std::nullopt;
      write("work/pn_config.ini", "[nlp]\nk = 3\n");
      seen.push_back(k());
      pn_reset_config_cache();
      seen.push_back(k());
      return "";
    };
    return response;
  }, {.requires_user = false});
  hostkit::http::Server server;
  server.mount("", router);
  auto get = [&] {
    hostkit::http::Request request;
    request.method = "GET";
    request.path = "/k";
    auto response = server.handle(request);
    // The body is produced while it is pulled. Without this loop the reads inside the stream would
    // never run.
    while (response.stream && response.stream()) {
    }
  };
  get();
  ASSERT_EQ(seen, (std::vector<std::string>{"1", "1", "1", "3"}));
  EXPECT_FALSE(hostkit::http::in_request());
  write("work/pn_config.ini", "[nlp]\nk = 4\n");
  EXPECT_EQ(k(), "4") << "outside requests every read checks";
  seen.clear();
  // The handler edits the file again during this request, so just the first value seen is compared
  // below.
  write("work/pn_config.ini", "[nlp]\nk = 5\n");
  get();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "5") << "the next request";
}

TEST_F(ConfigFiles, BrokenFileFailsAndKeepsTheMemo) {
  write(packaged, "[nlp]\nk = 1\n");
  auto good = pn_obtain_config();
  write("work/pn_config.ini", "[nlp]\nbroken line\n");
  // A broken file is reported rather than skipped: neither the packaged value nor the earlier
  // result stands in for it.
  EXPECT_THROW(pn_obtain_config(), ConfigParseError);
  EXPECT_THROW(pn_obtain_config(), ConfigParseError) << "tries again and fails the same way";
  std::filesystem::remove(dir.path() / "work/pn_config.ini");
  EXPECT_EQ(pn_obtain_config()->get("nlp", "k", ""), "1");
}

TEST_F(ConfigFiles, NoFilesGivesFallbacks) {
  auto c = pn_obtain_config();
  EXPECT_TRUE(c->sections().empty());
  // A missing file is not an error. The configuration is empty and each getter returns the
  // fallback of its caller.
  EXPECT_EQ(c->getint("nlp", "sql_max_retries", 2), 2);
}

TEST_F(ConfigFiles, ResolveHostFileOrPackagedTemplate) {
  auto host = dir.path() / "work/config/synonyms_en.csv";
  auto templ = dir.path() / "pkg/src/modules/nlp/config/synonyms_en.csv";
  // The host path wins if it exists; otherwise the path below the packaged config folder is
  // returned without a check that it exists.
  EXPECT_EQ(pn_resolve_nlp_config_file(host, "synonyms_en.csv"), templ) << "template path even when missing";
  dir.write("work/config/synonyms_en.csv", "term\n");
  EXPECT_EQ(pn_resolve_nlp_config_file(host, "synonyms_en.csv"), host);
  auto folder = dir.path() / "work/config/nl_tools";
  std::filesystem::create_directories(folder);
  EXPECT_EQ(pn_resolve_nlp_config_file(folder, "nl_tools"), folder) << "a folder counts";
}

TEST(ConfigTemplates, TheTemplateFollowsTheHomeAsItChanges) {
  const std::filesystem::path host = "/nothing/here/synonyms_en.csv";
  {
    const ScopedEnv home("ZEMBROTA_HOME", "/first");
    EXPECT_EQ(pn_resolve_nlp_config_file(host, "synonyms_en.csv"), "/first/src/modules/nlp/config/synonyms_en.csv");
  }
  {
    // The home is looked up at each call. A path kept from the first block would still begin with
    // "/first".
    const ScopedEnv home("ZEMBROTA_HOME", "/second");
    EXPECT_EQ(pn_resolve_nlp_config_file(host, "synonyms_en.csv"), "/second/src/modules/nlp/config/synonyms_en.csv");
    EXPECT_EQ(pn_resolve_nlp_config_file(host, "a/b.csv"), "/second/src/modules/nlp/config/a/b.csv");
  }
  // An unset variable and an empty one mean the same here: the template comes from
  // packaged_nlp_dir().
  for (const std::optional<std::string>& unset : {std::optional<std::string>(), std::optional<std::string>("")}) {
    const ScopedEnv home("ZEMBROTA_HOME", unset);
    EXPECT_EQ(pn_resolve_nlp_config_file(host, "synonyms_en.csv"), packaged_nlp_dir() / "config" / "synonyms_en.csv");
  }
}
