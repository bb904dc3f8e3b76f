// One agent tool from one registry entry: its argument schema, what runs
// when it is called, its routing attributes, and who may call it.
#include <gtest/gtest.h>

#include "api_tools/api_tools_fixture.h"
#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/discovery.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_builder.h"
#include "support/scripted_llm_server.h"

namespace {

using namespace apitools_test;
using namespace zembrota::tool_scanner;
using zembrota::agent_tool::AgentTool;
using zembrota::agent_tool::ArgType;

// Returns refusals and executor failures as ordinary text, since the tool reports those in its
// answer. A wrongly typed argument still throws ToolArgumentError out of here.
std::string text(const AgentTool& tool, const ordered_json& args) { return tool.call(args).as_str(); }

// Builds a user record in memory, without a database row. The role text is what a tool compares
// with its allowed_roles.
hostkit::Record user(long long eid, const std::string& login, const std::string& role) {
  hostkit::Record record(hostkit::host_models().User);
  record.set("eid", hostkit::Value(eid));
  record.set("login", hostkit::Value(login));
  record.set("role", hostkit::Value(role));
  return record;
}

// Tools under test send their HTTP calls to a scripted server, whose recorded requests show what
// was sent and, by their number, what was held back.
class ToolBuilder : public RegistryTest {
 protected:
  // The server is a member, so it is already constructed and its base URL known when the setting
  // is written.
  void SetUp() override { write_settings("api_tool_local_base_url = " + server_.base_url()); }
  testsupport::ScriptedLlmServer server_;
};

TEST_F(ToolBuilder, BuiltInEntriesRunInTheProcessAndTheirFailuresAreTexts) {
  const ordered_json builtin = {{"executor", "builtin"}, {"parameters", {{"body", {{{"name", "text"}, {"type", "str"}}}}}}};
  auto emails = _build_langchain_tool("regex_extract_emails", builtin);
  EXPECT_EQ(text(*emails, {{"text", "mail a@b.io"}}), R"({"emails": ["a@b.io"], "count": 1})");
  // A built-in entry whose name has no executor is still built: it logs the miss and falls back to
  // an HTTP call. The entry declares no path, so the reply is scripted under /api/.
  auto unknown = _build_langchain_tool("no_such_builtin", builtin);
  EXPECT_TRUE(log_.contains("tool_scanner: builtin executor not found for 'no_such_builtin'"));
  server_.script("/api/", {{.body = "over HTTP"}});
  EXPECT_EQ(text(*unknown, {{"text", "x"}}), "over HTTP");
  // An executor passed as the third argument runs for a name that has no built-in of its own; what
  // it throws comes back as text, not as an exception.
  auto failing = _build_langchain_tool("k", builtin, [](const ordered_json&) -> std::string { throw std::runtime_error("boom"); });
  EXPECT_EQ(text(*failing, {{"text", "x"}}), "[TOOL_ERROR] Error executing builtin tool 'k': boom");
  // Only the unknown built-in reached the server; the email extraction and the failing executor
  // ran in the process.
  EXPECT_EQ(server_.requests().size(), 1u);
}

// Nine declarations give eight fields, because "id" is declared both in the path and in the body.
// The later body declaration replaces the type, default and description, while the field keeps its
// first position.
TEST_F(ToolBuilder, TheArgumentSchemaFollowsTheDeclaredParameters) {
  const ordered_json meta = ordered_json::parse(R"({
    "path": "/items/{id}",
    "parameters": {
      "path": [{"name": "id", "type": "int"}],
      "query": [{"name": "_start", "type": "Integer", "required": false, "default": "annotation=int required=False default=10"},
                {"name": "start2", "type": "NUMBER", "required": 0, "default": "annotation=float default=2.5"},
                {"name": "__", "type": "Bool", "required": false, "default": "annotation=bool default=True"},
                {"name": "n", "type": "date", "required": false, "default": "annotation=str default=None", "description": ""},
                {"name": "v", "required": false, "default": "annotation=str default=1.2.3"},
                {"name": "w", "type": "array", "required": false, "default": "annotation=str"},
                {"name": "r", "type": "string", "default": "annotation=int default=4"}],
      "body": [{"name": "id", "type": "string", "required": false, "default": "x", "description": "the body's id"}]
    }})");
  auto tool = _build_langchain_tool("GET__items__import-csv", meta);
  EXPECT_EQ(tool->name, "GET__items__import-csv");
  ASSERT_TRUE(tool->args_schema);
  // The schema's class name is the tool's name between "_" and "_args", with the hyphen turned
  // into an underscore.
  EXPECT_EQ(tool->args_schema->class_name, "_GET__items__import_csv_args");
  struct Expected {
    std::string name;
    ArgType type;
    bool required;
    ordered_json default_value;
    std::string description;
  };
  // Type names match in any case, and unknown or absent ones become Text. A default is what
  // follows "default=", converted to the field's type: "annotation=int required=False default=10"
  // gives 10, while "annotation=str", having no such part, stays whole. "r" lacks the required
  // key, so it is required and its default is dropped. A missing description falls back to the
  // declared name, but an empty one stays empty.
  const std::vector<Expected> expected = {
      {"id", ArgType::Text, false, "x", "the body's id"},  {"start", ArgType::Integer, false, 10, "_start"},
      {"start2", ArgType::Number, false, 2.5, "start2"},   {"__", ArgType::Boolean, false, true, "__"},
      {"n", ArgType::Text, false, "None", ""},             {"v", ArgType::Text, false, "1.2.3", "v"},
      {"w", ArgType::Text, false, "annotation=str", "w"},  {"r", ArgType::Text, true, nullptr, "r"}};
  // Stops the test on a size mismatch, since the loop indexes both lists together.
  ASSERT_EQ(tool->args_schema->fields.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& f = tool->args_schema->fields[i];
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(f.name, expected[i].name);
    EXPECT_EQ(f.type, expected[i].type);
    EXPECT_EQ(f.required, expected[i].required);
    EXPECT_EQ(f.default_value, expected[i].default_value);
    EXPECT_EQ(f.description, expected[i].description);
  }
  // "start" is sent as the declared "_start".
  server_.script("/api/items/3", {{.body = "ok"}});
  EXPECT_EQ(text(*tool, {{"id", "3"}, {"start", 1}, {"r", "y"}}), "ok");
  // The id fills the path placeholder, and optional arguments the caller left out, such as start2
  // with its default 2.5, are not put in the query.
  EXPECT_EQ(server_.requests().at(0).target, "/api/items/3?_start=1&r=y");
  // An entry without parameters has no schema at all, so callers must expect a null args_schema.
  EXPECT_FALSE(_build_langchain_tool("GET__x", {{"path", "/x"}})->args_schema);
  // Only leading underscores are stripped, and a name made of nothing else is kept, as stripping
  // would leave it empty.
  EXPECT_EQ(_sanitize_param_name("__"), "__");
  EXPECT_EQ(_sanitize_param_name("_a_"), "a_");
}

TEST_F(ToolBuilder, AttributesByWhichApiToolsAreRecognisedAndRouted) {
  struct Case {
    ordered_json meta;
    bool return_direct;
    std::vector<std::string> output_fields;
    std::string module, group;
    bool generic_crud;
    std::string search;
  };
  const std::vector<Case> cases = {
      {{{"path", "/nlchat/{nl_chat_eid}"}, {"module", "zembrota.modules.nlp"}}, true, {}, "zembrota.modules.nlp", "nlchat", false, ""},
      {{{"path", "/"}, {"return_direct", false}, {"description", "Lists.\nOutput:\n id (int): x\n name (str): y"}},
       false, {"id", "name"}, "", "", false, ""},
      {{{"path", "https://api.example.com/v1"}, {"output_fields", {"a"}}}, true, {"a"}, "", "https:", false, ""},
      {{{"path", "/pn_nlchat/{eid}"},
        {"parameters", {{"query", {{{"name", "q1"}, {"free_text_search", true}}, {{"name", "q2"}, {"free_text_search", true}}}}}}},
       true, {}, "", "pn_nlchat", true, "q1"},
      {{{"path", "/pn_nlchat/import"}, {"parameters", {{"body", {{{"name", "b"}, {"free_text_search", true}}}}}}},
       true, {}, "", "pn_nlchat", false, ""},
  };
  hostkit::host_models();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meta.dump());
    auto tool = _build_langchain_tool("T", c.meta);
    EXPECT_EQ(tool->return_direct, c.return_direct);
    EXPECT_EQ(tool->output_fields, c.output_fields);
    EXPECT_EQ(tool->pn_tool_module, c.module);
    EXPECT_EQ(tool->pn_tool_route_group, c.group);
    EXPECT_EQ(tool->pn_tool_is_generic_crud, c.generic_crud);
    EXPECT_EQ(tool->pn_free_text_search_param, c.search);
  }
  // Malformed declarations fail while the tool is built, not when it is called: here a parameter
  // without a name, then a parameter group that is text instead of a list.
  EXPECT_THROW(_build_langchain_tool("T", {{"parameters", {{"path", {{{"type", "int"}}}}}}}), std::invalid_argument);
  EXPECT_THROW(_build_langchain_tool("T", {{"parameters", {{"query", "x"}}}}), std::invalid_argument);
}

TEST_F(ToolBuilder, AToolRunsOnlyForTheRolesItAllowsAndAWrongTypedArgumentSendsNothing) {
  server_.script("/api/things", {{.body = "done"}});
  const ordered_json admin_only = {{"http_method", "POST"}, {"path", "/things"}, {"allowed_roles", {"Admin"}},
                                   {"parameters", {{"body", {{{"name", "n"}, {"type", "int"}}}}}}};
  auto tool = _build_langchain_tool("POST__things", admin_only);
  const std::vector<std::tuple<std::optional<hostkit::Record>, std::string>> cases = {
      {std::nullopt, "[TOOL_ERROR 403] The tool 'POST__things' is not allowed for an agent acting for nobody."},
      {user(7, "ana", "User"), "[TOOL_ERROR 403] The tool 'POST__things' is not allowed for the role 'User'."},
      {user(1, "root", "Admin"), "done"},
  };
  for (const auto& [acting, expected] : cases) {
    // The binding ends with each pass of the loop, so no acting user leaks into the next case.
    auto binding = zembrota::confidence_ledger::nlp_request_user().bind(acting);
    EXPECT_EQ(text(*tool, {{"n", 1}}), expected);
  }
  // Three calls but one request: both refusals were decided before anything was sent.
  EXPECT_EQ(server_.requests().size(), 1u);
  // The role is allowed here, so the throw below can only come from the argument's type.
  auto binding = zembrota::confidence_ledger::nlp_request_user().bind(user(1, "root", "Admin"));
  EXPECT_THROW(tool->call({{"n", "many"}}), zembrota::agent_tool::ToolArgumentError);
  EXPECT_EQ(server_.requests().size(), 1u);
  auto anyone = _build_langchain_tool("GET__things", {{"path", "/things"}, {"allowed_roles", {"*"}}});
  // Binds nobody over the Admin still bound above, to show that "*" admits an agent without a
  // user.
  auto nobody = zembrota::confidence_ledger::nlp_request_user().bind(std::nullopt);
  EXPECT_EQ(text(*anyone, ordered_json::object()), "done");
}

}  // namespace

// A route that takes its JSON body whole (a mapping of any shape, no record
// model): discovery gives it one body parameter of type object, never a query
// parameter; its tool's schema shows an object, and the tool sends that
// object as the request's body, also when the model wrote it as text.
TEST_F(ToolBuilder, ABodyTakenWholeIsAnObjectArgumentSentAsTheBody) {
  using namespace hostkit::http;
  // Discovery is asked for the parent name, "apitest_whole_body.modules.orders", and finds this
  // ".api" module below it. Nothing here undoes the registration, so the name must not clash with
  // another module's.
  hostkit::register_module({.name = "apitest_whole_body.modules.orders.api", .router = []() -> const Router& {
                              // The router is static because the lambda returns it by reference; a
                              // local one would be gone after the call.
                              static const Router router = [] {
                                Router r;
                                // The session parameter never reaches the agent: the schema below
                                // requires only order_id and payload. The handler is not run
                                // either, as the scripted server answers the call.
                                r.route({"PATCH", "/orders/{order_id}", "change_order",
                                         {param::path("order_id", "int"), param::body("payload"), param::session()}},
                                        [](Request&, const Args&) { return Response::json_text("{}"); });
                                return r;
                              }();
                              return router;
                            }});
  // The key joins the method and the path segments with double underscores and drops the braces:
  // PATCH /orders/{order_id} becomes PATCH__orders__order_id.
  const ordered_json entry = _discover_tools_from_module("apitest_whole_body.modules.orders")["PATCH__orders__order_id"];
  EXPECT_EQ(entry["parameters"]["query"], ordered_json::array());
  EXPECT_EQ(entry["parameters"]["body"], ordered_json::parse(
                                             R"([{"name": "payload", "type": "object", "required": true, "default": null,
                                                  "whole_body": true}])"));
  EXPECT_EQ(entry["request_body"], ordered_json({{"description", "Request payload"}}));

  auto tool = _build_langchain_tool("PATCH__orders__order_id", entry);
  const ordered_json schema = zembrota::agent_tool::parameters_json_schema(*tool);
  EXPECT_EQ(schema["properties"]["payload"]["type"], "object") << schema.dump();
  EXPECT_EQ(schema["required"], ordered_json({"order_id", "payload"})) << schema.dump();
  server_.script("/api/orders/7", {{.body = R"({"status": "shipped"})"}});
  auto admin = zembrota::confidence_ledger::nlp_request_user().bind(user(1, "root", "Admin"));
  // The second payload is a JSON string that holds the object's text, not a parsed object.
  for (const ordered_json& payload : {ordered_json{{"status", "shipped"}}, ordered_json(R"({"status": "shipped"})")}) {
    SCOPED_TRACE(payload.dump());
    EXPECT_EQ(text(*tool, {{"order_id", 7}, {"payload", payload}}), R"({"status": "shipped"})");
    // Both passes call the same path, so the latest request is the one this pass sent.
    const auto sent = server_.requests("/api/orders/7").back();
    EXPECT_EQ(sent.method, "PATCH");
    EXPECT_EQ(sent.target, "/api/orders/7");
    // The payload is the whole body, not wrapped under a "payload" key. Had the text form been
    // sent as a JSON string, parsing would give a string and the comparison would fail.
    EXPECT_EQ(ordered_json::parse(sent.body), ordered_json({{"status", "shipped"}}));
  }
}
