/*
 * Runs each test in its own folder, on a copied demo database, with the chat model pointed at a
 * scripted local server. Setup changes process-wide state (host database, working directory,
 * environment key, config and client caches), and teardown has to undo it in a workable order. The
 * reply builders shape what the server sends; completions() and rows() show what a pass sent and
 * stored.
 */
#include "ask_answerer/llm_host_fixture.h"

#include <filesystem>

#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/answering/answers/terminal_chat.h"
#include "modules/nlp/answering/ask_answerer/data_lake_export.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/demo_database.h"

namespace answertest {

void LlmHost::SetUp() {
  const std::filesystem::path copy = dir_.path() / "host.db";
  // A copy, so a test's writes never reach the shared demo file.
  std::filesystem::copy_file(testsupport::demo_database_file(), copy);
  hostkit::host_models();
  hostkit::demo::register_demo_models();
  hostkit::db::configure_host_database("sqlite:///" + copy.string());
  cwd_ = std::make_unique<testsupport::ScopedCwd>(dir_.path());
  key_ = std::make_unique<testsupport::ScopedEnv>("DEEPSEEK_API_KEY", kKey);
  write_settings();
  zembrota::action_executor::reset_llm_client_cache();
}

void LlmHost::TearDown() {
  // The passes' data-lake files are written before the working folder goes.
  zembrota::ask_answerer::wait_for_data_lake_exports();
  zembrota::action_executor::reset_llm_client_cache();
  // Leaves the folder before dir_, which outlives this call, is destroyed.
  cwd_.reset();
  hostkit::db::configure_host_database("");
  // Otherwise the next test could read settings cached from this folder's pn_config.ini.
  zembrota::data_substrate::pn_reset_config_cache();
}

// `extra` lands after [documents], so it must open its own section, such as "[nlp]"; bare keys
// would join [documents].
void LlmHost::write_settings(const std::string& extra) {
  dir_.write("pn_config.ini", "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\nllm_temperature = 0.2\n"
                              "deepseek_base_url = " + server_.base_url() + "/v1\n\n" +
                                  "[documents]\ndocuments_dir = docs\nchroma_persist_dir = store\n\n" + extra);
  zembrota::data_substrate::pn_reset_config_cache();
  zembrota::action_executor::reset_llm_client_cache();
}

std::string LlmHost::submit_reply(const std::string& answer, bool has_answer, int in, int out) {
  // The arguments travel as JSON text inside the tool call, hence dump(); confidence is fixed at
  // 0.9.
  const nlohmann::json args = {{"answer", answer}, {"has_answer", has_answer}, {"confidence", 0.9}};
  return testsupport::openai_reply("", {{"submit_final_answer", args.dump()}}, in, out);
}

std::string LlmHost::text_reply(const std::string& text, int in, int out) { return testsupport::openai_reply(text, {}, in, out); }

std::vector<nlohmann::json> LlmHost::completions() const {
  std::vector<nlohmann::json> out;
  // A body that is not JSON makes parse throw, which fails the test.
  for (const auto& r : server_.requests(kCompletions)) out.push_back(nlohmann::json::parse(r.body));
  return out;
}

std::vector<std::vector<hostkit::Value>> LlmHost::rows(const std::string& sql) const {
  auto c = hostkit::db::get_engine()->connect();
  return c->execute(sql).rows;
}

hostkit::Record LlmHost::sentence(const std::string& text) const {
  return zembrota::sro_query_builder::store_terminal_sentence(text, "en");
}

}  // namespace answertest
