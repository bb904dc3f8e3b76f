// The chat stream over HTTP on 127.0.0.1: its first chunk reaches the client
// before the first sentence is answered, and a client that goes away
// mid-stream leaves no page session open on the server.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "answer_page/page_fixture.h"
#include "modules/nlp/views/answer_page/answer_page.h"

namespace pagetest {
namespace {

class StreamOverHttp : public PageHost {
 protected:
  void SetUp() override {
    PageHost::SetUp();
    served_ = std::make_unique<ServedEndpoints>();
    port_ = served_->port();
  }
  void TearDown() override {
    // The endpoints go before the base fixture takes down the host they serve from.
    served_.reset();
    PageHost::TearDown();
  }

  // Sentences answered by a stand-in that first waits until `go` is set,
  // then takes `takes` to answer.
  void answer_after(std::shared_future<void> go, std::chrono::milliseconds takes = {}) {
    ap::AnsweringServices s;
    s.answer = [this, go, takes](const hostkit::Record&, const ap::SentenceAnswerRequest& request) {
      // The wait is bounded: if the gate is never opened, the answer comes late instead of
      // blocking the server for good.
      go.wait_for(std::chrono::seconds(5));
      std::this_thread::sleep_for(takes);
      // Counted after both waits, so zero means that no sentence has been answered yet. Atomic,
      // because server threads write it while the test reads it.
      ++answered_;
      ap::SentenceAnswer answer;
      answer.view_content = "<p>answered</p>";
      // What the request carried is handed back unchanged in the answer.
      answer.SRO_sentence_schemas_in_all_ask_sentences = request.SRO_sentence_schemas_in_all_ask_sentences;
      answer.ROZ_UraveDozoViza = request.ROZ_UraveDozoViza;
      answer.DbConnector_entity = request.DbConnector_entity;
      return answer;
    };
    ap::install_answering_services(s);
  }

  std::unique_ptr<ServedEndpoints> served_;
  int port_ = 0;
  std::atomic<int> answered_{0};
};

// Polls every 10 ms for about 5 seconds, with a last check at the end. The server may close its
// page session a little after the client's call returns, so one immediate check could fail by
// chance.
bool wait_for(const std::function<bool()>& done) {
  for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

TEST_F(StreamOverHttp, TheFirstChunkArrivesBeforeTheFirstSentenceIsAnswered) {
  std::promise<void> seen_start;
  answer_after(seen_start.get_future().share());
  const auto chat = make_chat({"list customers", "show products"});
  httplib::Client client("127.0.0.1", port_);
  std::string received;
  int answered_when_started = -1;
  auto result = client.Get("/api/nlchat/" + chat.get("eid").to_text() + "/custom_content/stream", {{"x-user", "root"}},
                           [&](const char* data, std::size_t size) {
                             // Chunks are gathered before searching, as a marker may be split
                             // between two of them.
                             received.append(data, size);
                             if (answered_when_started < 0 && received.find("<!--stream_start-->") != std::string::npos) {
                               // The counter is read before the gate opens; the other way round, a
                               // quick answer could already be counted. The negative start value
                               // lets this branch run once, and a second set_value would throw.
                               answered_when_started = answered_;
                               seen_start.set_value();
                             }
                             return true;
                           });
  ASSERT_TRUE(result) << httplib::to_string(result.error());
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(answered_when_started, 0);
  EXPECT_EQ(answered_, 2);
  EXPECT_NE(received.find("<!--pn-sentence:" + sentences_[1].get("eid").to_text() + ":end-->"), std::string::npos);
  EXPECT_TRUE(wait_for([] { return ap::open_page_sessions() == 0; }));
}

TEST_F(StreamOverHttp, AClientGoneMidStreamLeavesNoSessionOpen) {
  std::promise<void> go;
  // The gate is open from the start; only the 100 ms per answer slows the stream, leaving
  // sentences unanswered when the client goes.
  go.set_value();
  answer_after(go.get_future().share(), std::chrono::milliseconds(100));
  const auto chat = make_chat({"a", "b", "c", "d", "e", "f"});
  httplib::Client client("127.0.0.1", port_);
  std::string received;
  int sessions_while_reading = -1;
  client.Get("/api/nlchat/" + chat.get("eid").to_text() + "/custom_content/stream", {{"x-user", "root"}},
             [&](const char* data, std::size_t size) {
               received.append(data, size);
               if (received.find("<!--pn-sentence:") == std::string::npos) return true;
               sessions_while_reading = ap::open_page_sessions();
               return false;  // the client goes away
             });
  // One open session here gives the later zero its meaning; -1 would mean that no sentence marker
  // ever arrived.
  EXPECT_EQ(sessions_while_reading, 1);
  EXPECT_TRUE(wait_for([] { return ap::open_page_sessions() == 0; }));
  EXPECT_LT(answered_, 6);
}

}  // namespace
}  // namespace pagetest
