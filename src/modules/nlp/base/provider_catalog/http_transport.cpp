/*
 * Sends model calls over HTTP and turns their failures into LlmError. send_llm_request is the way
 * in: it reads the policy, the deadline and the watch once, then calls send_http for each attempt
 * until it has a 2xx answer or gives up. send_http makes a single exchange and reports trouble as
 * TransportError. Hosts and policy are shared by the whole process behind mutexes, while the
 * deadline and the watch are bound through context variables. The scoped host and policy
 * replacements put back the value they found, so they must end in the reverse order of their
 * creation.
 */
#include "modules/nlp/base/provider_catalog/http_transport.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>

#include "hostkit/http_client.h"
#include "modules/nlp/base/provider_catalog/llm_client.h"
#include "modules/nlp/platform/http_address.h"

namespace zembrota::provider_catalog {
namespace {

using std::chrono::milliseconds;

std::mutex g_hosts_mutex;
// Indexed by the number of the FixedHost value, so the order here has to match that enum.
// fixed_host hands out "{region}" as written; whoever uses that entry has to fill it in.
std::array<std::string, 7> g_hosts = {
    "https://api.openai.com",
    "https://api.anthropic.com",
    "https://generativelanguage.googleapis.com",
    "https://api.mistral.ai",
    "https://iam.cloud.ibm.com",
    "https://bedrock-runtime.{region}.amazonaws.com",
    "http://localhost:11434",
};

std::mutex g_policy_mutex;
// Empty means that a default-built TransportPolicy applies.
std::optional<TransportPolicy> g_policy_override;

std::string lower(std::string text) {
  // std::tolower is undefined for negative values other than EOF, hence the unsigned char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Being noreturn, it lets split_url end in its catch block without a return value.
[[noreturn]] void bad_address(std::string_view url, const std::string& why) {
  throw TransportError(TransportError::Kind::Address, "unusable address '" + url_without_query(url) + "': " + why);
}

http_address::HttpAddress split_url(std::string_view url) {
  try {
    return http_address::split_http_address(url);
  } catch (const http_address::UnusableAddress& e) {
    bad_address(url, e.what());
  }
}

// These are the statuses worth another attempt: 503 is retried, 404 is not.
bool retryable_status(int status) { return status == 408 || status == 429 || (status >= 500 && status <= 599); }

// Seconds of a Retry-After header (delta-seconds or an HTTP date); none when unreadable.
std::optional<milliseconds> retry_after(const HttpResponse& response) {
  const std::string value = response.header("retry-after");
  if (value.empty()) return std::nullopt;
  // At most eight digits are accepted, so neither stoll nor the multiplication can overflow. A
  // longer number falls through to the date format, does not match it and counts as unreadable.
  if (std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); }) && value.size() < 9)
    return milliseconds(std::stoll(value) * 1000);
  std::tm tm{};
  // The format stops before the zone and ignores what follows; timegm then reads the fields as
  // UTC, which is what HTTP dates use.
  if (const char* end = strptime(value.c_str(), "%a, %d %b %Y %H:%M:%S", &tm); end == nullptr) return std::nullopt;
  const std::time_t when = timegm(&tm);
  const std::time_t now = std::time(nullptr);
  // A date already past gives 0, which means retry at once, not a negative wait.
  return milliseconds(std::max<long long>(0, static_cast<long long>(when - now)) * 1000);
}

// The single codes are tested before the catch-all at the end. Redirects are not followed, so a
// 302 arrives here too and becomes Request.
LlmErrorKind kind_of_status(int status) {
  if (status == 401 || status == 403) return LlmErrorKind::Authentication;
  if (status == 429) return LlmErrorKind::RateLimited;
  if (status == 408) return LlmErrorKind::Timeout;
  if (status >= 500) return LlmErrorKind::Server;
  return LlmErrorKind::Request;
}

// A policy with its own sleep function replaces the real pause; a wait of zero or less calls
// neither.
void wait_for(const TransportPolicy& policy, milliseconds how_long) {
  if (how_long.count() <= 0) return;
  if (policy.sleep)
    policy.sleep(how_long);
  else
    std::this_thread::sleep_for(how_long);
}

}  // namespace

std::string fixed_host(FixedHost host) {
  std::lock_guard lock(g_hosts_mutex);
  // Returns a copy made under the lock, so the caller's text stays as it is when a host is
  // replaced later.
  return g_hosts.at(static_cast<std::size_t>(host));
}

ScopedFixedHost::ScopedFixedHost(FixedHost host, std::string address) : host_(host) {
  std::lock_guard lock(g_hosts_mutex);
  // Callers append paths that begin with a slash, so trailing ones are removed: "host/" plus "/v1"
  // becomes "host/v1".
  previous_ = std::exchange(g_hosts.at(static_cast<std::size_t>(host)), strip_trailing_slashes(address));
}

ScopedFixedHost::~ScopedFixedHost() {
  std::lock_guard lock(g_hosts_mutex);
  g_hosts.at(static_cast<std::size_t>(host_)) = previous_;
}

TransportPolicy llm_transport_policy() {
  std::lock_guard lock(g_policy_mutex);
  return g_policy_override ? *g_policy_override : TransportPolicy{};
}

ScopedTransportPolicy::ScopedTransportPolicy(TransportPolicy policy) {
  std::lock_guard lock(g_policy_mutex);
  previous_ = std::exchange(g_policy_override, std::move(policy));
}

ScopedTransportPolicy::~ScopedTransportPolicy() {
  std::lock_guard lock(g_policy_mutex);
  // previous_ may itself be empty, which brings the default policy back.
  g_policy_override = previous_;
}

// send_http stores names in lower case, so the name asked for must be lower case as well. A
// missing header and an empty one both give an empty text.
std::string HttpResponse::header(std::string_view lower_case_name) const {
  auto it = headers.find(std::string(lower_case_name));
  return it == headers.end() ? std::string() : it->second;
}

std::string url_without_query(std::string_view url) {
  std::string out(url.substr(0, url.find_first_of("?#")));
  // Whatever user information an address holds stays out of messages.
  if (std::size_t scheme_end = out.find("://"); scheme_end != std::string::npos) {
    const std::size_t host_start = scheme_end + 3;
    const std::size_t path_start = out.find('/', host_start);
    // Searching backwards from the start of the path finds the last @ of the host part and leaves
    // one in the path alone: after the scheme, "user@host/a@b" becomes "host/a@b".
    const std::size_t at = out.rfind('@', path_start == std::string::npos ? out.size() : path_start);
    if (at != std::string::npos && at >= host_start) out.erase(host_start, at + 1 - host_start);
  }
  return out;
}

std::string strip_trailing_slashes(std::string_view base) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  return std::string(base);
}

// Makes one attempt, without retries. Any HTTP status counts as an answer and is returned;
// exceptions are for an unusable address or an exchange that brought no answer.
HttpResponse send_http(const HttpRequest& request, milliseconds connect_timeout, milliseconds read_timeout) {
  const http_address::HttpAddress parts = split_url(request.url);
  hostkit::http_client::Request exchange{.origin = parts.origin, .target = parts.target};
  exchange.connect_timeout = connect_timeout;
  exchange.read_timeout = read_timeout;
  exchange.write_timeout = read_timeout;
  exchange.follow_redirects = false;
  exchange.verify_server_certificate = true;
  exchange.keep_alive = false;
  // Addresses arrive percent-encoded already (and signed that way).
  exchange.url_encode = false;
  exchange.headers = request.headers;
  // Any method other than "GET" goes out as POST with the body; a body given with GET is not sent.
  if (request.method != "GET") {
    exchange.method = "POST";
    exchange.body = request.body;
    exchange.content_type = request.content_type;
  }
  const auto started = std::chrono::steady_clock::now();
  hostkit::http_client::Reply result = hostkit::http_client::exchange(exchange);
  if (!result.usable_origin) bad_address(request.url, "no client can be made for it");
  if (!result.answered()) {
    using hostkit::http_client::Failure;
    const auto waited = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - started);
    const std::string where = request.method + " " + url_without_query(request.url) + ": ";
    // A read failure is a time-out only if nearly the whole time had passed, with 50 ms of slack
    // for timer differences. With a limit of 60000 ms, a failure after 59950 ms is a Timeout,
    // while a connection dropped after 2000 ms is a Connection error, which send_llm_request may
    // retry.
    if (result.failure == Failure::Read && waited + milliseconds(50) >= read_timeout)
      throw TransportError(TransportError::Kind::Timeout,
                           where + "no answer within " + std::to_string(read_timeout.count()) + " ms");
    if (result.failure == Failure::ConnectionTimeout)
      throw TransportError(TransportError::Kind::Connection,
                           where + "no connection within " + std::to_string(connect_timeout.count()) + " ms");
    throw TransportError(TransportError::Kind::Connection, where + result.failure_text);
  }
  HttpResponse response;
  response.status = result.status;
  response.body = std::move(result.body);
  for (const auto& [name, value] : result.headers) response.headers.emplace(lower(name), value);
  return response;
}

hostkit::ContextVar<std::optional<std::chrono::steady_clock::time_point>>& llm_calls_deadline() {
  // Created on first use, so it does not depend on the order in which static objects of other
  // source files are set up.
  static hostkit::ContextVar<std::optional<std::chrono::steady_clock::time_point>> var("llm_calls_deadline");
  return var;
}

namespace {

// A nested deadline can shorten the one in force but not extend it: inside a limit of 10 s, asking
// for 30 s still gives 10 s, and asking for none keeps the 10 s.
std::optional<std::chrono::steady_clock::time_point> earlier_deadline(
    std::optional<std::chrono::steady_clock::time_point> deadline) {
  const auto in_force = llm_calls_deadline().get();
  if (!deadline) return in_force;
  if (!in_force) return deadline;
  return std::min(*deadline, *in_force);
}

// The time left before the deadline (none: no deadline), never below zero.
std::optional<milliseconds> time_left(const std::optional<std::chrono::steady_clock::time_point>& deadline) {
  if (!deadline) return std::nullopt;
  // The cast cuts off fractions, so less than a millisecond left counts as 0, which
  // send_llm_request treats as expired.
  const auto left = std::chrono::duration_cast<milliseconds>(*deadline - std::chrono::steady_clock::now());
  return std::max(left, milliseconds(0));
}

milliseconds capped(milliseconds timeout, const std::optional<milliseconds>& left) {
  // With 2500 ms left, a time-out of 60000 ms becomes 2500 ms. The lower bound of 1 ms keeps a
  // zero time-out from reaching the HTTP client.
  return left ? std::max(std::min(timeout, *left), milliseconds(1)) : timeout;
}

}  // namespace

ScopedLlmCallsDeadline::ScopedLlmCallsDeadline(std::optional<std::chrono::steady_clock::time_point> deadline)
    : binding_(llm_calls_deadline().bind(earlier_deadline(deadline))) {}

// What the calls under one watch share. The mutex guards the map; wait is set before the watch is
// bound and is only read after that.
struct ScopedUnreachableModelWatch::Watch {
  milliseconds wait;
  std::mutex mutex;
  std::map<std::string, LlmError> unreachable;  // by provider and origin

  std::optional<LlmError> known(const std::string& where) {
    std::lock_guard lock(mutex);
    const auto it = unreachable.find(where);
    return it == unreachable.end() ? std::nullopt : std::optional<LlmError>(it->second);
  }
  void remember(const std::string& where, const LlmError& error) {
    std::lock_guard lock(mutex);
    // emplace keeps the first error for a place; later ones do not replace it.
    unreachable.emplace(where, error);
  }
};

namespace {

hostkit::ContextVar<std::shared_ptr<ScopedUnreachableModelWatch::Watch>>& unreachable_watch() {
  static hostkit::ContextVar<std::shared_ptr<ScopedUnreachableModelWatch::Watch>> var("llm_unreachable_watch", nullptr);
  return var;
}

// The provider and the origin of the address a call goes to.
std::string watched_place(const HttpRequest& request, const std::string& provider) {
  try {
    return provider + " " + http_address::split_http_address(request.url).origin;
  } catch (const http_address::UnusableAddress&) {
    // An unusable address must not fail here. send_http meets it again and raises the error that
    // send_llm_request reports.
    return provider + " " + url_without_query(request.url);
  }
}

}  // namespace

ScopedUnreachableModelWatch::ScopedUnreachableModelWatch(milliseconds wait) {
  // Inside another watch this one does nothing: the outer watch keeps its own wait and its record
  // of failures, and binding_ stays empty.
  if (unreachable_watch().get()) return;
  auto watch = std::make_shared<Watch>();
  watch->wait = wait;
  binding_.emplace(unreachable_watch(), std::move(watch));
}

ScopedUnreachableModelWatch::~ScopedUnreachableModelWatch() = default;

// Returns 2xx responses only; a failed exchange, any other status or an expired deadline ends in
// an LlmError.
HttpResponse send_llm_request(const HttpRequest& request, const std::string& provider, const std::string& model) {
  const TransportPolicy policy = llm_transport_policy();
  const auto deadline = llm_calls_deadline().get();
  const std::shared_ptr<ScopedUnreachableModelWatch::Watch> watch = unreachable_watch().get();
  const std::string place = watch ? watched_place(request, provider) : std::string();
  if (watch)
    if (auto known = watch->known(place)) throw *known;
  const auto call_started = std::chrono::steady_clock::now();
  // Under a watch, connecting and retrying stop once the call has waited its bound.
  auto within_wait = [&](milliseconds more) {
    // Counts the time since the call began plus the planned wait: with a bound of 5000 ms and 3000
    // ms gone, a wait of 2000 ms is refused, since 5000 is not below 5000.
    return !watch || std::chrono::steady_clock::now() - call_started + more < watch->wait;
  };
  const milliseconds connect_timeout = watch ? std::min(policy.connect_timeout, watch->wait) : policy.connect_timeout;
  auto unreachable = [&](LlmError error) {
    // Whether a failure marks the place is decided by its kind through model_unreachable; other
    // errors are thrown without a trace in the watch.
    if (watch && model_unreachable(error.kind())) watch->remember(place, error);
    return error;
  };
  auto past_deadline = [&] {
    return LlmError(LlmErrorKind::Timeout, provider, model, 0, "the ask's time limit ran out before the model answered");
  };
  // Attempts count from 0 and retries counts the extra ones, so retries of 2 allows three
  // requests. The time left is measured afresh for each attempt.
  for (int attempt = 0;; ++attempt) {
    const std::optional<milliseconds> left = time_left(deadline);
    if (left && *left == milliseconds(0)) throw past_deadline();
    auto backoff = [&] {
      if (policy.backoff.empty()) return milliseconds(0);
      // Past the end of the list the last value repeats: with 500 and 2000 ms, attempts 0, 1 and 2
      // wait 500, 2000 and 2000 ms.
      return policy.backoff[std::min<std::size_t>(static_cast<std::size_t>(attempt), policy.backoff.size() - 1)];
    };
    // A retry whose wait would end past the deadline is not made.
    auto may_retry = [&](milliseconds wait) {
      const auto now_left = time_left(deadline);
      return attempt < policy.retries && (!now_left || wait < *now_left) && within_wait(wait);
    };
    HttpResponse response;
    try {
      response = send_http(request, capped(connect_timeout, left), capped(policy.read_timeout, left));
    } catch (const TransportError& e) {
      // An unusable address is of another kind and is not retried, though it is reported below as
      // Connection. Status 0 in that error stands for no HTTP answer.
      if (e.kind() == TransportError::Kind::Connection && may_retry(backoff())) {
        wait_for(policy, backoff());
        continue;
      }
      // A time-out is not retried: the provider may still be working on the
      // request, and three waits of the read time-out help nobody.
      throw unreachable(LlmError(e.kind() == TransportError::Kind::Timeout ? LlmErrorKind::Timeout : LlmErrorKind::Connection,
                                 provider, model, 0, e.what()));
    }
    if (response.status >= 200 && response.status <= 299) return response;
    if (retryable_status(response.status)) {
      milliseconds wait = backoff();
      // The server's wish replaces the backoff even when it is shorter, but is cut to the cap: 120
      // s under a cap of 30 s waits 30 s.
      if (auto after = retry_after(response)) wait = std::min(*after, policy.retry_after_cap);
      if (may_retry(wait)) {
        wait_for(policy, wait);
        continue;
      }
    }
    // Reached by statuses that are not retried and by those whose retries are used up or would
    // take too long. The message holds the status and the address without its query, not the
    // response body.
    throw unreachable(LlmError(kind_of_status(response.status), provider, model, response.status,
                               "HTTP " + std::to_string(response.status) + " from " + url_without_query(request.url)));
  }
}

}  // namespace zembrota::provider_catalog
