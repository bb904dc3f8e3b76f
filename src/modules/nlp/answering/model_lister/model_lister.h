// Live model listing: which model ids to offer for a provider, from its own
// catalogue when it lists models live and a credential is at hand (cached per
// provider for six hours), otherwise the registry's suggested models with a
// note saying why. A registered provider never makes list_models fail: an
// unreachable catalogue, a refused credential or a bad reply end in the
// suggested list and a log line. Only an id the registry does not hold fails.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "hostkit/http.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::model_lister {

inline constexpr double _CACHE_TTL_SECONDS = 21600;
inline constexpr int _HTTP_TIMEOUT_SECONDS = 10;

struct ModelListResult {
  std::string provider;  // the normalised id
  std::string source;    // "live" or "fallback"
  std::vector<std::string> models = {};
  std::optional<std::string> note = std::nullopt;  // fallback answers only, translated
};

// "Unknown provider '<id as given>'".
class UnknownProviderError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

ModelListResult list_models(std::string_view provider, bool force_refresh = false);

// One catalogue request: the model ids in the catalogue's order, or a throw
// (transport failure, status outside 2xx, a body of the wrong shape) whose
// message never holds the credential.
using ModelFetch =
    std::function<std::vector<std::string>(const std::optional<std::string>& api_key, const data_substrate::Config& config)>;

// The fetch of each provider that lists live, in order.
const std::vector<std::pair<std::string, ModelFetch>>& _LIST_MODELS_FNS();

std::vector<std::string> _fetch_openai_models(const std::optional<std::string>& api_key, const data_substrate::Config& config);
std::vector<std::string> _fetch_watsonx_models(const std::optional<std::string>& api_key, const data_substrate::Config& config);
std::vector<std::string> _fetch_anthropic_models(const std::optional<std::string>& api_key, const data_substrate::Config& config);
std::vector<std::string> _fetch_ollama_models(const std::optional<std::string>& api_key, const data_substrate::Config& config);
std::vector<std::string> _fetch_gemini_models(const std::optional<std::string>& api_key, const data_substrate::Config& config);
std::vector<std::string> _fetch_mistral_models(const std::optional<std::string>& api_key, const data_substrate::Config& config);
ModelFetch _make_openai_compatible_fetch(std::string base_url_ini_key, std::string default_base_url);

// The fetches' settings accessor: the [LLM] value of `key` trimmed, or
// `default_value` when there is no section, no key or a blank value. Never
// reads the environment.
std::string _config_get(const data_substrate::Config& config, std::string_view key, std::string_view default_value = "");

// The answer of the settings console's model list: {"provider", "source",
// "models", "note"}; throws UnknownProviderError.
nlohmann::ordered_json ai_config_models_json(std::string_view provider, bool refresh);

// The settings console's model list, GET "/ai-config/models/{provider}"
// (query "refresh"): {"provider", "source", "models", "note"}, or 404 with
// "Unknown provider '<provider>'". Mounted by the host under "/api".
hostkit::http::Router ai_config_models_router();

// ---- for tests
// The wall clock of the cache, seconds since the epoch (the system clock by default).
void set_wall_clock_for_tests(std::function<double()> clock);
void clear_model_list_cache_for_tests();

}  // namespace zembrota::model_lister
