// answer_ask_natively: the ask within its limits, through the answering entry
// with the native road alone, read back sentence by sentence.
#include "modules/nlp/answering/ask_answerer/native_ask.h"

#include <chrono>
#include <exception>

#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/ask_answerer/documents.h"
#include "modules/nlp/native_road/sro_query_builder/value_search_budget.h"
#include "modules/nlp/nlp_agentic_logic/answering_plugins/answering_plugins.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::ask_answerer {
namespace {

namespace sqb = sro_query_builder;

// The limits of one ask, from the settings (sound defaults when unreadable).
struct AskLimits {
  long long characters = 2000, words = 300;
  double seconds = 120.0;
};

AskLimits ask_limits() {
  AskLimits limits;
  try {
    const auto config = data_substrate::pn_obtain_config();
    limits.characters = config->getint("nlp", "max_ask_characters", limits.characters);
    limits.words = config->getint("nlp", "max_ask_words", limits.words);
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"The ask limits could not be read, the defaults apply:", e.what()});
  }
  limits.seconds = ask_deadline_seconds_setting();
  return limits;
}

// Why the ask is too long to read, or none. Characters count as code points.
std::optional<std::string> too_long(const std::string& ask, const AskLimits& limits) {
  long long characters = 0, words = 0;
  bool in_word = false;
  for (unsigned char c : ask) {
    if ((c & 0xC0) != 0x80) ++characters;
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (!blank && !in_word) ++words;
    in_word = !blank;
  }
  if (limits.characters > 0 && characters > limits.characters)
    return "the ask is too long: " + std::to_string(characters) + " characters, at most " +
           std::to_string(limits.characters) + " are read; ask for one thing at a time";
  if (limits.words > 0 && words > limits.words)
    return "the ask is too long: " + std::to_string(words) + " words, at most " + std::to_string(limits.words) +
           " are read; ask for one thing at a time";
  return std::nullopt;
}

// The native road and the set operation; every language-model method is
// left out, with the reason in the trail.
const CascadeMethods& native_methods() {
  static const CascadeMethods methods = [] {
    CascadeMethods m;
    const std::string why = "a native answer uses no language model";
    m.native_syntax_alternative_unavailable = why;
    m.table_analysis_unavailable = why;
    m.agents_unavailable = why;
    m.direct_llm_unavailable = why;
    return m;
  }();
  return methods;
}

}  // namespace

hostkit::Record unsaved_answer_record(const std::string& ask, const std::string& locale) {
  hostkit::Record r(hostkit::host_models().NLAnswer);
  r.set("nl_sentence", hostkit::Value(ask));
  r.set("nl_sentence_language", hostkit::Value(locale));
  return r;
}

sqb::NativeAskAnswer answer_ask_natively(const std::string& ask, const NativeAskOptions& options) {
  sqb::NativeAskAnswer answer{.ask = ask, .locale = options.locale};
  const AskLimits limits = ask_limits();
  if (auto why = too_long(ask, limits)) {
    answer.error = *why;
    return answer;
  }
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(limits.seconds > 0 ? limits.seconds : 1e9));
  try {
    load_answering_modules();
    // The stored-value searches of all its sentences share one budget.
    sqb::ValueSearchBudget value_searches(sqb::value_search_queries_per_ask_setting(),
                                          limits.seconds > 0 ? std::optional(deadline) : std::nullopt);
    dataset_pool::DatasetPool own_pool;
    dataset_pool::DatasetPool* pool = options.dataset_pool ? options.dataset_pool : &own_pool;
    AnsweringEntryOptions entry{.execute_pn_commands = options.execute,
                                .render_pn_commands_results = false,
                                .reuse_existing_db_query_sentences = false,
                                .ROZ_UraveDozoViza = pool,
                                .DbConnector_entity = options.connector,
                                .native_road = {.now = options.now,
                                                .only_database_in_use = options.only_this_connector,
                                                .query_timeout_ms = options.query_timeout_ms},
                                .deadline = limits.seconds > 0 ? std::optional(deadline) : std::nullopt,
                                .methods = &native_methods(),
                                .export_data_lake = false};
    const AnsweringResult result =
        parse_and_execute_actions_for_all_sentences(nullptr, unsaved_answer_record(ask, options.locale), std::move(entry));
    const SentenceReading how{.executed = options.execute,
                              .results_row_limit = options.results_row_limit,
                              .entity_titles = options.entity_titles};
    for (const auto& record : result.record_answers)
      for (auto& s : sentences_of_record(record, pool, how)) answer.sentences.push_back(std::move(s));
    if (answer.sentences.empty()) {
      sqb::NativeSentenceAnswer none;
      none.text = ask;
      none.failed_stage = sqb::NativeAskStage::Parse;
      none.error = "the ask holds no sentence to answer";
      answer.sentences.push_back(std::move(none));
    }
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"The ask could not be answered:", e.what()}, "RED");
    answer.error = e.what();
  }
  return answer;
}

namespace {

// Whether the native road answers `sentence` whole without running it: every
// sentence composed and claimed, no word left unused.
bool answers_whole_natively(const std::string& sentence, const std::string& locale) {
  const auto answer = answer_ask_natively(sentence, {.locale = locale, .execute = false});
  if (answer.error || answer.sentences.empty()) return false;
  for (const auto& s : answer.sentences)
    if (s.sql.empty() || !s.claimed || !s.unused_words.empty() || s.error) return false;
  return true;
}

// Offered to the plug-ins below the cascade (the suggester checks its example
// asks with it) when the library loads.
const bool services_installed = [] {
  answering_plugins::install_answering_services(
      {.answers_natively = answers_whole_natively, .documents_available = documents_capability_is_available});
  return true;
}();

}  // namespace

}  // namespace zembrota::ask_answerer
