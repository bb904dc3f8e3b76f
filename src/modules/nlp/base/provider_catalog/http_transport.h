// The HTTP exchange under every LLM client and model catalogue fetch:
// cpp-httplib over OpenSSL, certificates verified against the system's trust
// store (OpenSSL's SSL_CERT_FILE / SSL_CERT_DIR apply), redirects never
// followed, separate time-outs for connecting and for each wait for data.
//
// The fixed addresses of the providers that take no address setting live in
// one table here (fixed_host); tests point them at local servers with
// ScopedFixedHost, nothing else changes them.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hostkit/context.h"
#include "hostkit/url_text.h"

namespace zembrota::provider_catalog {

// Provider addresses no setting changes.
enum class FixedHost {
  OpenAI,        // https://api.openai.com
  Anthropic,     // https://api.anthropic.com
  Gemini,        // https://generativelanguage.googleapis.com
  Mistral,       // https://api.mistral.ai
  IbmIam,        // https://iam.cloud.ibm.com (watsonx.ai access tokens)
  Bedrock,       // https://bedrock-runtime.{region}.amazonaws.com
  OllamaLocal,   // http://localhost:11434 (the Ollama client's own default server)
};

// The address (scheme, host, optional port; no trailing "/"); "{region}" in
// the Bedrock address stands for the region.
std::string fixed_host(FixedHost host);

// Replaces one fixed address for the life of the object (tests only).
class ScopedFixedHost {
 public:
  ScopedFixedHost(FixedHost host, std::string address);
  ~ScopedFixedHost();
  ScopedFixedHost(const ScopedFixedHost&) = delete;
  ScopedFixedHost& operator=(const ScopedFixedHost&) = delete;

 private:
  FixedHost host_;
  std::string previous_;
};

struct HttpRequest {
  std::string method = "POST";
  std::string url;  // scheme://host[:port]/path[?query]
  std::vector<std::pair<std::string, std::string>> headers = {};
  std::string body = {};
  std::string content_type = "application/json";
};

struct HttpResponse {
  int status = 0;
  std::string body;
  std::multimap<std::string, std::string> headers;  // lower-case names
  std::string header(std::string_view lower_case_name) const;
};

// How a call is made: time-outs, retries and back-off. The defaults are the
// module's; tests install shorter ones with ScopedTransportPolicy.
struct TransportPolicy {
  std::chrono::milliseconds connect_timeout{10000};
  std::chrono::milliseconds read_timeout{120000};
  // Further attempts after a connection failure, 408, 429 or 5xx.
  int retries = 2;
  // Wait before retry n (the last entry for later ones).
  std::vector<std::chrono::milliseconds> backoff{std::chrono::milliseconds(500), std::chrono::milliseconds(1000)};
  // A Retry-After header is honoured up to this long.
  std::chrono::milliseconds retry_after_cap{10000};
  // How a wait is spent (tests record it instead of sleeping).
  std::function<void(std::chrono::milliseconds)> sleep = {};
};

// The policy of LLM calls in force (the defaults, or a test's).
TransportPolicy llm_transport_policy();

class ScopedTransportPolicy {
 public:
  explicit ScopedTransportPolicy(TransportPolicy policy);
  ~ScopedTransportPolicy();
  ScopedTransportPolicy(const ScopedTransportPolicy&) = delete;
  ScopedTransportPolicy& operator=(const ScopedTransportPolicy&) = delete;

 private:
  std::optional<TransportPolicy> previous_;
};

// The moment by which every model call of the ask in progress must be over;
// none: only the policy's time-outs bound a call. The answering entry holds it
// for one ask, so a provider that never answers costs the ask at most its
// time limit however many calls the ask makes: each call waits at most until
// then, no call or retry starts after it (LlmError Timeout), and a nested ask
// never moves it later.
hostkit::ContextVar<std::optional<std::chrono::steady_clock::time_point>>& llm_calls_deadline();

class ScopedLlmCallsDeadline {
 public:
  // The earlier of `deadline` and the one in force; none keeps the one in force.
  explicit ScopedLlmCallsDeadline(std::optional<std::chrono::steady_clock::time_point> deadline);

 private:
  hostkit::ContextVar<std::optional<std::chrono::steady_clock::time_point>>::Binding binding_;
};

// What the model calls of one ask learn of a language model that cannot be
// reached, and how long they wait for one. Within the scope, a call to a
// provider that does not answer (no connection, no answer in time, server
// errors or a rate limit after its retries) makes every later call of the
// ask to that provider at that address fail at once with the same error;
// and one call spends at most `wait` connecting and retrying before it gives
// up (an answer being read is not cut short). A scope opened while another
// is in force shares the outer one: an ask nested in an agent's tool knows
// what the ask around it learnt.
class ScopedUnreachableModelWatch {
 public:
  explicit ScopedUnreachableModelWatch(std::chrono::milliseconds wait);
  ~ScopedUnreachableModelWatch();
  ScopedUnreachableModelWatch(const ScopedUnreachableModelWatch&) = delete;
  ScopedUnreachableModelWatch& operator=(const ScopedUnreachableModelWatch&) = delete;

  struct Watch;

 private:
  std::optional<hostkit::ContextVar<std::shared_ptr<Watch>>::Binding> binding_;
};

// A transport failure: no HTTP reply at all.
class TransportError : public std::runtime_error {
 public:
  enum class Kind { Address, Connection, Timeout };
  TransportError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// One exchange, no retry: the reply whatever its status. Throws
// TransportError (the message names the address without its query string).
HttpResponse send_http(const HttpRequest& request, std::chrono::milliseconds connect_timeout,
                       std::chrono::milliseconds read_timeout);

// The exchange of an LLM call under the current policy, within the ask's
// deadline and its unreachable-model watch: retried on connection failures,
// 408, 429 and 5xx; a 2xx reply comes back; anything else becomes LlmError
// naming `provider`, `model` and the status (never the body).
HttpResponse send_llm_request(const HttpRequest& request, const std::string& provider, const std::string& model);

// `url` without its query string and fragment (for messages).
std::string url_without_query(std::string_view url);
// `base` with every trailing "/" removed.
std::string strip_trailing_slashes(std::string_view base);
// Percent-encoding of one URL component (RFC 3986 unreserved kept).
using hostkit::percent_encode;

}  // namespace zembrota::provider_catalog
