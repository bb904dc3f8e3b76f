#include "modules/nlp/base/provider_catalog/configured_clients.h"

#include <cstdlib>
#include <mutex>

#include "hostkit/log.h"
#include "modules/nlp/base/provider_catalog/provider_catalog.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::provider_catalog {
namespace {

using hostkit::pn_log;

const std::string kLlmLogSeparator(67, '_');

// The two process-wide slots; a slot's client and flag are stored together
// with the [LLM] settings they were built from, so that a changed setting
// (in any of the configuration files) builds a new client at the next call.
struct Slot {
  LlmClientPtr client;
  bool found = false;
  std::string built_from;
  // The configuration object last seen to hold those settings: while the
  // memoised configuration is the same object, nothing needs comparing.
  std::shared_ptr<const data_substrate::Config> seen;
};
std::mutex g_cache_mutex;
std::optional<Slot> g_chat_slot;
std::optional<Slot> g_pandasai_slot;

struct LlmSettings {
  std::shared_ptr<const data_substrate::Config> config;
  std::string type, model, temperature;
};

// Every key of [LLM] with its value as the factories read it, in order.
std::string llm_section_fingerprint(const data_substrate::Config& config) {
  std::string out;
  for (const auto& key : config.options("LLM")) {
    out += key;
    out += '\x1f';
    try {
      out += config.find("LLM", key).value_or("");
    } catch (const data_substrate::ConfigError&) {
      // A broken reference: the factory that reads the key reports it.
      out += '\x1f';
    }
    out += '\x1e';
  }
  return out;
}

// The slot's client when it was built from the settings of `config`
// (noting that `config` holds them); none when it must be built anew.
// Called under the cache lock.
std::optional<Slot> kept(std::optional<Slot>& slot, const std::shared_ptr<const data_substrate::Config>& config) {
  if (!slot) return std::nullopt;
  if (slot->seen != config) {
    if (slot->built_from != llm_section_fingerprint(*config)) return std::nullopt;
    slot->seen = config;
  }
  return slot;
}

// The three chat settings, each required.
LlmSettings chat_settings() {
  LlmSettings s;
  s.config = data_substrate::pn_obtain_config();
  s.type = s.config->get("LLM", "llm_type");
  s.model = s.config->get("LLM", "llm_model");
  s.temperature = s.config->get("LLM", "llm_temperature");
  return s;
}

// An id the registry does not hold is served by "openai"; saying so keeps a
// misspelt provider from silently sending the asks to another company.
void warn_if_unregistered(const std::string& llm_type) {
  if (!PROVIDER_REGISTRY().contains(normalize_provider_id(llm_type)))
    pn_log(1, "Unknown LLM type '" + llm_type + "', defaulting to OpenAI.", "YELLOW");
}

}  // namespace

ApiKeyLookup find_llm_api_key(const std::string& llm_type) {
  const ProviderSpec& spec = get_provider_spec(llm_type);
  if (!spec.requires_api_key) return {std::nullopt, true};
  std::vector<std::string> names;
  if (spec.api_key_env_var) names.push_back(*spec.api_key_env_var);
  names.insert(names.end(), spec.api_key_env_var_aliases.begin(), spec.api_key_env_var_aliases.end());
  for (const auto& name : names)
    if (const char* value = std::getenv(name.c_str())) return {std::string(value), true};
  return {std::nullopt, false};
}

ApiKeyLookup obtain_llm_api_key(const std::string& llm_type) {
  pn_log(1, {"Obtaining LLM API Key for LLM of type:", llm_type});
  pn_log(1, kLlmLogSeparator);
  ApiKeyLookup key = find_llm_api_key(llm_type);
  if (!key.found) {
    const ProviderSpec& spec = get_provider_spec(llm_type);
    pn_log(1, "Cannot find an environment variable " + spec.api_key_env_var.value_or("") + " containing the " + spec.label +
                  " API Key string, please set it in the Operating System environment.");
  }
  return key;
}

ChatLlm obtain_chat_llm() {
  const LlmSettings s = chat_settings();
  {
    std::lock_guard lock(g_cache_mutex);
    if (auto slot = kept(g_chat_slot, s.config)) return {slot->client, slot->found, s.type};
  }
  pn_log(1, "");
  pn_log(1, kLlmLogSeparator);
  pn_log(1, {"Obtaining Chat LLM of type:", s.type, s.model}, "BLUE");
  pn_log(1, kLlmLogSeparator);
  warn_if_unregistered(s.type);
  // The client libraries' own loggers that other hosts quieten here do not
  // exist: our clients log nothing of their own.
  const ApiKeyLookup key = obtain_llm_api_key(s.type);
  Slot built;
  built.found = key.found;
  built.built_from = llm_section_fingerprint(*s.config);
  built.seen = s.config;
  if (key.found) built.client = get_provider_spec(s.type).chat_factory(s.model, s.temperature, key.api_key, *s.config);
  std::lock_guard lock(g_cache_mutex);
  g_chat_slot = built;
  return {g_chat_slot->client, g_chat_slot->found, s.type};
}

ChatLlm obtain_chat_lrm() {
  auto config = data_substrate::pn_obtain_config();
  const std::string lrm_type = config->get("LLM", "lrm_type");
  const std::string lrm_model = config->get("LLM", "lrm_model");
  pn_log(1, "");
  pn_log(1, kLlmLogSeparator);
  pn_log(1, "Obtaining Chat LRM of type: " + lrm_type + " | Model: " + lrm_model, "BLUE");
  pn_log(1, kLlmLogSeparator);
  const ApiKeyLookup key = obtain_llm_api_key(lrm_type);
  try {
    if (!PROVIDER_REGISTRY().contains(normalize_provider_id(lrm_type)))
      pn_log(1, "Unknown LRM type '" + lrm_type + "', defaulting to OpenAI.", "YELLOW");
    const ProviderSpec& spec = get_provider_spec(lrm_type);
    const ClientFactory& factory = spec.lrm_factory ? *spec.lrm_factory : spec.chat_factory;
    return {factory(lrm_model, 0.2, key.api_key, *config), key.found, lrm_type};
  } catch (const std::exception& e) {
    pn_log(1, std::string("❌ Critical Error initializing LRM: ") + e.what(), "RED");
    return {nullptr, false, lrm_type};
  }
}

PandasAiLlm obtain_pandasai_llm() {
  const LlmSettings s = chat_settings();
  {
    std::lock_guard lock(g_cache_mutex);
    if (auto slot = kept(g_pandasai_slot, s.config)) return {slot->client, slot->found};
  }
  pn_log(1, {"Obtaining pandasai LLM of type:", s.type, s.model}, "BLUE");
  pn_log(1, kLlmLogSeparator);
  warn_if_unregistered(s.type);
  const ApiKeyLookup key = obtain_llm_api_key(s.type);
  const ProviderSpec& spec = get_provider_spec(s.type);
  Slot built;
  if (key.found && spec.pandasai_factory) {
    built = {(*spec.pandasai_factory)(s.model, s.temperature, key.api_key, *s.config), true};
  } else {
    if (!spec.pandasai_factory)
      pn_log(1, "PandasAI has no client for provider '" + s.type +
                    "' -- falling back to OpenAI for PandasAI answering if available.",
             "YELLOW");
    const ApiKeyLookup openai_key = obtain_llm_api_key("openai");
    if (openai_key.found)
      built = {(*PROVIDER_REGISTRY().at("openai").pandasai_factory)(_PANDASAI_FALLBACK_MODEL, s.temperature,
                                                                         openai_key.api_key, *s.config),
               true};
  }
  built.built_from = llm_section_fingerprint(*s.config);
  built.seen = s.config;
  std::lock_guard lock(g_cache_mutex);
  g_pandasai_slot = built;
  return {g_pandasai_slot->client, g_pandasai_slot->found};
}

void reset_llm_client_cache() {
  std::lock_guard lock(g_cache_mutex);
  g_chat_slot.reset();
  g_pandasai_slot.reset();
}

}  // namespace zembrota::provider_catalog
