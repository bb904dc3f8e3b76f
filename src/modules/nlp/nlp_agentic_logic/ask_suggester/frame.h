// What every suggestion generator shares: the suggestion record, the locale
// rule, the settings readers, the LLM probe and the guarded call that bounds
// every LLM hop of a suggestion request by a time limit.
//
// Guarded calls run on a detached worker thread named "ask-suggester-<what>"
// (cut to the 15 bytes a thread name holds) that shares only a result box with
// its caller; a worker still running when its caller gives up is abandoned,
// never stopped. Only abandoned workers count against the cap: while
// kMaxAbandonedWorkers of them still hang, a new guarded call is refused at
// once (SuggestionRefused, which says so) instead of starting another thread
// for a provider that does not answer. Calls that are running and still
// waited for never count, so any number of panels may ask a provider that
// answers at the same time. Calls that start together and all overrun may
// leave more than the cap behind; no further call starts until fewer hang.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/base/provider_catalog/llm_client.h"

namespace zembrota::data_substrate {
class Config;
}

namespace zembrota::ask_suggester {

// One suggested sentence: its kind ("follow_up", "native_syntax", ...) and the
// text ready to be asked.
struct SuggestionItem {
  std::string category;
  std::string text;
  friend bool operator==(const SuggestionItem&, const SuggestionItem&) = default;
};
using Suggestions = std::vector<SuggestionItem>;

// The two locales the native parser knows, and the language named in prompts.
const std::set<std::string>& _SUPPORTED_NLP_LOCALES();
const std::string& language_name(const std::string& resolved_locale);  // "English" / "Spanish"

// The first `n` characters (code points) of a UTF-8 text.
std::string first_characters(std::string_view text, std::size_t n);

// "en" or "es": the first two letters of the trimmed, lower-cased locale when
// they name one of the two, else "en" ("es-MX" -> "es", "fr", "" and none -> "en").
std::string _resolve_suggestion_locale(const std::optional<std::string>& locale);

// ---------------------------------------------------------------- guarded calls

// The time limit of one LLM hop: [nlp] ask_suggester_llm_timeout_seconds,
// 25.0 when absent or unreadable.
double _llm_timeout_seconds();

// The error of a guarded call that did not finish in time.
class SuggestionTimeout : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The error of a guarded call that was not started: too many earlier calls
// overran their limit and still hang (a time-out to its callers, whose
// message says what happened).
class SuggestionRefused : public SuggestionTimeout {
 public:
  using SuggestionTimeout::SuggestionTimeout;
};

// "<what> did not respond within <limit>s (is the LLM provider reachable?)",
// the limit in general number form (25.0 -> "25", 2.5 -> "2.5").
std::string timeout_message(std::string_view what, double limit);
// "<what> was not started: <n> earlier calls that did not respond within
// <limit>s are still running (is the LLM provider reachable?)".
std::string refusal_message(std::string_view what, int still_running, double limit);

inline constexpr int kMaxAbandonedWorkers = 4;

namespace detail {
// Starts `body` on a detached worker named after `what` and waits at most the
// time limit for it to finish; throws SuggestionTimeout when it does not, and
// SuggestionRefused, without starting it, while kMaxAbandonedWorkers
// abandoned workers still run.
void run_guarded(std::function<void()> body, std::string_view what);
}  // namespace detail

// Runs `fn` on a worker and waits at most the time limit: its result, its own
// error raised again here, or SuggestionTimeout. Everything `fn` uses must be
// held by it (captured by value): it may outlive the caller.
template <class T>
T _run_with_timeout(std::function<T()> fn, std::string_view what) {
  struct Box {
    std::optional<T> value;
    std::exception_ptr error;
  };
  auto box = std::make_shared<Box>();
  detail::run_guarded(
      [box, fn = std::move(fn)] {
        try {
          box->value.emplace(fn());
        } catch (...) {
          box->error = std::current_exception();
        }
      },
      what);
  if (box->error) std::rethrow_exception(box->error);
  return std::move(*box->value);
}

// How many abandoned workers are still running.
int abandoned_workers_alive();

// ---------------------------------------------------------------- LLM probes

struct LlmProbe {
  provider_catalog::LlmClientPtr llm;  // null without a usable model
  bool got_llm_api_key = false;
  // Set when the model could not be had in time: the time-out text. A
  // caller then says that the provider did not answer, not that no model is
  // configured.
  std::optional<std::string> timed_out;
  bool available() const { return got_llm_api_key && llm != nullptr; }
};

// The chat model built under the time limit (label "obtain_chat_llm()");
// (none, false) when it fails or overruns, logged. Never throws.
//
// One probe runs at a time: callers that ask while it runs wait for that
// same probe instead of starting their own, so a hanging provider holds one
// thread, not one per request. Its time limit runs from its start for every
// caller: one that joins late waits only for what is left of it, so a page
// whose route and generator both probe a hanging provider waits one limit,
// not two. A probe that outlives its callers owns its state and ends in its
// own time; the next caller after it starts anew.
LlmProbe _llm_and_availability();
// Replaces what the probe builds (obtain_chat_llm by default; an empty
// function restores it). For tests of slow or hanging providers.
void set_chat_llm_source(std::function<LlmProbe()> source);
// The same for the page generators, (none, false) without building anything
// when the LLM method's weight is 0 or less.
LlmProbe _llm_and_availability_for_suggestion_methods();

// A numeric setting of [nlp]: its fallback when absent, and also when the
// value does not read as a number (the settings console stores "None" for a
// cleared field), then with one log line per read.
double float_setting(const data_substrate::Config& config, const std::string& key, double fallback);
long long int_setting(const data_substrate::Config& config, const std::string& key, long long fallback);

// The configured weight of a suggestion method ([nlp] <key>), read as
// float_setting reads it.
double method_weight(const data_substrate::Config& config, const std::string& key, double fallback);

// [nlp] ask_suggester_count, 5 when absent or not an integer.
long long configured_suggestion_count(const data_substrate::Config& config);

// One guarded LLM call with a prompt: the reply's text ("LLM call").
std::string invoke_llm_guarded(const provider_catalog::LlmClientPtr& llm, const std::string& prompt);

}  // namespace zembrota::ask_suggester
