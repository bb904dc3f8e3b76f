// The shared machinery of the suggestions: the locale rule, the guarded call,
// the vocabulary block and grammar reference, the actionable tools, the
// grounding tables, reply parsing and sanitising, the repetition test, the
// rephrasing block, the method shares and the pickers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

#include <nlohmann/json.hpp>

#include "hostkit/i18n.h"
#include "modules/nlp/base/provider_catalog/provider_catalog.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/budget.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/frame.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/grounding.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/native_alternative.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/pickers.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/replies.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/spanish_agreement.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/tools.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/vocabulary.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "suggestions/suggestion_fixture.h"
#include "support/log_capture.h"

namespace zembrota::ask_suggester {
namespace {

using nlohmann::ordered_json;
using suggestiontest::SuggestionHost;
using ::testing::ElementsAre;

// Blanks around the text and its case do not matter: "  ES  ", "\tes-ES" and "Español" all give
// "es". What does not begin with "es" falls to English, be it another language ("fr-FR"), a
// fragment ("e"), an empty text or no locale.
TEST(LocaleRule, AnyInterfaceLocaleBecomesEnglishOrSpanish) {
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
      {std::nullopt, "en"}, {"", "en"},        {"EN-us", "en"}, {"fr-FR", "en"},   {"e", "en"},       {"english", "en"},
      {"es-MX", "es"},      {"  ES  ", "es"}, {"Español", "es"}, {"es_MX ", "es"}, {"\tes-ES", "es"}};
  for (const auto& [locale, resolved] : cases) EXPECT_EQ(_resolve_suggestion_locale(locale), resolved) << locale.value_or("<none>");
  EXPECT_EQ(language_name("es"), "Spanish");
  EXPECT_EQ(language_name("en"), "English");
}

// ---------------------------------------------------------------- guarded calls

class GuardedCall : public SuggestionHost {};

TEST_F(GuardedCall, ResultOwnErrorOrTheTimeOutText) {
  settings("ask_suggester_llm_timeout_seconds = 0.3");
  // The guarded call is transparent when the work ends in time: the value comes back as it is, and
  // an exception thrown on the worker reaches the caller with its own type, not wrapped in a
  // time-out.
  EXPECT_EQ(_run_with_timeout<int>([] { return 7; }, "LLM call"), 7);
  EXPECT_THROW(_run_with_timeout<int>([]() -> int { throw std::invalid_argument("bad value"); }, "LLM call"),
               std::invalid_argument);
  std::string name;
  _run_with_timeout<int>(
      [&name] {
        char buffer[32] = {};
        // Read inside the callable, so it names the worker's thread and not the test's. The name
        // is a fixed prefix followed by the call's label, and of "obtain_chat_llm()" only the "o"
        // still fits.
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        name = buffer;
        return 0;
      },
      "obtain_chat_llm()");
  EXPECT_EQ(name, "ask-suggester-o") << "cut to the 15 bytes a thread name holds";
  {
    // The worker runs in the caller's context (the ask's deadline, the locale).
    hostkit::ScopedRequestLocale spanish("es");
    EXPECT_EQ(_run_with_timeout<std::string>([] { return hostkit::get_request_locale(); }, "LLM call"), "es");
  }
  const auto started = std::chrono::steady_clock::now();
  try {
    // The work takes 900 ms against a limit of 300 ms. Returning in under 800 ms shows that the
    // caller leaves the worker behind instead of joining it.
    _run_with_timeout<int>([] { std::this_thread::sleep_for(std::chrono::milliseconds(900)); return 1; }, "LLM call");
    ADD_FAILURE() << "no time-out";
  } catch (const SuggestionTimeout& e) {
    EXPECT_STREQ(e.what(), "LLM call did not respond within 0.3s (is the LLM provider reachable?)");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(800));
  // About 300 ms have passed by now, and 700 more take the clock beyond the worker's 900. Without
  // this pause the worker would still be counted here, and could count against the next test in
  // the same process.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));  // the abandoned worker ends
  EXPECT_EQ(abandoned_workers_alive(), 0);
}

TEST_F(GuardedCall, LimitTextsAndUnreadableLimits) {
  // The limit is written in its shortest form: 25.0 reads "25s" and 2.5 reads "2.5s".
  EXPECT_EQ(timeout_message("LLM call", 25.0), "LLM call did not respond within 25s (is the LLM provider reachable?)");
  EXPECT_EQ(timeout_message("x", 2.5), "x did not respond within 2.5s (is the LLM provider reachable?)");
  // A word, "None" and a blank value all read as 25 seconds, so a cleared setting does not switch
  // the limit off.
  for (const char* value : {"abc", "None", ""}) {
    settings(std::string("ask_suggester_llm_timeout_seconds = ") + value);
    EXPECT_EQ(_llm_timeout_seconds(), 25.0) << value;
  }
  // Zero is a readable value and is taken as it stands: the call times out at once instead of
  // waiting without end.
  settings("ask_suggester_llm_timeout_seconds = 0");
  EXPECT_THROW(_run_with_timeout<int>([] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); return 1; }, "LLM call"),
               SuggestionTimeout);
}

TEST_F(GuardedCall, AtMostFourAbandonedWorkersThenCallsFailAtOnce) {
  settings("ask_suggester_llm_timeout_seconds = 0.05");
  // Shared and captured by value, because the workers that read this flag go on running after the
  // call that started them has thrown.
  auto release = std::make_shared<std::atomic<bool>>(false);
  const auto hang = [release] {
    while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 0;
  };
  // Each round waits out its 0.05 s and leaves one more hanging worker behind, so after four
  // rounds the cap is reached.
  for (int i = 0; i < kMaxAbandonedWorkers; ++i) EXPECT_THROW(_run_with_timeout<int>(hang, "LLM call"), SuggestionTimeout);
  EXPECT_EQ(abandoned_workers_alive(), kMaxAbandonedWorkers);
  bool ran = false;
  try {
    _run_with_timeout<int>([&ran] { ran = true; return 0; }, "LLM call");
    ADD_FAILURE() << "a fifth call was started";
  } catch (const SuggestionRefused& e) {
    // The refusal has a type and a text of its own, naming how many calls hang and the limit they
    // overran, so it can be told from a time-out.
    EXPECT_STREQ(e.what(), "LLM call was not started: 4 earlier calls that did not respond within 0.05s are still running "
                           "(is the LLM provider reachable?)");
  }
  // Refused before anything runs: the call neither started nor waited for
  // the time-out of the four it names.
  EXPECT_FALSE(ran) << "no fifth thread is started";
  *release = true;
  // Polls for up to about a second (200 rounds of 5 ms) instead of sleeping a fixed time, since
  // each worker needs a moment to see the flag and end.
  for (int i = 0; i < 200 && abandoned_workers_alive() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(abandoned_workers_alive(), 0);
  // Once the hanging workers have ended, the same call that was refused is started and answers.
  EXPECT_EQ(_run_with_timeout<int>([] { return 3; }, "LLM call"), 3);
}

// Calls that arrive together are all started and waited for: only calls
// that overran their limit and still hang count against the cap, so panels
// opened at the same time all get their answer. Once those that hang reach
// the cap, the next call is refused at once and says why.
TEST_F(GuardedCall, SimultaneousCallsAllStartAndOnlyAbandonedOnesCount) {
  settings("ask_suggester_llm_timeout_seconds = 0.4");
  // Two more than the cap of four, so the test would fail if running calls were counted like
  // abandoned ones.
  constexpr int kCallers = 6;
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto started = std::make_shared<std::atomic<int>>(0);
  // Counts itself before it hangs, so `started` tells how many workers really ran, whatever their
  // callers were told.
  const auto hang = [release, started] {
    ++*started;
    while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 0;
  };
  // Holds all six threads until the last one has arrived, so that the calls overlap and none
  // starts after another has already timed out.
  std::latch go(kCallers);
  std::atomic<int> after_the_limit{0}, other{0};
  std::vector<std::thread> callers;
  for (int i = 0; i < kCallers; ++i)
    callers.emplace_back([&] {
      go.arrive_and_wait();
      const auto begun = std::chrono::steady_clock::now();
      try {
        _run_with_timeout<int>(hang, "LLM call");
        ++other;
      } catch (const SuggestionTimeout& e) {
        // Both the text and the time must fit. A different message, or a time-out that comes well
        // before the 0.4 s limit, is counted in `other`; 350 ms leaves some room for the clock.
        if (std::string(e.what()) == "LLM call did not respond within 0.4s (is the LLM provider reachable?)" &&
            std::chrono::steady_clock::now() - begun >= std::chrono::milliseconds(350))
          ++after_the_limit;
        else
          ++other;
      }
    });
  for (auto& t : callers) t.join();
  EXPECT_EQ(other, 0);
  EXPECT_EQ(*started, kCallers) << "no call is refused while none hangs abandoned";
  EXPECT_EQ(after_the_limit, kCallers) << "each call waits its limit";
  // Six hang although the cap is four. The cap decides whether a new call may start; it does not
  // bound how many calls that are already running can be abandoned.
  EXPECT_EQ(abandoned_workers_alive(), kCallers);
  // With six abandoned the count is past the cap, so even work that would return at once is
  // refused.
  EXPECT_THROW(_run_with_timeout<int>([] { return 0; }, "LLM call"), SuggestionRefused);
  EXPECT_EQ(*started, kCallers);
  *release = true;
  for (int i = 0; i < 200 && abandoned_workers_alive() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(abandoned_workers_alive(), 0);
  EXPECT_EQ(_run_with_timeout<int>([] { return 3; }, "LLM call"), 3) << "the cap counts only workers that still hang";
}

// Calls that answer in time never count: more of them at once than the cap
// all come back with their answers.
TEST_F(GuardedCall, MoreSimultaneousCallsThanTheCapThatAnswerInTimeAllAnswer) {
  settings("ask_suggester_llm_timeout_seconds = 5");
  // Eight callers against a cap of four, so at least four of them would fail if calls in progress
  // used up the cap.
  constexpr int kCallers = kMaxAbandonedWorkers + 4;
  std::latch go(kCallers);
  std::atomic<int> answered{0};
  std::vector<std::thread> callers;
  for (int i = 0; i < kCallers; ++i)
    callers.emplace_back([&, i] {
      go.arrive_and_wait();
      const int got = _run_with_timeout<int>(
          [i] {
            // Long enough for the calls to overlap, and far below the 5 s limit, so no worker is
            // abandoned.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            return i;
          },
          "LLM call");
      // Every caller expects its own index back, which would show answers swapped between calls
      // that run at the same time.
      if (got == i) ++answered;
    });
  for (auto& t : callers) t.join();
  EXPECT_EQ(answered, kCallers);
  EXPECT_EQ(abandoned_workers_alive(), 0);
}

TEST_F(GuardedCall, OneProbeInFlightIsSharedAndAHangingProviderSaysSo) {
  settings("ask_suggester_llm_timeout_seconds = 0.05");
  zembrota::data_substrate::Config config;
  config.read_string("[LLM]\n", "t.ini");
  // A real client object is needed because the probe is later expected to be available. It is
  // built here, outside the source, so the source itself does nothing but count and wait.
  const provider_catalog::LlmClientPtr client =
      provider_catalog::PROVIDER_REGISTRY().at("deepseek").chat_factory("m", 0.1, std::string("k"), config);
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto builds = std::make_shared<std::atomic<int>>(0);
  // Stands in for the real lookup of the chat model. It counts each start in `builds` and hangs
  // until released, which lets the test tell a shared probe from a new one.
  set_chat_llm_source([release, builds, client] {
    ++*builds;
    while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return LlmProbe{client, true, std::nullopt};
  });
  const std::string late = "obtain_chat_llm() did not respond within 0.05s (is the LLM provider reachable?)";
  // More callers than abandoned workers were ever allowed, one after the
  // other and at once: all wait for the one probe and say it is late.
  for (int i = 0; i < kMaxAbandonedWorkers + 2; ++i) {
    // Six calls in a row, two more than the cap. If each started its own probe, the fifth would be
    // refused; sharing one probe gives all six the same time-out text.
    const LlmProbe probe = _llm_and_availability();
    EXPECT_FALSE(probe.available());
    // The time-out is returned as text in the probe, not thrown, so a caller can go on without the
    // model and still say why.
    EXPECT_EQ(probe.timed_out.value_or("<none>"), late);
  }
  std::vector<std::thread> callers;
  std::atomic<int> late_answers{0};
  for (int i = 0; i < 6; ++i)
    callers.emplace_back([&] {
      if (_llm_and_availability().timed_out) ++late_answers;
    });
  for (auto& t : callers) t.join();
  EXPECT_EQ(late_answers, 6);
  // Twelve callers have asked by now, six in a row and six at once, and the source was entered a
  // single time.
  EXPECT_EQ(*builds, 1) << "no second probe while the first one hangs";

  *release = true;
  // The limit is raised before the next call, so that it has time for an answer whether it joins
  // the old probe, which is about to end, or starts a new one.
  settings("ask_suggester_llm_timeout_seconds = 5");
  const LlmProbe ready = _llm_and_availability();
  EXPECT_TRUE(ready.available());
  EXPECT_FALSE(ready.timed_out);
  // Taken after the ready call, because that call may have joined the first probe or started a
  // second one. The check is therefore on the difference and not on a fixed total.
  const int before = *builds;
  EXPECT_TRUE(_llm_and_availability().available());
  EXPECT_EQ(*builds, before + 1) << "a finished probe is not kept: the next caller probes anew";
  // Takes out the source this test installed, so that later probes do not reach its counters.
  set_chat_llm_source({});
}

// A caller that joins a probe in flight waits for what is left of that
// probe's limit, not a full limit of its own: a page whose route and
// generator both probe a hanging provider costs one limit.
TEST_F(GuardedCall, AJoinedProbeWaitsOnlyForWhatIsLeftOfItsLimit) {
  settings("ask_suggester_llm_timeout_seconds = 1");
  auto release = std::make_shared<std::atomic<bool>>(false);
  set_chat_llm_source([release] {
    while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return LlmProbe{};
  });
  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  // Starts the probe on another thread, since this call blocks for the full second and the test
  // needs a second caller to join meanwhile.
  std::thread first([] { EXPECT_TRUE(_llm_and_availability().timed_out); });
  // Puts the second caller in the middle of the probe: 600 ms of its 1 s limit are gone and about
  // 400 ms are left.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  const auto joined = Clock::now();
  const LlmProbe late = _llm_and_availability();
  const auto answered = Clock::now();
  first.join();
  // The text names the probe's whole limit of 1 s, not the shorter time this caller waited.
  EXPECT_EQ(late.timed_out.value_or("<none>"), "obtain_chat_llm() did not respond within 1s (is the LLM provider reachable?)");
  // A caller given a full limit of its own would wait 1000 ms, so a bound of 750 ms separates the
  // two behaviours and leaves 350 ms for a slow machine.
  EXPECT_LT(answered - joined, std::chrono::milliseconds(750)) << "about 0.4 s were left of the probe's limit";
  // The lower bound guards the opposite error, in which the joining caller cuts the probe short
  // before its second has passed.
  EXPECT_GE(answered - started, std::chrono::milliseconds(950)) << "the probe's own limit still holds";
  // Once the limit has passed, a caller that joins learns it at once.
  const auto again = Clock::now();
  // The source still hangs, so this caller joins the same late probe with no time left and is told
  // at once.
  EXPECT_TRUE(_llm_and_availability().timed_out);
  EXPECT_LT(Clock::now() - again, std::chrono::milliseconds(200));
  *release = true;
  set_chat_llm_source({});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the probe's thread lets go of its slot
}

TEST_F(GuardedCall, ProbesWithoutCredentialOrWeight) {
  testsupport::LogCapture log;
  // With a weight of 0 for the model's method, the availability read for the suggestion methods
  // says no.
  settings("ask_suggester_llm_proportion = 0");
  EXPECT_FALSE(_llm_and_availability_for_suggestion_methods().available());
  settings();
  const LlmProbe probe = _llm_and_availability();
  EXPECT_FALSE(probe.got_llm_api_key);
  EXPECT_EQ(probe.llm, nullptr);
  // A missing key is an ordinary state of the host: the probe comes back without a client and
  // without a log line about a failure.
  EXPECT_FALSE(log.contains("obtain_chat_llm() failed")) << "no credential is no failure";
}

// ---------------------------------------------------------------- vocabulary

Frame synonyms(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::vector<Value>> cells;
  // Each row needs its three cells, since r[0] to r[2] are read without a check. The fourth
  // column, the interpretation, is left empty because these tests do not look at it.
  for (const auto& r : rows) cells.push_back({r[0], r[1], r[2], ""});
  return Frame::from_rows({"term", "synonym", "keyword_type", "interpretation"}, cells);
}

TEST(VocabularyBlock, KeywordTypesInGrammarOrderTermsAndWordsSorted) {
  // The rows are out of order on purpose: group_type comes first here but last in the block. "top"
  // is listed three times and gives [Top, top], so equal words are merged, case keeps words apart,
  // and capitals sort first. The chart_type row does not appear in the block.
  const Frame table = synonyms({{"group", "per", "group_type"},
                                {"query", "show", "action_to_execute"},
                                {"top", "top", "limit_operand"},
                                {"top", "Top", "limit_operand"},
                                {"top", "top", "limit_operand"},
                                {"bar", "bars", "chart_type"},
                                {"chart", "plot", "action_to_execute"},
                                {"group", "grouped", "group_type"}});
  EXPECT_EQ(synonym_vocabulary_block(&table),
            "Recognized native-syntax vocabulary for this language (the parser ONLY recognizes these exact words for each "
            "concept below -- always use one of the bracketed words verbatim, never a different word or phrase for that "
            "concept, even a synonymous or grammatically correct one):\n"
            "- action_to_execute: chart = [plot]; query = [show]\n"
            "- limit_operand: top = [Top, top]\n"
            "- group_type: group = [grouped, per]");
  const Frame charts_only = synonyms({{"bar", "bar", "chart_type"}});
  // When no row belongs to a listed keyword type the whole block is empty, so the prompt does not
  // get the heading with nothing under it.
  EXPECT_EQ(synonym_vocabulary_block(&charts_only), "");
  EXPECT_EQ(synonym_vocabulary_block(nullptr), "");
}

TEST(VocabularyBlock, TheReferenceTextIsNineFixedLines) {
  const std::string& text = native_syntax_reference_snippet();
  // The same address on both calls: the text is one stored string returned by reference, not built
  // again for every prompt.
  EXPECT_EQ(&text, &native_syntax_reference_snippet());
  // Eight line breaks make nine lines, with none after the last one.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8);
  EXPECT_EQ(text.rfind("Native answering method sentence shape", 0), 0u);
  EXPECT_TRUE(text.ends_with("ordering the team member.'"));
  EXPECT_NE(text.find("\n  Correct: 'List all projects and their tasks, ordering the start date.'\n"), std::string::npos);
}

class VocabularyFiles : public SuggestionHost {};

TEST_F(VocabularyFiles, TheParsersTablesAndAMissingLocale) {
  testsupport::LogCapture log;
  // Both shipped locales give a table. A locale without one gives a null pointer, and from that an
  // empty block, not an exception.
  EXPECT_NE(_load_synonyms_df("en"), nullptr);
  EXPECT_EQ(_load_synonym_vocabulary("en").rfind("Recognized native-syntax vocabulary", 0), 0u);
  EXPECT_NE(_load_synonym_vocabulary("es").find("- action_to_execute: "), std::string::npos);
  EXPECT_EQ(_load_synonyms_df("zz"), nullptr);
  EXPECT_EQ(_load_synonym_vocabulary("zz"), "");
}

// ---------------------------------------------------------------- actionable tools

// The prompt lists the tools the asking user's agent is offered (enabled,
// not orphaned, allowed to the user's role) that a typed sentence can supply.
TEST(ActionableTools, RegistryEntriesWorthProposing) {
  // Kept as ordered_json so that the tools come out in the order written here, which the expected
  // lists rely on. Nearly every entry tries one rule: the enabled flag, the orphaned status, the
  // upload parameter, the allowed roles, or the text used when the description is missing.
  const ordered_json registry = ordered_json::parse(R"({"tools": {
    "list_orders": {"enabled": true, "summary": "List orders", "parameters": {"query": [{"name": "q", "type": "str"}]}},
    "off": {"enabled": false, "description": "Disabled"},
    "unset": {"description": "No enabled flag: no agent is offered it"},
    "import_csv": {"enabled": true, "description": "Import", "parameters": {"query": [{"name": "file", "type": "UploadFile"}]}},
    "upload_body": {"enabled": true, "description": "Body upload", "parameters": {"body": [{"name": "file", "type": "uploadfile"}]}},
    "nameless": {"enabled": true, "description": "", "summary": ""},
    "orphan": {"description": "Still enabled", "status": "orphaned", "enabled": true},
    "create_order": {"enabled": true, "description": "Create an order", "allowed_roles": ["Admin"]},
    "every_role": {"enabled": true, "description": "For all", "allowed_roles": ["*"]}
  }})");
  struct Case {
    std::optional<std::string> role;
    std::vector<ActionableToolItem> expected;
  };
  // "list_orders" has no description, so its summary is used; "nameless" has both empty and is
  // described by its own name. "import_csv" goes because of its UploadFile query parameter, while
  // "upload_body", whose body parameter spells the type in lower case, stays.
  const std::vector<ActionableToolItem> for_all = {
      {"list_orders", "List orders"}, {"upload_body", "Body upload"}, {"nameless", "nameless"}, {"every_role", "For all"}};
  std::vector<ActionableToolItem> for_admins = for_all;
  // Position 3 is where the registry has it, after "nameless" and before "every_role". Admins get
  // the other four as well.
  for_admins.insert(for_admins.begin() + 3, {"create_order", "Create an order"});
  const Case cases[] = {{std::nullopt, for_all}, {"User", for_all}, {"Admin", for_admins}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role.value_or("nobody"));
    std::vector<ActionableToolItem> tools;
    append_registry_tools(registry, c.role, tools);
    EXPECT_EQ(tools, c.expected);
    // The agents' own rule says the same of every entry.
    for (const auto& [key, entry] : registry["tools"].items()) {
      const bool listed = std::any_of(tools.begin(), tools.end(), [&](const auto& t) { return t.name == key; });
      // "import_csv" is left out of this comparison because its upload parameter is the
      // suggester's own reason to skip it, not part of the rule about what an agent is offered.
      if (key != "import_csv") EXPECT_EQ(listed, zembrota::tool_scanner::offered_to(entry, c.role)) << key;
    }
  }
  std::vector<ActionableToolItem> tools;
  append_registry_tools(registry, std::nullopt, tools);
  // The first line is 27 characters long including its line break: 2 for the dash and blank, 11
  // for the name, 2 for the colon and blank, 11 for the summary and 1 for the break.
  EXPECT_EQ(tool_lines(tools).substr(0, 27), "- list_orders: List orders\n");
  // An empty list still gives a line of text, so the prompt's section is not left blank.
  EXPECT_EQ(tool_lines({}), "(no actionable tools registered)");
  // A malformed registry ends the pass where it breaks.
  std::vector<ActionableToolItem> partial;
  EXPECT_THROW(append_registry_tools(ordered_json::parse(R"({"tools": ["a"]})"), std::nullopt, partial), std::invalid_argument);
  // "a" is read and added, then "b" throws because its path parameter is the number 1 and not an
  // object, so the pass does not get to "c".
  EXPECT_THROW(append_registry_tools(ordered_json::parse(
                                         R"({"tools": {"a": {"enabled": true}, "b": {"enabled": true, "parameters": {"path": [1]}}, "c": {}}})"),
                                     std::nullopt, partial),
               std::invalid_argument);
  // The list is filled in place, so what was added before the throw stays. "a" also shows that a
  // tool without any text is described by its name.
  EXPECT_EQ(partial, (std::vector<ActionableToolItem>{{"a", "a"}}));
}

class ToolFiles : public SuggestionHost {};

TEST_F(ToolFiles, TheWorkingDirectoryCopyOnlyWhenItExists) {
  testsupport::LogCapture log;
  // Tries the CSV rules together: a comma and a line break inside quotes, an extra column that is
  // ignored, and an empty line that is skipped. "NA" and "null" stay plain text instead of
  // becoming missing values, and a row with an empty name is kept.
  dir_.write("work/config/nl_tools/nl_tools.csv",
             "name,description,extra\n\"weekly_report\",\"Sends the weekly report, as PDF\",x\n,NA\n\nnull,\"two\nlines\"\n");
  EXPECT_EQ(_load_actionable_tools(std::nullopt), (std::vector<ActionableToolItem>{{"weekly_report", "Sends the weekly report, as PDF"},
                                                                       {"", "NA"},
                                                                       {"null", "two\nlines"}}));
  // The second argument limits how many tools are returned; with 1, the three rows above give one.
  EXPECT_EQ(_load_actionable_tools(std::nullopt, 1).size(), 1u);
  // Read as the agents' user-defined tools read it: a byte-order mark is no part of the first column's name, a
  // line of blanks is no tool.
  dir_.write("work/config/nl_tools/nl_tools.csv", "\xEF\xBB\xBFname,description\n  \nweekly_report,Sends it\n");
  EXPECT_EQ(_load_actionable_tools(std::nullopt), (std::vector<ActionableToolItem>{{"weekly_report", "Sends it"}}));
  // The row has three cells under two column names, which makes the whole file unreadable. The
  // result is an empty list and a log line, not the rows that could have been read.
  dir_.write("work/config/nl_tools/nl_tools.csv", "name,description\na,b,c\n");
  EXPECT_TRUE(_load_actionable_tools(std::nullopt).empty()) << "the package copy is not read instead";
  EXPECT_TRUE(log.contains("ask_suggester: could not load nl_tools.csv: "));
}

// ---------------------------------------------------------------- grounding

TEST(Grounding, TablesAfterFromAndJoin) {
  // Only the last part of a qualified name is kept, without its quotes: "[dbo].[Person]" gives
  // "Person" and "public.orders" gives "orders". A FROM inside EXTRACT or SUBSTRING, or within a
  // string literal, names no table, while one inside a subquery does.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"SELECT * FROM orders o JOIN customers c ON o.customer_id = c.id", {"orders", "customers"}},
      {"select x from public.orders", {"orders"}},
      {"SELECT * FROM \"order\" JOIN `city` ON 1=1 JOIN [dbo].[Person] p", {"order", "city", "Person"}},
      {"SELECT * FROM (SELECT x FROM orders) t", {"orders"}},
      {"SELECT EXTRACT(YEAR FROM order_date), SUBSTRING(name FROM 2) FROM sales", {"sales"}},
      {"SELECT * FROM t WHERE note = 'from here' OR x IN (SELECT y FROM u)", {"t", "u"}},
      {"SELECT 1", {}}};
  for (const auto& [query, tables] : cases) EXPECT_EQ(referenced_tables_in(query), tables) << query;
}

class GroundingSettings : public SuggestionHost {};

TEST_F(GroundingSettings, ConnectorCap) {
  // No cap and a cap of 0 are different results. A blank, "None", a word or a fraction means no
  // cap, while 0 means no connector at all, and a negative number is raised to 0.
  const std::vector<std::pair<std::string, std::optional<long long>>> cases = {
      {"", std::nullopt}, {"None", std::nullopt}, {"  3  ", 3}, {"none", std::nullopt},
      {"ten", std::nullopt}, {"2.5", std::nullopt}, {"0", 0}, {"-2", 0}};
  for (const auto& [value, cap] : cases) {
    settings("ask_suggester_max_dbconnectors_considered = " + value);
    EXPECT_EQ(_resolve_max_dbconnectors_considered(*data_substrate::pn_obtain_config()), cap) << value;
  }
  settings();
  // An absent setting gives 10, so removing the line and clearing its value do not mean the same
  // thing.
  EXPECT_EQ(_resolve_max_dbconnectors_considered(*data_substrate::pn_obtain_config()), 10);
}

// ---------------------------------------------------------------- replies

TEST(ReplyParsing, FencedOrBareArraysOfRecords) {
  // The second record has no category, and gets an empty one instead of being dropped.
  const Suggestions two = {{"follow_up", "Show the orders."}, {"", "List the customers."}};
  const std::string array = R"([{"category": "follow_up", "text": "Show the orders."}, {"text": "List the customers."}])";
  // The same array bare, in a json fence, in a plain fence whose end follows without a line break,
  // and with blanks around it. All four must read alike.
  for (const std::string& raw : {array, "```json\n" + array + "\n```", "```\n" + array + "```", "  " + array + "\n"})
    EXPECT_EQ(_parse_json_suggestions(raw), two) << raw;
  testsupport::LogCapture log;
  // The fence's tag is matched by case: with "JSON" it is not taken off, so the text does not
  // parse and is logged as the first of the three failures.
  EXPECT_TRUE(_parse_json_suggestions("```JSON\n" + array + "\n```").empty());
  EXPECT_TRUE(_parse_json_suggestions("Here you go: " + array).empty());
  EXPECT_TRUE(_parse_json_suggestions(std::nullopt).empty());
  EXPECT_EQ(log.count("ask_suggester: could not parse LLM JSON response: "), 3u);
  EXPECT_TRUE(log.contains("could not parse LLM JSON response: Here you go: [{"));
  // Valid JSON, but a single object and not an array. It gives nothing and leaves the failure
  // count at 3.
  EXPECT_TRUE(_parse_json_suggestions(R"({"category": "follow_up", "text": "x"})").empty());
  // Every element breaks one rule: a string, a number, a record without text, an empty text, a
  // text that is a number, and a category that is a number. Each is dropped without an exception.
  EXPECT_TRUE(_parse_json_suggestions(R"(["x", 3, {"category": "a"}, {"text": ""}, {"text": 5}, {"text": "y", "category": 2}])").empty());
  // A null category counts as a missing one and becomes empty, whereas the numeric category just
  // above costs the record its place.
  EXPECT_EQ(_parse_json_suggestions(R"([{"text": "y", "category": null}])"), (Suggestions{{"", "y"}}));
  EXPECT_EQ(log.count("could not parse"), 3u) << "JSON that is no array is not logged";
}

TEST(ReplySanitising, RulesOfTheThreeKnownBreakages) {
  struct Case {
    std::string category, text;
    // One reply can be judged differently depending on the second argument of
    // _sanitize_suggestions, so each case holds the verdict for both values.
    bool with_candidates_passes, without_candidates_passes;
  };
  // An HTTP call such as "POST /api/orders" is dropped in the tool categories but passes in
  // "follow_up". "THIS record" and "this open alert" are dropped, while two words between ("this
  // very old alert") or a plural ("this alerts") let the text through. The last five cases pass
  // with candidates, but without them only those that start with "Create" or "Recreate" do.
  const std::vector<Case> cases = {
      {"tool_on_object", "Call POST /api/orders for the order SO-1", false, false},
      {"follow_up", "Call POST /api/orders for the order SO-1", true, true},
      {"Tool_On_Model", "Run __export-report now", false, false},
      {"tool_on_model", "Run __get_orders now", true, true},
      {"tool_on_model", "Use GET/api to list", true, true},
      {"interesting_fact", "What is in THIS record?", false, false},
      {"follow_up", "Show this open alert", false, false},
      {"follow_up", "Show this very old alert", true, true},
      {"follow_up", "Show this alerts", true, true},
      {"follow_up", "the current alert and that record", false, false},
      {"affected_record", "Show the affected record", false, false},
      {"exception_alert_action", "Create an alert rule which escalates overdue tasks", true, true},
      {"exception_alert_action", "There is no existing action to propose", true, false},
      {"exception_alert_action", "Review the overdue tasks", true, false},
      {"exception_alert_action", "Recreate the flagged reminder", true, true},
      {"exception_alert_action", "Setup a reminder", true, false},
  };
  for (const auto& c : cases) {
    const Suggestions one = {{c.category, c.text}};
    EXPECT_EQ(_sanitize_suggestions(one).size(), c.with_candidates_passes ? 1u : 0u) << c.category << ": " << c.text;
    // The argument defaults to the case with candidates. In this table it matters only for
    // exception_alert_action, where "Review the overdue tasks" turns from kept to dropped.
    EXPECT_EQ(_sanitize_suggestions(one, false).size(), c.without_candidates_passes ? 1u : 0u) << c.category << ": " << c.text;
  }
  const Suggestions mixed = {{"a", "one"}, {"b", "this record"}, {"c", "three"}};
  // Dropping an entry leaves the others untouched and in their order.
  EXPECT_EQ(_sanitize_suggestions(mixed), (Suggestions{{"a", "one"}, {"c", "three"}}));
}

// ---------------------------------------------------------------- rephrasing

TEST(Repetition, LongOrLoopingRepliesAreDegenerate) {
  const std::string abcd = "alpha beta gamma delta ";
  // Two limits show here. Length: 300 characters pass and 301 do not. Loops: the cases fit a run
  // of four words that occurs three times, overlaps counted, since six "go" hold three such runs
  // and five hold two. The repeated "Show the orders" passes because its capital letters differ.
  const std::vector<std::pair<std::string, bool>> cases = {
      {std::string(300, 'x'), false},
      {std::string(301, 'x'), true},
      {std::string(150, 'x') + std::string(150, 'e'), false},
      {abcd + abcd + abcd, true},
      {abcd + abcd, false},
      {"go go go go go go", true},
      {"go go go go go", false},
      {"one two three one two three one two three one two three one two three one two three one two three "
       "one two three one two three one two three",
       true},
      {"Show the orders, show the orders, Show the orders, show the orders.", false},
      {"", false}};
  for (const auto& [text, degenerate] : cases) EXPECT_EQ(_is_degenerate_repetition(text), degenerate) << text;
  // 150 + 1 + 149 makes 300 characters but 301 bytes in UTF-8, since "ñ" takes two. Counting bytes
  // would wrongly call this reply degenerate.
  EXPECT_FALSE(_is_degenerate_repetition(std::string(150, 'x') + "ñ" + std::string(149, 'x'))) << "characters, not bytes";
}

TEST(RephrasingBlock, FifteenPiecesWithTheTextEscaped) {
  // The text appears twice, in the data-alt-text attribute and between the <i> tags, and is
  // escaped the same way in both. Quotes have to be escaped as well, or the first one would end
  // the attribute. The sentence's id goes into data-sentence-eid.
  EXPECT_EQ(render_native_syntax_alternative_html(42, "Show the \"top\" <5> & 'rest'"),
            "<div class=\"pn-native-alt-suggestion\" data-sentence-eid=\"42\" data-alt-text=\"Show the &quot;top&quot; "
            "&lt;5&gt; &amp; &#x27;rest&#x27;\" style=\"margin-top:8px;padding:8px 12px;border:1px dashed "
            "#91caff;border-radius:8px;background:#f0f7ff;font-size:13px;\"><span>A native-syntax phrasing of your "
            "question:</span> <i>Show the &quot;top&quot; &lt;5&gt; &amp; &#x27;rest&#x27;</i><br><button "
            "type=\"button\" data-alt-action=\"keep\" style=\"margin-top:6px;margin-right:6px;\">Keep</button><button "
            "type=\"button\" data-alt-action=\"add\" style=\"margin-right:6px;\">Add as new sentence</button><button "
            "type=\"button\" data-alt-action=\"replace\">Replace with this sentence</button></div>");
  // A text that already looks escaped is escaped again, so the page shows exactly the characters
  // it was given.
  EXPECT_NE(render_native_syntax_alternative_html(1, "a &amp; b").find("a &amp;amp; b"), std::string::npos);
}

// ---------------------------------------------------------------- method shares

TEST(Budget, EvenSplitFrontLoaded) {
  // Each bucket gets the whole part of the division, and the remainder goes one by one to the
  // first buckets: 5 over 3 is 1 each with 2 left over, hence 2, 2, 1. A negative count gives
  // zeros instead of negative shares.
  const std::vector<std::tuple<long long, long long, std::vector<long long>>> cases = {
      {5, 3, {2, 2, 1}}, {7, 3, {3, 2, 2}}, {2, 3, {1, 1, 0}}, {0, 3, {0, 0, 0}},
      {4, 4, {1, 1, 1, 1}}, {1, 3, {1, 0, 0}}, {4, 3, {2, 1, 1}}, {-2, 2, {0, 0}}};
  for (const auto& [count, n, buckets] : cases) EXPECT_EQ(_split_budget(count, n), buckets) << count << " over " << n;
  // There is no way to split over no bucket, so this throws instead of returning an empty list.
  EXPECT_THROW(_split_budget(3, 0), std::invalid_argument);
}

class Shares : public SuggestionHost {};

TEST_F(Shares, RelativeWeightsRoundedHalfToEven) {
  struct Case {
    std::string weights;  // [nlp] lines
    long long count;
    // False means the model cannot be used. Its share is then 0, whatever its weight, and the
    // count is divided between the other two.
    bool llm;
    MethodShares shares;
  };
  // The shares stand in the order model, native, plan. Weights are relative: 4, 3.5 and 2.5 over a
  // count of 5 give 2, 1.75 and 1.25, rounded to 2, 2, 1. A negative or nan weight counts as 0,
  // and when all three weights are 0 nothing is shared out, even for a count of 5.
  const std::vector<Case> cases = {
      {"", 2, true, {1, 1, 0}},   {"", 3, true, {1, 1, 1}},   {"", 5, true, {2, 2, 1}},  {"", 6, true, {2, 2, 2}},
      {"", 10, true, {4, 4, 2}},  {"", 1, false, {0, 1, 0}},  {"", 5, false, {0, 3, 2}}, {"", 6, false, {0, 4, 2}},
      {"ask_suggester_llm_proportion = 90", 5, false, {0, 3, 2}},
      {"ask_suggester_native_proportion = -10", 5, true, {3, 0, 2}},
      {"ask_suggester_llm_proportion = 4\nask_suggester_native_proportion = 3.5\nask_suggester_deterministic_plan_proportion = 2.5",
       5, true, {2, 2, 1}},
      {"ask_suggester_llm_proportion = 0\nask_suggester_native_proportion = 0\nask_suggester_deterministic_plan_proportion = 0",
       5, true, {0, 0, 0}},
      {"ask_suggester_native_proportion = nan", 5, false, {0, 0, 5}},
      // A count the weights round away entirely still gets one suggestion.
      {"", 1, true, {1, 0, 0}},
      {"ask_suggester_llm_proportion = 10\nask_suggester_deterministic_plan_proportion = 60", 1, true, {0, 0, 1}},
      {"", 0, true, {0, 0, 0}},
      {"", -3, true, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    settings(c.weights);
    EXPECT_EQ(_resolve_method_shares(c.count, c.llm), c.shares) << c.weights << " / " << c.count << " / " << c.llm;
  }
}

TEST_F(Shares, ClearedOrWordWeightsReadAsTheirFallback) {
  testsupport::LogCapture log;
  settings("ask_suggester_llm_proportion = None\nask_suggester_native_proportion = lots\nask_suggester_count = abc");
  // The same result as for a count of 5 with no weight set, so an unreadable weight behaves like
  // an absent one and not like 0.
  EXPECT_EQ(_resolve_method_shares(5, true), (MethodShares{2, 2, 1}));
  EXPECT_TRUE(log.contains("ask_suggester_native_proportion does not read as a number, using 35"));
  // The suggestion count follows the same rule: "abc" reads as 5.
  EXPECT_EQ(configured_suggestion_count(*data_substrate::pn_obtain_config()), 5);
}

// ---------------------------------------------------------------- pickers

TEST(Pluraliser, EnglishLastWordsAndSpanishNounPhrases) {
  // In English only the last word changes, and its ending decides: "Category" gives "Categories"
  // but "Day" gives "Days". A label whose last word holds a digit, hyphen or apostrophe, or that
  // ends in a blank, is returned as it is. In Spanish the noun changes and so does its adjective
  // ("Precios unitarios"), but not what follows "de" or "del".
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"Category", "en", "Categories"}, {"Day", "en", "Days"},           {"Box", "en", "Boxes"},
      {"Church", "en", "Churches"},     {"Status", "en", "Statuses"},    {"Person", "en", "Persons"},
      {"BOX", "en", "BOXes"},           {"Order Item", "en", "Order Items"}, {"Y", "en", "ies"},
      {"Proyecto", "es", "Proyectos"},  {"Categoría", "es", "Categorías"}, {"Ciudad", "es", "Ciudades"},
      {"Acción", "es", "Acciones"},     {"Línea de pedido", "es", "Líneas de pedido"}, {"Menú", "es", "Menús"},
      {"Inglés", "es", "Ingleses"},     {"Jardín", "es", "Jardines"},    {"Sofá", "es", "Sofás"},
      {"", "en", ""},                   {"E-mail", "en", "E-mail"},      {"Order2", "en", "Order2"},
      {"Order Item 2", "en", "Order Item 2"}, {"Order ", "en", "Order "}, {"O'Brien", "en", "O'Brien"},
      {"Order  Item", "en", "Order  Items"}, {"Precio unitario", "es", "Precios unitarios"},
      {"Forma de pago", "es", "Formas de pago"}, {"Nombre del cliente", "es", "Nombres del cliente"}};
  for (const auto& [label, locale, plural] : cases) EXPECT_EQ(_pluralize_model_label(label, locale), plural) << label;
}

// A Spanish word of several syllables ending in -s or -x, not stressed on
// its last one, is its own plural; a stressed last syllable or a single one
// takes -es, and the accent rules hold as before.
TEST(Pluraliser, SpanishUnstressedWordsEndingInSOrXStayAsTheyAre) {
  // "Mes" and "Fax" have one syllable and take -es, and "Inglés" is stressed on its last and loses
  // the accent: "Ingleses". "Análisis de ventas" shows that the rule looks at the noun, not at the
  // end of the label.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Análisis", "Análisis"},      {"Estatus", "Estatus"},       {"Tórax", "Tórax"},
      {"Lunes", "Lunes"},            {"Crisis", "Crisis"},         {"ANÁLISIS", "ANÁLISIS"},
      {"Análisis de ventas", "Análisis de ventas"}, {"Estatus del pedido", "Estatus del pedido"},
      {"Mes", "Meses"},              {"Fax", "Faxes"},             {"Inglés", "Ingleses"},
      {"Acción", "Acciones"},        {"Menú", "Menús"},            {"Ciudad", "Ciudades"},
      {"Factura", "Facturas"},       {"Línea de pedido", "Líneas de pedido"}};
  for (const auto& [label, plural] : cases) EXPECT_EQ(_pluralize_model_label(label, "es"), plural) << label;
  // The same ending gives another result in English, so the locale has to reach the rule.
  EXPECT_EQ(_pluralize_model_label("Status", "en"), "Statuses") << "English keeps its own rule";
}

// The words before a Spanish label agree with it: the article by the label's
// first word, a drawn row-limit word or quantifier by its ending.
// A Spanish chart names its noun first: a kind that is a noun after "de", an
// adjective bare after it, a kind that names the noun itself alone.
TEST(SpanishAgreement, ChartNounBeforeItsKind) {
  // "cascada" and "tendencias" get "de", while "apilado", "estacional", "mixto" and "3d" follow
  // bare. A kind that already starts with the noun is kept as written, capital included, so no
  // "gráfico de gráfico" comes out.
  const std::vector<std::tuple<std::string, std::string, std::string>> charts = {
      {"gráfico", "cascada", "gráfico de cascada"},
      {"gráfico", "tendencias", "gráfico de tendencias"},
      {"gráfico", "mapa de calor", "gráfico de mapa de calor"},
      {"gráfico", "apilado", "gráfico apilado"},
      {"gráfico", "estacional", "gráfico estacional"},
      {"gráfico", "mixto", "gráfico mixto"},
      {"gráfico", "3d", "gráfico 3d"},
      {"gráfico", "gráfico de barras", "gráfico de barras"},
      {"gráfico", "Gráfico circular", "Gráfico circular"},
      {"gráfico", "gráfico", "gráfico"},
      {"diagrama", "caja y bigotes", "diagrama de caja y bigotes"}};
  for (const auto& [noun, kind, phrase] : charts) EXPECT_EQ(spanish_chart_phrase(noun, kind), phrase) << kind;
}

// A Spanish grouping or ordering clause after the list of what is asked for
// is led by the request's participle, agreeing with the records, and "por".
TEST(SpanishAgreement, ClausesAfterTheListAreLedByAnAgreeingParticiple) {
  using Words = std::vector<std::string>;
  // The participle is looked for in the whole list, not just its first word: "ordena" follows
  // "ordenado" in one row and "agrupa" precedes "agrupado" in another. A phrase that already ends
  // in "por" is used unchanged, even with the feminine "Ciudades". Without a participle the first
  // word is used, and without any word just "por".
  const std::vector<std::tuple<Words, std::string, std::string>> leads = {
      {{"agrupa", "agrupar", "agrupado", "agrupados"}, "Facturas", "agrupadas por"},
      {{"agrupa", "agrupado"}, "Pedidos", "agrupados por"},
      {{"ordenado", "ordena"}, "Clientes", "ordenados por"},
      {{"ordenado"}, "Líneas de pedido", "ordenadas por"},
      {{"ordenado"}, "País", "ordenado por"},
      {{"clasificado por", "ordena"}, "Ciudades", "clasificado por"},
      {{"agrupa"}, "Clientes", "agrupa por"},
      {{}, "Clientes", "por"}};
  for (const auto& [words, records, lead] : leads) EXPECT_EQ(spanish_clause_lead(words, records), lead) << records;
}

TEST(SpanishAgreement, ArticlesAndAgreeingWordsFollowTheLabel) {
  // Only the first word counts: "Líneas de pedido" is feminine plural although "pedido" is
  // neither. "Día" and "Tema" are masculine in spite of their -a, and "País" and "Estatus" are
  // singular in spite of their -s.
  const std::vector<std::pair<std::string, std::string>> articles = {
      {"Nombre del cliente", "el"}, {"Fecha de pago", "la"},  {"Región", "la"},     {"Gravedad", "la"},
      {"Existencias", "las"},       {"Facturas", "las"},      {"Pedidos", "los"},   {"Clientes", "los"},
      {"Ciudades", "las"},          {"Acciones", "las"},      {"Países", "los"},    {"País", "el"},
      {"Día de entrega", "el"},     {"Tema", "el"},           {"Líneas de pedido", "las"}, {"Estatus", "el"},
      {"Importe total", "el"},      {"Serie", "la"},          {"Mes", "el"}};
  for (const auto& [label, article] : articles)
    EXPECT_EQ(spanish_definite_article(spanish_noun_agreement(label)), article) << label;

  const SpanishAgreement feminine_plural{.feminine = true, .plural = true};
  const SpanishAgreement masculine_plural{.feminine = false, .plural = true};
  // Words with a gendered ending change both gender and number, and the short "primer" is
  // completed to "primeros" or "primeras". "mejor" and "recientes" have no gender to change, and
  // "top" does not change at all. In a phrase the ending that agrees is the last word's: "más
  // vendidos" gives "más vendidas".
  const std::vector<std::tuple<std::string, SpanishAgreement, std::string>> words = {
      {"primera", masculine_plural, "primeros"}, {"primer", feminine_plural, "primeras"},
      {"primer", masculine_plural, "primeros"},  {"mejor", feminine_plural, "mejores"},
      {"mejores", masculine_plural, "mejores"},  {"último", feminine_plural, "últimas"},
      {"más vendidos", feminine_plural, "más vendidas"}, {"más recientes", feminine_plural, "más recientes"},
      {"top", feminine_plural, "top"},           {"todos", feminine_plural, "todas"},
      {"para los", feminine_plural, "para las"}, {"primero", SpanishAgreement{}, "primero"}};
  // A default SpanishAgreement means masculine singular, which is why "primero" comes back
  // unchanged in the last row.
  for (const auto& [word, agreement, agreeing] : words) EXPECT_EQ(spanish_agreeing_phrase(word, agreement), agreeing) << word;
}

TEST(Pickers, KeyWordAndAuditColumns) {
  // Only the exact word "id", in whatever case, is written as "ID"; "eid" and "pk" pass through
  // unchanged.
  for (const char* id : {"id", "Id", "iD"}) EXPECT_EQ(_pk_field_for_prompt(id), "ID");
  EXPECT_EQ(_pk_field_for_prompt("eid"), "eid");
  EXPECT_EQ(_pk_field_for_prompt("pk"), "pk");
  using suggestion_entities::_FieldRef;
  // The resolver returns an empty text because the picker under test is judged by field names
  // alone.
  const auto field = [](const char* name) { return _FieldRef(name, [](const auto&) { return std::string(); }); };
  const auto names = [](const std::vector<_FieldRef>& fields) {
    std::vector<std::string> out;
    for (const auto& f : fields) out.push_back(f.name);
    return out;
  };
  EXPECT_THAT(names(_prefer_non_timestamped_model_columns({field("name"), field("created_at")})), ElementsAre("name"));
  // When all the columns are audit columns they are kept, both and in order, so a model with
  // nothing else still has a field to ask about.
  EXPECT_THAT(names(_prefer_non_timestamped_model_columns({field("created_at"), field("updated_at")})),
              ElementsAre("created_at", "updated_at"));
  EXPECT_TRUE(_prefer_non_timestamped_model_columns({}).empty());
  EXPECT_THAT(names(_prefer_non_timestamped_model_columns({field("Created_At")})), ElementsAre("Created_At"));
}

class SynonymPickers : public SuggestionHost {};

TEST_F(SynonymPickers, TheLocalesRowsElseTheEnglishOnes) {
  // Holds the awkward rows on purpose: a keyword type in other capitals, an empty word, and a word
  // listed twice.
  const Frame spanish = synonyms({{"query", "mostrar", "action_to_execute"},
                                  {"Chart_Type", "x", "Chart_Type"},
                                  {"bar", "", "chart_type"},
                                  {"bar", "barras", "chart_type"},
                                  {"bar", "barras", "chart_type"}});
  EXPECT_EQ(_synonym_candidates(&spanish, "query", "action_to_execute", "es"), std::vector<std::string>{"mostrar"});
  // The candidates are the rows as they stand: the empty word and the duplicate are neither
  // removed nor merged.
  EXPECT_EQ(_synonym_candidates(&spanish, "bar", "chart_type", "es"), (std::vector<std::string>{"", "barras", "barras"}));
  // The first row's word is empty and is returned as such. The fallback is for a term without
  // rows, not for a row with an empty word.
  EXPECT_EQ(_first_synonym_for_term(&spanish, "bar", "chart_type", "es", "fallback"), "");
  // The Spanish frame has no "and" row, so the candidates come from the English table. For locale
  // "en" the given frame is the last word, and the same question gives an empty list.
  const auto english_and = _synonym_candidates(&spanish, "and", "conjunction_operand", "es");
  ASSERT_FALSE(english_and.empty());
  EXPECT_EQ(english_and.front(), "and") << "the English table's rows, in its order";
  EXPECT_TRUE(_synonym_candidates(&spanish, "and", "conjunction_operand", "en").empty()) << "no second table for English";
  // A null table is allowed. With no row in the English table either, the first-word picker
  // returns the given fallback and the random one returns no value.
  EXPECT_EQ(_first_synonym_for_term(nullptr, "nothing", "nothing", "es", "fallback"), "fallback");
  EXPECT_EQ(_random_synonym_for_term(nullptr, "nothing", "nothing", "es"), std::nullopt);
  // Two of the rows have the term "bar" and it is returned once. The row typed "Chart_Type" does
  // not count, so keyword types are compared by case here.
  EXPECT_EQ(_distinct_terms_for_keyword_type(&spanish, "chart_type"), std::vector<std::string>{"bar"});
  EXPECT_TRUE(_distinct_terms_for_keyword_type(nullptr, "chart_type").empty());
}

}  // namespace
}  // namespace zembrota::ask_suggester
