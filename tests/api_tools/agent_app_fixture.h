// The whole application on 127.0.0.1 as `serve` assembles it (the demo
// company's database and business modules, sign-in, rights, the agents'
// tools discovered from its routes and calling back into it), with a
// scripted DeepSeek-style provider as the chat model and the workflow agent
// answering what the native road cannot. Users sign in as a browser does:
// "root" is an Admin, "ana" a plain user.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "hostkit/http.h"
#include "support/scripted_llm_server.h"
#include "support/test_support.h"

namespace agentapp {

using json = nlohmann::json;

inline constexpr const char* kCompletions = "/v1/chat/completions";

class AgentApp : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A request of a signed-in user ("root" or "ana"); the status and body.
  struct Answer {
    int status = 0;
    std::string body;
    json parsed() const { return json::parse(body); }
  };
  Answer request(const std::string& user, const std::string& method, const std::string& path, const json& body = nullptr);
  // A chat of `user` holding one sentence; the chat's and the sentence's eids.
  std::pair<long long, long long> chat_with(const std::string& user, const std::string& text);
  // The chat's page as its owner sees it.
  std::string chat_page(const std::string& user, long long chat);
  // Rows of the host database.
  long long count(const std::string& sql) const;
  // The answers stored for a sentence.
  long long answers_of(long long sentence) const;

  testsupport::ScriptedLlmServer provider_;

 private:
  std::string cookie_of(const std::string& user);

  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::ScopedCwd> cwd_;
  std::unique_ptr<testsupport::ScopedEnv> key_, secret_;
  std::unique_ptr<hostkit::http::Server> server_;
  std::thread serving_;
  int port_ = 0;
  std::map<std::string, std::string> cookies_;
};

// The text of the last human message of a chat-completion request.
std::string asked_text(const testsupport::RecordedRequest& r);
// An OpenAI-style reply calling one tool.
std::string tool_call(const std::string& name, const json& args);

}  // namespace agentapp
