// The OpenAPI import: texts read as JSON or YAML (YAML 1.1 typing), uploads,
// fetches that reach only the allowed hosts, and documents flattened into
// operations with their warnings.
#include <gtest/gtest.h>

#include <cmath>

#include "api_tools/api_tools_fixture.h"
#include "modules/nlp/nlp_agentic_logic/openapi_reader/openapi_reader.h"
#include "support/scripted_llm_server.h"

namespace {

using namespace apitools_test;
using namespace zembrota::openapi_reader;

// Returns what the reader made of the text. When `out` is given, the warnings are assigned to it
// rather than appended, and this happens for refused texts too, which is what the failure cases
// read.
std::optional<ordered_json> parsed(const std::string& text, Warnings* out = nullptr) {
  Warnings warnings;
  auto document = _parse_spec_text(text, warnings);
  if (out) *out = warnings;
  return document;
}

TEST(OpenapiText, JsonFirstThenYamlAndOnlyOpenapiOrSwaggerMappingsAreAccepted) {
  // The pairs fix two rules. The root must be a mapping, so a list holding an `openapi` object is
  // refused in JSON and in YAML alike. The key only has to be present: `{"openapi": null}` is
  // accepted although its value is null.
  const std::vector<std::pair<std::string, bool>> cases = {
      {R"([{"openapi": "3.0.0"}])", false}, {"42", false}, {R"({"info": {}})", false},
      {R"({"openapi": null})", true},       {"swagger: '2.0'\npaths: {}\n", true}, {"", false},
      {"openapi: 3.1.0\n", true},           {"- openapi: 3.1.0\n", false}};
  for (const auto& [text, accepted] : cases) EXPECT_EQ(parsed(text).has_value(), accepted) << text;
  Warnings warnings;
  EXPECT_FALSE(parsed("openapi: [unclosed\n", &warnings));
  ASSERT_EQ(warnings.size(), 1u);
  // `rfind(prefix, 0)` tries position 0 alone, so this is a starts-with check. The parser's own
  // wording after the prefix is left open.
  EXPECT_EQ(warnings[0].rfind("Failed to parse as YAML: ", 0), 0u) << warnings[0];
}

TEST(OpenapiText, YamlScalarsAreTypedAsYaml11AndKeysStayTexts) {
  // The assertions below address `values` by position, so a scalar added anywhere but at the end
  // shifts every index after it.
  const auto document = parsed(R"(openapi: 3.0.0
values: [yes, No, on, OFF, ~, null, '', 0x1F, 010, 1_000, +12, 1:30, 3.5, 1e5, .inf, -.INF, 2001-12-14, "yes", !!str 12, =x]
200: unquoted
"201": quoted
true: key
base: &base {a: 1, b: 2}
merged:
  <<: *base
  b: 3
  c: 4
order: {z: 1, y: 2, x: 3}
)");
  ASSERT_TRUE(document);
  const ordered_json& values = (*document)["values"];
  EXPECT_EQ(values[0], true);
  EXPECT_EQ(values[1], false);
  EXPECT_EQ(values[2], true);
  EXPECT_EQ(values[3], false);
  EXPECT_TRUE(values[4].is_null());
  EXPECT_TRUE(values[5].is_null());
  EXPECT_EQ(values[6], "");
  // Hexadecimal: 1 * 16 + 15 = 31.
  EXPECT_EQ(values[7], 31);
  // A leading zero means octal in YAML 1.1, so `010` is 8 and not 10.
  EXPECT_EQ(values[8], 8);
  EXPECT_EQ(values[9], 1000);
  EXPECT_EQ(values[10], 12);
  // Colon-separated digits are base 60 in YAML 1.1: `1:30` is 1 * 60 + 30 = 90.
  EXPECT_EQ(values[11], 90);
  EXPECT_EQ(values[12], 3.5);
  // A YAML 1.1 float needs a decimal point, so `1e5` stays text while `3.5` becomes a number.
  EXPECT_EQ(values[13], "1e5");
  EXPECT_TRUE(std::isinf(values[14].get<double>()) && values[14].get<double>() > 0);
  EXPECT_TRUE(std::isinf(values[15].get<double>()) && values[15].get<double>() < 0);
  // Dates are not turned into a type of their own; the text is kept as written.
  EXPECT_EQ(values[16], "2001-12-14");
  // Quoting switches typing off: the bare `yes` at index 0 is true, the quoted one is text. The
  // `!!str` tag does the same for the 12 that follows.
  EXPECT_EQ(values[17], "yes");
  EXPECT_EQ(values[18], "12");
  EXPECT_EQ(values[19], "=x");
  // As values, 200 and `true` would be a number and a boolean. As keys they become the texts "200"
  // and "true", so lookups by response code work whether or not the document quotes them.
  EXPECT_EQ((*document)["200"], "unquoted");
  EXPECT_EQ((*document)["201"], "quoted");
  EXPECT_EQ((*document)["true"], "key");
  // The merge key brings in a = 1 and b = 2, then the mapping's own b = 3 wins. Comparing the dump
  // instead of the parsed value also pins the key order.
  EXPECT_EQ((*document)["merged"].dump(), R"({"a":1,"b":3,"c":4})");
  EXPECT_EQ((*document)["order"].dump(), R"({"z":1,"y":2,"x":3})");
}

TEST(OpenapiText, TagsWithoutAConstructorAndDocumentsThatExpandWithoutEndAreRefused) {
  Warnings warnings;
  EXPECT_FALSE(parsed("openapi: !!python/object:os.system x\n", &warnings));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("could not determine a constructor for the tag"), std::string::npos) << warnings[0];
  // `a` holds 10 scalars and each of the nine lists from `b` to `j` names the one before it five
  // times, so `j` alone stands for 10 * 5^9 = 19,531,250 scalars. The text itself stays tiny, so a
  // limit on its length would not catch it; the expanded values have to be counted.
  std::string bomb = "openapi: 3.0.0\na: &a [x, x, x, x, x, x, x, x, x, x]\n";
  for (char c = 'b'; c <= 'j'; ++c)
    bomb += std::string(1, c) + ": &" + c + " [*" + static_cast<char>(c - 1) + ", *" + static_cast<char>(c - 1) + ", *" +
            static_cast<char>(c - 1) + ", *" + static_cast<char>(c - 1) + ", *" + static_cast<char>(c - 1) + "]\n";
  warnings.clear();
  EXPECT_FALSE(parsed(bomb, &warnings));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("more than 2,000,000 values"), std::string::npos) << warnings[0];
  // A stream of two YAML documents is refused as a whole; neither of them is picked.
  EXPECT_FALSE(parsed("openapi: 1\n---\nopenapi: 2\n"));
}

TEST(OpenapiText, UploadsMustBeUtf8AndAParseableDocumentTheErrorCarryingTheWarnings) {
  // The content is YAML under a `.json` name: the file name does not decide how the text is read.
  EXPECT_EQ(parse_spec_upload("openapi: 3.0.0\npaths: {}\n", "spec.json").first["openapi"], "3.0.0");
  try {
    // Byte 0xE9 opens a multi-byte sequence in UTF-8, but a quote follows it, so the text is
    // invalid. A hex escape takes in every hex digit after it, so a letter from a to f must not
    // come directly behind `\xe9`.
    parse_spec_upload("openapi: \"caf\xe9\"", "spec.yaml");
    ADD_FAILURE();
  } catch (const OpenapiReaderError& e) {
    EXPECT_STREQ(e.what(), "'spec.yaml' is not valid UTF-8 text.");
  }
  try {
    parse_spec_upload("openapi: [broken\n", "broken.yaml");
    ADD_FAILURE();
  } catch (const OpenapiReaderError& e) {
    EXPECT_STREQ(e.what(), "'broken.yaml' is not a parseable JSON or YAML OpenAPI/Swagger document.");
    ASSERT_EQ(e.warnings().size(), 1u);
    EXPECT_EQ(e.warnings()[0].rfind("Failed to parse as YAML: ", 0), 0u);
  }
  EXPECT_THROW(parse_spec_upload("", "empty.yaml"), OpenapiReaderError);
}

// ---- fetching ----------------------------------------------------------------------

class OpenapiFetch : public RegistryTest {
 protected:
  // The fixture's servers are members and so exist before this runs, which makes `base_url()`
  // usable here. The `/apis` path does not narrow what may be fetched: the tests below read
  // `/spec.json` from the same host.
  void SetUp() override { write_settings("api_tool_allowed_base_urls = " + allowed_.base_url() + "/apis, http://[::1]:1/"); }
  // Gives the message of the refusal, or "no error" when the fetch succeeds. Exceptions of other
  // types are not caught and fail the test.
  std::string fetch_error(const std::string& url) {
    try {
      fetch_spec_from_url(url);
    } catch (const OpenapiReaderError& e) {
      return e.what();
    }
    return "no error";
  }
  testsupport::ScriptedLlmServer allowed_, elsewhere_;
};

TEST_F(OpenapiFetch, AnAllowedHostServesTheDocumentAndARedirectIsNotFollowed) {
  allowed_.script("/spec.json", {{.body = R"({"openapi": "3.0.0", "paths": {}})"}});
  allowed_.script("/moved", {{.status = 302, .body = "", .headers = {{"Location", "/spec.json"}}}});
  allowed_.script("/latin", {{.body = "openapi: 3.0.0\ninfo: {title: caf\xe9}\n", .content_type = "text/yaml; charset=iso-8859-1"}});
  allowed_.script("/raw", {{.body = "openapi: 3.0.0\ninfo: {title: caf\xe9}\n", .content_type = "text/yaml"}});
  EXPECT_EQ(fetch_spec_from_url(allowed_.base_url() + "/spec.json").first["openapi"], "3.0.0");
  // Even a redirect to the same origin is a failure that names it: the
  // address it gives is fetched only when asked for itself.
  EXPECT_EQ(fetch_error(allowed_.base_url() + "/moved"),
            "Could not fetch spec from '" + allowed_.base_url() + "/moved': Redirect '302' for url '" + allowed_.base_url() +
                "/moved' (redirects are not followed; give the address it names)");
  EXPECT_EQ(allowed_.requests("/spec.json").size(), 1u) << "only the direct fetch";
  // The same byte 0xE9 is decoded by the charset the reply declares. In the next check no charset
  // is given, and the byte becomes the replacement character instead of failing the fetch, unlike
  // in an upload.
  EXPECT_EQ(fetch_spec_from_url(allowed_.base_url() + "/latin").first["info"]["title"], "caf\u00e9");
  EXPECT_EQ(fetch_spec_from_url(allowed_.base_url() + "/raw").first["info"]["title"], "caf\ufffd");
}

TEST_F(OpenapiFetch, FailuresKeepTheirMessageForms) {
  const std::string base = allowed_.base_url();
  allowed_.script("/loop", {{.status = 302, .body = "", .headers = {{"Location", "/loop"}}}});
  allowed_.script("/away", {{.status = 302, .body = "", .headers = {{"Location", elsewhere_.base_url() + "/spec.json"}}}});
  // The 5 MiB of filler plus the JSON around it goes just past the limit. The body is otherwise an
  // acceptable document, so only its size can be the reason for the refusal.
  allowed_.script("/big", {{.body = "{\"openapi\": \"" + std::string(5 * 1024 * 1024, 'x') + "\"}"}});
  allowed_.script("/html", {{.body = "<html>no</html>", .content_type = "text/html"}});
  // The host outside the setting holds a valid document, so a request that did reach it would
  // succeed and show up in the checks below.
  elsewhere_.script("/spec.json", {{.body = R"({"openapi": "3.0.0"})"}});
  EXPECT_EQ(fetch_error(base + "/missing"),
            "Could not fetch spec from '" + base + "/missing': Client error '404 Not Found' for url '" + base + "/missing'");
  EXPECT_NE(fetch_error(base + "/loop").find("Redirect '302'"), std::string::npos);
  EXPECT_EQ(allowed_.requests("/loop").size(), 1u);
  EXPECT_EQ(fetch_error(base + "/big"), "Could not fetch spec from '" + base + "/big': the document is larger than 5 MiB");
  EXPECT_EQ(fetch_error(base + "/html"), "Content at '" + base + "/html' is not a parseable JSON or YAML OpenAPI/Swagger document.");
  EXPECT_EQ(fetch_error("ftp://example.com/spec"), "Could not fetch spec from 'ftp://example.com/spec': only http and https addresses are used");
  // Hosts that are not allowed receive nothing, also when a redirect names them.
  const std::string refused = fetch_error(elsewhere_.base_url() + "/spec.json");
  EXPECT_EQ(refused.rfind("Could not fetch spec from '" + elsewhere_.base_url() + "/spec.json': ", 0), 0u) << refused;
  EXPECT_NE(refused.find("api_tool_allowed_base_urls"), std::string::npos) << refused;
  EXPECT_NE(fetch_error(base + "/away").find("redirects are not followed"), std::string::npos);
  EXPECT_NE(fetch_error("http://user@" + base.substr(7) + "/spec.json"), "no error");
  // This has to stay last: it covers every fetch above, including the redirect that names this
  // server.
  EXPECT_TRUE(elsewhere_.requests().empty());
}

// ---- operations ---------------------------------------------------------------------

TEST(OpenapiOperations, ADocumentFlattensIntoOperationsAndWarnings) {
  const auto spec = parsed(R"(
openapi: 3.0.0
servers: [{url: /v1/}]
paths:
  /pets:
    parameters:
      - {name: limit, in: query, schema: {type: integer}}
    delete: {summary: Remove all}
    get:
      operationId: listPets
      tags: [pets]
      parameters:
        - {name: limit, in: query, required: true}
        - {name: X-Request-Id, in: header}
        - {name: sid, in: cookie}
        - {name: body, in: body}
        - {$ref: '#/components/parameters/x'}
        - {name: noin}
      responses:
        200:
          content:
            application/json:
              schema: {type: array, items: {properties: {name: {}, id: {}, created_at: {}}}}
    post:
      description: Add a pet
      requestBody:
        description: The pet
        content:
          application/xml: {schema: {type: object}}
      responses:
        '201': {content: {application/json: {schema: {$ref: '#/components/schemas/Pet'}}}}
    head: {summary: ignored}
  /pets/{petId}:
    get:
      parameters:
        - {name: petId, in: path, required: false, schema: {type: [string, integer]}}
        - {name: flag, in: query, type: boolean}
      requestBody: {content: {text/plain: {example: x}}}
      responses:
        '200': {description: no content}
        '201': {content: {application/json: {schema: {properties: {a: {}}}}}}
    put:
      responses: [1, 2]
    patch: null
  /list-item: [1, 2]
)");
  ASSERT_TRUE(spec);
  const auto [operations, warnings] = parse_openapi_operations(*spec, "https://pets.example.com/");
  testsupport::expect_golden_file(golden("openapi_operations.json"), operations.dump(2));
  // The whole list is compared, so the order counts and silence is checked too: the `$ref`
  // parameter, the one without `in`, the `head` entry, the null `patch` and the path that is a
  // list give no warning. The PUT with a list for `responses` is skipped alone, without ending the
  // import.
  EXPECT_EQ(warnings, (Warnings{
      "GET /pets: 'X-Request-Id' is a header parameter \u2014 unsupported section, add it manually if needed.",
      "GET /pets: 'sid' is a cookie parameter \u2014 unsupported section, add it manually if needed.",
      "POST /pets: response schema uses an unresolved $ref \u2014 output fields skipped, add them manually if needed.",
      "GET /pets/{petId}: request body content-type is not JSON \u2014 schema skipped.",
      "Skipped PUT /pets/{petId}: 'list' object has no attribute 'get' (responses)"}));
}

TEST(OpenapiOperations, BaseUrlsAndEmptyPaths) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {R"({"servers": [{"url": "https://api.example.com/v2//"}]})", "http://hint", "https://api.example.com/v2"},
      {R"({"servers": [{"url": "/v1/"}]})", "http://hint/", "http://hint/v1"},
      {R"({"servers": [{"url": "/v1/"}]})", "", "/v1"},
      {R"({"servers": [{"url": "HTTPS://x.io"}]})", "http://hint", "http://hint/HTTPS://x.io"},
      {R"({"servers": [{"url": ""}, {"url": "https://second.io"}]})", "http://hint//", "http://hint"},
      {R"({"swagger": "2.0", "host": "api.io", "basePath": "/v1"})", "", ""},
      {R"({"servers": [{"url": "https://{region}.api.io"}]})", "", "https://{region}.api.io"},
  };
  for (const auto& [doc, hint, base] : cases) EXPECT_EQ(_resolve_base_url(ordered_json::parse(doc), hint), base) << doc;
  // A missing, a null and an empty `paths` are treated alike: no operations and one warning, not
  // an exception.
  for (const std::string doc : {R"({"openapi": "3"})", R"({"paths": null})", R"({"paths": {}})"}) {
    const auto [operations, warnings] = parse_openapi_operations(ordered_json::parse(doc));
    EXPECT_TRUE(operations.empty());
    EXPECT_EQ(warnings, Warnings{"Spec has no 'paths' section \u2014 nothing to import."}) << doc;
  }
  // A `paths` of the wrong type does throw, whereas a single malformed operation only costs a
  // warning.
  EXPECT_THROW(parse_openapi_operations(ordered_json::parse(R"({"paths": [1]})")), std::exception);
}

}  // namespace
