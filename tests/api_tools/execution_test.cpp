// One HTTP request per tool call: how the arguments become the request,
// what comes back, which addresses are reached and who is named in the
// token; the base URL a tool is built with; the request base URL middleware.
#include <gtest/gtest.h>

#include "api_tools/api_tools_fixture.h"
#include "hostkit/auth.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/registry.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_calls.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"
#include "support/scripted_llm_server.h"

namespace {

using namespace apitools_test;
using namespace zembrota::tool_scanner;

// Builds the record list that `path_params` and `query_params` take: one object with a "name" key
// per string, so names({"x", "y"}) gives [{"name": "x"}, {"name": "y"}] and names({}) gives an
// empty array.
ordered_json names(std::initializer_list<const char*> list) {
  ordered_json records = ordered_json::array();
  for (const char* n : list) records.push_back({{"name", n}});
  return records;
}

// Shifts in six bits per character and writes a byte as soon as eight are held. For "YQ" the
// values 24 and 16 give 1552 in 12 bits; 1552 >> 4 is 97, the letter "a", and the four bits left
// over are dropped. Older bits running off the top of `value` do no harm, because at most 12 are
// ever pending.
std::string base64url_decode(std::string_view text) {
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (char c : text) {
    const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    const auto at = alphabet.find(c);
    // Any character outside the alphabet ends the decoding, "=" padding included; what was decoded
    // up to there is returned.
    if (at == std::string_view::npos) break;
    value = (value << 6) | static_cast<unsigned>(at);
    bits += 6;
    if (bits >= 8) {
      out += static_cast<char>((value >> (bits - 8)) & 0xFF);
      bits -= 8;
    }
  }
  return out;
}

// The claims of a token, read without checking it.
ordered_json claims_of(const std::string& token) {
  // The claims are the middle one of three parts separated by dots, so the text strictly between
  // the first two dots is decoded and parsed as JSON.
  const auto first = token.find('.');
  const auto second = token.find('.', first + 1);
  return ordered_json::parse(base64url_decode(token.substr(first + 1, second - first - 1)));
}

// Sets up three scripted servers with different standing: `server_` plays the application's own
// API, `external_` is an outside service allowed under /v1, and `elsewhere_` appears in no
// setting, so a request arriving there is a failure.
class Execution : public RegistryTest {
 protected:
  void SetUp() override {
    // The ports are known once the member servers exist, so the settings are written here from
    // their addresses. The /v1 suffix matters: a later test checks that other paths on the same
    // host are refused.
    write_settings("api_tool_local_base_url = " + server_.base_url() + "\napi_tool_allowed_base_urls = " +
                   external_.base_url() + "/v1");
  }
  // An executor against the own API with a time-out of 5 seconds; the final `true` marks the call
  // as one to the own API, which is what adds the token. `renamed` maps an argument's name to the
  // query name sent, as in start to _start.
  ToolFunction own(const std::string& method, const std::string& path, ordered_json path_params = ordered_json::array(),
                   ordered_json query_params = ordered_json::array(), std::map<std::string, std::string> renamed = {}) {
    return _make_executor({method, path, server_.base_url(), std::move(path_params), std::move(query_params), std::move(renamed),
                           5.0, true});
  }
  testsupport::ScriptedLlmServer server_, external_, elsewhere_;
  testsupport::ScopedEnv secret_{"AUTH_SECRET", "tool-test-secret"};
};

TEST_F(Execution, ArgumentsBecomePathQueryAndBodyOfOneRequest) {
  server_.script("/items/7", {{.body = R"({"id": 7})"}});
  server_.script("/items", {{.status = 201, .body = "created"}});
  const auto item = own("GET", "/items/{item_id}", names({"item_id"}), names({"q"}));
  // The number 7 fills the placeholder, the space in "x y" is sent as "+", and "dropped", which is
  // neither a path nor a query name, is left out because a GET carries no body.
  EXPECT_EQ(item({{"item_id", 7}, {"q", "x y"}, {"dropped", 1}}), R"({"id": 7})");
  // Without its argument the placeholder stays in the path as written. Nothing is scripted for
  // that path, so the server's 404 comes back as an error text.
  EXPECT_EQ(item({{"q", "x"}}), R"([TOOL_ERROR 404] {"error": "not scripted"})");
  const auto two = own("GET", "/a/{x}/b/{y}", names({"x", "y"}));
  // `x` is missing and `y` holds "/" and "?". Both are percent-encoded, so a value can neither add
  // a path segment nor start a query string.
  two({{"y", "a/b?c"}});
  // The caller says "start" and the query string says "_start"; on a POST, arguments that are
  // neither path nor query parameters go into the JSON body.
  const auto post = own("POST", "/items", names({}), names({"_start"}), {{"start", "_start"}});
  EXPECT_EQ(post({{"start", 5}, {"flag", true}}), "created");
  post({{"start", 5}});
  post({{"name", "Ñu"}});
  // The indexes below follow the order of the calls above: two on `item`, one on `two`, three on
  // `post`. A call added between them shifts the later ones.
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 6u);
  EXPECT_EQ(requests[0].target, "/items/7?q=x+y");
  EXPECT_EQ(requests[0].body, "");
  EXPECT_EQ(requests[1].target, "/items/{item_id}?q=x");
  EXPECT_EQ(requests[2].target, "/a/{x}/b/a%2Fb%3Fc");
  EXPECT_EQ(requests[3].target, "/items?_start=5");
  EXPECT_EQ(requests[3].body, R"({"flag": true})");
  EXPECT_EQ(requests[3].header("content-type"), "application/json");
  EXPECT_EQ(requests[4].body, "") << "only query arguments: no body";
  EXPECT_EQ(requests[5].target, "/items") << "only body arguments: no query string";
  // Text outside ASCII is escaped in the body, and a space follows the colon; the comparison is on
  // the exact bytes.
  EXPECT_EQ(requests[5].body, R"({"name": "\u00d1u"})");
  // A parameter record without "name" raises an exception instead of giving a "[TOOL_ERROR]" text.
  // Building and calling are one expression here, so the test accepts the throw from either.
  EXPECT_THROW(own("GET", "/x/{a}", ordered_json::array({{{"nameless", 1}}}))({{"a", 1}}), std::exception);
}

// A tool call hands back text whatever happens: the plain body for 2xx and 3xx answers,
// "[TOOL_ERROR <status>]" plus the body for a 4xx, and "[TOOL_ERROR]" with a reason when no answer
// arrives.
TEST_F(Execution, AnswersAndFailuresAreTexts) {
  server_.script("/empty", {{.status = 204, .body = ""}});
  server_.script("/bad", {{.status = 400, .body = "no such thing"}});
  // The redirect is not followed: the body of the 302 itself is the result, and it does not count
  // as an error.
  server_.script("/moved", {{.status = 302, .body = "see elsewhere", .headers = {{"Location", "/x"}}}});
  server_.script("/hung", {{.hang = true}});
  EXPECT_EQ(own("DELETE", "/empty")({}), "");
  EXPECT_EQ(own("PUT", "/bad")({{"a", 1}}), "[TOOL_ERROR 400] no such thing");
  EXPECT_EQ(own("GET", "/moved")({}), "see elsewhere");
  // Built directly rather than through `own`, because this call needs a time-out of 0.5 seconds
  // instead of 5.
  auto hung = _make_executor({"GET", "/hung", server_.base_url(), {}, {}, {}, 0.5, true});
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(hung({}), "[TOOL_ERROR] Error calling GET " + server_.base_url() + "/hung: no answer within 0.5 s");
  // The upper bound of 1.5 seconds leaves slack for a busy machine and still shows that the half
  // second was kept to.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
  // A port nobody listens on.
  std::string closed;
  {
    // The server lives just long enough to be given a free port. It has to be gone before the call
    // below, so that the connection is refused instead of answered; hence the inner block.
    testsupport::ScriptedLlmServer gone;
    closed = gone.base_url();
  }
  EXPECT_EQ(_make_executor({"GET", "/x", closed, {}, {}, {}, 2.0, true})({}),
            "[TOOL_ERROR] Error calling GET " + closed + "/x: could not connect to the server");
}

TEST_F(Execution, OnlyTheHostsOwnApiGetsTheTokenAndAServerNotAllowedReceivesNothing) {
  server_.script("/own", {{.body = "own"}});
  external_.script("/v1/rates", {{.body = "rates"}});
  EXPECT_EQ(own("GET", "/own")({}), "own");
  // No user is bound in this test, so the token names the service account with subject "0".
  const std::string token = server_.requests("/own").at(0).header("authorization");
  ASSERT_EQ(token.rfind("Bearer ", 0), 0u);
  // Seven characters, the length of "Bearer ", are cut off before the token is taken apart.
  EXPECT_EQ(claims_of(token.substr(7))["sub"], "0");
  EXPECT_EQ(claims_of(token.substr(7))["username"], "zembrota-service");
  // The own API learns that an agent's tool calls it (an answering route then starts no agent).
  EXPECT_EQ(server_.requests("/own").at(0).header("x-zembrota-agent-tool-call"), "1");
  // The same kind of executor with the last argument `false`, meaning an outside service: neither
  // the token nor the agent header may be sent.
  auto external = [&](const std::string& base, const std::string& path) {
    return _make_executor({"GET", path, base, {}, {}, {}, 5.0, false});
  };
  EXPECT_EQ(external(external_.base_url() + "/v1", "/rates")({}), "rates");
  EXPECT_EQ(external_.requests().at(0).header("authorization"), "") << "never to an outside service";
  EXPECT_EQ(external_.requests().at(0).header("x-zembrota-agent-tool-call"), "");
  struct Case {
    ToolFunction call;
    std::string url;
  };
  const std::string other = elsewhere_.base_url();
  const std::string own_host = server_.base_url().substr(7);
  // Ways to leave the allowed addresses: a host in no setting; the allowed host outside /v1; a
  // ".." that would climb out of /v1 although the text begins with it; a path starting with "@",
  // which would turn the own address into user info in front of another host; and a complete URL
  // given as the path.
  const std::vector<Case> refused = {
      {external(other, "/v1/rates"), other + "/v1/rates"},
      {external(external_.base_url(), "/v2/rates"), external_.base_url() + "/v2/rates"},
      {external(external_.base_url() + "/v1", "/../admin"), external_.base_url() + "/v1/../admin"},
      {_make_executor({"GET", "@" + other.substr(7) + "/x", server_.base_url(), {}, {}, {}, 5.0, true}),
       server_.base_url() + "@" + other.substr(7) + "/x"},
      {_make_executor({"GET", other + "/x", server_.base_url() + "/api", {}, {}, {}, 5.0, true}),
       server_.base_url() + "/api" + other + "/x"},
  };
  // The refusal must name the base and path exactly as joined. The reason after the colon is not
  // compared, only printed when the test fails.
  for (const auto& c : refused) {
    const std::string text = c.call({});
    EXPECT_EQ(text.rfind("[TOOL_ERROR] Error calling GET " + c.url + ": ", 0), 0u) << text;
  }
  // The totals show that refusals happen before anything is sent: one request each on `external_`
  // and `server_` from the two permitted calls, none from the cases in the table.
  EXPECT_TRUE(elsewhere_.requests().empty());
  EXPECT_EQ(external_.requests().size(), 1u);
  EXPECT_EQ(server_.requests().size(), 1u);
}

TEST_F(Execution, TheTokenNamesTheActingUserAndWithoutASecretIsSignedWithTheProcessesOwnKey) {
  // The clock is frozen so that the expiry can be calculated and two tokens made one after the
  // other come out identical.
  set_clock([] { return fixed_time(); });
  hostkit::Record ana(hostkit::host_models().User);
  ana.set("eid", hostkit::Value(42LL));
  ana.set("login", hostkit::Value("ana"));
  ana.set("role", hostkit::Value("User"));
  {
    // The user is bound for this block only. When `binding` goes out of scope the next token falls
    // back to the service account, whose role is Admin.
    auto binding = zembrota::confidence_ledger::nlp_request_user().bind(ana);
    const ordered_json claims = claims_of(*_get_service_token());
    // The numeric id 42 turns into the text "42", and the single role into a list with one entry.
    EXPECT_EQ(claims["sub"], "42");
    EXPECT_EQ(claims["username"], "ana");
    EXPECT_EQ(claims["roles"], ordered_json({"User"}));
    // A token lasts 300 seconds, the same five minutes that `service` is given further down.
    EXPECT_EQ(claims["exp"], std::chrono::system_clock::to_time_t(fixed_time()) + 300);
  }
  EXPECT_EQ(claims_of(*_get_service_token())["roles"], ordered_json({"Admin"}));
  // Without a secret the token is signed with the key the process made for
  // itself, which the host checks it with: the own API's calls still name
  // their user.
  testsupport::ScopedEnv empty("AUTH_SECRET", "");
  const hostkit::auth::BearerClaims service{"0", "zembrota-service", {"Admin"}, fixed_time() + std::chrono::minutes(5)};
  // The whole token is compared, signature included, so the claims, their expiry and the key all
  // have to agree.
  EXPECT_EQ(_get_service_token(), hostkit::auth::sign_bearer_token(service, hostkit::auth::bearer_signing_key()));
  // The fixture's secret no longer plays a part, so the environment is consulted again after it
  // changes and not remembered from the earlier tokens.
  EXPECT_NE(_get_service_token(), hostkit::auth::sign_bearer_token(service, "tool-test-secret"));
  server_.script("/own", {{.body = "own"}});
  own("GET", "/own")({});
  EXPECT_EQ(server_.requests("/own").at(0).header("authorization"), "Bearer " + *_get_service_token());
}

TEST_F(Execution, TheBaseUrlOfATool) {
  const std::string local = server_.base_url();
  struct Case {
    const char* what;
    ordered_json meta;
    std::optional<std::string> request_base;
    std::optional<std::string> prefix;
    std::string base;
    bool own_api;
  };
  // With no prefix set, "/api" is added to the local address, but not twice when the request's
  // base already ends in it. A prefix of "/" adds nothing and "/v2/" loses its last slash. An
  // empty `base_url` uses the request's base as it is, without a prefix. A filled one names an
  // outside service, so `own_api` is false.
  const std::vector<Case> cases = {
      {"outside a request", ordered_json::object(), std::nullopt, std::nullopt, local + "/api", true},
      {"a request already on /api", ordered_json::object(), local + "/api", std::nullopt, local + "/api", true},
      {"prefix '/'", ordered_json::object(), std::nullopt, "/", local, true},
      {"prefix '/v2/'", ordered_json::object(), std::nullopt, "/v2/", local + "/v2", true},
      {"base_url present but empty", {{"base_url", ""}}, local, std::nullopt, local, true},
      {"an outside service", {{"base_url", "https://api.example.com/"}}, local, std::nullopt, "https://api.example.com/", false},
      {"a forged Host", ordered_json::object(), "http://evil.example.com:8000", std::nullopt, local + "/api", true},
      // An outside service tools may call is still not this application: its
      // address as the request's base never takes the own tools (and their
      // token) there.
      {"an allowed outside address as the request base", ordered_json::object(), external_.base_url() + "/v1",
       std::nullopt, local + "/api", true},
      {"a request on a root path of the own address", ordered_json::object(), local + "/app", std::nullopt,
       local + "/app/api", true},
  };
  for (const auto& c : cases) {
    testsupport::ScopedEnv prefix("ZEMBROTA_API_PREFIX", c.prefix);
    // The optional keeps the binding alive until the end of the round; left empty, the code runs
    // as it would outside a request. Every row therefore starts without the base URL of the row
    // before.
    std::optional<hostkit::ContextVar<std::optional<std::string>>::Binding> binding;
    if (c.request_base) binding.emplace(_current_request_base_url(), *c.request_base);
    const ToolBase base = tool_base_url(c.meta);
    EXPECT_EQ(base.base, c.base) << c.what;
    EXPECT_EQ(base.own_api, c.own_api) << c.what;
  }
}

TEST_F(Execution, TheMiddlewareRecordsEachRequestsBaseUrlForItsHandlingOnly) {
  // The server is never bound to a port: requests are built by hand and passed to `handle`, which
  // still runs the middleware and the router.
  hostkit::http::Server server;
  hostkit::http::Router router;
  // Answers with the base URL visible while the handler runs, so the reply body shows what the
  // middleware recorded.
  router.get("/base", [](hostkit::http::Request&) {
    return hostkit::http::Response::json_text(_current_request_base_url().get().value_or("none"));
  }, {.requires_user = false});
  router.get("/fail", [](hostkit::http::Request&) -> hostkit::http::Response { throw std::runtime_error("x"); },
             {.requires_user = false});
  server.mount("/api", router);
  const auto middleware = create_base_url_middleware();
  server.add_middleware(middleware);
  auto request = [](const std::string& path, const std::string& host) {
    hostkit::http::Request r;
    r.method = "GET";
    r.path = r.raw_path = path;
    // The fallback for a request without a Host header, as `b` shows below.
    r.local_address = "127.0.0.1:8000";
    if (!host.empty()) r.headers["host"] = host;
    return r;
  };
  auto a = request("/api/base", "shop.example.com:8080");
  auto b = request("/api/base", "");
  auto c = request("/api/fail", "x.example.com");
  EXPECT_EQ(server.handle(a).body, "http://shop.example.com:8080");
  EXPECT_EQ(server.handle(b).body, "http://127.0.0.1:8000");
  // The handler's exception becomes a 500 here, and the check after it shows that the recorded URL
  // did not outlive the request.
  EXPECT_EQ(server.handle(c).status, 500);
  EXPECT_FALSE(_current_request_base_url().get());
  bool called = false;
  // Calling the middleware directly leaves out the server's conversion to a 500, so the exception
  // itself must pass through and the old value must still be restored.
  EXPECT_THROW(middleware(a, [&] {
    called = true;
    EXPECT_EQ(_current_request_base_url().get(), "http://shop.example.com:8080");
    throw std::runtime_error("handler failed");
  }), std::runtime_error);
  // Without this flag, a runtime_error from the middleware itself would satisfy EXPECT_THROW
  // although the handler never ran.
  EXPECT_TRUE(called);
  EXPECT_FALSE(_current_request_base_url().get()) << "put back after a failure too";
}

TEST_F(Execution, TimeOutsAndOutputFieldsOfAnEntry) {
  // A positive number counts, also when written as text such as "90". Zero, negative, unreadable,
  // null or missing values give the default of 60 seconds.
  const std::vector<std::pair<ordered_json, double>> timeouts = {
      {{{"timeout", 120}}, 120.0}, {{{"timeout", "90"}}, 90.0}, {{{"timeout", 0}}, 60.0},   {{{"timeout", -5}}, 60.0},
      {{{"timeout", "soon"}}, 60.0}, {{{"timeout", nullptr}}, 60.0}, {ordered_json::object(), 60.0}};
  for (const auto& [meta, seconds] : timeouts) EXPECT_EQ(_tool_timeout_seconds(meta), seconds) << meta.dump();
  // The setting replaces the default of 60, so an entry without a time-out of its own now gets
  // 7.5.
  write_settings("api_tool_timeout_seconds = 7.5");
  EXPECT_EQ(_tool_timeout_seconds(ordered_json::object()), 7.5);

  using V = std::vector<std::string>;
  // Repeated fields are kept once, in the order first seen. The heading matches in any case, with
  // a space before its colon, with a field on the same line and even as the end of "Readoutput:".
  // A type with brackets or a line led by "-" yields no field, and "Args:" does not end the
  // section, so `q` is collected as well.
  const std::vector<std::pair<std::string, V>> descriptions = {
      {"Lists plans.\nOutput:\n  plan_id (int): its id\n  name (str): its name\n  plan_id (int): again", {"plan_id", "name"}},
      {"OUTPUT :total (int): count", {"total"}},
      {"Output:\n  items (list[str]): names\n  - total (int): count", {}},
      {"Output:\n a (int): x\nArgs:\n q (str): y", {"a", "q"}},
      {"Readoutput:\n rate (float): per second", {"rate"}},
      {"Output: a sentence of prose.", {}},
      {"", {}},
  };
  for (const auto& [text, fields] : descriptions) EXPECT_EQ(_parse_output_fields_from_description(text), fields) << text;
}

}  // namespace
