// The model catalogue fetches: one GET each, time-out per phase, no retry, no
// redirect, and a reply read by the fixed rules of the table below. They
// catch, log, retry and cache nothing; list_models does that.
#include <chrono>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "modules/nlp/answering/model_lister/model_lister.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/base/provider_catalog/provider_catalog.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::model_lister {
namespace {

namespace pc = provider_catalog;
using json = nlohmann::ordered_json;

// Thrown for each reply these functions refuse. list_models catches it as std::exception and
// writes what() to the log, so a message names at most the address without its query and never a
// header value.
class FetchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Filled by position at the calls below, so the order of the fields matters. The two member names
// are bare pointers: callers pass string literals, which outlive any request.
struct Catalogue {
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers = {};
  const char* list_member;
  const char* id_member;
};

json get_catalogue(const Catalogue& catalogue) {
  // 10 seconds become 10000 ms, and the same limit is handed over twice below.
  const auto timeout = std::chrono::milliseconds(_HTTP_TIMEOUT_SECONDS * 1000);
  pc::HttpResponse response =
      pc::send_http({.method = "GET", .url = catalogue.url, .headers = catalogue.headers}, timeout, timeout);
  // A redirect such as 302 ends here, since it is not followed. A 204 passes this test but then
  // fails as JSON, its body being empty.
  if (response.status < 200 || response.status > 299)
    throw FetchError("HTTP " + std::to_string(response.status) + " from " + pc::url_without_query(catalogue.url));
  json body;
  try {
    body = json::parse(response.body);
  } catch (const json::parse_error&) {
    // Replaces the parser's own message, which quotes a piece of the text it read, so that no part
    // of the reply reaches the log.
    throw FetchError("the reply of " + pc::url_without_query(catalogue.url) + " is not JSON");
  }
  // Needed before any lookup: find() on an array or a plain value reports "absent", and entries_of
  // would take such a reply for an empty list.
  if (!body.is_object()) throw FetchError("the reply is not a JSON object");
  return body;
}

// The entries of the list member: none when it is absent or an empty text or
// object; a failure for null, a number, a flag, or a non-empty text or object.
const json& entries_of(const json& body, const char* member) {
  // Static because the function returns a reference. The other return refers into `body`, so
  // callers keep the parsed reply in a named local while they loop over the entries.
  static const json kNone = json::array();
  auto it = body.find(member);
  if (it == body.end()) return kNone;
  if (it->is_array()) return *it;
  if ((it->is_string() || it->is_object()) && it->empty()) return kNone;
  // Texts need this test of their own: empty() is false for every JSON string, even "", so the
  // line above lets through only {}.
  if (it->is_string() && it->get_ref<const std::string&>().empty()) return kNone;
  throw FetchError(std::string("the member '") + member + "' is not a list");
}

// Keeps the catalogue's order and any duplicates. With "data" and "id", {"data": [{"id": "a"},
// {"id": 7}, {"id": "b"}]} gives a, b, whereas one entry that is no object discards the whole
// reply. An empty result is no failure here; list_models turns it into one.
std::vector<std::string> fetch_ids(const Catalogue& catalogue) {
  const json body = get_catalogue(catalogue);
  std::vector<std::string> ids;
  for (const json& entry : entries_of(body, catalogue.list_member)) {
    if (!entry.is_object()) throw FetchError("a catalogue entry is not an object");
    auto id = entry.find(catalogue.id_member);
    // A value that is no text is no model id: such entries are passed over.
    if (id == entry.end() || !id->is_string() || id->get_ref<const std::string&>().empty()) continue;
    ids.push_back(id->get<std::string>());
  }
  return ids;
}

// An absent key still yields the header value, with nothing after "Bearer ", so it is the
// provider's answer that decides the outcome.
std::string bearer(const std::optional<std::string>& api_key) { return "Bearer " + api_key.value_or(""); }

}  // namespace

std::vector<std::string> _fetch_openai_models(const std::optional<std::string>& api_key, const data_substrate::Config&) {
  return fetch_ids({pc::fixed_host(pc::FixedHost::OpenAI) + "/v1/models", {{"Authorization", bearer(api_key)}}, "data", "id"});
}

std::vector<std::string> _fetch_watsonx_models(const std::optional<std::string>&, const data_substrate::Config& config) {
  // The catalogue is public: no credential is sent.
  const std::string base = _config_get(config, "watsonx_url", pc::kWatsonxDefaultUrl);
  // The {} holds the place of the headers; without it the member names would move up by one field.
  return fetch_ids({base + "/ml/v1/foundation_model_specs?version=2024-01-01", {}, "resources", "model_id"});
}

std::vector<std::string> _fetch_anthropic_models(const std::optional<std::string>& api_key, const data_substrate::Config&) {
  // Anthropic takes the key in a header of its own, not as a bearer token, and expects the API
  // version beside it.
  return fetch_ids({pc::fixed_host(pc::FixedHost::Anthropic) + "/v1/models",
                    {{"x-api-key", api_key.value_or("")}, {"anthropic-version", "2023-06-01"}},
                    "data",
                    "id"});
}

// Ignores the key and sends no header; only the base address comes from the settings.
std::vector<std::string> _fetch_ollama_models(const std::optional<std::string>&, const data_substrate::Config& config) {
  const std::string base = _config_get(config, "ollama_base_url", pc::kOllamaDefaultBaseUrl);
  return fetch_ids({base + "/api/tags", {}, "models", "name"});
}

std::vector<std::string> _fetch_mistral_models(const std::optional<std::string>& api_key, const data_substrate::Config&) {
  return fetch_ids({pc::fixed_host(pc::FixedHost::Mistral) + "/v1/models", {{"Authorization", bearer(api_key)}}, "data", "id"});
}

// Does not go through fetch_ids because names need their prefix removed and values of the wrong
// type are judged differently.
std::vector<std::string> _fetch_gemini_models(const std::optional<std::string>& api_key, const data_substrate::Config&) {
  // The key travels in Gemini's key header rather than in the address, where
  // proxies and access logs would keep it.
  const json body = get_catalogue({pc::fixed_host(pc::FixedHost::Gemini) + "/v1beta/models",
                                   {{"x-goog-api-key", api_key.value_or("")}}, "models", "name"});
  std::vector<std::string> names;
  for (const json& entry : entries_of(body, "models")) {
    if (!entry.is_object()) throw FetchError("a catalogue entry is not an object");
    auto name = entry.find("name");
    if (name == entry.end()) continue;
    // Stricter than fetch_ids: a null, number or flag fails the whole listing, while an array or
    // object is passed over by the next line.
    if (name->is_null() || name->is_number() || name->is_boolean()) throw FetchError("a model name is not a text");
    if (!name->is_string()) continue;
    std::string text = name->get<std::string>();
    // Cuts up to and including the first slash: in "models/abc" it stands at 6, so 7 characters go
    // and "abc" stays. "a/b/c" gives "b/c", a name without a slash is kept whole, and "models/"
    // leaves nothing and is dropped.
    if (std::size_t slash = text.find('/'); slash != std::string::npos) text.erase(0, slash + 1);
    if (!text.empty()) names.push_back(std::move(text));
  }
  return names;
}

// The closure owns both strings, so it can outlive the arguments. The setting is read at each
// call, so the address follows the configuration passed in, not the one at construction.
ModelFetch _make_openai_compatible_fetch(std::string base_url_ini_key, std::string default_base_url) {
  return [key = std::move(base_url_ini_key), fallback = std::move(default_base_url)](
             const std::optional<std::string>& api_key, const data_substrate::Config& config) {
    // Slashes at the end are removed so that "/models" does not produce a double slash. No version
    // segment is added, so the configured base must already contain one if the provider needs it.
    const std::string base = pc::strip_trailing_slashes(_config_get(config, key, fallback));
    return fetch_ids({base + "/models", {{"Authorization", bearer(api_key)}}, "data", "id"});
  };
}

// Built on the first call and unchanged afterwards, so list_models may keep a pointer to an
// element. The names are compared exactly with normalised provider ids; one spelled otherwise
// would never be found.
const std::vector<std::pair<std::string, ModelFetch>>& _LIST_MODELS_FNS() {
  static const std::vector<std::pair<std::string, ModelFetch>> fetches = {
      {"openai", &_fetch_openai_models},
      {"watsonx.ai", &_fetch_watsonx_models},
      {"anthropic", &_fetch_anthropic_models},
      {"ollama", &_fetch_ollama_models},
      {"deepseek", _make_openai_compatible_fetch("deepseek_base_url", std::string(pc::kDeepSeekDefaultBaseUrl))},
      {"qwen", _make_openai_compatible_fetch("qwen_base_url", std::string(pc::kQwenDefaultBaseUrl))},
      {"kimi", _make_openai_compatible_fetch("kimi_base_url", std::string(pc::kKimiDefaultBaseUrl))},
      {"gemini", &_fetch_gemini_models},
      {"mistral", &_fetch_mistral_models},
  };
  return fetches;
}

}  // namespace zembrota::model_lister
