// The chat page's suggestions in a real browser: `zembrota serve` on a fresh
// demo database whose chat LLM is a scripted provider on 127.0.0.1, driven by
// headless chromium (tests/ui/suggestions.js): the panel is shown and a click
// asks, markup in a suggestion stays text, and the native-syntax rephrasing
// block comes back with the stored answer after a reload, and its Keep, Add
// and Replace buttons work.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/scripted_llm_server.h"
#include "support/test_support.h"
#include "ui/signed_server.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = std::getenv("ZEMBROTA_HOME") ? std::getenv("ZEMBROTA_HOME") : ".";
constexpr const char* kRephrasing = "how many products are there?";

// The provider's answer to a prompt: the chat panel's suggestions, or the
// rephrasing of an ask the native method could not answer.
testsupport::ScriptedReply answer_to(const testsupport::RecordedRequest& request) {
  const std::string prompt = nlohmann::json::parse(request.body).at("messages").back().at("content");
  if (prompt.find("ongoing NL Chat conversation") != std::string::npos)
    return {.body = testsupport::openai_reply(
                R"([{"category": "follow_up", "text": "how many customers are there?"},)"
                R"( {"category": "follow_up", "text": "<b>Bold</b> & <img src=x onerror=\"window.pwned=1\">"}])")};
  if (prompt.find("A user asked: ") != std::string::npos) return {.body = testsupport::openai_reply(kRephrasing)};
  // The agents' planner and agent runs: they find nothing.
  if (request.body.find("\"tools\"") != std::string::npos) {
    const nlohmann::json nothing = {{"answer", ""}, {"has_answer", false}, {"confidence", 0.0}};
    return {.body = testsupport::openai_reply("", {{"submit_final_answer", nothing.dump()}})};
  }
  return {.status = 400, .body = R"({"error": "not expected"})"};
}

TEST(BrowserSuggestions, PanelClickAndTheRephrasingButtons) {
  ASSERT_TRUE(fs::exists("/usr/bin/chromium")) << "Debian chromium is missing: run scripts/setup";
  ASSERT_TRUE(fs::exists(kSource / "node_modules" / "puppeteer-core")) << "npm puppeteer-core is missing: run scripts/setup";
  const fs::path build = fs::canonical("/proc/self/exe").parent_path().parent_path();
  const fs::path shots = build / "ui_screenshots";
  fs::create_directories(shots);

  testsupport::ScriptedLlmServer provider;
  provider.respond("/v1/chat/completions", answer_to);
  testsupport::ScopedEnv key("DEEPSEEK_API_KEY", "sk-browser-test");
  testsupport::TempDir dir;
  const fs::path db = dir.path() / "demo.db";
  dir.write("pn_config.ini", "[nlp]\nanswer_asks_via_llm = False\n"
                             "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\nllm_temperature = 0.2\n"
                             "deepseek_base_url = " + provider.base_url() + "/v1\n");
  uitest::SignedServer server(dir.path(), "sqlite:///" + db.string());
  ASSERT_GT(server.port(), 0) << "zembrota serve did not start";
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());

  int status = 0;
  const auto count = [&](const std::string& table) {
    std::string n = uitest::run("sqlite3 " + db.string() + " \"SELECT COUNT(*) FROM " + table + "\"", status);
    while (!n.empty() && std::isspace(static_cast<unsigned char>(n.back()))) n.pop_back();
    return n;
  };
  const std::string customers = count("customer"), products = count("product");
  ASSERT_FALSE(customers.empty());
  const std::string command = "cd " + (kSource / "tests" / "ui").string() + " && NODE_PATH=" +
                              (kSource / "node_modules").string() + " node suggestions.js " + origin + " admin " +
                              server.password() + " " + shots.string() + " " + customers + " " + products + " 2>&1";
  const std::string output = uitest::run(command, status);
  EXPECT_EQ(status, 0) << output;
  std::printf("%s", output.c_str());
}

}  // namespace
