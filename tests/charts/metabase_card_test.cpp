// Question cards against a scripted Metabase stand-in on 127.0.0.1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/result_views/charts/metabase_card.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace zembrota::result_views {
namespace {

using Json = nlohmann::ordered_json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The log checks search for these two values, so they must not turn up in ordinary log text.
constexpr const char* kPassword = "s3cret-pw";
constexpr const char* kToken = "tok-7f3e-session";

// One request as the server saw it. A header that was not sent is an empty string, and a body that
// is not JSON is a discarded value, because the parse is told not to throw.
struct Received {
  std::string path;
  std::string session_header;
  std::string content_type;
  Json body;
};

// A scripted server: answers the login with `login_answer` and the card
// request with `card_answer`, after `delay`.
class MetabaseStandIn {
 public:
  MetabaseStandIn(std::string login_answer, std::string card_answer, std::chrono::milliseconds delay = {})
      : login_answer_(std::move(login_answer)), card_answer_(std::move(card_answer)), delay_(delay) {
    // The pattern matches every POST path, so a path prefix needs no route of its own. The handler
    // runs on the server's threads while the test reads from its own, hence the lock.
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        received_.push_back({req.path, req.get_header_value("X-Metabase-Session"), req.get_header_value("Content-Type"),
                             Json::parse(req.body, nullptr, false)});
      }
      // The lock is already released here, so received() does not have to wait out the delay.
      if (delay_.count() > 0) std::this_thread::sleep_for(delay_);
      // Any path that does not end in /api/card gets the login answer.
      res.set_content(req.path.ends_with("/api/card") ? card_answer_ : login_answer_, "application/json");
    });
    // Binding before the thread starts fixes the port, which url() needs. listen_after_bind blocks
    // until the server stops, so it gets a thread of its own.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~MetabaseStandIn() {
    // stop() makes the listening call return; without it join() would wait forever, and destroying
    // a thread that is still joinable ends the program.
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<Received> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  std::string login_answer_, card_answer_;
  std::chrono::milliseconds delay_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Received> received_;
};

// A working folder whose pn_config.ini points at the server.
class MetabaseSettings {
 public:
  MetabaseSettings(const std::string& url, const std::string& database_id = "1", const std::string& base_path = "")
      : cwd_(dir_.path()), password_(kMetabasePasswordVariable, std::string(kPassword)) {
    dir_.write("pn_config.ini", "[metabase]\nmetabase_url = " + url + base_path +
                                    "\nmetabase_session_subdomain = /api/session\nmetabase_card_subdomain = /question\n"
                                    "metabase_user = analyst\nmetabase_database_id = " +
                                    database_id + "\nmetabase_collection_id = 4\nmetabase_display_type = bar\n");
    // The reset follows the write, so the next read finds this server's port and not the settings
    // of an earlier case.
    data_substrate::pn_reset_config_cache();
  }
  ~MetabaseSettings() { data_substrate::pn_reset_config_cache(); }

 private:
  // The order matters: cwd_ is built from the path of dir_, and members are destroyed in reverse,
  // so the folder goes last.
  testsupport::TempDir dir_;
  testsupport::ScopedCwd cwd_;
  testsupport::ScopedEnv password_;
};

const std::string kLoginAnswer = std::string(R"({"id": ")") + kToken + R"("})";

TEST(MetabaseCard, LoginThenCardThenAddress) {
  MetabaseStandIn server(kLoginAnswer, R"({"id": 42, "name": "Sales", "description": "d", "display": "bar", "extra": 1})");
  MetabaseSettings settings(server.url());
  testsupport::LogCapture log;
  const std::string uri = pn_plot_chart_in_metabase("SELECT 1", {"bar"}, {.query_name = "Sales", .query_description = "d"});
  EXPECT_EQ(uri, server.url() + "/question/42");

  const auto received = server.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].path, "/api/session");
  // ordered_json compares objects member by member in order, so username also has to come before
  // password.
  EXPECT_EQ(received[0].body, Json({{"username", "analyst"}, {"password", kPassword}}));
  EXPECT_EQ(received[0].content_type, "application/json");
  EXPECT_EQ(received[1].path, "/api/card");
  EXPECT_EQ(received[1].session_header, kToken);
  const Json& card = received[1].body;
  std::vector<std::string> keys;
  // ordered_json keeps the order of the request text, so this checks the sequence of the members
  // and not only their presence.
  for (auto it = card.begin(); it != card.end(); ++it) keys.push_back(it.key());
  EXPECT_THAT(keys, ElementsAre("name", "dataset_query", "display", "description", "visualization_settings", "parameters",
                                "collection_id", "collection_position", "result_metadata"));
  EXPECT_EQ(card["dataset_query"], Json({{"type", "native"},
                                         {"native", {{"query", "SELECT 1"}, {"template-tags", Json::object()}}},
                                         {"database", 1}}));
  EXPECT_EQ(card["display"], "bar");
  EXPECT_EQ(card["collection_id"], 4);
  EXPECT_TRUE(card["collection_position"].is_null());
  EXPECT_EQ(card["parameters"], Json::array());

  // The response members are logged; the password and the token never are.
  EXPECT_TRUE(log.contains("extra"));
  for (const auto& line : log.lines()) {
    EXPECT_THAT(line, ::testing::Not(HasSubstr(kPassword)));
    EXPECT_THAT(line, ::testing::Not(HasSubstr(kToken)));
  }
}

TEST(MetabaseCard, DatabaseIds) {
  struct Case {
    std::string setting;
    hostkit::Value given;
    Json sent;
  };
  // The setting is rounded half to even: 2.5 gives 2, where rounding up would give 3, and 2.6
  // gives 3, which rules out cutting off the fraction. A given 0 or empty text yields to the
  // setting, while a given 7 overrides it.
  const std::vector<Case> cases = {
      {"2.5", {}, 2}, {"2.6", {}, 3}, {"3", hostkit::Value(0), 3}, {"3", hostkit::Value(""), 3}, {"3", hostkit::Value(7), 7},
  };
  for (const auto& c : cases) {
    MetabaseStandIn server(kLoginAnswer, R"({"id": 1})");
    MetabaseSettings settings(server.url(), c.setting);
    pn_plot_chart_in_metabase("SELECT 1", {}, {.database_analytical_db_id = c.given});
    EXPECT_EQ(server.received().at(1).body["dataset_query"]["database"], c.sent) << c.setting;
  }
  MetabaseStandIn server(kLoginAnswer, R"({"id": 1})");
  MetabaseSettings settings(server.url(), "many");
  EXPECT_THROW(pn_plot_chart_in_metabase("SELECT 1", {}), compat::ValueError);
}

TEST(MetabaseCard, AServerUnderAPathPrefix) {
  MetabaseStandIn server(kLoginAnswer, R"({"id": 5})");
  // The prefix is part of metabase_url and has to appear in the login path, the card path and the
  // returned address alike.
  MetabaseSettings settings(server.url(), "1", "/mb");
  EXPECT_EQ(pn_plot_chart_in_metabase("SELECT 1", {}), server.url() + "/mb/question/5");
  EXPECT_EQ(server.received().at(0).path, "/mb/api/session");
  EXPECT_EQ(server.received().at(1).path, "/mb/api/card");
}

TEST(MetabaseCard, ACardWithoutIdGivesNoAddress) {
  MetabaseStandIn server(kLoginAnswer, R"({"name": "x"})");
  MetabaseSettings settings(server.url());
  EXPECT_EQ(pn_plot_chart_in_metabase("SELECT 1", {}), "");
}

TEST(MetabaseCard, ALoginWithoutIdSendsNoCard) {
  MetabaseStandIn server(R"({"errors": {"password": "did not match"}})", R"({"id": 1})");
  MetabaseSettings settings(server.url());
  EXPECT_THROW(pn_plot_chart_in_metabase("SELECT 1", {}), MetabaseError);
  // The single request is the login: the error is raised before a card is sent.
  EXPECT_EQ(server.received().size(), 1u);
}

TEST(MetabaseCard, FailuresReachTheCaller) {
  {
    SCOPED_TRACE("a silent server times out");
    // The delay applies to the login too, so the 200 ms limit already runs out there. The bound of
    // 1400 ms lies below the 1500 ms delay, so meeting it shows that the call did not wait for the
    // answer.
    MetabaseStandIn server(kLoginAnswer, R"({"id": 1})", std::chrono::milliseconds(1500));
    MetabaseSettings settings(server.url());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(pn_plot_chart_in_metabase("SELECT 1", {}, {.timeout = std::chrono::milliseconds(200)}), MetabaseError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1400));
  }
  {
    SCOPED_TRACE("a response that is not a mapping");
    MetabaseStandIn server("[1, 2]", R"({"id": 1})");
    MetabaseSettings settings(server.url());
    EXPECT_THROW(pn_plot_chart_in_metabase("SELECT 1", {}), MetabaseError);
  }
  {
    SCOPED_TRACE("no password in the environment");
    MetabaseStandIn server(kLoginAnswer, R"({"id": 1})");
    MetabaseSettings settings(server.url());
    // Declared after settings, which sets the password, so this removal takes effect and is undone
    // first.
    testsupport::ScopedEnv no_password(kMetabasePasswordVariable, std::nullopt);
    EXPECT_THROW(pn_plot_chart_in_metabase("SELECT 1", {}), MetabaseError);
    // The password is checked before the login, so the server sees no request at all.
    EXPECT_TRUE(server.received().empty());
  }
}

TEST(MetabaseCard, QueryTextLosesBackslashesOutsideLiteralsOnly) {
  struct Case {
    std::string query, sent;
  };
  // Outside quotes a backslash is dropped, and an n right after it goes too: a\b becomes ab, while
  // a real newline stays. Inside single or double quotes the text is kept, and an escaped quote
  // does not end the literal, so in the fourth case the \n before the closing quote stays and the
  // one after x goes.
  const std::vector<Case> cases = {
      {"SELECT 1\\nFROM t", "SELECT 1FROM t"},
      {"SELECT a\\b\nFROM t", "SELECT ab\nFROM t"},
      {R"(SELECT * FROM t WHERE name LIKE '50\%\_off' ESCAPE '\\')", R"(SELECT * FROM t WHERE name LIKE '50\%\_off' ESCAPE '\\')"},
      {R"(SELECT 'it\'s\n' AS x\n)", R"(SELECT 'it\'s\n' AS x)"},
      {R"(SELECT "a\"b" FROM t)", R"(SELECT "a\"b" FROM t)"},
  };
  for (const auto& c : cases) EXPECT_EQ(metabase_card_query_text(c.query), c.sent) << c.query;
}

}  // namespace
}  // namespace zembrota::result_views
