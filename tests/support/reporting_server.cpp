#include "support/reporting_server.h"

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace testsupport {

struct ReportingServer::State {
  std::string card_answer;
  httplib::Server server;
  int port = 0;
  std::thread thread;
  mutable std::mutex mutex;
  std::vector<nlohmann::json> cards;
};

ReportingServer::ReportingServer(std::string card_answer) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.card_answer = std::move(card_answer);
  s.server.Post(".*", [&s](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(s.mutex);
    if (!req.path.ends_with("/api/card")) {
      res.set_content(R"({"id": "session-1"})", "application/json");
      return;
    }
    // Parses without exceptions: a body that is not JSON is kept as a discarded value.
    s.cards.push_back(nlohmann::json::parse(req.body, nullptr, false));
    // The card is already stored, so the first one gets 40 + 1 = 41.
    res.set_content(s.card_answer.empty() ? "{\"id\": " + std::to_string(40 + s.cards.size()) + "}" : s.card_answer,
                    "application/json");
  });
  s.port = s.server.bind_to_any_port("127.0.0.1");
  s.thread = std::thread([&s] { s.server.listen_after_bind(); });
  while (!s.server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ReportingServer::~ReportingServer() {
  // stop() makes the listening thread return; without it join() would wait for ever.
  state_->server.stop();
  state_->thread.join();
}

std::string ReportingServer::url() const { return "http://127.0.0.1:" + std::to_string(state_->port); }

std::vector<nlohmann::json> ReportingServer::cards() const {
  std::lock_guard lock(state_->mutex);
  return state_->cards;
}

std::string ReportingServer::settings() const {
  return "[metabase]\nmetabase_url = " + url() +
         "\nmetabase_session_subdomain = /api/session\nmetabase_card_subdomain = /question\n"
         "metabase_user = analyst\nmetabase_database_id = 1\nmetabase_collection_id = 4\n"
         "metabase_display_type = bar\n";
}

}  // namespace testsupport
