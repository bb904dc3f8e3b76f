// The language-model methods as a user meets them on the chat page, over
// HTTP on 127.0.0.1 with the real answering entry on the demo company, a
// scripted DeepSeek-style provider and a scripted outside service behind an
// API tool: a run that fails (a database tool's SQL that fails or is
// refused, a plan whose step fails, a workflow run ending in a tool's error,
// a registered plan that loops or is refused) shows the user why and leaves
// no answer row, no savings stamp and no candidate plan behind; a run that
// answers is stored. Each case runs for a plain user and for an Admin.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include <nlohmann/json.hpp>

#include "answer_page/page_fixture.h"
#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/files.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/plan_files.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"
#include "support/scripted_llm_server.h"

namespace pagetest {
namespace {

using json = nlohmann::json;
constexpr const char* kCompletions = "/v1/chat/completions";

// The outside service behind the API tool GET__inventory.
constexpr const char* kInventoryPath = "/inventory";

class AgentsOverHttp : public LlmPageHost {
 protected:
  void SetUp() override {
    LlmPageHost::SetUp();
    write_inventory_tool();
    zembrota::tool_scanner::invalidate_api_tools_cache();
  }
  void TearDown() override {
    zembrota::tool_scanner::invalidate_api_tools_cache();
    LlmPageHost::TearDown();
  }

  // The chat model is the scripted provider; `nlp` adds [nlp] lines.
  void settings(const std::string& nlp) {
    write_llm_settings("direct_llm_use_documents = False\nenable_ask_suggester_fallback = False\n"
                       "answer_asks_via_pn_when_used_as_agent_tool = False\n"
                       "api_tool_allowed_base_urls = " + service_.base_url() + "\n" + nlp);
  }
  static std::string workflow_agent() {
    // The database tool's model SQL runs when the LLM answers asks.
    return "use_agentic_planner_and_deterministic_executor = False\nuse_workflow_agent = True\n"
           "answer_asks_via_deterministic_plan_and_execution = False\nanswer_asks_via_llm = True\n";
  }
  static std::string agentic_planner() {
    return "use_agentic_planner_and_deterministic_executor = True\nuse_workflow_agent = False\nuse_langGraph_agent = True\n"
           "answer_asks_via_deterministic_plan_and_execution = False\nanswer_asks_via_llm = False\n";
  }

  // An API tool of an outside service (the host's registry names its address).
  void write_inventory_tool() {
    const json registry = {
        {"schema_version", "1.0"},
        {"sources", json::object()},
        {"tools",
         {{"GET__inventory",
           {{"http_method", "GET"},
            {"path", kInventoryPath},
            {"base_url", service_.base_url()},
            {"summary", "Stock levels"},
            {"description", "The stock level of every product in the warehouse."},
            {"parameters", {{"path", json::array()}, {"query", json::array()}, {"body", json::array()}}},
            {"output_fields", json::array()},
            {"module", "app.modules.stock"},
            {"source", "manual"},
            {"enabled", true},
            {"allowed_roles", {"*"}}}}}}};
    dir_.write("config/api_tools_registry.json", registry.dump(2));
  }

  // A chat of `owner` with one sentence; the sentence's eid.
  long long chat_of(const std::string& owner, const std::string& text) {
    chat_ = make_chat({text}, {}, owner).get("eid").as_int();
    return sentences_.back().get("eid").as_int();
  }

  // The answer block of the sentence on its chat page, fetched as `user`.
  std::string answered_block(long long sentence, const std::string& user) {
    const std::string page = chat_page(chat_, user);
    const std::string block = answer_block(page, sentence);
    EXPECT_FALSE(block.empty()) << page.substr(0, 2000);
    return block;
  }

  // The answer rows of a sentence.
  long long answers_of(long long sentence) const {
    return count("SELECT COUNT(*) FROM pn_nlanswer a JOIN is_interpreted_as l ON l.eid_to = a.eid WHERE l.eid_from = " +
                 std::to_string(sentence));
  }
  // Answer rows stamped with a plan's savings or tokens.
  long long stamped_answers() const {
    return count("SELECT COUNT(*) FROM pn_nlanswer WHERE pn_executed_plan_name IS NOT NULL OR pn_baseline_source IS NOT NULL");
  }
  static std::size_t candidate_plans() { return zembrota::plan_ledger::parse_potential_plans().size(); }

  // The "Answer Success" row of an answer's support, as shown.
  static std::string success_row(const std::string& block) {
    const auto at = block.find("Answer Success");
    if (at == std::string::npos) return "";
    return block.substr(at, block.find("</tr>", at) - at);
  }

  static std::string tool_call(const std::string& name, const json& args) {
    return testsupport::openai_reply("", {{name, args.dump()}}, 40, 9);
  }
  static std::string submit(const std::string& answer) {
    return tool_call("submit_final_answer", {{"answer", answer}, {"has_answer", true}, {"confidence", 0.9}});
  }
  // The text of the last message of a chat-completion request.
  static std::string last_message(const testsupport::RecordedRequest& r) {
    const json body = json::parse(r.body);
    const json& content = body.at("messages").back().at("content");
    return content.is_string() ? content.get<std::string>() : content.dump();
  }
  static bool offers_tools(const testsupport::RecordedRequest& r) { return json::parse(r.body).contains("tools"); }

  testsupport::ScriptedLlmServer service_;
  long long chat_ = 0;
};

// The agent's database tool runs model SQL that the database refuses to run
// ("no such column") or that the runner refuses (a DELETE): the card shows
// the error with its class, nothing is stored, no candidate plan is written,
// and the data stays as it was.
TEST_F(AgentsOverHttp, ADatabaseToolWhoseSqlFailsOrIsRefusedAnswersNothing) {
  settings(workflow_agent());
  struct Case {
    std::string user, sql, shown;
  };
  const long long customers = count("SELECT COUNT(*) FROM customer");
  for (const Case& c : {Case{"ana", "SELECT nope2 FROM customer", "Error: (OperationalError) no such column: nope2"},
                        Case{"root", "DELETE FROM customer", "Error: (ProgrammingError) The query was not run"}}) {
    SCOPED_TRACE(c.user + ": " + c.sql);
    provider_.respond(kCompletions, [c](const testsupport::RecordedRequest& r) {
      if (!offers_tools(r)) return testsupport::ScriptedReply{.body = testsupport::openai_reply(c.sql)};
      return testsupport::ScriptedReply{
          .body = tool_call("ask_to_answer_query_requests_via_llm_tool", {{"database_asks", "how many nope2 are there"}})};
    });
    const long long sentence = chat_of(c.user, "how many nope2 do the zebras have");
    const std::string block = answered_block(sentence, c.user);
    EXPECT_NE(block.find(c.shown), std::string::npos) << block.substr(0, 3000);
    for (const auto& badge : badges(block)) EXPECT_EQ(badge.find("100%"), std::string::npos) << badge;
    EXPECT_EQ(answers_of(sentence), 0);
    EXPECT_EQ(candidate_plans(), 0u);
  }
  EXPECT_EQ(stamped_answers(), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM customer"), customers);
}

// The agentic planner lays out one step whose tool the service refuses (403):
// the executor closes the run saying it found no answer. The card shows the
// failure and "Answer Success" False; no answer row, no savings stamp.
TEST_F(AgentsOverHttp, APlanWhoseStepFailsStoresAndStampsNothing) {
  settings(agentic_planner());
  service_.script(kInventoryPath, {{.status = 403, .body = R"({"detail": "Not allowed"})"}});
  provider_.script(kCompletions, {{.body = tool_call("submit_execution_plan",
                                                     {{"steps", {{{"action", "GET__inventory"}, {"arguments", json::object()}}}},
                                                      {"confidence", 0.6},
                                                      {"reasoning", "The stock levels answer it."}})}});
  for (const std::string user : {"ana", "root"}) {
    SCOPED_TRACE(user);
    const long long sentence = chat_of(user, "how many zebras are in stock");
    const std::string block = answered_block(sentence, user);
    EXPECT_NE(block.find("is currently unavailable"), std::string::npos) << block.substr(0, 3000);
    const std::string success = success_row(block);
    EXPECT_NE(success.find("False"), std::string::npos) << success;
    EXPECT_EQ(success.find("True"), std::string::npos) << success;
    EXPECT_EQ(answers_of(sentence), 0);
  }
  EXPECT_FALSE(service_.requests(kInventoryPath).empty()) << "the plan's step did call the service";
  EXPECT_EQ(count("SELECT COUNT(*) FROM pn_nlanswer WHERE pn_answering_method = 'agentic_plan_deterministic_exec'"), 0);
  EXPECT_EQ(stamped_answers(), 0);
  EXPECT_EQ(candidate_plans(), 0u);
}

// The workflow agent calls the inventory tool, which answers directly: when
// the service refuses (403) the run ends on "[TOOL_ERROR 403] ...", which is
// shown and neither stored nor written as a candidate plan; when the service
// answers, the answer is stored and its tool calls become a candidate.
TEST_F(AgentsOverHttp, AWorkflowRunEndingInAToolErrorIsNoAnswerAndNoCandidate) {
  settings(workflow_agent());
  provider_.script(kCompletions, {{.body = tool_call("GET__inventory", json::object())}});
  service_.script(kInventoryPath, {{.status = 403, .body = R"({"detail": "Not allowed"})"}});
  for (const std::string user : {"ana", "root"}) {
    SCOPED_TRACE(user);
    const long long sentence = chat_of(user, "how many zebras are in stock");
    const std::string block = answered_block(sentence, user);
    EXPECT_NE(block.find("[TOOL_ERROR 403]"), std::string::npos) << block.substr(0, 3000);
    EXPECT_EQ(answers_of(sentence), 0);
    EXPECT_EQ(candidate_plans(), 0u);
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM pn_nlanswer WHERE pn_answering_method = 'workflow_agent'"), 0);

  service_.script(kInventoryPath, {{.body = R"({"product": "zebra plush", "in_stock": 12})"}});
  const long long answered = chat_of("ana", "how many plush zebras are in stock");
  const std::string block = answered_block(answered, "ana");
  EXPECT_NE(block.find("zebra plush"), std::string::npos) << block.substr(0, 3000);
  EXPECT_EQ(answers_of(answered), 1);
  EXPECT_EQ(candidate_plans(), 1u);
}

// Registered plans that fail, with no other method to answer: one loops
// until the transition cap stops it, one calls a tool the service refuses.
// The chat page shows each plan's own failure text, not that no tools are
// configured, and nothing is stored.
TEST_F(AgentsOverHttp, ARegisteredPlanThatFailsShowsItsOwnFailureText) {
  settings("answer_asks_via_deterministic_plan_and_execution = True\nanswer_asks_via_tool_chainer = False\n"
           "deterministic_plan_max_transitions = 4\nuse_agentic_planner_and_deterministic_executor = False\n"
           "use_workflow_agent = False\nanswer_asks_via_llm = False\n");
  dir_.write("deterministic_plan_registry.json", R"({
    "inventory_check": {"description": "check the inventory", "start_node": "a",
                        "nodes": {"a": {"id": "a", "tool": "get_date_of_today_tool", "transitions": {"default": "b"}},
                                  "b": {"id": "b", "tool": "get_date_of_today_tool", "transitions": {"default": "a"}}}},
    "stock_report": {"description": "report the stock", "start_node": "only",
                     "nodes": {"only": {"id": "only", "tool": "GET__inventory"}}}
  })");
  service_.script(kInventoryPath, {{.status = 403, .body = R"({"detail": "Not allowed"})"}});
  struct Case {
    std::string user, ask, shown;
  };
  for (const Case& c : {Case{"ana", "perform the inventory check", "its steps kept looping"},
                        Case{"root", "perform the inventory check", "its steps kept looping"},
                        Case{"ana", "perform the stock report", "is currently unavailable"},
                        Case{"root", "perform the stock report", "is currently unavailable"}}) {
    SCOPED_TRACE(c.user + ": " + c.ask);
    const long long sentence = chat_of(c.user, c.ask);
    const std::string block = answered_block(sentence, c.user);
    EXPECT_NE(block.find(c.shown), std::string::npos) << block.substr(0, 3000);
    EXPECT_EQ(block.find("No tools are configured"), std::string::npos) << block.substr(0, 3000);
    EXPECT_EQ(answers_of(sentence), 0);
  }
  EXPECT_EQ(service_.requests(kInventoryPath).size(), 2u);
  EXPECT_TRUE(provider_.requests(kCompletions).empty());
}

// A chat model that is configured but cannot be reached: every call answers
// 500, or nothing listens at its address. The agents' card says that the
// language model could not be reached and names the provider and what went
// wrong, in the page's language, and asks for no rephrasing; nothing is
// stored. The ask waits for one call's attempts at most (its later calls fail
// at once), and [LLM] llm_unreachable_wait_seconds shorter than the pause
// before a retry leaves one attempt.
TEST_F(AgentsOverHttp, AModelThatCannotBeReachedIsSaidSoInThePagesLanguage) {
  std::string closed;
  {
    testsupport::ScriptedLlmServer gone;
    closed = gone.base_url();
  }
  struct Case {
    std::string what, lang, extra_settings, provider_address, shown;
    std::size_t most_provider_calls;
  };
  const std::vector<Case> cases = {
      {"500, English", "en", "", provider_.base_url(),
       "I could not answer your request, because the language model could not be reached: deepseek (status 500)", 3},
      {"500, Spanish", "es", "", provider_.base_url(),
       "No he podido responder a tu petición porque no se ha podido contactar con el modelo de lenguaje: deepseek "
       "(estado 500)",
       3},
      {"no listener, Spanish", "es", "", closed,
       "No he podido responder a tu petición porque no se ha podido contactar con el modelo de lenguaje: deepseek "
       "(sin conexión)",
       0},
      {"a wait shorter than the pause before a retry", "en", "llm_unreachable_wait_seconds = 0.2\n",
       provider_.base_url(), "could not be reached: deepseek (status 500)", 1},
  };
  provider_.script(kCompletions, {{.status = 500, .body = R"({"error": "overloaded"})"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings(workflow_agent());
    std::string ini = hostkit::read_file_bytes(dir_.path() / "pn_config.ini");
    const std::string address_line = "deepseek_base_url = " + provider_.base_url() + "/v1";
    ini.replace(ini.find(address_line), address_line.size(), "deepseek_base_url = " + c.provider_address + "/v1");
    ini.replace(ini.find("[LLM]\n"), 6, "[LLM]\n" + c.extra_settings);
    dir_.write("pn_config.ini", ini);
    zembrota::data_substrate::pn_reset_config_cache();
    zembrota::action_executor::reset_llm_client_cache();
    const std::size_t calls_before = provider_.requests(kCompletions).size();
    const long long sentence = chat_of("ana", "how many zebras are in stock");
    const auto page = get("/nlchat/" + std::to_string(chat_) + "/custom_content?lang=" + c.lang, "ana");
    ASSERT_TRUE(page);
    const std::string block = answer_block(json::parse(page->body).at("html").get<std::string>(), sentence);
    EXPECT_NE(block.find(c.shown), std::string::npos) << block.substr(0, 3000);
    for (const char* rephrase : {"rephrase", "reformular"}) EXPECT_EQ(block.find(rephrase), std::string::npos) << block;
    EXPECT_LE(provider_.requests(kCompletions).size() - calls_before, c.most_provider_calls);
    EXPECT_EQ(answers_of(sentence), 0);
  }
}

// The agent's database tool runs the native road on a temporary answer
// record; the road declines, and the direct model answer, which the cascade
// tries next inside the tool, lands on that record. The record goes after the
// tool's use: no answer row is left linked to no sentence, and the usage and
// the confidence reports count the same stamped answers (the agent's, whose
// tokens include the inner call's).
TEST_F(AgentsOverHttp, TheUsageAndConfidenceReportsAgreeAfterTheDatabaseToolsInnerAnswer) {
  write_llm_settings("direct_llm_use_documents = False\nenable_ask_suggester_fallback = False\n"
                     "answer_asks_via_pn_when_used_as_agent_tool = True\n" +
                     workflow_agent());
  provider_.respond(kCompletions, [](const testsupport::RecordedRequest& r) {
    const json body = json::parse(r.body);
    const std::size_t tools = body.contains("tools") ? body["tools"].size() : 0;
    bool tool_answered = false;
    for (const auto& message : body.at("messages")) tool_answered = tool_answered || message.value("role", "") == "tool";
    if (tools > 1 && !tool_answered)
      return testsupport::ScriptedReply{
          .body = tool_call("ask_to_answer_query_requests_via_llm_tool", {{"database_asks", "which zebras like the moon"}})};
    if (tools > 0)
      return testsupport::ScriptedReply{.body = testsupport::openai_reply(
                                            "", {{"submit_final_answer", R"({"answer": "The moon.", "has_answer": true})"}}, 50, 20)};
    return testsupport::ScriptedReply{.body = testsupport::openai_reply("SELECT 1 AS one", {}, 30, 5)};
  });
  const long long sentence = chat_of("root", "which zebras like the moon");
  answered_block(sentence, "root");
  EXPECT_GT(provider_.requests(kCompletions).size(), 1u) << "the tool's inner answer asked the model";
  EXPECT_EQ(count("SELECT COUNT(*) FROM pn_nlanswer WHERE eid NOT IN (SELECT eid_to FROM is_interpreted_as)"), 0);
  const std::string linked = "FROM pn_nlanswer a JOIN is_interpreted_as l ON l.eid_to = a.eid";
  const long long linked_tokens =
      count("SELECT COALESCE(SUM(COALESCE(a.pn_consumed_input_tokens, 0) + COALESCE(a.pn_consumed_output_tokens, 0)), 0) " +
            linked);
  const long long linked_confident = count("SELECT COUNT(*) " + linked + " WHERE a.pn_answer_confidence IS NOT NULL");
  ASSERT_GT(linked_tokens, 0);
  const auto usage = get("/executions-savings-summary", "root");
  const auto confidence = get("/nl-answers-confidence-summary", "root");
  ASSERT_TRUE(usage && confidence);
  EXPECT_EQ(json::parse(usage->body).at("total_tokens_used"), linked_tokens) << usage->body;
  EXPECT_EQ(json::parse(confidence->body).at("total_answers"), linked_confident) << confidence->body;
}

// The tools the agents are offered, with the host's business routes
// discovered beside the system's own: an Admin's agent gets the business
// tools and none of the NL module's routes, of any family (its chat pages,
// sentences, scope, suggestions, dashboards, reports and its administration
// are found switched off, until an Admin switches one on in the API tools
// manager); a plain user's agent gets the business reads the host serves
// every signed-in user and no tool whose route the host refuses to a plain
// user; the suggestion prompt's tool block lists the business tools, none of
// the system's own, and for a plain user only the tools that user's agent is
// offered.
class ToolsOfferedOverHttp : public AgentsOverHttp {
 protected:
  void SetUp() override {
    hostkit::demo::register_demo_api_modules();
    AgentsOverHttp::SetUp();
    settings(workflow_agent());
    provider_.respond(kCompletions, [](const testsupport::RecordedRequest&) {
      return testsupport::ScriptedReply{.body = submit("Twelve zebras are in stock.")};
    });
  }

  // The tool names of the last agent request, in order.
  std::vector<std::string> offered_tools() const {
    std::vector<std::string> names;
    const auto requests = provider_.requests(kCompletions);
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
      if (!offers_tools(*it)) continue;
      const json body = json::parse(it->body);
      for (const auto& tool : body.at("tools")) names.push_back(tool.at("function").at("name"));
      break;
    }
    return names;
  }
  // Each ask is new (a stored answer of the same words would be replayed
  // without running the agent).
  std::vector<std::string> offered_to(const std::string& user) {
    const long long sentence = chat_of(user, "how many zebras are in stock at shop " + std::to_string(++asks_));
    const std::string block = answered_block(sentence, user);
    EXPECT_NE(block.find("Twelve zebras are in stock."), std::string::npos) << block.substr(0, 2000);
    return offered_tools();
  }
  // The registry entries as the host copy holds them.
  json registry_tools() const {
    return json::parse(hostkit::read_file_bytes(dir_.path() / "config" / "api_tools_registry.json")).at("tools");
  }
  static bool own_route(const json& entry) { return entry.value("module", "").rfind("zembrota.modules.", 0) == 0; }
  static std::ptrdiff_t position(const std::vector<std::string>& names, const std::string& name) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : it - names.begin();
  }
  int asks_ = 0;
};

// The tool names of a suggestion prompt's block of actionable tools.
std::vector<std::string> tool_block(const std::string& prompt) {
  std::vector<std::string> names;
  std::size_t at = prompt.find("Actionable tools available");
  if (at == std::string::npos) return names;
  at = prompt.find('\n', at);
  while (at != std::string::npos && prompt.compare(at + 1, 2, "- ") == 0) {
    const std::size_t colon = prompt.find(": ", at);
    names.push_back(prompt.substr(at + 3, colon - at - 3));
    at = prompt.find('\n', at + 1);
  }
  return names;
}

// A tool's name as the agent's request carries it: characters a function
// name may not hold become "_".
std::string as_sent_to_the_provider(std::string name) {
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') c = '_';
  return name;
}

const std::vector<std::string>& administration_tools() {
  static const std::vector<std::string> names = {"PUT__ai-config__ini", "POST__api-tools", "POST__api-tools-candidates__promote",
                                                 "GET__ai-config__ini"};
  return names;
}

TEST_F(ToolsOfferedOverHttp, AgentsGetTheBusinessToolsAndNoneOfTheSystemsOwnAdministration) {
  const std::vector<std::string> admins = offered_to("root");
  const json tools = registry_tools();
  for (const auto& name : administration_tools()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(tools.contains(name));
    EXPECT_EQ(tools[name]["enabled"], false);
    EXPECT_EQ(tools[name]["allowed_roles"], json({"Admin"}));
    EXPECT_EQ(position(admins, name), -1);
  }
  // Every route the registry holds is the host's, none the NL module's:
  // whichever family, a route of the system's own would let the agent
  // answer, rewrite or reconfigure a chat or the module.
  std::size_t own_routes = 0;
  for (const auto& [name, entry] : tools.items()) own_routes += own_route(entry);
  EXPECT_GT(own_routes, 60u) << "the NL module's routes are all discovered";
  for (const auto& name : admins)
    if (tools.contains(name)) EXPECT_FALSE(own_route(tools[name])) << name;
  EXPECT_GE(position(admins, "GET__customer"), 0) << ::testing::PrintToString(admins);
  EXPECT_GE(position(admins, "POST__customer"), 0) << "an Admin's agent may write business records";
  EXPECT_LE(admins.size(), 120u);

  // A plain user: the host serves the business reads to a User, not the writes.
  const std::vector<std::string> users = offered_to("ana");
  EXPECT_EQ(tools["GET__customer"]["allowed_roles"], json({"*"}));
  EXPECT_GE(position(users, "GET__customer"), 0);
  EXPECT_EQ(tools["POST__customer"]["allowed_roles"], json({"Admin"}));
  EXPECT_EQ(position(users, "POST__customer"), -1);
  EXPECT_GE(position(users, "GET__inventory"), 0) << "a tool every role may use is offered";
  for (const auto& name : users)
    if (tools.contains(name)) {
      EXPECT_NE(tools[name]["allowed_roles"], json({"Admin"})) << name;
      EXPECT_FALSE(own_route(tools[name])) << name;
    }

  // The suggestion prompt's tool block: business tools first, no administration.
  httplib::Client client("127.0.0.1", served_->port());
  client.set_read_timeout(std::chrono::seconds(60));
  const auto suggestion_prompt = [&](const std::string& user, long long chat) {
    const std::size_t before = provider_.requests(kCompletions).size();
    EXPECT_TRUE(client.Get("/api/nlchat/" + std::to_string(chat) + "/ask-suggester", {{"x-user", user}}));
    std::string found;
    const auto requests = provider_.requests(kCompletions);
    for (std::size_t i = before; i < requests.size(); ++i)
      if (last_message(requests[i]).find("Actionable tools available") != std::string::npos) found = last_message(requests[i]);
    return found;
  };
  const std::string prompt = suggestion_prompt("root", chat_);
  ASSERT_FALSE(prompt.empty());
  EXPECT_EQ(prompt.find("- PUT__ai-config__ini: "), std::string::npos);
  EXPECT_EQ(prompt.find("- POST__api-tools: "), std::string::npos);
  // The host has more business tools than the block holds: it holds only those.
  const std::vector<std::string> listed = tool_block(prompt);
  EXPECT_EQ(listed.size(), 40u) << prompt;
  for (const auto& name : listed) {
    ASSERT_TRUE(tools.contains(name)) << name;
    EXPECT_FALSE(own_route(tools[name])) << name;
  }
  EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const std::string& name) {
    return tools[name]["allowed_roles"] == json({"Admin"});
  })) << "an Admin's prompt lists the writes an Admin's agent may make";
  // A plain user's prompt lists what that user's agent is offered, no write
  // the host keeps for Admins.
  const std::string users_prompt = suggestion_prompt("ana", chat_);
  ASSERT_FALSE(users_prompt.empty());
  const std::vector<std::string> users_listed = tool_block(users_prompt);
  EXPECT_FALSE(users_listed.empty());
  EXPECT_GE(position(users_listed, "GET__customer"), 0);
  for (const auto& name : users_listed) {
    ASSERT_TRUE(tools.contains(name)) << name;
    EXPECT_NE(tools[name]["allowed_roles"], json({"Admin"})) << name;
    EXPECT_GE(position(users, as_sent_to_the_provider(name)), 0) << name << " is offered to the user's agent";
  }

  // An Admin switches one administration route on: it is offered to Admins
  // from then on, still never to a plain user.
  auto patched = client.Patch("/api/api-tools/PUT__ai-config__ini", {{"x-user", "root"}}, R"({"enabled": true})",
                              "application/json");
  ASSERT_TRUE(patched);
  ASSERT_EQ(patched->status, 200) << patched->body;
  EXPECT_GE(position(offered_to("root"), "PUT__ai-config__ini"), 0);
  EXPECT_EQ(position(offered_to("ana"), "PUT__ai-config__ini"), -1);
}

}  // namespace
}  // namespace pagetest
