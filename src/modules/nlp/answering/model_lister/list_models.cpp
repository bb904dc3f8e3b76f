/*
 * Answers which models to offer for a provider and serves that answer over HTTP. A request passes
 * from the route through the JSON builder to list_models, which tries the cache, then the
 * credential, then the provider's fetch, and drops to the registry's suggestions with a note when
 * a step yields nothing. Only a non-empty live list is cached, so a failure is tried again on the
 * next call. The cache and the replaceable clock are shared by all requests, each under its own
 * lock.
 */
#include <chrono>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/answering/model_lister/model_lister.h"
#include "modules/nlp/base/provider_catalog/provider_catalog.h"
#include "modules/nlp/base/similarity_core/text.h"

namespace zembrota::model_lister {
namespace {

namespace pc = provider_catalog;

struct CacheEntry {
  std::vector<std::string> models;
  double stored_at = 0;
};

// Guarded by one lock, held only for one read or one write, never while a
// credential is looked up or a catalogue is asked.
std::mutex _MODEL_LIST_CACHE_LOCK;
// Keyed by normalised id, so different spellings of one provider share an entry.
std::map<std::string, CacheEntry> _MODEL_LIST_CACHE;

std::mutex g_clock_mutex;
// Empty means the system clock.
std::function<double()> g_clock;

double now_seconds() {
  {
    std::lock_guard lock(g_clock_mutex);
    // Runs with the clock lock held, so the installed function must not call
    // set_wall_clock_for_tests: the mutex is not recursive.
    if (g_clock) return g_clock();
  }
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string _config_get(const data_substrate::Config& config, std::string_view key, std::string_view default_value) {
  if (!config.has_section("LLM")) return std::string(default_value);
  // Trimmed before the test, so a value of blanks counts as unset.
  const std::string value = similarity_core::text::strip(config.find("LLM", key).value_or(""));
  return value.empty() ? std::string(default_value) : value;
}

ModelListResult list_models(std::string_view provider, bool force_refresh) {
  const std::string id = pc::normalize_provider_id(provider);
  if (!pc::PROVIDER_REGISTRY().contains(id)) throw UnknownProviderError("Unknown provider '" + std::string(provider) + "'");
  const pc::ProviderSpec& spec = pc::get_provider_spec(id);
  // Prepared before anything can fail; each early exit below only adds its note.
  ModelListResult fallback{id, "fallback", spec.static_models, std::nullopt};

  const ModelFetch* fetch = nullptr;
  for (const auto& [name, f] : _LIST_MODELS_FNS())
    if (name == id) fetch = &f;
  if (!spec.supports_live_model_listing || fetch == nullptr) {
    fallback.note = hostkit::_("Live model list unavailable for this provider; showing suggested models.");
    return fallback;
  }
  if (!force_refresh) {
    // A copy, so that the age test and the return need no lock while another request may replace
    // the entry.
    std::optional<CacheEntry> entry;
    {
      std::lock_guard lock(_MODEL_LIST_CACHE_LOCK);
      if (auto it = _MODEL_LIST_CACHE.find(id); it != _MODEL_LIST_CACHE.end()) entry = it->second;
    }
    // An entry stored at 1000 is served while the clock is below 22600; at exactly 22600 the
    // catalogue is asked again.
    if (entry && now_seconds() - entry->stored_at < _CACHE_TTL_SECONDS) return {id, "live", entry->models, std::nullopt};
  }
  std::optional<std::string> api_key;
  // Comes after the cache, so a fresh cached list is served without looking up a key.
  if (spec.requires_api_key) {
    action_executor::ApiKeyLookup key = action_executor::obtain_llm_api_key(id);
    if (!key.found) {
      fallback.note = hostkit::_("Live model list unavailable: no API key configured for this provider.");
      return fallback;
    }
    api_key = std::move(key.api_key);
  }
  auto config = data_substrate::pn_obtain_config();
  std::vector<std::string> models;
  try {
    models = (*fetch)(api_key, *config);
    // Sends an empty catalogue down the same path as a failed one, which keeps it out of the
    // cache.
    if (models.empty()) throw std::runtime_error("empty model list");
  } catch (const std::exception& e) {
    hostkit::pn_log(1,
                    "Model listing for provider '" + id + "' failed, falling back to suggested models: " + e.what(),
                    "YELLOW");
    // The cache is left as it was: after a failed forced refresh, an earlier entry still serves
    // unforced calls until it expires.
    fallback.note = hostkit::_("Live model list unavailable right now; showing suggested models.");
    return fallback;
  }
  {
    // Reached by forced refreshes too, so they renew the entry for everyone. When two requests
    // fetch at once, the later write stays.
    std::lock_guard lock(_MODEL_LIST_CACHE_LOCK);
    _MODEL_LIST_CACHE[id] = {models, now_seconds()};
  }
  return {id, "live", std::move(models), std::nullopt};
}

nlohmann::ordered_json ai_config_models_json(std::string_view provider, bool refresh) {
  const ModelListResult r = list_models(provider, refresh);
  nlohmann::ordered_json body = {{"provider", r.provider}, {"source", r.source}, {"models", r.models}};
  // The member is always present, null for a live answer.
  body["note"] = r.note ? nlohmann::ordered_json(*r.note) : nlohmann::ordered_json(nullptr);
  return body;
}

hostkit::http::Router ai_config_models_router() {
  hostkit::http::Router router;
  router.get(
      "/ai-config/models/{provider}",
      [](hostkit::http::Request& request) {
        const std::string provider = request.path_params["provider"];
        std::string refresh = request.query_param("refresh").value_or("false");
        // Makes "True" or "ON" count as well. The cast to unsigned char is required, as tolower is
        // undefined for negative values.
        for (char& c : refresh) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const bool force_refresh = refresh == "true" || refresh == "1" || refresh == "yes" || refresh == "on";
        try {
          return hostkit::http::Response::json_text(ai_config_models_json(provider, force_refresh).dump());
        } catch (const UnknownProviderError& e) {
          return hostkit::http::Response::error(404, e.what());
        }
      },
      {.tags = {"ai-management"}, .requires_admin = true, .summary = "Models offered for an LLM provider"});
  return router;
}

// Passing an empty function brings the system clock back.
void set_wall_clock_for_tests(std::function<double()> clock) {
  std::lock_guard lock(g_clock_mutex);
  g_clock = std::move(clock);
}

void clear_model_list_cache_for_tests() {
  std::lock_guard lock(_MODEL_LIST_CACHE_LOCK);
  _MODEL_LIST_CACHE.clear();
}

}  // namespace zembrota::model_lister
