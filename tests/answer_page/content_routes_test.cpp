// The chat and sentence content routes over the server's request handling
// on the demo database, with the scripted answering entry: the pages as
// JSON, the stream (its first step before the answer, so a settings failure
// is a 500 and not a cut 200), the request's locale, and 404s.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "answer_page/page_fixture.h"
#include "hostkit/auth.h"
#include "hostkit/i18n.h"
#include "hostkit/modules.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "modules/nlp/views/answer_page/answer_page.h"
#include "modules/nlp/views/answer_page/fragments.h"
#include "support/host_requests.h"

namespace pagetest {
namespace {

class ContentRoutes : public PageHost {
 protected:
  void SetUp() override {
    PageHost::SetUp();
    hostkit::load_module("zembrota.modules.nlp.nl_endpoints");
    server_.mount("/api", zembrota::nl_endpoints::router());
    server_.set_rights_check(hostkit::auth::rights_check());
    server_.set_authenticator(conntest::header_user);
  }

  hostkit::http::Response get(const std::string& path, std::vector<std::pair<std::string, std::string>> query = {}) {
    hostkit::http::Request request;
    request.method = "GET";
    request.path = request.raw_path = path;
    request.query = std::move(query);
    request.headers["x-user"] = "root";
    return server_.handle(request);
  }
  static std::string body(hostkit::http::Response& r) {
    if (!r.stream) return r.body;
    std::string out;
    while (auto c = r.stream()) out += *c;
    return out;
  }

  hostkit::http::Server server_;
};

TEST_F(ContentRoutes, ChatPageWholeAndStreamed) {
  const auto chat = make_chat({"list customers", "show products"});
  const std::string path = "/api/nlchat/" + chat.get("eid").to_text() + "/custom_content";
  const std::string page = zembrota::answer_page::get_nlchat_custom_view_content(chat);
  auto whole = get(path);
  ASSERT_EQ(whole.status, 200) << whole.body;
  EXPECT_EQ(nlohmann::json::parse(whole.body), nlohmann::json({{"html", page}}));
  auto streamed = get(path + "/stream");
  ASSERT_EQ(streamed.status, 200);
  EXPECT_EQ(streamed.content_type, "text/html");
  EXPECT_EQ(body(streamed), page);
  EXPECT_EQ(zembrota::answer_page::open_page_sessions(), 0);
}

TEST_F(ContentRoutes, UnknownRecordsAre404) {
  auto chat = get("/api/nlchat/999999/custom_content/stream");
  EXPECT_EQ(chat.status, 404);
  EXPECT_EQ(nlohmann::json::parse(chat.body)["detail"], "NLChat not found");
  auto sentence = get("/api/nlsentence/999999/chart");
  EXPECT_EQ(sentence.status, 404);
  EXPECT_EQ(nlohmann::json::parse(sentence.body)["detail"], "NLSentence not found");
}

TEST_F(ContentRoutes, ASettingsFailureIsA500BeforeAnythingIsSent) {
  const auto chat = make_chat({"list customers"});
  dir_.write("pn_config.ini", "[nlp]\nuse_workflow_agent = often\n");
  zembrota::data_substrate::pn_reset_config_cache();
  auto streamed = get("/api/nlchat/" + chat.get("eid").to_text() + "/custom_content/stream");
  EXPECT_EQ(streamed.status, 500);
  EXPECT_FALSE(streamed.stream);
  EXPECT_EQ(zembrota::answer_page::open_page_sessions(), 0);
}

TEST_F(ContentRoutes, TheStreamKeepsTheLocaleOfItsRequest) {
  const auto chat = make_chat({"list customers"});
  fail_at_ = {0};
  auto streamed = get("/api/nlchat/" + chat.get("eid").to_text() + "/custom_content/stream", {{"lang", "es"}});
  ASSERT_EQ(streamed.status, 200);
  const std::string text = body(streamed);  // pulled here, where the locale is English
  hostkit::ScopedRequestLocale es("es");
  EXPECT_NE(text.find(zembrota::answer_page::_render_sentence_error_card(hostkit::Value(), nullptr)), std::string::npos);
}

TEST_F(ContentRoutes, SentencePageAndChart) {
  make_chat({"show products"});
  const auto& s = sentences_[0];
  const std::string base = "/api/nlsentence/" + s.get("eid").to_text();
  const std::string answer = "<p>answer of " + s.get("eid").to_text() + "</p>";
  auto full = get(base + "/custom_content");
  ASSERT_EQ(full.status, 200) << full.body;
  EXPECT_EQ(nlohmann::json::parse(full.body)["html"],
            as_one_page(zembrota::answer_page::_editable_fields_row(s.get("eid"), "show products", "") + answer));
  auto results = get(base + "/custom_content", {{"results_only", "true"}});
  EXPECT_EQ(nlohmann::json::parse(results.body)["html"], answer);
  auto chart = get(base + "/chart");
  EXPECT_EQ(nlohmann::json::parse(chart.body), nlohmann::json({{"chart_html", answer}}));
}

// A capability the build does not provide (here the agent tools a page
// builds when an agent first asks for them) gives the sentence routes a
// notice that their results are not available, with status 200, not a
// server error; the title follows the record's own.
TEST_F(ContentRoutes, ANotImplementedFailureShowsTheNotAvailableNotice) {
  make_chat({"show products"});
  dir_.write("pn_config.ini", "[nlp]\nuse_agentic_planner_and_deterministic_executor = False\nuse_workflow_agent = True\n");
  zembrota::data_substrate::pn_reset_config_cache();
  ap::AnsweringServices failing = ap::answering_services();
  failing.create_agent_tools = [](const hostkit::Record&, zembrota::dataset_pool::DatasetPool*) -> ap::AgentTools {
    throw zembrota::data_substrate::NotImplementedError("agent tools are not part of this build");
  };
  // The scripted answer asks for the page's agent tools, as an agent does.
  const auto answer = failing.answer;
  failing.answer = [answer](const hostkit::Record& sentence, const ap::SentenceAnswerRequest& request) {
    if (request.agent_tools) request.agent_tools->get();
    return answer(sentence, request);
  };
  const ap::AnsweringServices scripted = ap::install_answering_services(failing);
  const std::string base = "/api/nlsentence/" + sentences_[0].get("eid").to_text();
  const std::string notice =
      "<div style=\"padding:8px 12px;border:1px dashed #d9d9d9;border-radius:6px;color:#8c8c8c;font-size:13px;\">"
      "Natural Language results are not available yet.</div>";
  auto page = get(base + "/custom_content");
  ASSERT_EQ(page.status, 200) << page.body;
  EXPECT_EQ(nlohmann::json::parse(page.body), nlohmann::json({{"html", notice}, {"title", nullptr}}));
  auto chart = get(base + "/chart");
  ASSERT_EQ(chart.status, 200) << chart.body;
  EXPECT_EQ(nlohmann::json::parse(chart.body), nlohmann::json({{"chart_html", notice}}));
  // Any other failure is the sentence's: its error card, the page answered.
  failing.create_agent_tools = [](const hostkit::Record&, zembrota::dataset_pool::DatasetPool*) -> ap::AgentTools {
    throw std::runtime_error("the tool list is damaged");
  };
  ap::install_answering_services(failing);
  auto damaged = get(base + "/custom_content");
  EXPECT_EQ(damaged.status, 200);
  EXPECT_NE(damaged.body.find("pn-sentence-error-card"), std::string::npos) << damaged.body.substr(0, 2000);
  ap::install_answering_services(scripted);
}

}  // namespace
}  // namespace pagetest
