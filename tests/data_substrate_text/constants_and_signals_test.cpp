// Shared constants and the save signal.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/log.h"
#include "modules/nlp/platform/data_substrate/constants.h"
#include "modules/nlp/platform/data_substrate/signals.h"

namespace {

using namespace zembrota::data_substrate;

// Both fallback texts are compared whole, so a change of wording in the constants has to be made
// here as well. The prefix ends in a blank after the colon, and a prefix without that blank fails
// the comparison.
TEST(Constants, FallbackTextsAndPrefix) {
  EXPECT_EQ(NLP_NO_ANSWER_FALLBACK,
            "I could not answer your request with the information provided. Could you rephrase it or provide more "
            "context?");
  EXPECT_EQ(NLP_NO_LLM_CONFIGURED_FALLBACK,
            "This request needs an AI language model (LLM) to answer, but none is configured for this installation. "
            "Ask an administrator to set an LLM provider and API key (see the AI Management Console).");
  EXPECT_EQ(pn_action_db_query_prefix, "pn_action: ");
}

// Entries are compared by index, so reordering COLOR_MAP fails this test even when each code stays
// right. color_code matches names exactly: "red" and the unknown "PINK" both give an empty code
// instead of an error.
TEST(Constants, ColorMapOrderAndCodes) {
  const std::vector<std::string_view> names = {"RED", "GREEN", "BLUE", "YELLOW", "CYAN", "MAGENTA", "WHITE", "BLACK"};
  // The assertion ends the test on a size mismatch, before the loop could index past the end of a
  // shorter map.
  ASSERT_EQ(COLOR_MAP.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(COLOR_MAP[i].first, names[i]);
  EXPECT_EQ(color_code("RED"), "\033[31m");
  EXPECT_EQ(color_code("BLACK"), "\033[30m");
  EXPECT_EQ(color_code("red"), "");
  EXPECT_EQ(color_code("PINK"), "");
}

// Captures pn_log lines for one test.
class LogCapture {
 public:
  // The threshold and the sink are settings shared by the whole process. The sink keeps a pointer
  // to this object, which is why the destructor has to take it out again.
  LogCapture() {
    hostkit::set_log_threshold_source([] { return 2; });
    hostkit::set_log_sink([this](int relevance, const std::string& line, std::string_view color) {
      // The three vectors grow together, so one index describes one logged line in all of them.
      // The color is copied into a string because a string_view does not own its characters.
      lines.push_back(line);
      relevances.push_back(relevance);
      colors.emplace_back(color);
    });
  }
  // Empty functions are put back before the vectors are destroyed, so no later log line can reach
  // a dead object. Earlier settings are not restored, so captures must not be nested.
  ~LogCapture() {
    hostkit::set_log_sink({});
    hostkit::set_log_threshold_source({});
  }
  std::vector<std::string> lines;
  std::vector<int> relevances;
  std::vector<std::string> colors;
};

// pre_save is not created here, so the second send relies on nothing in this process having
// connected a receiver to it.
TEST(SimpleSignal, SendWithoutReceiversDoesNothing) {
  LogCapture log;
  SimpleSignal signal;
  signal.send({.sender = "Book", .event = std::string(kBeforeAddEntity)});
  pre_save.send();
  EXPECT_TRUE(log.lines.empty());
}

TEST(SimpleSignal, ReceiversGetTheArgumentsInConnectionOrder) {
  SimpleSignal signal;
  std::vector<std::string> calls;
  int record = 7;
  // any_cast needs the exact stored type: &record is an int*, and a const int* in the instance
  // would throw std::bad_any_cast.
  const auto receiver = [&](const SignalArgs& args) {
    calls.push_back(args.sender.value_or("<none>") + ":" + args.event + ":" +
                    std::to_string(*std::any_cast<int*>(args.instance)));
  };
  signal.connect(receiver);
  signal.connect([&](const SignalArgs&) { calls.push_back("second"); });
  signal.connect(receiver);  // connected twice: called twice
  signal.send({.sender = "Book", .instance = &record, .event = std::string(kBeforeUpdateEntity)});
  EXPECT_EQ(calls, (std::vector<std::string>{"Book:before_update_entity:7", "second", "Book:before_update_entity:7"}));
}

TEST(SimpleSignal, ReceiverMayChangeTheRecordBeforeTheWrite) {
  SimpleSignal signal;
  // The instance carries a pointer, so the appended text lands in the caller's title. A string
  // stored by value would leave "Dune" unchanged.
  signal.connect([](const SignalArgs& args) { *std::any_cast<std::string*>(args.instance) += " (checked)"; });
  std::string title = "Dune";
  signal.send({.sender = "Book", .instance = &title, .event = std::string(kBeforeAddEntity)});
  EXPECT_EQ(title, "Dune (checked)");
}

TEST(SimpleSignal, SendWithoutSenderGivesNoValue) {
  SimpleSignal signal;
  // Starting from true makes the test fail as well when the receiver is never called.
  bool had_sender = true;
  signal.connect([&](const SignalArgs& args) { had_sender = args.sender.has_value(); });
  signal.send();
  EXPECT_FALSE(had_sender);
}

TEST(SimpleSignal, FailingReceiverIsLoggedAndTheWalkGoesOn) {
  LogCapture log;
  SimpleSignal signal;
  std::vector<int> called;
  signal.connect([&](const SignalArgs&) { called.push_back(1); });
  // The number is recorded before the throw, so 2 appears in the list although this receiver
  // fails.
  signal.connect([&](const SignalArgs&) {
    called.push_back(2);
    throw std::runtime_error("disk full");
  });
  signal.connect([&](const SignalArgs&) { called.push_back(3); });
  signal.connect(SimpleSignal::Receiver{});  // not callable: fails like any receiver
  EXPECT_NO_THROW(signal.send({.event = std::string(kBeforeDeleteEntity)}));
  EXPECT_EQ(called, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0], "Signal receiver error: disk full");
  EXPECT_EQ(log.relevances[0], 1);
  EXPECT_EQ(log.colors[0], "");
  // Only the start is checked, since the rest of the message comes from calling an empty receiver.
  // rfind with position 0 is a starts-with test.
  EXPECT_EQ(log.lines[1].rfind("Signal receiver error: ", 0), 0u);
}

TEST(SimpleSignal, ReceiverConnectedDuringTheWalkIsReachedInTheSameWalk) {
  SimpleSignal signal;
  std::vector<std::string> calls;
  signal.connect([&](const SignalArgs&) {
    calls.push_back("first");
    // The size is 1 only after the very first call, so a single late receiver is added. It goes
    // behind "second" and is still reached, which a walk over a copy of the list taken at the
    // start would miss.
    if (calls.size() == 1) signal.connect([&](const SignalArgs&) { calls.push_back("late"); });
  });
  signal.connect([&](const SignalArgs&) { calls.push_back("second"); });
  signal.send();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "late"}));
}

TEST(SimpleSignal, ConnectAndSendFromManyThreads) {
  SimpleSignal signal;
  // Sends overlap on several threads and may run the receivers at the same time, hence the atomic
  // counter.
  std::atomic<int> calls{0};
  signal.connect([&](const SignalArgs&) { ++calls; });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) signal.connect([&](const SignalArgs&) { ++calls; });
    });
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) signal.send();
    });
  }
  for (auto& thread : threads) thread.join();
  // How many calls the overlapping sends make depends on timing, so that count is discarded. After
  // the joins the list is fixed: one first receiver plus 4 threads times 200 gives 801 calls for
  // one send.
  calls = 0;
  signal.send();
  EXPECT_EQ(calls.load(), 1 + 4 * 200);
}

}  // namespace
