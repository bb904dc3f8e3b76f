/*
 * Gives each test a private copy of the demo database and a temporary working folder, and swaps
 * the process-wide answering services for scripted ones. The scripted answer looks up the
 * sentence's eid in sentences_, and the resulting position decides, through the lists the test
 * fills, whether the call fails, asks for tools or comes back incomplete. Set-up saves the
 * services it replaces and tear-down puts them back, so the two must stay paired. The LLM variant
 * runs on top of that set-up, reinstates the default services and serves the endpoints from a
 * background thread.
 */
#include "answer_page/page_fixture.h"
#include "modules/nlp/platform/result_views/page_blocks.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "hostkit/auth.h"
#include "hostkit/db.h"
#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "hostkit/session.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/answering/ask_answerer/data_lake_export.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/views/answer_page/answered_chats.h"
#include "support/demo_database.h"
#include "support/host_requests.h"

namespace pagetest {
namespace {

bool listed(const std::vector<std::size_t>& positions, std::size_t p) {
  return std::find(positions.begin(), positions.end(), p) != positions.end();
}

}  // namespace

ServedEndpoints::ServedEndpoints() {
  hostkit::load_module("zembrota.modules.nlp.nl_endpoints");
  // Port 0 lets the system pick a free port, so parallel test runs do not collide; the real number
  // is known only from bind().
  server_ = std::make_unique<hostkit::http::Server>(hostkit::http::ServerOptions{.port = 0});
  server_->mount("/api", zembrota::nl_endpoints::router());
  server_->set_rights_check(hostkit::auth::rights_check());
  server_->set_authenticator(conntest::header_user);
  port_ = server_->bind();
  // The thread starts after bind(), so port_ is set before the constructor returns. It uses this
  // object, which therefore has to outlive it.
  serving_ = std::thread([this] { server_->run(); });
}

// The join must come before the members are destroyed: run() works on server_, and destroying a
// thread that is still joinable ends the process.
ServedEndpoints::~ServedEndpoints() {
  server_->stop();
  serving_.join();
}

void LlmPageHost::SetUp() {
  PageHost::SetUp();
  key_ = std::make_unique<testsupport::ScopedEnv>("DEEPSEEK_API_KEY", "sk-page-1f7c-secret");
  // The base set-up has just installed the scripted services and saved the earlier ones in
  // previous_. The scripted ones returned here are dropped on purpose, since tear-down restores
  // from previous_.
  ap::install_answering_services(ap::default_answering_services());
  served_ = std::make_unique<ServedEndpoints>();
}

void LlmPageHost::TearDown() {
  // The server goes first, so that no request is running while the client cache, the services and
  // the database are taken away.
  served_.reset();
  zembrota::action_executor::reset_llm_client_cache();
  PageHost::TearDown();
}

// Unlike write_nlp_settings, this adds no agent switches of its own; a test that depends on them
// passes them in nlp_lines.
void LlmPageHost::write_llm_settings(const std::string& nlp_lines) {
  dir_.write("pn_config.ini", "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\nllm_temperature = 0.2\n"
                              "deepseek_base_url = " + provider_.base_url() + "/v1\n\n[nlp]\n" + nlp_lines + "\n");
  zembrota::data_substrate::pn_reset_config_cache();
  zembrota::action_executor::reset_llm_client_cache();
}

std::optional<hostkit::http::Response> LlmPageHost::get(const std::string& path, const std::string& user) {
  httplib::Client client("127.0.0.1", served_->port());
  client.set_read_timeout(std::chrono::seconds(300));
  auto r = client.Get("/api" + path, {{"x-user", user}});
  // A failed connection is recorded as a test failure and returned as no value. ASSERT_TRUE cannot
  // be used here, because it needs a function returning void.
  EXPECT_TRUE(r) << httplib::to_string(r.error());
  if (!r) return std::nullopt;
  // Only status and body are carried over; headers and content type keep their defaults.
  hostkit::http::Response out;
  out.status = r->status;
  out.body = r->body;
  return out;
}

std::string LlmPageHost::chat_page(long long chat_eid, const std::string& user) {
  const auto r = get("/nlchat/" + std::to_string(chat_eid) + "/custom_content", user);
  if (!r) return "";
  EXPECT_EQ(r->status, 200) << r->body.substr(0, 500);
  if (r->status != 200) return "";
  return nlohmann::json::parse(r->body).at("html").get<std::string>();
}

// Returns what lies between the two markers, without them. For eid 7 the start marker is 33
// characters long; if it begins at 0 and the end marker at 34, the result is the 1 character at
// position 33. The colon after the eid keeps 7 from matching 71.
std::string LlmPageHost::answer_block(const std::string& page, long long sentence_eid) {
  const std::string eid = std::to_string(sentence_eid);
  const std::string open = "<!--pn-sentence-answer:" + eid + ":start-->";
  const auto from = page.find(open);
  const auto to = page.find("<!--pn-sentence-answer:" + eid + ":end-->");
  if (from == std::string::npos || to == std::string::npos) return "";
  return page.substr(from + open.size(), to - from - open.size());
}

std::vector<std::string> LlmPageHost::badges(const std::string& block) {
  std::vector<std::string> out;
  // The class attribute is left open, so spans with further class names match too. Each badge runs
  // up to its first closing span tag, which is not included.
  const std::string open = "<span class=\"pn-answer-indicator";
  for (auto at = block.find(open); at != std::string::npos; at = block.find(open, at + 1))
    out.push_back(block.substr(at, block.find("</span>", at) - at));
  return out;
}

long long LlmPageHost::count(const std::string& sql) const {
  auto c = hostkit::db::get_engine()->connect();
  return c->execute(sql).rows.at(0).at(0).as_int();
}

// Only the absence of a value ends the loop; an empty chunk is kept as an element.
std::vector<std::string> drain(const std::function<std::optional<std::string>()>& source) {
  std::vector<std::string> chunks;
  while (auto c = source()) chunks.push_back(*c);
  return chunks;
}

std::vector<std::string> as_one_page(std::vector<std::string> chunks) {
  // One object sees all the chunks in order, so a block sent in an early chunk is left out of the
  // later ones. The number of chunks does not change.
  zembrota::result_views::PageBlocks blocks;
  for (auto& chunk : chunks) chunk = blocks.send(chunk);
  return chunks;
}

std::string as_one_page(const std::string& html) { return zembrota::result_views::PageBlocks().send(html); }

void PageHost::SetUp() {
  const std::filesystem::path copy = dir_.path() / "host.db";
  // Tests write to the database, so they work on a copy and the shared demo file stays as it was.
  std::filesystem::copy_file(testsupport::demo_database_file(), copy);
  hostkit::db::configure_host_database("sqlite:///" + copy.string());
  cwd_ = std::make_unique<testsupport::ScopedCwd>(dir_.path());
  write_nlp_settings("");

  ap::AnsweringServices scripted;
  scripted.answer = [this](const hostkit::Record& sentence, const ap::SentenceAnswerRequest& request) {
    const long long eid = sentence.get("eid").is_null() ? 0 : sentence.get("eid").as_int();
    // An eid not found leaves the position equal to the size of sentences_, one past the last
    // sentence.
    std::size_t position = 0;
    while (position < sentences_.size() && sentences_[position].get("eid").as_int() != eid) ++position;
    EntryCall call;
    call.sentence_eid = eid;
    // The request holds one of several alternatives here; unless it is a pool pointer, the
    // recorded pool stays null.
    if (auto* pool = std::get_if<zembrota::dataset_pool::DatasetPool*>(&request.ROZ_UraveDozoViza)) call.pool = *pool;
    call.schema_groups = request.SRO_sentence_schemas_in_all_ask_sentences->size();
    call.connector_alias = request.DbConnector_entity ? request.DbConnector_entity->get("database_alias").to_text() : "";
    call.delimits = request.SVO_sub_sentences_structures_to_append_to_sentences->size();
    call.had_agent_tools = request.agent_tools != nullptr;
    // Recorded before anything below can throw, so failing calls are counted too, and with sizes
    // taken before this call adds its own entries.
    calls_.push_back(call);
    if (request.agent_tools && listed(agent_asks_at_, position)) request.agent_tools->get();

    request.SVO_sub_sentences_structures_to_append_to_sentences->push_back(
        zembrota::svo_reader::SVO_sub_sentence_class({.type = "vorodov", .nl_sentence_text = "delimit of " + std::to_string(eid)}));
    // The delimit structure is already in the shared list at this point, so the page has to cope
    // with what a failed pass leaves behind. The nested throw gives the failure a cause.
    if (listed(fail_at_, position)) {
      try {
        throw std::invalid_argument("no such column: total");
      } catch (const std::exception&) {
        std::throw_with_nested(std::runtime_error("the pass of sentence " + std::to_string(eid) + " failed"));
      }
    }

    ap::SentenceAnswer answer;
    answer.view_content = "<p>answer of " + std::to_string(eid) + "</p>";
    // The pointer is shared, not the list, so the push below also grows the list the request
    // refers to.
    answer.SRO_sentence_schemas_in_all_ask_sentences = request.SRO_sentence_schemas_in_all_ask_sentences;
    answer.SRO_sentence_schemas_in_all_ask_sentences->push_back({zembrota::sro_query_builder::SRO_sentence_schema_class{}});
    // The fixture owns the pools and the answer only borrows one. Answering the same eid again
    // frees its former pool, so pointers kept from the earlier answer are no longer valid.
    auto& pool = pools_[eid];
    pool = std::make_unique<zembrota::dataset_pool::DatasetPool>();
    answer.ROZ_UraveDozoViza = pool.get();
    hostkit::Record connector(hostkit::host_models().DbConnector);
    connector.set("database_alias", "after " + std::to_string(eid));
    answer.DbConnector_entity = connector;
    // Done last, so the shared list has already grown and only the answer loses its pointer to it.
    if (listed(incomplete_at_, position)) answer.SRO_sentence_schemas_in_all_ask_sentences = nullptr;
    return answer;
  };
  scripted.create_agent_tools = [this](const hostkit::Record&, zembrota::dataset_pool::DatasetPool*) {
    ++agent_tool_builds_;
    return ap::AgentTools{};
  };
  previous_ = ap::install_answering_services(scripted);
}

void PageHost::TearDown() {
  // The answers' data-lake files are written before the working folder goes.
  zembrota::ask_answerer::wait_for_data_lake_exports();
  // The scripted functions capture this fixture, so they must be uninstalled before it is
  // destroyed.
  ap::install_answering_services(previous_);
  // Each test starts from the same database copy, so eids can repeat; chats remembered from one
  // test must not reach the next.
  ap::forget_answered_chats();
  cwd_.reset();
  hostkit::db::configure_host_database("");
  zembrota::data_substrate::pn_reset_config_cache();
}

void PageHost::write_nlp_settings(const std::string& nlp_lines) {
  dir_.write("pn_config.ini", "[nlp]\nuse_agentic_planner_and_deterministic_executor = False\nuse_workflow_agent = False\n" +
                                  nlp_lines + "\n");
  zembrota::data_substrate::pn_reset_config_cache();
}

// The chat is committed first because add_sentence opens a session of its own. Positions start
// again at 0 with each chat, while calls_ keeps growing. A languages list shorter than texts
// leaves the remaining sentences without one.
hostkit::Record PageHost::make_chat(const std::vector<std::string>& texts, const std::vector<std::string>& languages,
                                    const std::string& owner) {
  hostkit::Session session(hostkit::db::get_engine());
  hostkit::Record chat(hostkit::host_models().NLChat);
  chat.set("nl_chat_name", "page test");
  if (!owner.empty()) chat.set("created_by", owner);
  session.insert(chat);
  session.commit();
  sentences_.clear();
  for (std::size_t i = 0; i < texts.size(); ++i) add_sentence(chat, texts[i], i < languages.size() ? languages[i] : "");
  return chat;
}

void PageHost::add_sentence(const hostkit::Record& chat, const std::string& text, const std::string& language) {
  const auto& models = hostkit::host_models();
  hostkit::Session session(hostkit::db::get_engine());
  hostkit::Record sentence(models.NLSentence);
  sentence.set("nl_sentence", text);
  if (!language.empty()) sentence.set("nl_sentence_language", language);
  // Inserted before the link is filled in, because the link needs the new sentence's eid; one
  // commit then stores both.
  session.insert(sentence);
  hostkit::Record link(models.has_nl_sentence);
  link.set("eid_from", chat.get("eid"));
  link.set("eid_to", sentence.get("eid"));
  session.insert(link);
  session.commit();
  sentences_.push_back(sentence);
}

long long PageHost::add_answer(const hostkit::Record& sentence, std::optional<double> confidence) {
  const auto& models = hostkit::host_models();
  hostkit::Session session(hostkit::db::get_engine());
  hostkit::Record answer(models.NLAnswer);
  answer.set("nl_sentence", sentence.get("nl_sentence"));
  // Without a confidence the column is left unset, which confidence_of reports as no value.
  if (confidence) answer.set("pn_answer_confidence", *confidence);
  session.insert(answer);
  hostkit::Record link(models.is_interpreted_as);
  link.set("eid_from", sentence.get("eid"));
  link.set("eid_to", answer.get("eid"));
  session.insert(link);
  session.commit();
  return answer.get("eid").as_int();
}

std::optional<double> PageHost::confidence_of(long long answer_eid) const {
  hostkit::Session session(hostkit::db::get_engine());
  auto answer = session.get(hostkit::host_models().NLAnswer, hostkit::Value(answer_eid));
  // A missing answer and a null confidence look the same to the caller.
  if (!answer || answer->get("pn_answer_confidence").is_null()) return std::nullopt;
  return answer->get("pn_answer_confidence").number();
}

}  // namespace pagetest
