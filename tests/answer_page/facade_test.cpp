// The facade: the answer page bound on first use (not when the facade or
// its stream is made; a failed load tried again), the operations passing the
// pages through, and the streaming route's helper: the first step before the
// response, a mid-stream failure ending the body with the marker and the
// card, each stream's locale kept in its own context.
#include <gtest/gtest.h>

#include <thread>

#include "answer_page/page_fixture.h"
#include "hostkit/context.h"
#include "hostkit/db.h"
#include "hostkit/i18n.h"
#include "hostkit/modules.h"
#include "hostkit/session.h"
#include "modules/nlp/nl_facade/nl_facade.h"
#include "modules/nlp/views/answer_page/answer_page.h"
#include "modules/nlp/views/answer_page/fragments.h"
#include "support/log_capture.h"

namespace pagetest {
namespace {

namespace facade = zembrota::nl_facade;

using Facade = PageHost;

std::string body_of(hostkit::http::Response& r) {
  std::string body;
  while (auto c = r.stream()) body += *c;
  return body;
}

TEST_F(Facade, TheAnswerPageIsBoundOnFirstUseAndAFailedLoadIsTriedAgain) {
  // Registered anew, the answer page is not loaded, whatever ran before in
  // this process (a page rendered by an earlier test loads it).
  hostkit::register_module(ap::module_info());
  hostkit::load_module("zembrota.modules.nlp.nl_facade");
  EXPECT_FALSE(hostkit::module_is_loaded(ap::kModuleName));
  const auto chat = make_chat({"list customers"});
  auto stream = facade::get_nlchat_custom_view_content_stream(chat, nullptr);
  EXPECT_FALSE(hostkit::module_is_loaded(ap::kModuleName));
  EXPECT_TRUE(calls_.empty());

  auto broken = ap::module_info();
  broken.on_load = [] { throw std::runtime_error("answer page cannot load"); };
  hostkit::register_module(broken);
  EXPECT_THROW(facade::get_nlchat_custom_view_content(chat, nullptr), std::runtime_error);
  EXPECT_THROW(stream(), std::runtime_error);
  EXPECT_FALSE(hostkit::module_is_loaded(ap::kModuleName));

  hostkit::register_module(ap::module_info());
  EXPECT_EQ(*stream(), "<!--stream_start-->");
  EXPECT_TRUE(hostkit::module_is_loaded(ap::kModuleName));
}

TEST_F(Facade, OperationsPassThePagesThroughWhateverTheSession) {
  const auto chat = make_chat({"list customers", "show products"});
  const std::string page = ap::get_nlchat_custom_view_content(chat);
  hostkit::Session session(hostkit::db::get_engine());
  EXPECT_EQ(facade::get_nlchat_custom_view_content(chat, nullptr), page);
  EXPECT_EQ(facade::get_nlchat_custom_view_content(chat, &session), page);
  std::string joined;
  for (const auto& c : drain(facade::get_nlchat_custom_view_content_stream(chat, &session))) joined += c;
  EXPECT_EQ(joined, page);
  EXPECT_EQ(facade::get_nlsentence_custom_view_content(sentences_[1], nullptr, true),
            ap::get_nlsentence_custom_view_content(sentences_[1], {.results_only = true}));
}

TEST_F(Facade, StreamResponseRunsTheFirstStepBeforeAnsweringAndFailsWhole) {
  const auto chat = make_chat({"list customers"});
  dir_.write("pn_config.ini", "[nlp]\nuse_agentic_planner_and_deterministic_executor = perhaps\n");
  zembrota::data_substrate::pn_reset_config_cache();
  EXPECT_THROW(facade::start_nlchat_content_stream(chat, nullptr), zembrota::data_substrate::ConfigValueError);
  EXPECT_EQ(ap::open_page_sessions(), 0);

  write_nlp_settings("");
  auto response = facade::start_nlchat_content_stream(chat, nullptr);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.content_type, "text/html");
  EXPECT_EQ(response.headers,
            (std::vector<std::pair<std::string, std::string>>{{"Cache-Control", "no-cache"}, {"X-Accel-Buffering", "no"}}));
  EXPECT_EQ(body_of(response), ap::get_nlchat_custom_view_content(chat));
}

TEST_F(Facade, AStepFailingMidStreamEndsTheBodyWithTheMarkerAndTheCard) {
  const auto chat = make_chat({"list customers", "show products"});
  auto response = facade::start_nlchat_content_stream(chat, nullptr);
  EXPECT_EQ(*response.stream(), "<!--stream_start-->");
  // The sentence list's step fails now: the chat's link table is gone.
  auto c = hostkit::db::get_engine()->connect();
  c->execute("ALTER TABLE has_nl_sentence RENAME TO has_nl_sentence_away");
  c->commit();
  testsupport::LogCapture log;
  EXPECT_EQ(*response.stream(), std::string(facade::kStreamErrorMarker) + ap::_render_sentence_error_card(hostkit::Value(), nullptr));
  EXPECT_EQ(response.stream(), std::nullopt);
  EXPECT_EQ(log.count("stream_nlchat_content: the chat page failed mid-stream:"), 1u);
  EXPECT_EQ(log.count("no such table"), 2u);  // the message and the traceback
  EXPECT_EQ(ap::open_page_sessions(), 0);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(Facade, ParallelStreamsKeepTheLocaleTheirRequestSet) {
  const auto chat = make_chat({"a", "b"});
  fail_at_ = {0, 1};  // error cards: translated texts show the locale in force
  auto start_in = [&](const std::string& locale) {
    return hostkit::Context::fresh().call([&] {
      hostkit::set_request_locale(locale);  // never reset: the stream keeps it, as the route leaves it
      return facade::start_nlchat_content_stream(chat, nullptr);
    });
  };
  auto es = start_in("es");
  auto en = start_in("en");
  std::string es_body, en_body;
  // Pulled in turn on a thread whose own locale is neither stream's.
  std::thread worker([&] {
    hostkit::ScopedRequestLocale other("en");
    for (bool more = true; more;) {
      more = false;
      if (auto chunk = es.stream()) es_body += *chunk, more = true;
      if (auto chunk = en.stream()) en_body += *chunk, more = true;
    }
  });
  worker.join();
  const std::string en_card = ap::_render_sentence_error_card(hostkit::Value(), nullptr);
  std::string es_card;
  {
    hostkit::ScopedRequestLocale es_locale("es");
    es_card = ap::_render_sentence_error_card(hostkit::Value(), nullptr);
  }
  ASSERT_NE(es_card, en_card);
  EXPECT_NE(es_body.find(es_card), std::string::npos);
  EXPECT_EQ(es_body.find(en_card), std::string::npos);
  EXPECT_NE(en_body.find(en_card), std::string::npos);
  EXPECT_EQ(en_body.find(es_card), std::string::npos);
}

}  // namespace
}  // namespace pagetest
