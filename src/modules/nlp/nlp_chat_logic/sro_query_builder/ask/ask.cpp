// answer_ask_natively: read, convert, compose and run, one sentence after another.
#include "modules/nlp/nlp_chat_logic/sro_query_builder/ask/ask.h"

#include <chrono>
#include <exception>
#include <optional>
#include <mutex>

#include "hostkit/log.h"
#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/ask/detail.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/value_search_budget.h"
#include "modules/nlp/nlp_chat_logic/svo_reader/parse_driver.h"

namespace zembrota::sro_query_builder {

// The return after the switch serves a value outside the enumerators; without it the function
// would end with no result.
std::string native_ask_stage_name(NativeAskStage stage) {
  switch (stage) {
    case NativeAskStage::None: return "";
    case NativeAskStage::Parse: return "parse";
    case NativeAskStage::Convert: return "convert";
    case NativeAskStage::Compose: return "compose";
    case NativeAskStage::Execute: return "execute";
  }
  return "";
}

// One unanswered sentence is enough to make the whole ask count as unanswered, and so does an ask
// without sentences.
bool NativeAskAnswer::answered() const {
  if (error || sentences.empty()) return false;
  for (const auto& s : sentences)
    if (!s.answered()) return false;
  return true;
}

namespace ask_detail {

// A stored sentence given by the caller is used as it is, and the ask text is then not written
// into it. Otherwise a record is filled in memory with just the text and language, and nothing
// here saves it.
hostkit::Record sentence_record_for(const std::string& ask, const NativeAskOptions& options) {
  if (options.sentence) return *options.sentence;
  hostkit::Record sentence(hostkit::host_models().NLSentence);
  sentence.set("nl_sentence", hostkit::Value(ask));
  sentence.set("nl_sentence_language", hostkit::Value(options.locale));
  return sentence;
}

std::vector<ReadSentence> read_ask_sentences(const hostkit::Record& sentence, const std::string& ask) {
  // A terminal ask is always answered afresh: no stored answer is replayed.
  auto parsed = svo_reader::parse_NL_sentence_into_SVO_structures(nullptr, sentence, ask, nullptr, nullptr,
                                                                  {.use_db_query_in_nlp_if_available = false});
  std::vector<ReadSentence> out;
  // The sub-sentences are moved out of the parse result, which is local and not used again, while
  // the colloquial context is handed on for answer_read to make current.
  for (auto& record : parsed.SVO_structures_in_all_ask_sentences_info_list)
    out.push_back({record.sentence_text, std::move(record.SVO_sub_sentences_structures_in_a_sentence),
                   record.colloquial_context});
  return out;
}

// Falls back step by step so that the answer always names its database: no connector gives the
// local alias, then come the connector's alias, its database name and finally its eid as text. An
// empty text counts as missing.
std::string connector_alias(const std::optional<data_substrate::DbConnector>& connector) {
  if (!connector) return std::string(data_substrate::kLocalConnectorAlias);
  const hostkit::Value& alias = connector->get("database_alias");
  if (alias.is_text() && !alias.as_text().empty()) return alias.as_text();
  const hostkit::Value& name = connector->get("database_name");
  if (name.is_text() && !name.as_text().empty()) return name.as_text();
  return connector->get("eid").to_text();
}

NativeSentenceAnswer unanswered(const std::string& text, NativeAskStage stage, std::string why, bool broken) {
  NativeSentenceAnswer a;
  a.text = text;
  a.failed_stage = stage;
  a.error = std::move(why);
  a.broken = broken;
  return a;
}

// Each stage that stops the sentence returns exactly one unanswered entry that names the stage.
// Otherwise there is one answer per composed command, so a single sentence can give several.
std::vector<NativeSentenceAnswer> answer_sentence(const hostkit::Record& sentence, const ReadSentence& read,
                                                  const NativeAskOptions& options, const SentenceConversion& how,
                                                  ConvertedSentence* converted_out) {
  if (read.sub_sentences.empty())
    return {unanswered(read.text, NativeAskStage::Parse, "the sentence holds no subject, verb or object to match")};
  ConvertedSentence converted = convert_sentence(sentence, read, options, how);
  // Filled before the checks below, so the caller sees the conversion even when it failed or
  // composed no command.
  if (converted_out) *converted_out = converted;
  // Only this case is marked broken: the conversion reported an error, whereas no match or no
  // command means that nothing was found to answer with.
  if (converted.error) return {unanswered(read.text, NativeAskStage::Convert, *converted.error, true)};
  if (!converted.matched)
    return {unanswered(read.text, NativeAskStage::Convert, "no database schema matches the terms of the sentence")};
  if (converted.commands.empty())
    return {unanswered(read.text, NativeAskStage::Compose, "no executable command could be composed")};
  std::vector<NativeSentenceAnswer> out;
  for (const auto& command : converted.commands) {
    NativeSentenceAnswer a;
    a.text = command.text.empty() ? read.text : command.text;
    a.sql = command.sql;
    a.dialect = command.command_type;
    a.connector_record = converted.connector;
    a.connector = connector_alias(converted.connector);
    a.match_probability = converted.match_probability;
    a.unused_words = converted.unused_words;
    a.nl_answer_labels = command.labels;
    a.sentence_schema_json = command.schema_json;
    a.action_to_execute = command.action_to_execute;
    // With execute off, the answer keeps its SQL and has neither rows nor an error, so it still
    // counts as answered.
    if (options.execute) execute_command(command.sql, converted.connector, options, a);
    out.push_back(std::move(a));
  }
  return out;
}

}  // namespace ask_detail

namespace {

using namespace ask_detail;

// The reader and the term matcher bind their services (classification, value
// search, matching tiers) when their modules load, as the host loads them; a
// terminal ask must not run with those services missing.
void load_native_road_modules() {
  // Loading happens once per process, and asks arriving at the same time wait for it. If a load
  // throws, the flag stays unset and the next ask tries again.
  static std::once_flag loaded;
  std::call_once(loaded, [] {
    hostkit::load_module("zembrota.modules.nlp.nlp_chat_logic.svo_reader");
    hostkit::load_module("zembrota.modules.nlp.nlp_chat_logic.sro_query_builder");
  });
}

}  // namespace

namespace {

// The limits of one ask, from the settings (sound defaults when unreadable).
struct AskLimits {
  long long characters = 2000, words = 300;
  double seconds = 120.0;
};

AskLimits ask_limits() {
  AskLimits limits;
  try {
    const auto config = data_substrate::pn_obtain_config();
    // Each getter receives the built-in limit as its fallback, so a setting that is absent leaves
    // that limit unchanged.
    limits.characters = config->getint("nlp", "max_ask_characters", limits.characters);
    limits.words = config->getint("nlp", "max_ask_words", limits.words);
    limits.seconds = config->getfloat("nlp", "ask_deadline_seconds", limits.seconds);
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"zembrota ask: the ask limits could not be read, the defaults apply:", e.what()});
  }
  return limits;
}

// Why the ask is too long to read, or none. Characters count as code points.
std::optional<std::string> too_long(const std::string& ask, const AskLimits& limits) {
  long long characters = 0, words = 0;
  bool in_word = false;
  for (unsigned char c : ask) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "né" with its three
    // bytes counts as 2 characters.
    if ((c & 0xC0) != 0x80) ++characters;
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    // A word is counted where a blank turns into a non-blank, so runs of blanks add nothing: "
    // show   orders " has 2 words.
    if (!blank && !in_word) ++words;
    in_word = !blank;
  }
  // The limit itself is still allowed: with 2000, an ask of 2000 characters is read and one of
  // 2001 is refused. Zero or a negative value switches the check off, and the word limit works the
  // same way.
  if (limits.characters > 0 && characters > limits.characters)
    return "the ask is too long: " + std::to_string(characters) + " characters, at most " +
           std::to_string(limits.characters) + " are read; ask for one thing at a time";
  if (limits.words > 0 && words > limits.words)
    return "the ask is too long: " + std::to_string(words) + " words, at most " + std::to_string(limits.words) +
           " are read; ask for one thing at a time";
  return std::nullopt;
}

}  // namespace

NativeAskAnswer answer_ask_natively(const std::string& ask, const NativeAskOptions& options) {
  load_native_road_modules();
  NativeAskAnswer answer;
  answer.ask = ask;
  answer.locale = options.locale;
  const AskLimits limits = ask_limits();
  // Checked before any parsing, so an overlong ask costs only one pass over its bytes.
  if (auto why = too_long(ask, limits)) {
    answer.error = *why;
    return answer;
  }
  // Without a time limit the deadline lies 1e9 seconds ahead, about 31 years. A much larger
  // stand-by value would not fit a clock that counts nanoseconds in 64 bits: 1e9 s is 1e18 ns, and
  // the maximum is about 9.2e18.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(limits.seconds > 0 ? limits.seconds : 1e9));
  // The stored-value searches of all its sentences share one budget.
  ValueSearchBudget value_searches(value_search_queries_per_ask_setting(),
                                   limits.seconds > 0 ? std::optional(deadline) : std::nullopt);
  try {
    hostkit::Record sentence = sentence_record_for(ask, options);
    // Names are taken out before the ask is read, and the sentences are read from the cleaned
    // text. The pass later finds each piece in these named sentences by its text, so both have to
    // come from the same cleaned ask.
    NamedAsk named = take_publish_directives(sentence, ask, options.locale);
    std::vector<ReadSentence> sentences = read_ask_sentences(sentence, named.cleaned_ask);
    if (sentences.empty()) {
      answer.sentences.push_back(unanswered(ask, NativeAskStage::Parse, "the ask holds no sentence to answer"));
      return answer;
    }
    // One pass serves all sentences, since it carries the previous query and the pool from one to
    // the next; they must be answered in the order of the ask.
    AnsweringPass pass(sentence, options);
    pass.name_sentences(std::move(named.sentences));
    for (const auto& read : sentences) {
      // Past the ask's deadline the remaining sentences are named, not answered.
      if (std::chrono::steady_clock::now() > deadline) {
        answer.sentences.push_back(unanswered(read.text, NativeAskStage::Convert,
                                              "not answered: the ask took longer than its time limit", true));
        continue;
      }
      std::vector<NativeSentenceAnswer> answers;
      // Caught per sentence, so that one failure costs only its own answer; the sentences before
      // and after it keep theirs.
      try {
        answers = pass.answer(read);
      } catch (const std::exception& e) {
        hostkit::pn_log(1, {"zembrota ask: the sentence could not be converted:", e.what()}, "RED");
        answers = {unanswered(read.text, NativeAskStage::Convert, e.what(), true)};
      }
      for (auto& a : answers) answer.sentences.push_back(std::move(a));
    }
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"zembrota ask: the ask could not be read:", e.what()}, "RED");
    // Reached when preparing or reading the ask throws. The error set here makes answered() false
    // for the whole ask.
    answer.error = e.what();
  }
  return answer;
}

}  // namespace zembrota::sro_query_builder
