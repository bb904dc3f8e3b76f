// `zembrota ask` when the native road finds no answer and a chat LLM is
// configured (DeepSeek, pointed at a scripted server on 127.0.0.1): the
// agents answer (or, with them switched off, the language model alone), the
// JSON says so with its tokens and the tools called, and the host's answer
// row holds the method and the tokens, never the key.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/run_zembrota.h"
#include "hostkit/db.h"
#include "support/scripted_llm_server.h"
#include "support/test_support.h"

namespace {

// Each test builds a scripted server, writes a pn_config.ini that points the provider at it, sets
// the environment and runs `ask` in its own temporary directory. It then checks the exit code and
// the printed output and, in some tests, the requests the server recorded or the stored row. The
// server has to exist before the config is written, because the config needs its base_url. This
// key goes in through DEEPSEEK_API_KEY, and its unusual text lets a plain find show whether it got
// into any output.
constexpr const char* kKey = "sk-e2e-77aa55-secret";
// Opens the [nlp] section itself, so it has to come after the [LLM] lines, and a setting appended
// behind it also lands in [nlp]. With both agent methods off the language model answers alone,
// which the "direct_llm" checks rely on.
const std::string kAgentsOff = "[nlp]\nuse_agentic_planner_and_deterministic_executor = False\nuse_workflow_agent = False\n";

using apptest::Outcome;
using apptest::run_zembrota;

TEST(AskWithLlm, TheLanguageModelAnswersWhatTheNativeRoadCannot) {
  testsupport::TempDir cwd;
  testsupport::ScriptedLlmServer server;
  // The model's answer travels as the arguments of a submit_final_answer call, dumped to a string,
  // while the reply's own text stays empty. The counts 321 and 45 sent with it are the ones
  // expected back in the JSON and in the row.
  const nlohmann::json args = {{"answer", "Gross margin is revenue minus the cost of goods sold."}, {"has_answer", true}};
  server.script("/v1/chat/completions",
                {{.body = testsupport::openai_reply("", {{"submit_final_answer", args.dump()}}, 321, 45)}});
  cwd.write("pn_config.ini", "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\nllm_temperature = 0.2\n"
                             "deepseek_base_url = " + server.base_url() + "/v1\n" + kAgentsOff);
  // Both guards are named objects, so they hold until the test ends and cover the second run as
  // well; an unnamed temporary would be gone at the end of its statement.
  testsupport::ScopedEnv key("DEEPSEEK_API_KEY", kKey);
  // An inherited value could send the record to another database than the zembrota.db in cwd that
  // is opened below.
  testsupport::ScopedEnv host("HADRELLE_DATABASE_URL", std::nullopt);

  Outcome run = run_zembrota({"ask", "--json", "what does gross margin mean?"}, cwd.path());
  // An assert, because parsing the output of a failed run could throw and hide the messages
  // printed here.
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  const auto j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["method"], "direct_llm");
  EXPECT_EQ(j["answer"], "Gross margin is revenue minus the cost of goods sold.");
  EXPECT_EQ(j["answer_confidence"], 0.6);
  EXPECT_EQ(j["input_tokens"], 321);
  EXPECT_EQ(j["output_tokens"], 45);
  // at(0) throws when the server got no request, so that case fails the test instead of reading
  // past the end.
  const auto request = nlohmann::json::parse(server.requests("/v1/chat/completions").at(0).body);
  EXPECT_EQ(request["model"], "deepseek-chat");
  EXPECT_EQ(server.requests("/v1/chat/completions").at(0).header("authorization"), std::string("Bearer ") + kKey);

  auto db = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + (cwd.path() / "zembrota.db").string())).connect();
  // The link runs from the sentence (eid_from) to its answer (eid_to). Selecting by the sentence's
  // text and asking for one row also shows that the ask was stored once, with one answer.
  const auto rows = db->execute(
                          "SELECT a.pn_answering_method, a.pn_answer_confidence, a.pn_consumed_input_tokens, "
                          "a.pn_consumed_output_tokens, a.nl_answer_content_json FROM pn_nlanswer a "
                          "JOIN is_interpreted_as l ON l.eid_to = a.eid JOIN pn_nlsentence s ON s.eid = l.eid_from "
                          "WHERE s.nl_sentence = 'what does gross margin mean?'")
                        .rows;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], hostkit::Value("direct_llm"));
  EXPECT_EQ(rows[0][1], hostkit::Value(0.6));
  EXPECT_EQ(rows[0][2], hostkit::Value(321));
  EXPECT_EQ(rows[0][3], hostkit::Value(45));
  EXPECT_NE(rows[0][4].as_text().find("Gross margin is revenue"), std::string::npos);
  EXPECT_EQ(rows[0][4].as_text().find(kKey), std::string::npos);
  EXPECT_EQ(run.out.find(kKey), std::string::npos);
  EXPECT_EQ(run.err.find(kKey), std::string::npos);

  // Asked again, the ask is a new sentence of the terminal chat: the model is
  // asked again (a stored answer is replayed for its own sentence only). The
  // answer page shows the model's answer as the chat page does.
  const std::size_t calls = server.requests("/v1/chat/completions").size();
  const std::string page = (cwd.path() / "answer.html").string();
  Outcome again = run_zembrota({"ask", "--html", page, "what does gross margin mean?"}, cwd.path());
  EXPECT_EQ(again.exit_code, 0) << again.out << again.err;
  EXPECT_NE(again.out.find("Gross margin is revenue minus"), std::string::npos) << again.out;
  // Measured against the first run, not a fixed number: 1 call there means 2 in total, 3 would
  // mean 6. A replayed answer would leave the total at `calls`.
  EXPECT_EQ(server.requests("/v1/chat/completions").size(), 2 * calls) << "the same calls again";
  const std::string html = testsupport::read_file(page);
  EXPECT_NE(html.find("Gross margin is revenue minus the cost of goods sold."), std::string::npos) << html.substr(0, 2000);
  EXPECT_EQ(html.find("No answer found."), std::string::npos);
}

// The chat LLM answers the ask, and the rephrasing the native road could
// answer is shown under the answer, in the text and in the JSON.
TEST(AskWithLlm, AnAskTheNativeRoadCannotAnswerIsOfferedItsNativePhrasing) {
  testsupport::TempDir cwd;
  testsupport::ScriptedLlmServer server;
  const nlohmann::json args = {{"answer", "Churn is the share of customers who leave."}, {"has_answer", true}};
  // The answer and the rephrasing are requested on the same path, so the reply is chosen by the
  // prompt; the order and the number of the calls then do not matter. args is captured by value,
  // so the callback owns its copy.
  server.respond("/v1/chat/completions", [args](const testsupport::RecordedRequest& r) {
    // Just the last message is looked at, so the marker text has to be in that one for the
    // rephrasing reply to be chosen.
    const std::string prompt = nlohmann::json::parse(r.body).at("messages").back().at("content").get<std::string>();
    if (prompt.find("Rephrase the user's question") != std::string::npos)
      return testsupport::ScriptedReply{.body = testsupport::openai_reply("\"Show all the Customers.\"")};
    return testsupport::ScriptedReply{.body = testsupport::openai_reply("", {{"submit_final_answer", args.dump()}}, 100, 20)};
  });
  cwd.write("pn_config.ini", "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\nllm_temperature = 0.2\n"
                             "deepseek_base_url = " + server.base_url() + "/v1\n" + kAgentsOff);
  testsupport::ScopedEnv key("DEEPSEEK_API_KEY", kKey);
  testsupport::ScopedEnv host("HADRELLE_DATABASE_URL", std::nullopt);

  Outcome text = run_zembrota({"ask", "what does churn mean?"}, cwd.path());
  ASSERT_EQ(text.exit_code, 0) << text.out << text.err;
  EXPECT_NE(text.out.find("Churn is the share of customers who leave."), std::string::npos) << text.out;
  // The scripted phrasing comes in double quotes. The newline right after the full stop shows that
  // the closing quote was taken off before printing.
  EXPECT_NE(text.out.find("A native-syntax phrasing of your question: Show all the Customers.\n"), std::string::npos)
      << text.out;
  // The recorded body is raw JSON, where a quote inside the prompt is written as \", hence the
  // doubled escapes in the literal. One matching request among all of them is enough.
  bool rephrased = false;
  for (const auto& r : server.requests("/v1/chat/completions"))
    rephrased = rephrased || r.body.find("A user asked: \\\"what does churn mean?\\\"") != std::string::npos;
  EXPECT_TRUE(rephrased) << "the rephrasing prompt names the ask";

  // The callback ignores the question, so the answer is about churn again; the checks here are on
  // the method and the alternatives.
  Outcome json = run_zembrota({"ask", "--json", "what does attrition mean?"}, cwd.path());
  ASSERT_EQ(json.exit_code, 0) << json.out << json.err;
  const auto j = nlohmann::json::parse(json.out);
  EXPECT_EQ(j["method"], "direct_llm");
  EXPECT_EQ(j["native_syntax_alternatives"], nlohmann::json::array({"Show all the Customers."}));
}

TEST(AskWithLlm, AFailedCallExitsWithAnErrorNamingTheProviderAndStatusOnly) {
  testsupport::TempDir cwd;
  testsupport::ScriptedLlmServer server;
  // The refusal repeats the key in its body, so printing that body on either stream would fail the
  // last check.
  server.script("/v1/chat/completions", {{.status = 401, .body = std::string("{\"error\": \"bad key ") + kKey + "\"}"}});
  cwd.write("pn_config.ini", "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\nllm_temperature = 0.2\n"
                             "deepseek_base_url = " + server.base_url() + "/v1\n" + kAgentsOff +
                             "direct_llm_use_documents = False\n");
  testsupport::ScopedEnv key("DEEPSEEK_API_KEY", kKey);
  Outcome run = run_zembrota({"ask", "--no-record", "what does churn mean?"}, cwd.path());
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("deepseek (status 401)"), std::string::npos) << run.out;
  EXPECT_EQ((run.out + run.err).find(kKey), std::string::npos);
}

TEST(AskWithLlm, TheAgentsAnswerWithTheToolsTheyCalled) {
  testsupport::TempDir cwd;
  testsupport::ScriptedLlmServer server;
  // The braces matter: array's own list, then the step, then its one key and value. With one pair
  // fewer the result would be an array holding the list ["action", "get_date_of_today_tool"], not
  // an object.
  const nlohmann::json plan = {{"steps", nlohmann::json::array({{{"action", "get_date_of_today_tool"}}})}, {"confidence", 0.8}};
  // Only a plan is scripted, no final answer. The totals expected below are this one reply's 210
  // and 30, so running the step adds no tokens.
  server.script("/v1/chat/completions",
                {{.body = testsupport::openai_reply("", {{"submit_execution_plan", plan.dump()}}, 210, 30)}});
  // kAgentsOff is left out, so this run relies on the agent methods being on by default.
  cwd.write("pn_config.ini", "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\nllm_temperature = 0.2\n"
                             "deepseek_base_url = " + server.base_url() + "/v1\n");
  testsupport::ScopedEnv key("DEEPSEEK_API_KEY", kKey);
  testsupport::ScopedEnv host("HADRELLE_DATABASE_URL", std::nullopt);

  Outcome run = run_zembrota({"ask", "--json", "sing the zebras a lullaby"}, cwd.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  const auto j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["method"], "agentic_plan_deterministic_exec");
  EXPECT_EQ(j["method_type"], "probabilistic");
  EXPECT_EQ(j["input_tokens"], 210);
  EXPECT_EQ(j["output_tokens"], 30);
  EXPECT_EQ(j["tools_called"], nlohmann::json::array({"get_date_of_today_tool"}));
  // The plan states 0.8, but the test ties the printed confidence to no particular number.
  EXPECT_TRUE(j["answer_confidence"].is_number());
  EXPECT_EQ(run.out.find(kKey), std::string::npos);
  Outcome text = run_zembrota({"ask", "--no-record", "sing the zebras a lullaby"}, cwd.path());
  EXPECT_EQ(text.exit_code, 0) << text.out << text.err;
  EXPECT_NE(text.out.find("answered by the agents (agentic_plan_deterministic_exec"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("tools called: get_date_of_today_tool"), std::string::npos) << text.out;
}

TEST(AskWithLlm, AProviderThatRefusesTheAgentsExitsWithAnError) {
  testsupport::TempDir cwd;
  testsupport::ScriptedLlmServer server;
  server.script("/v1/chat/completions", {{.status = 401, .body = R"({"error": "no"})"}});
  // The [nlp] section is opened here because kAgentsOff, which opens it in the tests above, is not
  // used.
  cwd.write("pn_config.ini", "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\nllm_temperature = 0.2\n"
                             "deepseek_base_url = " + server.base_url() + "/v1\n[nlp]\nmax_agent_execution_retries = 0\n");
  testsupport::ScopedEnv key("DEEPSEEK_API_KEY", kKey);
  Outcome run = run_zembrota({"ask", "--no-record", "--json", "sing the zebras a lullaby"}, cwd.path());
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  // A failed ask must still print one JSON document on standard output: the method is null and the
  // cause stands under "failure".
  const auto j = nlohmann::json::parse(run.out);
  EXPECT_TRUE(j["method"].is_null());
  EXPECT_NE(j["failure"].get<std::string>().find("deepseek (status 401)"), std::string::npos) << run.out;
}

}  // namespace
