// The reporting server the card action saves questions on, played by a
// script: a real HTTP server on 127.0.0.1 that answers every login with a
// session and every card with the next id (41, 42, ...) or with the answer
// it was given, and keeps the cards it received.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

class ReportingServer {
 public:
  explicit ReportingServer(std::string card_answer = {});
  ~ReportingServer();
  ReportingServer(const ReportingServer&) = delete;
  ReportingServer& operator=(const ReportingServer&) = delete;

  std::string url() const;
  std::vector<nlohmann::json> cards() const;
  // The [metabase] settings that point the card action here (its password
  // comes from ZEMBROTA_METABASE_PASSWORD).
  std::string settings() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace testsupport
