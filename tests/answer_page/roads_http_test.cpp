// The roads of an ask over HTTP on 127.0.0.1, through the real answering
// entry on the demo company, with a scripted DeepSeek-style provider as the
// chat model: a native step that fails is not answered by another method,
// replayed cards keep the figures of the first render, a new sentence takes
// no name from its chat, the sentence page has its title, and a provider that
// never answers costs an ask its time limit only.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <memory>

#include <nlohmann/json.hpp>

#include "answer_page/page_fixture.h"
#include "hostkit/db.h"
#include "modules/nlp/nlp_chat_logic/action_executor/llm_clients.h"
#include "modules/nlp/nlp_chat_logic/provider_catalog/http_transport.h"
#include "support/log_capture.h"
#include "support/scripted_llm_server.h"

namespace pagetest {
namespace {

constexpr const char* kCompletions = "/v1/chat/completions";

class RoadsOverHttp : public LlmPageHost {
 protected:
  void SetUp() override {
    LlmPageHost::SetUp();
    settings("");
  }

  // The chat model is the scripted server (asked when `llm`); `nlp` adds [nlp] lines.
  void settings(const std::string& nlp, bool llm = true) {
    write_llm_settings(std::string("use_agentic_planner_and_deterministic_executor = False\nuse_workflow_agent = False\n") +
                       "answer_asks_via_llm = " + (llm ? "True" : "False") +
                       "\ndirect_llm_use_documents = False\n"
                       // The native-syntax rephrasing, one more model call, is tested on its own.
                       "enable_ask_suggester_fallback = False\n" + nlp);
  }

  std::string chat_page(const hostkit::Record& chat) { return LlmPageHost::chat_page(chat.get("eid").as_int()); }
  static std::string answer_block(const std::string& page, const hostkit::Record& sentence) {
    return LlmPageHost::answer_block(page, sentence.get("eid").as_int());
  }
  static std::string submit_reply(const std::string& answer, int in, int out) {
    const nlohmann::json args = {{"answer", answer}, {"has_answer", true}, {"confidence", 0.9}};
    return testsupport::openai_reply("", {{"submit_final_answer", args.dump()}}, in, out);
  }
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
  httplib::Client client("127.0.0.1", served_->port());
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
  EXPECT_NE(block.find("could not answer your asks"), std::string::npos) << block.substr(0, 2000);
  EXPECT_EQ(count("SELECT COUNT(*) FROM pn_nlanswer WHERE pn_answering_method = 'direct_llm'"), 0);
}

}  // namespace
}  // namespace pagetest
