// The fifteen client factories. Each reads its settings through _config_get
// in the order its provider's row names them, converts the temperature where
// it uses one (before anything is built), and builds its client with exactly
// the parameters of that row; it checks, caches, logs and catches nothing.
#include "modules/nlp/base/provider_catalog/factories.h"

#include "modules/nlp/base/provider_catalog/clients.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::provider_catalog::detail {
namespace {

using json = nlohmann::ordered_json;

// No key stays no key, while an empty text becomes a Secret holding an empty text; the two cases
// are kept apart for the client.
std::optional<Secret> secret_of(const std::optional<std::string>& api_key) {
  if (!api_key) return std::nullopt;
  return Secret(*api_key);
}

// Fills the ClientSetup by position, so the order here has to follow the struct. The address,
// temperature and similar values are handed to the make_ functions a second time as arguments of
// their own, so a change to a setting has to be made both in the json and in those arguments.
ClientSetup setup(std::string provider, std::string class_name, std::string model, json parameters,
                  const std::optional<std::string>& api_key) {
  return {std::move(provider), std::move(class_name), std::move(model), std::move(parameters), secret_of(api_key)};
}

// Generation parameters of the watsonx.ai chat and table-analysis clients.
json watsonx_chat_params(double temperature) {
  // The chat and table-analysis factories share these values, so a change here reaches both. Only
  // the temperature comes from the caller; it is already a number by then, so a text setting is
  // recorded as a json number.
  return json{{"decoding_method", "greedy"}, {"max_new_tokens", 500}, {"min_new_tokens", 1},
              {"temperature", temperature},  {"top_k", 50},           {"top_p", 1}};
}

// There is no temperature entry, which is why _watsonx_lrm_factory can leave its temperature
// argument unread.
json watsonx_lrm_params() { return json{{"decoding_method", "greedy"}, {"max_new_tokens", 4096}}; }

// Shared by the three watsonx factories, so that chat, reasoning and table analysis ask for the
// address under the same names and with the same default.
std::string watsonx_url(const data_substrate::Config& config) {
  return _config_get(config, "watsonx_url", "WATSONX_URL", kWatsonxDefaultUrl);
}

// The default is an empty id, and the factories pass whatever comes back on to the parameters and
// the client as it is.
std::string watsonx_project(const data_substrate::Config& config) {
  return _config_get(config, "watsonx_project_id", "WATSONX_PROJECT_ID", "");
}

// The host is looked up when a client is built, so a ScopedFixedHost in force at that moment
// decides the address. The client gets the finished text, and a later change of the host does not
// reach it.
std::string openai_base() { return fixed_host(FixedHost::OpenAI) + "/v1"; }

}  // namespace

double converted_temperature(const Temperature& temperature) {
  // get_if gives a null pointer when a text is held, so the text case is reached without an
  // exception. A text of "0.3" comes out as the number 0.3.
  if (const double* number = std::get_if<double>(&temperature)) return *number;
  return compat::py_float(std::get<std::string>(temperature));
}

LlmClientPtr _openai_chat_factory(const std::string& model, const Temperature& temperature,
                                  const std::optional<std::string>& api_key, const data_substrate::Config&) {
  // Converted once and used twice: the number recorded in the parameters is the very one the
  // client gets.
  const double t = converted_temperature(temperature);
  return make_openai_chat_client(setup("openai", "ChatOpenAI", model, json{{"model", model}, {"temperature", t}}, api_key),
                                 openai_base(), t);
}

// The json keys are model_id, url, project_id and params, and the generation settings sit nested
// under params instead of beside the model.
LlmClientPtr _watsonx_chat_factory(const std::string& model, const Temperature& temperature,
                                   const std::optional<std::string>& api_key, const data_substrate::Config& config) {
  const std::string url = watsonx_url(config);
  const std::string project_id = watsonx_project(config);
  // Kept in a variable because it is needed twice, inside the recorded parameters and as the
  // client's own argument; both must hold the same values.
  const json params = watsonx_chat_params(converted_temperature(temperature));
  return make_watsonx_chat_client(
      setup("watsonx.ai", "ChatWatsonx", model,
            json{{"model_id", model}, {"url", url}, {"project_id", project_id}, {"params", params}}, api_key),
      url, project_id, params);
}

// The temperature and the key are ignored: the client gets no temperature, the parameters show
// none, and the setup carries no credential. A temperature text that is no number therefore raises
// nothing here.
LlmClientPtr _ollama_chat_factory(const std::string& model, const Temperature&, const std::optional<std::string>&,
                                  const data_substrate::Config& config) {
  const std::string base_url = _config_get(config, "ollama_base_url", std::nullopt, kOllamaDefaultBaseUrl);
  return make_ollama_chat_client(
      setup("ollama", "ChatOllama", model, json{{"model", model}, {"base_url", base_url}}, std::nullopt), base_url,
      std::nullopt);
}

// No address is passed or recorded; the client is given just its setup and the temperature.
LlmClientPtr _anthropic_chat_factory(const std::string& model, const Temperature& temperature,
                                     const std::optional<std::string>& api_key, const data_substrate::Config&) {
  const double t = converted_temperature(temperature);
  return make_anthropic_client(
      setup("anthropic", "ChatAnthropic", model, json{{"model", model}, {"temperature", t}}, api_key), t);
}

ClientFactory make_openai_compatible_factory(std::string provider, std::string base_url_ini_key,
                                             std::string default_base_url) {
  // The closure owns its three strings, so the factory may outlive the arguments it was made from.
  // They stay constant inside it, so each call copies them and the same factory can build many
  // clients.
  return [provider = std::move(provider), key = std::move(base_url_ini_key), fallback = std::move(default_base_url)](
             const std::string& model, const Temperature& temperature, const std::optional<std::string>& api_key,
             const data_substrate::Config& config) {
    // Read at each call and not when the factory is made, so one factory follows whichever config
    // it is called with.
    const std::string base_url = _config_get(config, key, std::nullopt, fallback);
    const double t = converted_temperature(temperature);
    return make_openai_chat_client(
        setup(provider, "ChatOpenAI", model, json{{"model", model}, {"base_url", base_url}, {"temperature", t}}, api_key),
        base_url, t);
  };
}

// The Gemini client takes no address either. It looks its host up at every invoke, so a replaced
// host also affects clients that were built earlier, unlike the OpenAI ones.
LlmClientPtr _gemini_chat_factory(const std::string& model, const Temperature& temperature,
                                  const std::optional<std::string>& api_key, const data_substrate::Config&) {
  const double t = converted_temperature(temperature);
  return make_gemini_client(
      setup("gemini", "ChatGoogleGenerativeAI", model, json{{"model", model}, {"temperature", t}}, api_key), t);
}

LlmClientPtr _mistral_chat_factory(const std::string& model, const Temperature& temperature,
                                   const std::optional<std::string>& api_key, const data_substrate::Config&) {
  const double t = converted_temperature(temperature);
  // Mistral goes through the OpenAI chat client with a different host and class name. The address
  // is passed to the client but is not part of the recorded parameters.
  return make_openai_chat_client(
      setup("mistral", "ChatMistralAI", model, json{{"model", model}, {"temperature", t}}, api_key),
      fixed_host(FixedHost::Mistral) + "/v1", t);
}

LlmClientPtr _azure_openai_chat_factory(const std::string& model, const Temperature& temperature,
                                        const std::optional<std::string>& api_key, const data_substrate::Config& config) {
  const std::string endpoint = _config_get(config, "azure_endpoint", "AZURE_OPENAI_ENDPOINT", "");
  const std::string api_version = _config_get(config, "azure_api_version", std::nullopt, "2024-10-21");
  // Without a setting the deployment takes the model's name: model "m1" gives deployment "m1". The
  // parameters hold the deployment and no "model" entry; the model itself still reaches the client
  // through the setup.
  const std::string deployment = _config_get(config, "azure_deployment", std::nullopt, model);
  const double t = converted_temperature(temperature);
  return make_azure_openai_client(setup("azure_openai", "AzureChatOpenAI", model,
                                        json{{"azure_endpoint", endpoint},
                                             {"api_version", api_version},
                                             {"azure_deployment", deployment},
                                             {"temperature", t}},
                                        api_key),
                                  endpoint, api_version, deployment, t);
}

// The key argument is ignored and the setup holds no credential. The region is the one setting
// read here, and it is both recorded as region_name and passed to the client.
LlmClientPtr _bedrock_chat_factory(const std::string& model, const Temperature& temperature,
                                   const std::optional<std::string>&, const data_substrate::Config& config) {
  const std::string region = _config_get(config, "aws_region", "AWS_REGION", "us-east-1");
  const double t = converted_temperature(temperature);
  return make_bedrock_client(setup("bedrock", "ChatBedrockConverse", model,
                                   json{{"model", model}, {"region_name", region}, {"temperature", t}}, std::nullopt),
                             region, t);
}

// The caller's temperature is neither converted nor recorded, and nullopt tells the client that
// none was chosen. This differs from _openai_chat_factory, which passes a number in both places.
LlmClientPtr _openai_lrm_factory(const std::string& model, const Temperature&, const std::optional<std::string>& api_key,
                                 const data_substrate::Config&) {
  return make_openai_chat_client(setup("openai", "ChatOpenAI", model, json{{"model", model}}, api_key), openai_base(),
                                 std::nullopt);
}

// Builds the same kind of client as the chat factory; what differs is the parameter set, which is
// fixed and allows 4096 new tokens instead of 500.
LlmClientPtr _watsonx_lrm_factory(const std::string& model, const Temperature&,
                                  const std::optional<std::string>& api_key, const data_substrate::Config& config) {
  const std::string url = watsonx_url(config);
  const std::string project_id = watsonx_project(config);
  const json params = watsonx_lrm_params();
  return make_watsonx_chat_client(
      setup("watsonx.ai", "ChatWatsonx", model,
            json{{"model_id", model}, {"url", url}, {"project_id", project_id}, {"params", params}}, api_key),
      url, project_id, params);
}

// The temperature is fixed at 0.1, whatever the caller passes. It stands twice, in the parameters
// and as the client's argument, and both have to change together.
LlmClientPtr _ollama_lrm_factory(const std::string& model, const Temperature&, const std::optional<std::string>&,
                                 const data_substrate::Config&) {
  // The client's own default server, whatever ollama_base_url says.
  return make_ollama_chat_client(
      setup("ollama", "ChatOllama", model, json{{"model", model}, {"temperature", 0.1}}, std::nullopt),
      fixed_host(FixedHost::OllamaLocal), 0.1);
}

// Uses the same client, address and parameters as _openai_lrm_factory; the class name in the setup
// is the sole difference.
LlmClientPtr _openai_pandasai_factory(const std::string& model, const Temperature&,
                                      const std::optional<std::string>& api_key, const data_substrate::Config&) {
  return make_openai_chat_client(setup("openai", "PandasAIOpenAI", model, json{{"model", model}}, api_key),
                                 openai_base(), std::nullopt);
}

// Takes the chat parameters, the caller's temperature among them, but hands them to the completion
// client instead of the chat client.
LlmClientPtr _watsonx_pandasai_factory(const std::string& model, const Temperature& temperature,
                                       const std::optional<std::string>& api_key, const data_substrate::Config& config) {
  const std::string url = watsonx_url(config);
  const std::string project_id = watsonx_project(config);
  const json params = watsonx_chat_params(converted_temperature(temperature));
  return make_watsonx_completion_client(
      setup("watsonx.ai", "WatsonxLLM", model,
            json{{"model_id", model}, {"url", url}, {"project_id", project_id}, {"params", params}}, api_key),
      url, project_id, params);
}

// Follows ollama_base_url as the chat factory does, in contrast to _ollama_lrm_factory. The
// completion client has no temperature argument, so the caller's value is dropped.
LlmClientPtr _ollama_pandasai_factory(const std::string& model, const Temperature&, const std::optional<std::string>&,
                                      const data_substrate::Config& config) {
  const std::string base_url = _config_get(config, "ollama_base_url", std::nullopt, kOllamaDefaultBaseUrl);
  return make_ollama_completion_client(
      setup("ollama", "OllamaLLM", model, json{{"model", model}, {"base_url", base_url}}, std::nullopt), base_url);
}

}  // namespace zembrota::provider_catalog::detail

namespace zembrota::provider_catalog {

ClientFactory _make_openai_compatible_chat_factory(std::string base_url_ini_key, std::string default_base_url) {
  // The provider id is read off the key ("deepseek_base_url" -> "deepseek").
  std::string provider = base_url_ini_key.substr(0, base_url_ini_key.find("_base_url"));
  // The provider has to be cut from the key before this call, since the key is moved away here. A
  // key without "_base_url" makes find return npos, and the whole key then serves as the provider
  // id.
  return detail::make_openai_compatible_factory(std::move(provider), std::move(base_url_ini_key),
                                                std::move(default_base_url));
}

}  // namespace zembrota::provider_catalog
