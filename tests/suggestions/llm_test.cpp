// The LLM-backed suggestions against a scripted provider on 127.0.0.1: the
// prompts of the chat panel and of the five page panels (golden files over a
// small fixture: the demo company, a made-up vocabulary, one user-defined
// tool, one external connector), the reply read and cut to the LLM share
// with the LLM items first, the time limit of a provider that never answers,
// and the native-syntax rephrasing.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "build_paths.h"
#include "hostkit/db.h"
#include "hostkit/exception_alerts.h"
#include "hostkit/http.h"
#include "hostkit/nl_models.h"
#include "hostkit/session.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/ask_suggester.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/page_prompts.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/random_draws.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "suggestions/suggestion_fixture.h"
#include "support/log_capture.h"

namespace zembrota::ask_suggester {
namespace {

namespace fs = std::filesystem;
using hostkit::Record;
using hostkit::Value;

const fs::path kGolden = fs::path(ZEMBROTA_SOURCE_TREE) / "tests" / "suggestions" / "golden";

// The words the prompts list, kept small so that the golden files show the
// prompts rather than the packaged vocabulary.
const char* kVocabulary =
    "query,show,action_to_execute,\nquery,list,action_to_execute,\nchart,plot,action_to_execute,\n"
    "summarize,sum up,action_to_execute,\ntop,top,limit_operand,\nbottom,bottom,limit_operand,\n"
    "and,and,conjunction_operand,\ngroup,group by,group_type,\norder,order by,order_type,\n"
    "descending,descending,order_type,\nascending,ascending,order_type,\nbar,bar,chart_type,\n";

// The array comes wrapped in a Markdown code fence, so each test that uses it also checks that the
// reader copes with one. Items are numbered from 1, which lets a test tell from the texts which
// items survived the cut and in what order. The category goes in unescaped, so it must hold no
// quotes or backslashes.
std::string reply_array(int items, const std::string& category) {
  std::string out = "```json\n[";
  // The separator goes before each item but the first, so the JSON has no trailing comma: two
  // items give one comma, and zero items give an empty array.
  for (int i = 1; i <= items; ++i)
    out += std::string(i > 1 ? ", " : "") + "{\"category\": \"" + category + "\", \"text\": \"Suggestion " + std::to_string(i) + "\"}";
  return out + "]\n```";
}

// Shared ground for the LLM tests: a test scripts server_, calls a generator with session_, and
// then reads what was sent through prompts(). Rows are added per test by chat() and connector(),
// so a prompt shows only what its own test registered on top of the demo company.
class LlmSuggestions : public suggestiontest::SuggestionHost {
 protected:
  // The session is opened last, once the demo database is in use and the vocabulary, tool and
  // settings files are written.
  void SetUp() override {
    SuggestionHost::SetUp();
    use_demo_database();
    vocabulary("en", kVocabulary);
    // Needed by the tests that ask with es-ES and es-MX; the vocabulary is stored under the bare
    // language.
    vocabulary("es", "query,mostrar,action_to_execute,\n");
    // This tool shows up in prompts as "- weekly_report: Sends the weekly sales report".
    // RegisteredApiToolsReachEveryPromptThatListsThem searches for that line and later deletes
    // this file, so name, text and path must stay in step with it.
    dir_.write("work/config/nl_tools/nl_tools.csv", "name,description\nweekly_report,Sends the weekly sales report\n");
    // No extra setting here; tests that need a short time limit or a switched-off feature call
    // settings again with their own line.
    settings("", true);
    session_ = hostkit::get_session();
  }
  // The session is released before the base class takes down the host it was opened on. The wait
  // for abandoned workers is bounded at 400 rounds of 10 ms, about four seconds plus overhead, so
  // a stuck worker cannot hang the whole run.
  void TearDown() override {
    session_.reset();
    // Workers abandoned by a time-out end when the server stops answering.
    for (int i = 0; i < 400 && abandoned_workers_alive() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SuggestionHost::TearDown();
  }

  // A chat of two asks whose answers queried the customer and city tables.
  Record chat() {
    const auto& m = hostkit::host_models();
    Record chat(m.NLChat);
    chat.set("nl_chat_name", "Sales");
    session_->insert(chat);
    long long n = 0;
    // The blank sentence in the middle is stored, linked and answered like the others, yet it does
    // not count as an ask: three rows stand for a chat of two.
    for (const char* text : {"how many customers are there?", "", "what's the top city?"}) {
      Record sentence(m.NLSentence);
      sentence.set("nl_sentence", text);
      // Each record is inserted before the link that names it, because the link needs the eid that
      // is read back after the insert.
      session_->insert(sentence);
      Record link(m.has_nl_sentence);
      link.set("eid_from", chat.get("eid"));
      link.set("eid_to", sentence.get("eid"));
      session_->insert(link);
      Record answer(m.NLAnswer);
      // The counter is 1 only for the first sentence, which gets the quoted table name; the second
      // and third (2 and 3) get the join. Between them the answers cover a quoted name, a bare
      // name and a joined one.
      answer.set("db_query_string", ++n == 1 ? "SELECT COUNT(*) FROM \"customer\"" : "SELECT * FROM city JOIN country ON 1=1");
      session_->insert(answer);
      Record interpreted(m.is_interpreted_as);
      interpreted.set("eid_from", sentence.get("eid"));
      interpreted.set("eid_to", answer.get("eid"));
      session_->insert(interpreted);
    }
    session_->commit();
    return chat;
  }

  // A registered SQLite connector with the tables film and language.
  Record connector() {
    const fs::path file = dir_.path() / "films.db";
    auto remote = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + file.string())).connect();
    remote->execute("CREATE TABLE language (language_id INTEGER PRIMARY KEY, name VARCHAR(20))");
    remote->execute("CREATE TABLE film (film_id INTEGER PRIMARY KEY, title VARCHAR(80), length SMALLINT, "
                    "language_id INTEGER REFERENCES language (language_id))");
    // The tables have to be committed before the connector is used, since it opens the file
    // through a connection of its own.
    remote->commit();
    Record c(hostkit::host_models().DbConnector);
    c.set("database_alias", "films");
    c.set("database_server_type", "SQLite");
    c.set("database_name", file.string());
    // Storing returns the new key, which is put on the record so that the caller holds a connector
    // with its eid.
    c.set("eid", data_substrate::pn_store_db_connector(c));
    return c;
  }

  // Fits only a test that makes a single model call, as it demands exactly one recorded prompt
  // since the server started. A test with several calls has to compare the last prompt itself, as
  // the page panels do. A failed ASSERT leaves this helper, not the calling test.
  void expect_prompt(const std::string& golden) {
    const auto sent = prompts();
    ASSERT_EQ(sent.size(), 1u);
    testsupport::expect_golden_file(kGolden / golden, sent.front());
  }

  std::unique_ptr<hostkit::Session> session_;
};

// Nine items are scripted, more than the panel can show, so a size of 7 proves the cut: five for
// the count and two for the extra categories. The connector and the tool from SetUp are there
// before the prompt is built.
TEST_F(LlmSuggestions, ChatPanelWithBothExtraCategories) {
  const Record c = connector();
  const Record sales = chat();
  server_.script(suggestiontest::kCompletions, {{.body = reply(reply_array(9, "follow_up"))}});
  const Suggestions got = generate_chat_page_suggestions(sales, *session_, {.locale = "en-GB"});
  ASSERT_EQ(got.size(), 7u) << "the count and one slot per extra category";
  EXPECT_EQ(got.front(), (SuggestionItem{"follow_up", "Suggestion 1"}));
  expect_prompt("chat_page_prompt.txt");
}

TEST_F(LlmSuggestions, PagePanelsPromptsAndTheirItemsFirst) {
  connector();
  // The panels draw at random, so the golden files hold only for a fixed seed. The pages share one
  // sequence of draws, which means that reordering them, or adding one in the middle, can change
  // the prompts of those after it.
  seed_suggestion_random(11);
  // Pairs a golden file with the call that should produce its prompt. The calls capture locals by
  // reference and run later in the loop, so they must not outlive the test body.
  struct Page {
    std::string golden;
    std::function<Suggestions()> run;
  };
  const hostkit::Model& customer = *hostkit::find_model("Customer");
  const hostkit::Model& invoice = *hostkit::find_model("Invoice");
  const std::vector<Page> pages = {
      {"model_list_prompt.txt", [&] { return generate_model_list_suggestions(invoice, *session_, {.count = 5}); }},
      {"model_show_prompt.txt",
       [&] {
         // An invoice an open alert applies to.
         const auto key = session_->execute("SELECT MIN(l.eid_to) FROM alert_applies_to_object l JOIN exceptionalert a "
                                            "ON a.eid = l.eid_from WHERE a.status = 'Open'")
                              .rows.at(0)
                              .at(0);
         return generate_model_show_suggestions(invoice, key, *session_, {.count = 5});
       }},
      {"alert_page_prompt.txt",
       [&] {
         // Taking the lowest eid keeps the choice of alert the same from run to run, which the
         // golden file depends on.
         const auto open = session_->execute("SELECT MIN(eid) FROM exceptionalert WHERE status = 'Open'").rows.at(0).at(0);
         return generate_exceptionalert_show_suggestions(open, *session_, {.count = 5, .locale = "es-ES"});
       }},
      {"dashboard_prompt.txt",
       [&] {
         return generate_dashboard_tab_suggestions({&customer, hostkit::find_model("Order")}, *session_, {.count = 5}, 2);
       }},
      {"connector_prompt.txt",
       [&] {
         const auto connectors = data_substrate::pn_get_db_connectors(nullptr);
         return generate_dbconnector_show_data_suggestions(connectors.at(0), std::vector<std::string>{"film"}, *session_,
                                                           {.count = 5});
       }}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.golden);
    // Six items against a share of two: the four surplus ones must be dropped, not allowed to
    // crowd out the LLM-free suggestions.
    server_.script(suggestiontest::kCompletions, {{.body = reply(reply_array(6, "interesting_fact"))}});
    // Recorded requests pile up over the pages, so each page is checked by the growth of the list:
    // exactly one more, and that one is the last.
    const std::size_t before = server_.requests(suggestiontest::kCompletions).size();
    const Suggestions got = page.run();
    const auto sent = prompts();
    ASSERT_EQ(sent.size(), before + 1);
    testsupport::expect_golden_file(kGolden / page.golden, sent.back());
    // Shares 2, 2, 1 of five: two LLM items, then the LLM-free ones.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0].text, "Suggestion 1");
    EXPECT_EQ(got[1].text, "Suggestion 2");
    for (std::size_t i = 2; i < got.size(); ++i) EXPECT_TRUE(got[i].category == "native_syntax" || got[i].category == "deterministic_plan") << got[i].category;
  }
}

// The API tools registry of the working directory reaches every prompt that
// lists tools, before the administrator's own tools, and with only a registry
// the prompt does not say that no tool is registered.
TEST_F(LlmSuggestions, RegisteredApiToolsReachEveryPromptThatListsThem) {
  // One tool for each case: export_invoices is enabled and can be asked for in words,
  // import_invoices is enabled but takes a file, and purge_everything is disabled. Only the first
  // may appear in a prompt.
  dir_.write("work/config/api_tools_registry.json", R"({"schema_version": "1.0", "sources": {}, "tools": {
      "export_invoices": {"enabled": true, "description": "Exports the invoices as CSV"},
      "import_invoices": {"enabled": true, "description": "Imports invoices",
                          "parameters": {"query": [{"name": "file", "type": "uploadfile"}]}},
      "purge_everything": {"enabled": false, "description": "Deletes every row"}}})");
  const Record sales = chat();
  const hostkit::Model& invoice = *hostkit::find_model("Invoice");
  const Value key = session_->execute("SELECT MIN(l.eid_to) FROM alert_applies_to_object l JOIN exceptionalert a "
                                      "ON a.eid = l.eid_from WHERE a.status = 'Open'")
                        .rows.at(0)
                        .at(0);
  const std::vector<std::pair<std::string, std::function<void()>>> panels = {
      {"chat", [&] { generate_chat_page_suggestions(sales, *session_, {.locale = "en"}); }},
      {"model list", [&] { generate_model_list_suggestions(invoice, *session_, {.count = 5}); }},
      {"model show", [&] { generate_model_show_suggestions(invoice, key, *session_, {.count = 5}); }},
      {"dashboard", [&] { generate_dashboard_tab_suggestions({&invoice}, *session_, {.count = 5}); }}};
  const std::string registered = "- export_invoices: Exports the invoices as CSV";
  // The round with the file has to come first, because the second round deletes nl_tools.csv and
  // nothing writes it back.
  for (const bool with_file : {true, false}) {
    if (!with_file) fs::remove(dir_.path() / "work/config/nl_tools/nl_tools.csv");
    for (const auto& [panel, run] : panels) {
      SCOPED_TRACE(panel + (with_file ? " with nl_tools.csv" : " with the registry alone"));
      server_.script(suggestiontest::kCompletions, {{.body = reply(reply_array(2, "tool_on_model"))}});
      const std::size_t before = prompts().size();
      run();
      const auto sent = prompts();
      ASSERT_EQ(sent.size(), before + 1);
      const std::string& prompt = sent.back();
      // The position is asserted before use, since the check of the order below does arithmetic
      // with it.
      const auto at = prompt.find(registered);
      ASSERT_NE(at, std::string::npos);
      EXPECT_EQ(prompt.find("(no actionable tools registered)"), std::string::npos);
      EXPECT_EQ(prompt.find("import_invoices"), std::string::npos) << "a file upload cannot be typed";
      EXPECT_EQ(prompt.find("purge_everything"), std::string::npos) << "a disabled tool is not offered";
      const auto own = prompt.find("- weekly_report: Sends the weekly sales report");
      // The added 1 is the line break, so the two tools must stand on neighbouring lines, with no
      // gap left by the skipped ones. The registered line has 46 characters: if it starts at 100,
      // the administrator's tool must start at 147.
      if (with_file) EXPECT_EQ(own, at + registered.size() + 1) << "the registry's tools come first";
      else EXPECT_EQ(own, std::string::npos);
    }
  }
}

// The records a page prompt shows are those the asker may see: the sample
// records of a dashboard tab and the record of a show page keep to the
// user's own chats, never another user's.
TEST_F(LlmSuggestions, AnotherUsersRowsNeverReachAPrompt) {
  const auto& m = hostkit::host_models();
  // The owner is stored as a login in created_by, and it is this login that the users below carry.
  const auto chat_of = [&](const std::string& name, const std::string& owner) {
    Record chat(m.NLChat);
    chat.set("nl_chat_name", name);
    chat.set("created_by", owner);
    session_->insert(chat);
    return chat;
  };
  chat_of("Ana's pipeline review", "ana");
  const Record own = chat_of("Ana's quarterly close", "ana");
  const Record others = chat_of("Bob's salary plans", "bob");
  session_->commit();
  const hostkit::http::User ana{.eid = 7, .login = "ana", .role = "User"};
  const hostkit::http::User admin{.eid = 1, .login = "root", .role = "Admin"};
  // Gives the prompt that the run caused, or nothing when it made no call. Without the count taken
  // beforehand, a refused request would hand back the prompt of an earlier one and look like a
  // leak.
  const auto next_prompt = [&](const std::function<void()>& run) -> std::optional<std::string> {
    server_.script(suggestiontest::kCompletions, {{.body = reply(reply_array(2, "interesting_fact"))}});
    const std::size_t before = prompts().size();
    run();
    const auto sent = prompts();
    if (sent.size() == before) return std::nullopt;
    return sent.back();
  };

  const auto dashboard = [&](const hostkit::http::User* user) {
    return next_prompt([&] { generate_dashboard_tab_suggestions({&m.NLChat}, *session_, {.count = 5, .user = user}, 50); });
  };
  const auto for_ana = dashboard(&ana);
  ASSERT_TRUE(for_ana);
  EXPECT_NE(for_ana->find("Ana's pipeline review"), std::string::npos);
  EXPECT_NE(for_ana->find("Ana's quarterly close"), std::string::npos);
  EXPECT_EQ(for_ana->find("Bob's salary plans"), std::string::npos) << *for_ana;
  // The counter-check for Ana's prompt: Bob's chat is stored and can reach a dashboard prompt, so
  // its absence above comes from who is asking and not from missing data.
  const auto for_admin = dashboard(&admin);
  ASSERT_TRUE(for_admin);
  EXPECT_NE(for_admin->find("Bob's salary plans"), std::string::npos) << "an Admin sees every chat";

  // Returns prompt and items together, because a refused record must yield neither: no call to the
  // provider and no LLM-free suggestion built from the record.
  const auto show = [&](const Record& chat, const hostkit::http::User* user) {
    Suggestions got;
    auto prompt = next_prompt([&] { got = generate_model_show_suggestions(m.NLChat, chat.get("eid"), *session_, {.count = 5, .user = user}); });
    return std::make_pair(prompt, got);
  };
  const auto [own_prompt, own_items] = show(own, &ana);
  ASSERT_TRUE(own_prompt);
  EXPECT_NE(own_prompt->find("Ana's quarterly close"), std::string::npos);
  const auto [other_prompt, other_items] = show(others, &ana);
  EXPECT_FALSE(other_prompt) << "no prompt about another user's record: " << other_prompt.value_or("");
  EXPECT_TRUE(other_items.empty());
  // The same record that gave Ana nothing, so the user is the only difference between the two
  // calls.
  const auto [admin_prompt, admin_items] = show(others, &admin);
  ASSERT_TRUE(admin_prompt);
  EXPECT_NE(admin_prompt->find("Bob's salary plans"), std::string::npos);
}

// The rephrasing's model call runs under the guard: a provider that never
// answers costs the time limit, is logged, and gives no rephrasing.
TEST_F(LlmSuggestions, AHangingRephrasingCallEndsAtTheTimeLimit) {
  settings("ask_suggester_llm_timeout_seconds = 0.5", true);
  server_.script(suggestiontest::kCompletions, {{.hang = true}});
  const Frame types = Frame::from_columns({{"ENTITY_TYPE_NAME", {"Customer"}}});
  // Capturing starts before the call, so that the failure message is caught.
  testsupport::LogCapture log;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(generate_native_syntax_alternative("who buys the most?", &types, "en"), std::nullopt);
  // Two seconds of slack over the half-second limit allow for a slow machine, while still failing
  // if the call waited for the provider. The steady clock is immune to changes of the system time.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
  EXPECT_EQ(log.count("ask_suggester.generate_native_syntax_alternative: LLM call failed: LLM call did not respond within "
                      "0.5s (is the LLM provider reachable?)"),
            1u);
  EXPECT_EQ(prompts().size(), 1u) << "the call was made, and abandoned";
}

// Measures the template without its placeholders. A change of wording that alters the length has
// to change the expected number as well.
TEST_F(LlmSuggestions, TheModelListBlockHasItsFixedText) {
  std::string literal = model_list_page_block();
  for (const char* placeholder : {"{model_label}", "{field_labels}", "{candidate_lines}", "{tool_lines}", "{budget_1}",
                                  "{budget_2}", "{budget_3}", "{language}"}) {
    // A missing placeholder has to stop the test here, as erasing at npos would throw. Only the
    // first occurrence is removed; a repeated one would be counted as fixed text.
    const auto at = literal.find(placeholder);
    ASSERT_NE(at, std::string::npos) << placeholder;
    literal.erase(at, std::string(placeholder).size());
  }
  std::size_t characters = 0;
  // Counts UTF-8 characters rather than bytes by skipping continuation bytes, whose top two bits
  // are 10. An é is C3 A9: C3 masked gives C0 and counts, A9 masked gives 80 and does not.
  for (unsigned char c : literal) characters += (c & 0xC0) != 0x80;
  EXPECT_EQ(characters, 1651u);
}

// The same limit seen from a whole panel: the LLM share is lost, but the panel still returns in
// time with its other suggestions. The abandoned worker is left for TearDown to wait for.
TEST_F(LlmSuggestions, AProviderThatNeverAnswersCostsTheTimeLimitOnly) {
  settings("ask_suggester_llm_timeout_seconds = 0.5", true);
  server_.script(suggestiontest::kCompletions, {{.hang = true}});
  testsupport::LogCapture log;
  const auto started = std::chrono::steady_clock::now();
  const Suggestions got = generate_model_list_suggestions(*hostkit::find_model("Customer"), *session_, {.count = 5});
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
  EXPECT_TRUE(log.contains("ask_suggester.generate_model_list_suggestions: LLM call failed: LLM call did not respond within "
                           "0.5s (is the LLM provider reachable?)"));
  ASSERT_FALSE(got.empty()) << "the LLM-free methods still answer";
  for (const auto& item : got) EXPECT_NE(item.category, "interesting_fact");
}

// The three replies are used up in order, one per call. The first loses its outer spaces and
// uneven quotes, the second is thrown away as degenerate, and the third has nothing left once its
// quotes are gone, so it yields no rephrasing.
TEST_F(LlmSuggestions, NativeSyntaxRephrasing) {
  server_.script(suggestiontest::kCompletions,
                 {{.body = reply("  \"\"Show the top 10 Customers, order by the descending Credit Limit.\"  ")},
                  {.body = reply(std::string(301, 'x'))},
                  {.body = reply("\"\"")}});
  // Holds a null, a duplicate and a compound name on purpose. The prompt must list them as
  // "Customer, Order Line": the null dropped, the repeat shown once, and the compound name split
  // into words.
  const Frame types = Frame::from_columns({{"ENTITY_TYPE_NAME", {"Customer", Value(), "OrderLine", "Customer"}}});
  testsupport::LogCapture log;
  EXPECT_EQ(generate_native_syntax_alternative("who buys the most?", &types, "en"),
            "Show the top 10 Customers, order by the descending Credit Limit.");
  EXPECT_EQ(generate_native_syntax_alternative("who buys the most?", &types, "en"), std::nullopt);
  EXPECT_TRUE(log.contains("ask_suggester.generate_native_syntax_alternative: discarded degenerate/repetitive LLM output"));
  // Without a frame of types the line of available models is left out, so "instead." is followed
  // directly by "Rephrase". The regional locale es-MX must still ask for Spanish.
  EXPECT_EQ(generate_native_syntax_alternative("who buys the most?", nullptr, "es-MX"), std::nullopt);
  const auto sent = prompts();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_NE(sent[0].find("A user asked: \"who buys the most?\"\nThis sentence could NOT be answered by the native method "
                         "above, so it will be answered by an LLM/agent instead.\nAvailable models in this application's "
                         "schema: Customer, Order Line\nRephrase the user's question"),
            std::string::npos);
  EXPECT_TRUE(sent[0].ends_with("Write it in English, regardless of the language of the original question. Return ONLY the "
                                "rephrased sentence -- no quotes, no prose, no explanation."));
  EXPECT_NE(sent[2].find("instead.\nRephrase"), std::string::npos);
  EXPECT_NE(sent[2].find("Write it in Spanish"), std::string::npos);
  // Only the feature switch changes for this last call. The prompt count staying at 3 shows that
  // the switch is checked before the provider is contacted, not merely that the reply was dropped.
  settings("enable_ask_suggester_fallback = False", true);
  EXPECT_EQ(generate_native_syntax_alternative("who buys the most?", &types, "en"), std::nullopt);
  EXPECT_EQ(prompts().size(), 3u) << "no call when the feature is off";
}

}  // namespace
}  // namespace zembrota::ask_suggester
