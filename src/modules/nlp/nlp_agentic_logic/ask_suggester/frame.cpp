#include "modules/nlp/nlp_agentic_logic/ask_suggester/frame.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "hostkit/context.h"
#include "hostkit/log.h"
#include "modules/nlp/base/provider_catalog/configured_clients.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::ask_suggester {
namespace {

// Workers whose callers gave up on them and that still run.
std::atomic<int> abandoned_alive{0};

// What a worker and its caller share; the caller reads the result only after
// it has seen `finished`.
struct WorkerState {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  bool abandoned = false;
};

void name_this_thread(std::string_view what) {
  std::string name = "ask-suggester-" + std::string(what);
  name.resize(std::min<std::size_t>(name.size(), 15));  // the most a thread name holds
  pthread_setname_np(pthread_self(), name.c_str());
}

}  // namespace

const std::set<std::string>& _SUPPORTED_NLP_LOCALES() {
  static const std::set<std::string> locales = {"en", "es"};
  return locales;
}

const std::string& language_name(const std::string& resolved_locale) {
  static const std::map<std::string, std::string> names = {{"en", "English"}, {"es", "Spanish"}};
  const auto it = names.find(resolved_locale);
  return it == names.end() ? names.at("en") : it->second;
}

std::string first_characters(std::string_view text, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t taken = 0; at < text.size() && taken < n; ++taken) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return std::string(text.substr(0, at));
}

std::string _resolve_suggestion_locale(const std::optional<std::string>& locale) {
  // The first two characters, counted as characters ("Español" -> "es").
  const std::string text =
      first_characters(similarity_core::text::lower(similarity_core::text::strip(locale.value_or(""))), 2);
  return _SUPPORTED_NLP_LOCALES().count(text) ? text : "en";
}

// ---------------------------------------------------------------- guarded calls

double _llm_timeout_seconds() {
  try {
    const double limit = data_substrate::pn_obtain_config()->getfloat("nlp", "ask_suggester_llm_timeout_seconds", 25.0);
    return std::isnan(limit) ? 25.0 : limit;
  } catch (const std::exception&) {
    return 25.0;
  }
}

std::string timeout_message(std::string_view what, double limit) {
  return fmt::format("{} did not respond within {:g}s (is the LLM provider reachable?)", what, limit);
}

std::string refusal_message(std::string_view what, int still_running, double limit) {
  return fmt::format("{} was not started: {} earlier calls that did not respond within {:g}s are still running "
                     "(is the LLM provider reachable?)",
                     what, still_running, limit);
}

int abandoned_workers_alive() { return abandoned_alive.load(); }

void detail::run_guarded(std::function<void()> body, std::string_view what) {
  if (const int hanging = abandoned_alive.load(); hanging >= kMaxAbandonedWorkers)
    throw SuggestionRefused(refusal_message(what, hanging, _llm_timeout_seconds()));
  auto state = std::make_shared<WorkerState>();
  // The worker runs in the caller's context: the ask's deadline for model
  // calls, the request's locale and user travel with it. An abandoned worker
  // stops counting against the cap when it ends.
  std::thread([state, body = std::move(body), what = std::string(what), context = hostkit::Context::capture()]() mutable {
    name_this_thread(what);
    context.run(body);
    std::lock_guard lock(state->mutex);
    state->finished = true;
    if (state->abandoned) --abandoned_alive;
    state->done.notify_all();
  }).detach();
  const double limit = _llm_timeout_seconds();
  std::unique_lock lock(state->mutex);
  const auto finished = [&] { return state->finished; };
  if (limit > 1e9) state->done.wait(lock, finished);
  else if (limit > 0) state->done.wait_for(lock, std::chrono::duration<double>(limit), finished);
  if (state->finished) return;
  state->abandoned = true;
  ++abandoned_alive;
  throw SuggestionTimeout(timeout_message(what, limit));
}

// ---------------------------------------------------------------- LLM probes

namespace {

// The one probe in flight. The probe's thread and every caller waiting for
// it hold the state; the slot forgets it as soon as the probe has finished.
struct SharedProbe {
  // When the probe began: its time limit runs from here for every caller,
  // so one that joins late waits only for what is left of it.
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  LlmProbe result;
  std::optional<std::string> error;
};

std::mutex& probe_slot_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<SharedProbe>& probe_slot() {
  static std::shared_ptr<SharedProbe> slot;
  return slot;
}

std::mutex& source_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<LlmProbe()>& source_slot() {
  static std::function<LlmProbe()> source;
  return source;
}

LlmProbe build_chat_llm() {
  std::function<LlmProbe()> source;
  {
    std::lock_guard guard(source_mutex());
    source = source_slot();
  }
  if (source) return source();
  const auto chat = provider_catalog::obtain_chat_llm();
  return {chat.client, chat.found, std::nullopt};
}

// The probe in flight, or a new one started on a detached thread in the
// caller's context.
std::shared_ptr<SharedProbe> join_or_start_probe() {
  std::lock_guard guard(probe_slot_mutex());
  if (auto running = probe_slot()) return running;
  auto probe = std::make_shared<SharedProbe>();
  probe_slot() = probe;
  std::thread([probe, context = hostkit::Context::capture()]() mutable {
    name_this_thread("llm-probe");
    LlmProbe result;
    std::optional<std::string> error;
    context.run([&] {
      try {
        result = build_chat_llm();
      } catch (const std::exception& e) {
        error = e.what();
      } catch (...) {
        error = "unknown error";
      }
    });
    // The slot is freed before the waiters hear of the result: a caller that
    // comes after a finished probe starts a new one, never joins the old.
    {
      std::lock_guard slot_guard(probe_slot_mutex());
      if (probe_slot() == probe) probe_slot().reset();
    }
    {
      std::lock_guard lock(probe->mutex);
      probe->result = std::move(result);
      probe->error = std::move(error);
      probe->finished = true;
    }
    probe->done.notify_all();
  }).detach();
  return probe;
}

}  // namespace

void set_chat_llm_source(std::function<LlmProbe()> source) {
  std::lock_guard guard(source_mutex());
  source_slot() = std::move(source);
}

LlmProbe _llm_and_availability() {
  const char* what = "obtain_chat_llm()";
  const auto failed = [](const std::string& text) {
    hostkit::pn_log(1, "ask_suggester._llm_and_availability: obtain_chat_llm() failed: " + text);
  };
  try {
    const std::shared_ptr<SharedProbe> probe = join_or_start_probe();
    const double limit = _llm_timeout_seconds();
    std::unique_lock lock(probe->mutex);
    const auto finished = [&] { return probe->finished; };
    if (limit > 1e9) {
      probe->done.wait(lock, finished);
    } else if (limit > 0) {
      const auto deadline =
          probe->started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(limit));
      probe->done.wait_until(lock, deadline, finished);
    }
    if (!probe->finished) {
      const std::string text = timeout_message(what, limit);
      lock.unlock();
      failed(text);
      return {nullptr, false, text};
    }
    if (probe->error) {
      const std::string text = *probe->error;
      lock.unlock();
      failed(text);
      return {};
    }
    return probe->result;
  } catch (const std::exception& e) {
    failed(e.what());
    return {};
  }
}

namespace {

// The setting read by `read`, or its fallback (logged) when the stored text
// does not convert.
template <class Number, class Read>
Number numeric_setting(const std::string& key, Number fallback, Read read) {
  try {
    return read();
  } catch (const data_substrate::ConfigValueError& e) {
    hostkit::pn_log(1, fmt::format("ask_suggester: [nlp] {} does not read as a number, using {:g}: {}", key,
                                   static_cast<double>(fallback), e.what()));
    return fallback;
  }
}

}  // namespace

double float_setting(const data_substrate::Config& config, const std::string& key, double fallback) {
  return numeric_setting(key, fallback, [&] { return config.getfloat("nlp", key, fallback); });
}

long long int_setting(const data_substrate::Config& config, const std::string& key, long long fallback) {
  return numeric_setting(key, fallback, [&] { return config.getint("nlp", key, fallback); });
}

double method_weight(const data_substrate::Config& config, const std::string& key, double fallback) {
  return float_setting(config, key, fallback);
}

LlmProbe _llm_and_availability_for_suggestion_methods() {
  const auto config = data_substrate::pn_obtain_config();
  if (method_weight(*config, "ask_suggester_llm_proportion", 40.0) <= 0.0) return {};
  return _llm_and_availability();
}

long long configured_suggestion_count(const data_substrate::Config& config) {
  try {
    return config.getint("nlp", "ask_suggester_count", 5);
  } catch (const std::exception&) {
    return 5;
  }
}

std::string invoke_llm_guarded(const provider_catalog::LlmClientPtr& llm, const std::string& prompt) {
  return _run_with_timeout<std::string>([llm, prompt] { return llm->invoke(prompt).content; }, "LLM call");
}

}  // namespace zembrota::ask_suggester
