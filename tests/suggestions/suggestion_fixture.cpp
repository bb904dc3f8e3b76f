/*
 * Gives a suggestion test its own working directory, settings file, vocabulary and credential.
 * SetUp enters the directory and writes default settings; the test then calls settings, vocabulary
 * or use_demo_database as needed and reads through prompts what the scripted server received.
 * Settings and LLM clients are cached process-wide, so both caches are dropped when the settings
 * file is rewritten and again in TearDown.
 */
#include "suggestions/suggestion_fixture.h"

#include <filesystem>

#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/demo_database.h"

namespace suggestiontest {

void SuggestionHost::SetUp() {
  hostkit::host_models();
  hostkit::demo::register_demo_models();
  // The folder has to exist before it is entered, and settings() writes into it.
  std::filesystem::create_directories(dir_.path() / "work");
  cwd_ = std::make_unique<testsupport::ScopedCwd>(dir_.path() / "work");
  settings();
}

void SuggestionHost::TearDown() {
  zembrota::action_executor::reset_llm_client_cache();
  cwd_.reset();
  if (host_database_) hostkit::db::configure_host_database("");
  zembrota::data_substrate::pn_reset_config_cache();
}

void SuggestionHost::settings(const std::string& nlp, bool llm) {
  std::string text = "[nlp]\n" + nlp + "\n";
  // Assigning a new ScopedEnv would construct it before destroying the old one, whose restore
  // would then undo the new value.
  key_.reset();  // the variable as it was, before it is set again
  if (llm) {
    key_ = std::make_unique<testsupport::ScopedEnv>("DEEPSEEK_API_KEY", "sk-suggest-test");
    text += "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\nllm_temperature = 0.2\ndeepseek_base_url = " +
            server_.base_url() + "/v1\n";
  } else {
    key_ = std::make_unique<testsupport::ScopedEnv>("DEEPSEEK_API_KEY", std::nullopt);
    text += "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\nllm_temperature = 0.2\n";
  }
  dir_.write("work/pn_config.ini", text);
  zembrota::data_substrate::pn_reset_config_cache();
  zembrota::action_executor::reset_llm_client_cache();
}

void SuggestionHost::vocabulary(const std::string& locale, const std::string& rows) {
  dir_.write("config/synonyms/synonyms_" + locale + ".csv", "term,synonym,keyword_type,interpretation\n" + rows);
}

void SuggestionHost::use_demo_database() {
  const std::filesystem::path copy = dir_.path() / "host.db";
  // The demo file is shared between test processes, so the host database is a private copy that a
  // test may change.
  std::filesystem::copy_file(testsupport::demo_database_file(), copy, std::filesystem::copy_options::overwrite_existing);
  hostkit::db::configure_host_database("sqlite:///" + copy.string());
  host_database_ = true;
}

std::vector<std::string> SuggestionHost::prompts() const {
  std::vector<std::string> out;
  for (const auto& r : server_.requests(kCompletions)) {
    const auto body = nlohmann::json::parse(r.body);
    // Only the last message of each request counts as its prompt.
    out.push_back(body.at("messages").back().at("content").get<std::string>());
  }
  return out;
}

std::string SuggestionHost::reply(const std::string& text) { return testsupport::openai_reply(text); }

}  // namespace suggestiontest
