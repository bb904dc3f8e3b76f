// The roads of an ask over HTTP on 127.0.0.1, through the real answering
// entry on the demo company, with a scripted DeepSeek-style provider as the
// chat model: a native step that fails is not answered by another method,
// replayed cards keep the figures of the first render, a new sentence takes
// no name from its chat, the sentence page has its title, a provider that
// never answers costs an ask its time limit only, a model setting changed in
// the file is used by the next ask, the model is given the user's words, an
// agent that finds nothing says so once (the next visits replay it), and the
// rephrasing offered under an answer comes back with it.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <memory>

#include <nlohmann/json.hpp>

#include "answer_page/page_fixture.h"
#include "hostkit/db.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "support/log_capture.h"
#include "support/scripted_llm_server.h"

namespace pagetest {
namespace {

constexpr const char* kCompletions = "/v1/chat/completions";

class RoadsOverHttp : public PageHost {
 protected:
  void SetUp() override {
    PageHost::SetUp();
    key_ = std::make_unique<testsupport::ScopedEnv>("DEEPSEEK_API_KEY", "sk-roads-1f7c-secret");
    settings("");
    ap::install_answering_services(ap::default_answering_services());
    served_ = std::make_unique<ServedEndpoints>();
    port_ = served_->port();
  }
  void TearDown() override {
    served_.reset();
    zembrota::action_executor::reset_llm_client_cache();
    PageHost::TearDown();
  }

  // The chat model is the scripted server (asked when `llm`); `nlp` adds [nlp] lines.
  void settings(const std::string& nlp, bool llm = true) {
    write_settings(provider_.base_url(), nlp, llm ? "True" : "False");
    zembrota::action_executor::reset_llm_client_cache();
  }
  // The file alone, as a person edits it: the model's address, [nlp] lines,
  // the direct answer's switch; the workflow agent with `agents`, and the
  // native-syntax rephrasing (one more model call, off unless tested) with
  // `rephrasing`.
  void write_settings(const std::string& address, const std::string& nlp, const std::string& llm, bool agents = false,
                      bool rephrasing = false) {
    dir_.write("pn_config.ini", "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\nllm_temperature = 0.2\n"
                                "deepseek_base_url = " + address + "/v1\n\n"
                                "[nlp]\nuse_agentic_planner_and_deterministic_executor = False\nuse_workflow_agent = " +
                                    (agents ? "True" : "False") + "\nanswer_asks_via_llm = " + llm +
                                    "\ndirect_llm_use_documents = False\n"
                                    "enable_ask_suggester_fallback = " + (rephrasing ? "True" : "False") + "\n" + nlp + "\n");
    zembrota::data_substrate::pn_reset_config_cache();
  }
  // The text of the last user message of each request to the model.
  std::vector<std::string> asked(const testsupport::ScriptedLlmServer& server) const {
    std::vector<std::string> out;
    for (const auto& r : server.requests(kCompletions)) {
      const auto messages = nlohmann::json::parse(r.body).at("messages");
      std::string all;
      for (const auto& m : messages)
        if (m.value("role", "") == "user" && m.contains("content") && m["content"].is_string()) all += m["content"].get<std::string>();
      out.push_back(all);
    }
    return out;
  }
  long long post_sentence(const hostkit::Record& chat, const std::string& text) {
    httplib::Client client("127.0.0.1", port_);
    auto made = client.Post("/api/nlchat/" + chat.get("eid").to_text() + "/nlsentence", {{"x-user", "root"}},
                            nlohmann::json({{"nl_sentence", text}}).dump(), "application/json");
    EXPECT_TRUE(made && made->status == 200) << (made ? made->body : httplib::to_string(made.error()));
    return made ? nlohmann::json::parse(made->body).value("eid", 0LL) : 0;
  }
  void clear_answers(long long sentence_eid) {
    httplib::Client client("127.0.0.1", port_);
    auto cleared = client.Delete("/api/nlsentence/" + std::to_string(sentence_eid) + "/answers", {{"x-user", "root"}});
    EXPECT_TRUE(cleared && cleared->status == 200);
  }
  static std::string block_of(const std::string& page, long long eid) {
    const std::string open = "<!--pn-sentence-answer:" + std::to_string(eid) + ":start-->";
    const auto from = page.find(open);
    const auto to = page.find("<!--pn-sentence-answer:" + std::to_string(eid) + ":end-->");
    return from == std::string::npos || to == std::string::npos ? "" : page.substr(from, to - from);
  }

  httplib::Result get(const std::string& path) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(std::chrono::seconds(300));
    return client.Get("/api" + path, {{"x-user", "root"}});
  }
  std::string chat_page(const hostkit::Record& chat) {
    auto r = get("/nlchat/" + chat.get("eid").to_text() + "/custom_content");
    EXPECT_TRUE(r) << httplib::to_string(r.error());
    if (!r) return "";
    EXPECT_EQ(r->status, 200) << r->body;
    return nlohmann::json::parse(r->body).at("html").get<std::string>();
  }
  // The answer block of a sentence in a chat page.
  static std::string answer_block(const std::string& page, const hostkit::Record& sentence) {
    const std::string eid = sentence.get("eid").to_text();
    const std::string open = "<!--pn-sentence-answer:" + eid + ":start-->";
    const auto from = page.find(open);
    const auto to = page.find("<!--pn-sentence-answer:" + eid + ":end-->");
    if (from == std::string::npos || to == std::string::npos) return "";
    return page.substr(from + open.size(), to - from - open.size());
  }
  // The badges of a block (confidence, tokens), as drawn.
  static std::vector<std::string> badges(const std::string& block) {
    std::vector<std::string> out;
    const std::string open = "<span class=\"pn-answer-indicator";
    for (auto at = block.find(open); at != std::string::npos; at = block.find(open, at + 1))
      out.push_back(block.substr(at, block.find("</span>", at) - at));
    return out;
  }
  long long count(const std::string& sql) {
    auto c = hostkit::db::get_engine()->connect();
    return c->execute(sql).rows.at(0).at(0).as_int();
  }
  static std::string submit_reply(const std::string& answer, int in, int out) {
    const nlohmann::json args = {{"answer", answer}, {"has_answer", true}, {"confidence", 0.9}};
    return testsupport::openai_reply("", {{"submit_final_answer", args.dump()}}, in, out);
  }

  std::unique_ptr<testsupport::ScopedEnv> key_;
  testsupport::ScriptedLlmServer provider_;
  std::unique_ptr<ServedEndpoints> served_;
  int port_ = 0;
};

// "import the customers" fails in the native step (RQL execution is
// disabled): the chat page shows what failed, the model is never asked, and
// no answer of another method is stored to be replayed at the next reload.
TEST_F(RoadsOverHttp, ANativeStepThatRaisesStoresNoAnswerOfAnotherMethod) {
  provider_.script(kCompletions, {{.body = submit_reply("The customers were imported.", 20, 5)}});
  const auto chat = make_chat({"import the customers"});
  const std::string block = answer_block(chat_page(chat), sentences_[0]);
  EXPECT_NE(block.find("This sentence could not be answered:"), std::string::npos) << block.substr(0, 2000);
  EXPECT_EQ(block.find("The customers were imported."), std::string::npos);
  EXPECT_TRUE(provider_.requests(kCompletions).empty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM pn_nlanswer WHERE pn_answering_method = 'direct_llm'"), 0);
  EXPECT_NE(answer_block(chat_page(chat), sentences_[0]).find("This sentence could not be answered:"), std::string::npos)
      << "a reload shows the failure again, not a stored guess";
}

// A statement the database fails to run (a sum beyond 64 bits on a
// registered database of the test's own, which the chat's asks reach) is an error of the answer: the
// chat page shows its error card, and no answer is kept for it.
TEST_F(RoadsOverHttp, AStatementThatFailsShowsItsErrorCardOnTheChatPage) {
  settings("", /*llm=*/false);
  const std::string file = (dir_.path() / "ledger.sqlite").string();
  {
    auto c = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + file)).connect();
    c->execute("CREATE TABLE vessel (vessel_id INTEGER PRIMARY KEY, vessel_name TEXT, tonnage INTEGER)");
    c->execute("INSERT INTO vessel (vessel_name, tonnage) VALUES ('Aurora', 9223372036854775807), "
               "('Borealis', 9223372036854775807)");
    c->commit();
    auto host = hostkit::db::get_engine()->connect();
    host->execute("INSERT INTO pn_dbconnector (database_alias, database_name, database_server_type) "
                  "VALUES ('ledger', :file, 'Sqlite')",
                  {{"file", hostkit::Value(file)}});
    host->commit();
  }
  const auto chat = make_chat({"what is the total tonnage of the vessels?"});
  const std::string block = answer_block(chat_page(chat), sentences_[0]);
  EXPECT_NE(block.find("This query could not be run:"), std::string::npos) << block.substr(0, 3000);
  EXPECT_EQ(count("SELECT COUNT(*) FROM is_interpreted_as WHERE eid_from = " + sentences_[0].get("eid").to_text()), 0)
      << "a failed statement is no answer to replay";
}

// A chat page answered by the model, then reloaded: the replayed card
// carries the confidence and token badges of the first render, and the log
// names the method it replays.
TEST_F(RoadsOverHttp, AReloadedChatsCardsCarryTheBadgesOfTheFirstRender) {
  provider_.script(kCompletions, {{.body = submit_reply("Zebras sleep standing up.", 33, 12)}});
  const auto chat = make_chat({"how do zebras sleep"});
  const std::vector<std::string> first = badges(answer_block(chat_page(chat), sentences_[0]));
  ASSERT_FALSE(first.empty()) << "the first render shows the answer's badges";
  testsupport::LogCapture log;
  const std::string again = answer_block(chat_page(chat), sentences_[0]);
  EXPECT_NE(again.find("Zebras sleep standing up."), std::string::npos);
  EXPECT_EQ(badges(again), first);
  EXPECT_EQ(provider_.requests(kCompletions).size(), 1u) << "the reload replays, it does not ask again";
  EXPECT_EQ(log.count("Replaying the stored NLAnswer "), log.count("(direct_llm) for: ")) << log.text();
  EXPECT_EQ(log.count(" () for: "), 0u) << log.text();
}

// A sentence created in a named chat takes the chat's settings, not its name;
// the sentence page answers with its "title" (null: the record has none).
TEST_F(RoadsOverHttp, ANewSentenceIsNotNamedAfterItsChatAndTheSentencePageHasATitle) {
  const auto chat = make_chat({});
  httplib::Client client("127.0.0.1", port_);
  auto made = client.Post("/api/nlchat/" + chat.get("eid").to_text() + "/nlsentence", {{"x-user", "root"}},
                          R"({"nl_sentence": "how many customers are there?"})", "application/json");
  ASSERT_TRUE(made);
  ASSERT_EQ(made->status, 200) << made->body;
  const auto sentence = nlohmann::json::parse(made->body);
  EXPECT_TRUE(sentence["nl_sentence_name"].is_null()) << sentence.dump();
  EXPECT_EQ(count("SELECT COUNT(*) FROM pn_nlsentence WHERE nl_sentence_name = 'page test'"), 0);

  auto page = get("/nlsentence/" + std::to_string(sentence["eid"].get<long long>()) + "/custom_content");
  ASSERT_TRUE(page);
  ASSERT_EQ(page->status, 200) << page->body;
  const auto body = nlohmann::json::parse(page->body);
  ASSERT_TRUE(body.contains("title")) << page->body.substr(0, 300);
  EXPECT_TRUE(body["title"].is_null());
  EXPECT_TRUE(body["html"].is_string());
}

// A provider that never answers: the ask ends within its time limit ([nlp]
// ask_deadline_seconds), the model is asked once (no second call in another
// form after the time-out), and the card says the call failed.
TEST_F(RoadsOverHttp, AProviderThatNeverAnswersEndsTheAskWithinItsTimeLimit) {
  settings("ask_deadline_seconds = 2");
  provider_.script(kCompletions, {{.hang = true}});
  // Without the ask's limit each call would wait this long, and twice.
  zembrota::provider_catalog::ScopedTransportPolicy slow(
      zembrota::provider_catalog::TransportPolicy{.read_timeout = std::chrono::milliseconds(20000)});
  const auto chat = make_chat({"how do zebras sleep"});
  const auto started = std::chrono::steady_clock::now();
  const std::string block = answer_block(chat_page(chat), sentences_[0]);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_LT(seconds, 10.0);
  EXPECT_EQ(provider_.requests(kCompletions).size(), 1u);
  EXPECT_NE(block.find("the language model could not be reached: deepseek (time-out)"), std::string::npos) << block.substr(0, 2000);
  EXPECT_EQ(count("SELECT COUNT(*) FROM pn_nlanswer WHERE pn_answering_method = 'direct_llm'"), 0);
}

// The model's address changed in pn_config.ini while the server runs: the
// next ask goes to the new address, without a restart or a console save.
TEST_F(RoadsOverHttp, AModelSettingChangedInTheFileIsUsedByTheNextAsk) {
  provider_.script(kCompletions, {{.body = testsupport::openai_reply("Zebras sleep standing up.")}});
  testsupport::ScriptedLlmServer moved;
  moved.script(kCompletions, {{.body = testsupport::openai_reply("Owls sleep in trees.")}});
  const auto chat = make_chat({"how do zebras sleep"});
  EXPECT_NE(answer_block(chat_page(chat), sentences_[0]).find("Zebras sleep standing up."), std::string::npos);
  const std::size_t asked_before = provider_.requests(kCompletions).size();
  ASSERT_GT(asked_before, 0u);

  write_settings(moved.base_url(), "", "True");
  const long long owls = post_sentence(chat, "how do owls sleep");
  const std::string page = chat_page(chat);
  EXPECT_NE(block_of(page, owls).find("Owls sleep in trees."), std::string::npos) << block_of(page, owls).substr(0, 2000);
  EXPECT_EQ(provider_.requests(kCompletions).size(), asked_before) << "the old address is asked no more";
  EXPECT_GT(moved.requests(kCompletions).size(), 0u);
}

// The reader rewords "What is the meaning of life?" to parse it; the model is
// given what the user typed, and the card is not headed with the rewording.
TEST_F(RoadsOverHttp, TheModelIsGivenTheUsersOwnWords) {
  provider_.script(kCompletions, {{.body = testsupport::openai_reply("Forty-two, some say.")}});
  const auto chat = make_chat({"What is the meaning of life?"});
  const std::string block = answer_block(chat_page(chat), sentences_[0]);
  EXPECT_NE(block.find("Forty-two, some say."), std::string::npos) << block.substr(0, 2000);
  const auto prompts = asked(provider_);
  ASSERT_FALSE(prompts.empty());
  for (const auto& prompt : prompts) {
    EXPECT_NE(prompt.find("What is the meaning of life?"), std::string::npos) << prompt;
    EXPECT_EQ(prompt.find("Explain meaning of life"), std::string::npos) << prompt;
  }
  EXPECT_EQ(block.find("Explain meaning of life"), std::string::npos) << "the card shows no rewording";
  // Stored under the user's words, found again under them.
  EXPECT_NE(answer_block(chat_page(chat), sentences_[0]).find("Forty-two, some say."), std::string::npos);
  EXPECT_EQ(provider_.requests(kCompletions).size(), prompts.size()) << "the reload replays it";
}

// The native road answers the reworded question; its card is not headed
// with the rewording either, first shown or replayed.
TEST_F(RoadsOverHttp, ANativeAnswerToAQuestionShowsNoRewording) {
  settings("", /*llm=*/false);
  const auto chat = make_chat({"What is a customer?"});
  for (int visit = 0; visit < 2; ++visit) {
    const std::string block = answer_block(chat_page(chat), sentences_[0]);
    EXPECT_NE(block.find("Entity Type"), std::string::npos) << block.substr(0, 2000);
    EXPECT_EQ(block.find("Explain customer"), std::string::npos) << "visit " << visit << ": " << block.substr(0, 2000);
  }
}

// The agents ask their model, which finds nothing: the card says that
// nothing was found, and the next visits show it again without asking the
// model; Recompute (clearing the answers) asks again. A model that fails
// keeps nothing: the next visit asks again.
TEST_F(RoadsOverHttp, AnAgentThatFindsNothingSaysSoAndTheNextVisitDoesNotAskAgain) {
  write_settings(provider_.base_url(), "", "False", /*agents=*/true);
  const nlohmann::json nothing = {{"answer", ""}, {"has_answer", false}, {"confidence", 0.0}};
  provider_.script(kCompletions, {{.body = testsupport::openai_reply("", {{"submit_final_answer", nothing.dump()}})}});
  const auto chat = make_chat({"What is the meaning of life?"});
  const std::string first = answer_block(chat_page(chat), sentences_[0]);
  EXPECT_NE(first.find("The agents found nothing that answers this request."), std::string::npos) << first.substr(0, 3000);
  const std::size_t calls = provider_.requests(kCompletions).size();
  ASSERT_GT(calls, 0u);
  for (const auto& prompt : asked(provider_)) EXPECT_EQ(prompt.find("Explain meaning of life"), std::string::npos) << prompt;

  for (int visit = 0; visit < 2; ++visit) {
    const std::string again = answer_block(chat_page(chat), sentences_[0]);
    EXPECT_NE(again.find("The agents found nothing that answers this request."), std::string::npos);
  }
  EXPECT_EQ(provider_.requests(kCompletions).size(), calls) << "what was found is shown again, the model is not asked";
  EXPECT_EQ(count("SELECT COUNT(*) FROM is_interpreted_as WHERE eid_from = " + sentences_[0].get("eid").to_text()), 1)
      << "one outcome kept for the sentence";

  clear_answers(sentences_[0].get("eid").as_int());
  chat_page(chat);
  EXPECT_EQ(provider_.requests(kCompletions).size(), 2 * calls) << "a cleared sentence is answered afresh";

  // The model fails: nothing is kept, and the next visit asks again.
  provider_.script(kCompletions, {{.status = 400, .body = R"({"error": {"message": "bad request"}})"}});
  clear_answers(sentences_[0].get("eid").as_int());
  chat_page(chat);
  const std::size_t failed = provider_.requests(kCompletions).size();
  chat_page(chat);
  EXPECT_GT(provider_.requests(kCompletions).size(), failed);
}

// The native-syntax rephrasing offered under an answer is kept with it: the
// next visit, answered from the stored answer, offers it again.
TEST_F(RoadsOverHttp, TheRephrasingOfferedUnderAnAnswerIsOfferedAgainAtTheNextVisit) {
  write_settings(provider_.base_url(), "", "True", /*agents=*/false, /*rephrasing=*/true);
  provider_.respond(kCompletions, [](const testsupport::RecordedRequest& request) {
    const std::string body = request.body;
    return testsupport::ScriptedReply{.body = testsupport::openai_reply(
                                          body.find("A user asked: ") != std::string::npos ? "how many products are there?"
                                                                                           : "Penguins cannot fly.")};
  });
  const auto chat = make_chat({"tell me a joke about penguins"});
  const std::string marker = "data-alt-text=\"how many products are there?\"";
  const std::string first = answer_block(chat_page(chat), sentences_[0]);
  EXPECT_NE(first.find(marker), std::string::npos) << first.substr(0, 3000);
  EXPECT_NE(first.find("Penguins cannot fly."), std::string::npos);
  const std::size_t calls = provider_.requests(kCompletions).size();
  const std::string again = answer_block(chat_page(chat), sentences_[0]);
  EXPECT_NE(again.find(marker), std::string::npos) << again.substr(0, 3000);
  EXPECT_LT(again.find("Penguins cannot fly."), again.find(marker)) << "under the answer, as first shown";
  EXPECT_EQ(provider_.requests(kCompletions).size(), calls);
}

}  // namespace
}  // namespace pagetest
