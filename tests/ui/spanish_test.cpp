// The web application in Spanish in a real browser: `zembrota serve` on a
// fresh demo database with sign-in on and a scripted language model on
// 127.0.0.1, driven by headless chromium (tests/ui/spanish.js). A person who
// chose Español asks in three rounds (the settings file changes between them,
// which the server picks up without a restart): native answers, a table and a
// chart, a failing ask and one the model answers; one the agents find nothing
// for; one no method is configured for. Then every page is walked (sign-in,
// chats, the chat with the backs of its cards, a sentence's page, the
// settings) and none shows English text of the system's own.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/scripted_llm_server.h"
#include "support/test_support.h"
#include "ui/signed_server.h"

namespace spanish_pages {

namespace fs = std::filesystem;

const fs::path kSource = std::getenv("ZEMBROTA_HOME") ? std::getenv("ZEMBROTA_HOME") : ".";

// The model's answer to each kind of prompt, in Spanish where a person reads it.
testsupport::ScriptedReply answer_to(const testsupport::RecordedRequest& request) {
  const auto body = nlohmann::json::parse(request.body);
  const std::string prompt = body.at("messages").back().value("content", "");
  const bool tools = body.contains("tools");
  if (prompt.find("ongoing NL Chat conversation") != std::string::npos)
    return {.body = testsupport::openai_reply(R"([{"category": "follow_up", "text": "¿cuántos productos hay?"}])")};
  if (prompt.find("A user asked: ") != std::string::npos) return {.body = testsupport::openai_reply("¿cuántos productos hay?")};
  if (request.body.find("inside a data analytics chat") != std::string::npos) {
    const std::string answer = "El margen bruto es la diferencia entre los ingresos y el coste de lo vendido.";
    if (!tools) return {.body = testsupport::openai_reply(answer)};
    const nlohmann::json args = {{"answer", answer}, {"has_answer", true}, {"confidence", 0.8}};
    return {.body = testsupport::openai_reply("", {{"submit_final_answer", args.dump()}})};
  }
  if (tools) {
    // The agents' runs: they find nothing.
    const nlohmann::json nothing = {{"answer", ""}, {"has_answer", false}, {"confidence", 0.0}};
    return {.body = testsupport::openai_reply("", {{"submit_final_answer", nothing.dump()}})};
  }
  return {.status = 400, .body = R"({"error": "not expected"})"};
}

// The settings of a round: which methods after the native road may answer.
std::string settings(const std::string& address, bool agents, bool direct_llm) {
  return "[nlp]\nuse_agentic_planner_and_deterministic_executor = False\nuse_workflow_agent = " +
         std::string(agents ? "True" : "False") + "\nanswer_asks_via_llm = " + (direct_llm ? "True" : "False") +
         "\ndirect_llm_use_documents = False\n"
         "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\nllm_temperature = 0.2\ndeepseek_base_url = " +
         address + "/v1\n";
}

TEST(BrowserApp, TheSpanishPagesShowNoEnglishTextOfTheSystemsOwn) {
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
  dir.write("pn_config.ini", settings(provider.base_url(), false, true));
  uitest::SignedServer server(dir.path(), "sqlite:///" + db.string());
  ASSERT_GT(server.port(), 0) << "zembrota serve did not start";
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());

  const auto round = [&](const std::string& name) {
    int status = 0;
    const std::string output = uitest::run("cd " + (kSource / "tests" / "ui").string() + " && NODE_PATH=" +
                                               (kSource / "node_modules").string() + " node spanish.js " + origin +
                                               " admin " + server.password() + " " + shots.string() + " " + name + " 2>&1",
                                           status);
    EXPECT_EQ(status, 0) << name << ": " << output;
    std::printf("%s: %s", name.c_str(), output.c_str());
  };
  round("native-and-model");
  dir.write("pn_config.ini", settings(provider.base_url(), true, false));
  round("agents");
  dir.write("pn_config.ini", settings(provider.base_url(), false, false));
  round("nothing-configured");
  round("walk");
}

}  // namespace spanish_pages
