// The routes of the API tools manager that reach other servers, against
// scripted servers on 127.0.0.1: the live tool test, single-endpoint
// discovery with its OpenAPI enrichment, and the OpenAPI import; requests to
// origins nobody allowed never leave.
#include <gtest/gtest.h>

#include <functional>

#include "api_tools/manager_fixture.h"
#include "modules/nlp/nl_endpoints/api_tools.h"
#include "modules/nlp/platform/api_origins.h"
#include "modules/nlp/platform/http_address.h"
#include "support/scripted_llm_server.h"

namespace {

using namespace apitools_test;
using testsupport::ScriptedLlmServer;
using testsupport::ScriptedReply;

// Three servers again, now behind the manager's routes: `target_` is on the allow-list, `own_` is
// the host's own API, and `elsewhere_` is in no setting and must stay without requests.
class OutboundRoutes : public ManagerRoutes {
 protected:
  void SetUp() override {
    // Port 1 is allowed on purpose, so that a refused connection can be tested without being
    // stopped earlier as a foreign origin. The slash after the own address checks that it is
    // trimmed.
    write_settings("api_tool_allowed_base_urls = " + target_.base_url() + ", http://127.0.0.1:1\napi_tool_local_base_url = " +
                   own_.base_url() + "/");
  }
  // The time-out is set through a free function and not held by the fixture, so a test's short
  // value would carry over into later tests of the same process if it were not put back.
  void TearDown() override { zembrota::nl_endpoints::set_tool_test_timeout_seconds(30); }
  Reply test_tool(const ordered_json& definition) { return call("POST", "/api/api-tools/test", definition.dump()); }

  ScriptedLlmServer target_, own_, elsewhere_;
  testsupport::ScopedEnv secret_{"AUTH_SECRET", "a-test-signing-secret"};
};

TEST_F(OutboundRoutes, ATestReportsWhatTheEndpointAnsweredWithoutFollowingRedirects) {
  // The 404 is reported as "error" and the 302 as "success", while the route itself answers 200 in
  // both cases: its own status tells whether the test ran, `http_status` what the endpoint said.
  target_.script("/missing", {{.status = 404, .body = R"({"error": "no"})"}});
  target_.script("/moved", {{.status = 302, .body = "", .content_type = "text/plain", .headers = {{"Location", "/elsewhere"}}}});
  // 59998 letters and two quotes make 60000 bytes of valid JSON, which is more than the 50000
  // bytes of body text that are reported.
  target_.script("/big", {{.status = 200, .body = "\"" + std::string(59998, 'a') + "\""}});
  target_.script("/text", {{.status = 200, .body = "plain words", .content_type = "text/plain"}});
  struct Case {
    std::string path, status;
    int http_status;
    bool parsed;
  };
  for (const auto& c : std::vector<Case>{{"/missing", "error", 404, true},
                                         {"/moved", "success", 302, false},
                                         {"/big", "success", 200, true},
                                         {"/text", "success", 200, false}}) {
    // Both slashes at the end of the base are removed, so the reported `url` has exactly one
    // between host and path.
    auto result = test_tool({{"path", c.path}, {"base_url", target_.base_url() + "//"}});
    ASSERT_EQ(result.status, 200) << result.text;
    EXPECT_EQ(result.body["status"], c.status) << c.path;
    EXPECT_EQ(result.body["http_status"], c.http_status) << c.path;
    // `body_parsed` is null exactly when the answer is not JSON, which covers the empty body of
    // the redirect as well as plain words.
    EXPECT_EQ(result.body["body_parsed"].is_null(), !c.parsed) << c.path;
    EXPECT_EQ(result.body["url"], target_.base_url() + c.path);
    EXPECT_EQ(result.body["warning"], nullptr);
  }
  // A followed redirect would have left a request here.
  EXPECT_TRUE(target_.requests("/elsewhere").empty());
  auto big = test_tool({{"path", "/big"}, {"base_url", target_.base_url()}});
  EXPECT_EQ(big.body["body"].get<std::string>().size(), 50000u);
  // The JSON is parsed from the full answer and not from the shortened text: cut at 50000 bytes,
  // the string would lack its closing quote and could not be parsed.
  EXPECT_EQ(big.body["body_parsed"].get<std::string>().size(), 59998u);
  EXPECT_EQ(test_tool({{"path", "/missing"}, {"base_url", target_.base_url()}}).body["headers"]["content-type"],
            "application/json");
}

TEST_F(OutboundRoutes, FailedTestsNameTheReason) {
  target_.script("/slow", {{.delay = std::chrono::milliseconds(1500)}});
  // 0.3 seconds against a delay of 1.5, so the time-out wins by a wide margin.
  zembrota::nl_endpoints::set_tool_test_timeout_seconds(0.3);
  auto slow = test_tool({{"path", "/slow"}, {"base_url", target_.base_url()}});
  EXPECT_EQ(slow.body["status"], "error");
  EXPECT_EQ(slow.body["error"].get<std::string>().rfind("Request timed out after 0.3s", 0), 0u) << slow.text;
  // The path "x" has no leading slash; one is put in when the address is joined, as the message
  // shows. Without an answer the status is null and the headers are an empty object.
  auto refused = test_tool({{"path", "x"}, {"base_url", "http://127.0.0.1:1"}});
  EXPECT_EQ(refused.body["error"], "Connection refused \u2014 http://127.0.0.1:1/x");
  EXPECT_EQ(refused.body["http_status"], nullptr);
  EXPECT_EQ(refused.body["headers"], ordered_json::object());
  // One byte more than 10 MiB, that is 10485761 bytes.
  target_.script("/huge", {{.body = std::string(10 * 1024 * 1024 + 1, ' ')}});
  // The time-out is raised first, because under 0.3 seconds the large transfer could fail for
  // being slow instead of for its size.
  zembrota::nl_endpoints::set_tool_test_timeout_seconds(30);
  auto huge = test_tool({{"path", "/huge"}, {"base_url", target_.base_url()}});
  EXPECT_EQ(huge.body["status"], "error");
  EXPECT_EQ(huge.body["error"].get<std::string>().rfind("ResponseTooLarge: ", 0), 0u) << huge.text.substr(0, 300);
  // A base without scheme and host is reported as a failed test in the body, with the kind of
  // error in front, and not as a refused origin.
  auto schemeless = test_tool({{"path", "x"}, {"base_url", "/api"}});
  EXPECT_EQ(schemeless.body["status"], "error");
  EXPECT_EQ(schemeless.body["error"].get<std::string>().rfind("InvalidURL: ", 0), 0u) << schemeless.text;
}

TEST_F(OutboundRoutes, MutationsWaitForConfirmationAndOtherOriginsAreNeverReached) {
  // The method is trimmed and put in capitals, so " post " counts as POST. The default for `id` is
  // not filled in yet: the warning shows the template, and nothing has been sent.
  auto held = test_tool({{"http_method", " post "}, {"path", "/items/{id}"}, {"base_url", target_.base_url()},
                         {"parameters", {{"path", {{{"name", "id"}, {"default", 4}}}}}}});
  EXPECT_EQ(held.body["status"], "warning");
  EXPECT_EQ(held.body["warning"], "This is a POST request \u2014 a mutating operation. Confirm to send a live POST to:\n\n" +
                                      target_.base_url() + "/items/{id}");
  EXPECT_TRUE(target_.requests().empty());

  // An answer is scripted although none is expected, so a request that slipped through would
  // succeed and be counted below.
  elsewhere_.script("/x", {{}});
  auto foreign = test_tool({{"path", "/x"}, {"base_url", elsewhere_.base_url()}});
  EXPECT_EQ(foreign.status, 400);
  EXPECT_EQ(foreign.body["detail"], "Not an allowed base URL: " + elsewhere_.base_url());
  auto discovery = call("POST", "/api/api-tools/discover", ordered_json({{"url", elsewhere_.base_url() + "/x"}}).dump());
  EXPECT_EQ(discovery.status, 400);
  EXPECT_TRUE(elsewhere_.requests().empty());

  // With `confirm_mutation` the same endpoint is called for real. The default "../admin" becomes
  // the single segment "..%2Fadmin" and cannot climb out of /items; of the two entries named `q`,
  // the later one wins.
  auto sent = test_tool({{"http_method", "POST"}, {"path", "/items/{id}"}, {"base_url", target_.base_url()},
                         {"confirm_mutation", true},
                         {"parameters", {{"path", {{{"name", "id"}, {"default", "../admin"}}}},
                                         {"query", {{{"name", "q"}, {"default", "a"}}, {{"name", "q"}, {"default", "b"}}}}}}});
  // The 404 comes from the target, which has nothing scripted for this path. The warning still
  // says that data may have been created, since the request did go out.
  EXPECT_EQ(sent.body["http_status"], 404) << sent.text;
  EXPECT_EQ(sent.body["warning"], "A POST request was sent \u2014 data may have been created.");
  EXPECT_EQ(sent.body["url"], target_.base_url() + "/items/..%2Fadmin");
  // Exactly one request in total, so the held-back call above sent nothing.
  ASSERT_EQ(target_.requests().size(), 1u);
  // The query string is part of what was sent, while the reported `url` leaves it out.
  EXPECT_EQ(target_.requests()[0].target, "/items/..%2Fadmin?q=b");
  EXPECT_EQ(target_.requests()[0].body, "");
}

TEST_F(OutboundRoutes, OnlyTheHostsOwnApiReceivesTheServiceToken) {
  own_.script("/api/ping", {{}});
  target_.script("/api/ping", {{}});
  // Without a `base_url` the definition goes to the own API, and the missing slash in front of
  // "api/ping" is supplied.
  EXPECT_EQ(test_tool({{"path", "api/ping"}}).body["http_status"], 200);
  EXPECT_EQ(test_tool({{"path", "/api/ping"}, {"base_url", target_.base_url()}}).body["http_status"], 200);
  ASSERT_EQ(own_.requests().size(), 1u);
  EXPECT_EQ(own_.requests()[0].header("authorization").rfind("Bearer ", 0), 0u);
  ASSERT_EQ(target_.requests().size(), 1u);
  // The same path on an allowed outside server gets no token: being on the allow-list permits the
  // call but does not make the server the host's own.
  EXPECT_EQ(target_.requests()[0].header("authorization"), "");
}

TEST_F(OutboundRoutes, BadDefinitionsAreRefused) {
  struct Case {
    ordered_json body;
    int status;
    std::string detail;
  };
  // The path is checked before the method, so the first row names the blank path although HEAD is
  // unsupported too. A blank method is refused rather than read as GET. Values of the right type
  // that cannot be used give 400, a wrong type gives 422 with the name of the field, nested ones
  // as "parameters.query".
  for (const auto& c : std::vector<Case>{{{{"path", "  "}, {"http_method", "head"}}, 400, "path is required"},
                                         {{{"path", "/x"}, {"http_method", "head"}}, 400, "Unsupported HTTP method: HEAD"},
                                         {{{"path", "/x"}, {"http_method", "  "}}, 400, "Unsupported HTTP method: "},
                                         {{{"path", 5}}, 422, "'path' must be a text"},
                                         {{{"path", "/x"}, {"parameters", {{"query", "a=1"}}}}, 422, "'parameters.query' must be a list"}}) {
    auto refused = test_tool(c.body);
    EXPECT_EQ(refused.status, c.status) << c.body;
    EXPECT_EQ(refused.body["detail"], c.detail) << c.body;
  }
  EXPECT_TRUE(target_.requests().empty());
}

TEST_F(OutboundRoutes, DiscoveryEnrichesFromThePublishedDocumentAndProbesTheEndpoint) {
  // The first document has no paths and the second answers with a redirect, so the description
  // that gets used is the one at /swagger.json.
  target_.script("/openapi.json", {{.status = 200, .body = R"({"openapi": "3.0.0"})", .content_type = "text/plain"}});
  target_.script("/api/openapi.json", {{.status = 302, .body = "", .headers = {{"Location", "/swagger.json"}}}});
  target_.script("/swagger.json", {{.body = R"({"swagger": "2.0", "paths": {
      "/users": {"get": {"summary": "All"}},
      "/users/{userId}": {"get": {"summary": "One user", "parameters": [
          {"name": "userId", "in": "path", "required": true, "schema": {"type": "integer"}},
          {"name": "X-Trace", "in": "header"}],
        "responses": {"200": {}, "201": {"content": {"application/json": {"schema": {"type": "array", "items": {"type": "string"}}}}}}}}}})"}});
  // Two answers in turn: the 405 names POST in its Allow header, and the next request gets the
  // 200. That is how the method found becomes POST although the caller gave none and the document
  // lists only GET.
  target_.script("/users/42", {{.status = 405, .body = "[1]", .headers = {{"Allow", "post, OPTIONS"}}}, {.body = "[1, 2]"}});
  auto found = call("POST", "/api/api-tools/discover", ordered_json({{"url", target_.base_url() + "/users/42?x=1"}}).dump());
  ASSERT_EQ(found.status, 200) << found.text;
  // /users/42 fits the template /users/{userId}, so the document's own parameter name replaces a
  // guessed {id}.
  EXPECT_EQ(found.body["path"], "/users/{userId}");
  EXPECT_EQ(found.body["http_method"], "POST");
  EXPECT_EQ(found.body["parameters"]["path"][0]["type"], "integer");
  // The header parameter is listed in the query group. It can come from the document alone, since
  // nothing in the URL mentions it.
  EXPECT_EQ(found.body["parameters"]["query"][0]["name"], "X-Trace");
  EXPECT_EQ(found.body["response_type"], "array");
  // The text is put together from method, template, kind of answer and status; the document's "One
  // user" belongs to GET and is not used for POST.
  EXPECT_EQ(found.body["description"], "POST /users/{userId} \u2014 returns array (status 200)");
  // The "?x=1" of the given URL is not sent along with the probe.
  EXPECT_EQ(target_.requests("/users/42")[0].target, "/users/42");
}

TEST_F(OutboundRoutes, DocumentsThatCannotBeReadFailDiscoveryAndRunawayPathsMatchNothing) {
  // The two documents are served one after the other, the first to each of the two discoveries
  // below in turn. Read as a backtracking pattern, "(a|aa)*c" against 3000 letters "a" with no "c"
  // would try an exponential number of splits, so this test would hang if path text were run that
  // way.
  target_.script("/openapi.json", {{.body = R"({"openapi": "3.1.0", "paths": {"/(a|aa)*c": {"get": {"summary": "never"}}}})"},
                                   {.body = R"({"openapi": "3.1.0", "paths": ["/x"]})"}});
  auto runaway = call("POST", "/api/api-tools/discover",
                      ordered_json({{"url", target_.base_url() + "/" + std::string(3000, 'a')}}).dump());
  ASSERT_EQ(runaway.status, 200) << runaway.text;
  // Since no path of the document fits, the result comes from the URL alone: the long segment is
  // turned into {id}, and the 404 is that of a path with nothing scripted.
  EXPECT_EQ(runaway.body["summary"], "GET /{id} \u2014 returns object (status 404)");
  // Here "paths" is a list where an object is needed. Such a document fails the whole discovery
  // with 502 instead of being passed over.
  auto broken = call("POST", "/api/api-tools/discover", ordered_json({{"url", target_.base_url() + "/x"}}).dump());
  EXPECT_EQ(broken.status, 502);
  EXPECT_EQ(broken.body["detail"].get<std::string>().rfind("Auto-discovery failed: ", 0), 0u);
  EXPECT_EQ(call("POST", "/api/api-tools/discover", R"({"url": "  "})").body["detail"], "url is required");
}

TEST_F(OutboundRoutes, UrlsAreReadIntoPathTemplatesAndQuerySamples) {
  namespace ne = zembrota::nl_endpoints;
  struct Case {
    std::string url, cleaned, names;
  };
  // A second parameter of the same kind gets a number, so 42 and 7 become {id} and {id_2}. Dates
  // are recognised by their shape, so month 13 still passes. Escapes are decoded first: "%20"
  // becomes a space, a byte that is not valid UTF-8 becomes the replacement character, and the
  // incomplete "%2" stays as written.
  for (const auto& c : std::vector<Case>{
           {"http://h/users/42/comments/7", "/users/{id}/comments/{id_2}", "id id_2"},
           {"http://h/files/0f8fad5b-d9cb-469f-a165-70867728950e", "/{id}/{uuid}", "id uuid"},
           {"http://h/orders/2024-13-45", "/orders/{date}", "date"},
           {"http://h/API/Users/abc123", "/API/Users/{id}", "id"},
           {"http://h/items/3.14", "/items/{id}", "id"},
           {"http://h/my_tool/run-now", "/my_tool/run-now", ""},
           {"http://h/docs/my%20stuff/42/", "/docs/my stuff/{id}/", "id"},
           {"http://h/api/%FF%2/7", "/api/\xEF\xBF\xBD%2/{id}", "id"}}) {
    const auto analysis = ne::_analyze_url_for_params(ne::split_url(c.url));
    std::string names;
    for (const auto& entry : analysis.path_params) names += (names.empty() ? "" : " ") + entry["name"].get<std::string>();
    EXPECT_EQ(names, c.names) << c.url;
    // The cleaned path is compared only for rows that found a parameter; in the row with plain
    // words the expected path is not checked.
    if (!names.empty()) {
      EXPECT_EQ(analysis.cleaned_path, c.cleaned) << c.url;
    }
  }
  // For a repeated name the first value stays, so `page` is 2 and not 3. The empty `q` and the
  // bare `flag` are left out. -1 is typed as float, not integer, and 1e3 stays a string. The
  // samples themselves are kept as text.
  const auto query = ne::_analyze_url_for_params(ne::split_url("http://h/x?page=2&sort=name&page=3&q=&flag&n=-1&f=0.5&e=1e3"));
  std::vector<std::string> typed;
  for (const auto& entry : query.query_params)
    typed.push_back(entry["name"].get<std::string>() + ":" + entry["type"].get<std::string>() + ":" +
                    entry["default"].get<std::string>());
  EXPECT_EQ(typed, (std::vector<std::string>{"page:integer:2", "sort:string:name", "n:float:-1", "f:float:0.5", "e:string:1e3"}));
}

TEST_F(OutboundRoutes, ImportsReadUploadsAndFetchedDocumentsAndFallBackToDiscovery) {
  const std::string json_doc =
      R"({"openapi": "3.0.0", "servers": [{"url": "https://api.example.invalid/v1/"}], "paths": {"/pets": {"get": {"operationId": "listPets"}}}})";
  // A file takes precedence over `spec_url`: that address is on a server nobody allowed, yet the
  // import succeeds and the server is never contacted.
  auto uploaded = import({{"spec_url", elsewhere_.base_url()}}, std::pair<std::string, std::string>{"pets.json", json_doc});
  ASSERT_EQ(uploaded.status, 200) << uploaded.text;
  EXPECT_EQ(uploaded.body["source"], "openapi_spec");
  // The server entry of the document becomes the base, without its last slash.
  EXPECT_EQ(uploaded.body["operations"][0]["base_url"], "https://api.example.invalid/v1");
  // An uploaded document that lists no servers has no address to fall back on, so the base stays
  // empty.
  auto yaml = import({}, std::pair<std::string, std::string>{"pets.yaml", "openapi: 3.0.0\npaths:\n  /pets:\n    post:\n      summary: Add\n"});
  EXPECT_EQ(yaml.body["operations"][0]["http_method"], "POST") << yaml.text;
  EXPECT_EQ(yaml.body["operations"][0]["base_url"], "");
  EXPECT_EQ(import({}, std::pair<std::string, std::string>{"bad.json", "\xff\xfe"}).body["detail"],
            "'bad.json' is not valid UTF-8 text.");
  // A `spec_url` made of spaces counts as not given.
  auto blank = import({{"spec_url", "  "}});
  EXPECT_EQ(blank.body["detail"], "Provide spec_url or upload a file") << blank.status << " " << blank.text;
  // 1100 KiB is 1126400 bytes, which is over the upload limit; the content is never judged as a
  // document.
  EXPECT_EQ(import({}, std::pair<std::string, std::string>{"big.json", std::string(1100 * 1024, ' ')}).status, 413);
  EXPECT_TRUE(elsewhere_.requests().empty());

  // The relative server entry "/v2" is resolved against the origin the document was fetched from.
  // The spaces around the URL below are trimmed before the fetch.
  target_.script("/spec", {{.body = R"({"swagger": "2.0", "servers": [{"url": "/v2"}], "paths": {"/a": {"get": {}}}})"}});
  auto fetched = import({{"spec_url", " " + target_.base_url() + "/spec "}});
  EXPECT_EQ(fetched.body["source"], "openapi_spec") << fetched.text;
  EXPECT_EQ(fetched.body["operations"][0]["base_url"], target_.base_url() + "/v2");

  // Valid JSON, but neither an OpenAPI nor a Swagger document, so the import treats the address as
  // a single endpoint and says so in `warnings`.
  target_.script("/users/7", {{.body = R"({"id": 7})"}});
  auto heuristic = import({{"spec_url", target_.base_url() + "/users/7"}});
  EXPECT_EQ(heuristic.body["source"], "heuristic") << heuristic.text;
  // With no operationId to read, the path template serves as the id.
  EXPECT_EQ(heuristic.body["operations"][0]["operation_id"], "/users/{id}");
  EXPECT_EQ(heuristic.body["warnings"],
            ordered_json({"Not a recognized OpenAPI/Swagger spec \u2014 used single-endpoint heuristic discovery instead."}));
  EXPECT_EQ(import({{"spec_url", target_.base_url() + "/users/7"}, {"http_method", "head"}}).body["detail"],
            "Unsupported HTTP method: HEAD");
}

TEST_F(OutboundRoutes, TheHostsOwnBaseUrlIsReachableByEveryOutboundRouteAlike) {
  // The own base URL is on no allow-list entry here, yet it is allowed for
  // tool tests, discovery and imports alike.
  write_settings("api_tool_allowed_base_urls = " + target_.base_url() + "\napi_tool_local_base_url = " + own_.base_url());
  own_.script("/spec", {{.body = R"({"openapi": "3.0.0", "paths": {"/pets": {"get": {"operationId": "listPets"}}}})"}});
  own_.script("/users/3", {{.body = R"({"id": 3})"}});
  auto imported = import({{"spec_url", own_.base_url() + "/spec"}});
  ASSERT_EQ(imported.status, 200) << imported.text;
  EXPECT_EQ(imported.body["source"], "openapi_spec") << imported.text;
  EXPECT_EQ(imported.body["operations"][0]["operation_id"], "listPets");
  // No warning means the document was read as such; the fall-back to single-endpoint discovery
  // would have left one.
  EXPECT_EQ(imported.body["warnings"], ordered_json::array());
  // `own_` publishes no document at the usual places, so the template /users/{id} is derived from
  // the URL.
  auto discovered = call("POST", "/api/api-tools/discover", ordered_json({{"url", own_.base_url() + "/users/3"}}).dump());
  EXPECT_EQ(discovered.status, 200) << discovered.text;
  EXPECT_EQ(discovered.body["path"], "/users/{id}");
  EXPECT_EQ(test_tool({{"path", "/users/3"}, {"base_url", own_.base_url()}}).body["http_status"], 200);
  EXPECT_EQ(own_.requests("/spec").size(), 1u);
}

TEST_F(OutboundRoutes, OneRuleSaysWhichOriginsAreReachable) {
  // These settings replace those of SetUp with fixed ports. Nothing is contacted in this test, so
  // no server has to listen there.
  write_settings("api_tool_allowed_base_urls = https://API.example.invalid/v1/, http://127.0.0.1:9001\n"
                 "api_tool_local_base_url = http://127.0.0.1:8123/");
  struct Case {
    std::string url;
    bool reachable, user_info;
  };
  // Scheme, host and port decide; the path does not, so the /v1/ of the entry does not narrow it.
  // Letter case is ignored and the default port 443 equals none. "localhost" is not matched to the
  // numeric loopback address, and an address without scheme is not reachable. User info makes an
  // otherwise allowed address unreachable, with or without a scheme, while an "@" in the path is
  // not user info.
  for (const auto& c : std::vector<Case>{{"http://127.0.0.1:8123/openapi.json", true, false},
                                         {"HTTP://127.0.0.1:8123", true, false},
                                         {"https://api.example.invalid/other/path", true, false},
                                         {"https://api.example.invalid:443/x", true, false},
                                         {"http://api.example.invalid/x", false, false},
                                         {"http://127.0.0.1:9001/a?b=c", true, false},
                                         {"http://127.0.0.1:9002/a", false, false},
                                         {"http://localhost:8123/", false, false},
                                         {"127.0.0.1:8123/x", false, false},
                                         {"http://me:pw@127.0.0.1:8123/x", false, true},
                                         {"me:pw@127.0.0.1:8123/x", false, true},
                                         {"//me@127.0.0.1:8123/x", false, true},
                                         {"http://127.0.0.1:8123/a@b", true, false}}) {
    EXPECT_EQ(zembrota::api_origins::origin_reachable(c.url), c.reachable) << c.url;
    EXPECT_EQ(zembrota::http_address::carries_user_info(c.url), c.user_info) << c.url;
  }
  // The own base URL is returned without the slash it has in the settings.
  EXPECT_EQ(zembrota::api_origins::own_base_url(), "http://127.0.0.1:8123");
}

TEST_F(OutboundRoutes, AddressesWithCredentialsAreRefusedAndNeverRepeated) {
  target_.script("/x", {{}});
  // The password contains "%40", an encoded "@", so the searches below look for its spelling as
  // sent.
  const std::string secret = "s3cr%40t-pw";
  // The host is the allowed `target_`, so a refusal can only be due to the credentials and not to
  // the origin.
  const std::string authority = "user:" + secret + "@127.0.0.1:" + std::to_string(target_.port());
  struct Case {
    std::string what;
    std::function<Reply()> send;
  };
  // The rows capture `authority` by reference and run in the loop below, inside the same function.
  // The forms without scheme matter because the user name and colon could be mistaken for a
  // scheme; the DELETE row matters because its warning would otherwise repeat the address.
  const std::vector<Case> cases = {
      {"discovery", [&] { return call("POST", "/api/api-tools/discover", ordered_json({{"url", "http://" + authority + "/x"}}).dump()); }},
      {"discovery without scheme",
       [&] { return call("POST", "/api/api-tools/discover", ordered_json({{"url", authority + "/x"}}).dump()); }},
      {"import", [&] { return import({{"spec_url", "http://" + authority + "/x"}}); }},
      {"import without scheme", [&] { return import({{"spec_url", authority + "/x"}}); }},
      {"tool test", [&] { return test_tool({{"path", "/x"}, {"base_url", "http://" + authority}}); }},
      {"held-back tool test",
       [&] { return test_tool({{"http_method", "DELETE"}, {"path", "/x"}, {"base_url", "http://" + authority}}); }},
  };
  for (const auto& c : cases) {
    const Reply refused = c.send();
    EXPECT_EQ(refused.status, 400) << c.what << ": " << refused.text;
    EXPECT_EQ(refused.body["detail"], zembrota::nl_endpoints::kCredentialsInAddress) << c.what;
    // The entire answer is searched and not just `detail`, so the password must not turn up in any
    // other field either.
    EXPECT_EQ(refused.text.find(secret), std::string::npos) << c.what;
  }
  // The log is read once, after all the cases have run, and has to be free of the password as
  // well.
  EXPECT_EQ(log_.text().find(secret), std::string::npos);
  EXPECT_TRUE(target_.requests().empty());
}

TEST_F(OutboundRoutes, AnOriginNobodyAllowedIsRefusedBeforeConfirmationIsAsked) {
  // Each of these methods would normally be held back with a warning. For a foreign origin the 400
  // has to come first, so that nobody is asked to confirm a call that could not be made.
  for (const char* method : {"POST", "PUT", "PATCH", "DELETE"}) {
    auto refused = test_tool({{"http_method", method}, {"path", "/x"}, {"base_url", elsewhere_.base_url()}});
    EXPECT_EQ(refused.status, 400) << method << ": " << refused.text;
    EXPECT_EQ(refused.body["detail"], "Not an allowed base URL: " + elsewhere_.base_url()) << method;
  }
  // An allowed origin still asks first.
  EXPECT_EQ(test_tool({{"http_method", "PUT"}, {"path", "/x"}, {"base_url", target_.base_url()}}).body["status"], "warning");
  EXPECT_TRUE(elsewhere_.requests().empty());
  EXPECT_TRUE(target_.requests().empty());
}

TEST_F(OutboundRoutes, ASpecUrlWithoutSchemeIsFetchedOverHttps) {
  testsupport::TempDir dir;
  // The order counts: the certificate is written into the temporary directory, the server starts
  // with it, and the environment variable then makes it the client's trusted store. Without that
  // last step the TLS handshake would fail on an unknown issuer.
  const auto certificate = testsupport::make_throwaway_certificate(dir.path());
  ScriptedLlmServer secure(certificate);
  testsupport::ScopedEnv store("SSL_CERT_FILE", certificate.cert.string());
  secure.script("/spec", {{.body = R"({"openapi": "3.0.0", "paths": {"/a": {"get": {}}}})"}});
  // The settings are written again because the port of `secure` is not known until it has started.
  write_settings("api_tool_allowed_base_urls = " + secure.base_url() + "\napi_tool_local_base_url = " + own_.base_url());
  const std::string schemeless = secure.base_url().substr(std::string("https://").size()) + "/spec";
  auto imported = import({{"spec_url", schemeless}});
  ASSERT_EQ(imported.status, 200) << imported.text;
  EXPECT_EQ(imported.body["source"], "openapi_spec") << imported.text;
  // The base shows that https was assumed. The document lists no servers, so the origin of the
  // fetch is used, where an uploaded file would get an empty base.
  EXPECT_EQ(imported.body["operations"][0]["base_url"], secure.base_url());
  EXPECT_EQ(secure.requests("/spec").size(), 1u);
}

TEST_F(OutboundRoutes, DiscoveryFieldsOfTheWrongTypeAreNamed) {
  struct Case {
    ordered_json body;
    std::string detail;
  };
  // A number, an object and a list are all refused as `url`, even a list holding one usable
  // address. The last row has a valid `url`, so there the complaint is about `http_method`.
  for (const auto& c : std::vector<Case>{{{{"url", 42}}, "'url' must be a text"},
                                         {{{"url", {{"a", 1}}}}, "'url' must be a text"},
                                         {{{"url", ordered_json::array({"http://h/x"})}}, "'url' must be a text"},
                                         {{{"url", target_.base_url() + "/x"}, {"http_method", 3}}, "'http_method' must be a text"}}) {
    auto refused = call("POST", "/api/api-tools/discover", c.body.dump());
    EXPECT_EQ(refused.status, 422) << c.body << ": " << refused.text;
    EXPECT_EQ(refused.body["detail"], c.detail) << c.body;
  }
  // The types are checked before any probing: the last row names an allowed server, which still
  // receives nothing.
  EXPECT_TRUE(target_.requests().empty());
}

}  // namespace
