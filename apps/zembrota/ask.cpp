// zembrota ask: answers an ask on the native path and prints the SQL and the
// first rows of every sentence; what the native path cannot answer goes to the
// chat LLM when one is configured.
//   zembrota ask [--db URL | --connector ALIAS] [--lang en|es] [--json] [--no-record] [--html FILE [--view TYPE]] "ask"
// --db answers on that database alone, as a connector that is not registered;
// --connector on the registered connector of that alias first. Without
// --no-record the ask is kept as a sentence of the host's "terminal" chat,
// with its answers. Exit status: 0 answered, 2 no answer found, 1 an error.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/zembrota/ask_page.h"
#include "apps/zembrota/commands.h"
#include "apps/zembrota/host_database.h"
#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/files.h"
#include "hostkit/log.h"
#include "modules/nlp/nlp_chat_logic/action_executor/llm_clients.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/direct_llm.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/ask/ask.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/ask/record.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/connectors.h"

namespace zembrota::app {
namespace {

namespace sqb = zembrota::sro_query_builder;

constexpr int kAnswered = kExitOk;
constexpr int kError = kExitError;
// Usage errors exit with kExitUsage (2), as every subcommand's.
constexpr int kNoAnswer = 3;
// Rows shown in the text table; the row count always tells the whole.
constexpr std::size_t kShownRows = 20;

struct AskArgs {
  std::optional<std::string> db;
  std::optional<std::string> connector;
  std::string lang = "en";
  bool json = false;
  bool record = true;
  bool trace = false;
  bool schema = false;
  std::optional<std::string> html;  // write the answer page to this file
  std::string view = "table";
  std::string ask;
};

bool fail_usage(const std::string& message) {
  usage_error("ask", message);
  return false;
}

bool read_args(const std::vector<std::string>& args, AskArgs& out) {
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    const bool has_value = k + 1 < args.size();
    if (a == "--db" || a == "--connector" || a == "--lang" || a == "--html" || a == "--view") {
      if (!has_value) return fail_usage("missing value after " + a);
      const std::string& value = args[++k];
      if (a == "--db") out.db = value;
      else if (a == "--connector") out.connector = value;
      else if (a == "--html") out.html = value;
      else if (a == "--view") out.view = value;
      else out.lang = value;
    } else if (a == "--json") {
      out.json = true;
    } else if (a == "--no-record") {
      out.record = false;
    } else if (a == "--trace") {
      out.trace = true;
    } else if (a == "--schema") {
      out.schema = true;
    } else if (a == "--") {
      for (++k; k < args.size(); ++k) out.ask += (out.ask.empty() ? "" : " ") + args[k];
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      return fail_usage("unknown option '" + a + "'");
    } else {
      out.ask += (out.ask.empty() ? "" : " ") + a;
    }
  }
  if (out.db && out.connector) return fail_usage("give --db or --connector, not both");
  if (out.lang != "en" && out.lang != "es") return fail_usage("--lang must be en or es");
  if (out.db) {
    try {
      hostkit::db::Url::parse(*out.db);
    } catch (const std::exception& e) {
      return fail_usage(e.what());
    }
  }
  if (out.ask.find_first_not_of(" \t\r\n") == std::string::npos) return fail_usage("give the ask to answer");
  return true;
}

// Log lines are kept back so that standard output holds only the answer; the
// last ones are shown on standard error when the ask ends in an error.
class LogCapture {
 public:
  explicit LogCapture(bool pass_through) {
    hostkit::set_log_sink([this, pass_through](int, const std::string& line, std::string_view) {
      if (pass_through) std::fprintf(stderr, "%s\n", line.c_str());
      lines_.push_back(line);
      if (lines_.size() > 20) lines_.pop_front();
    });
  }
  ~LogCapture() { hostkit::set_log_sink({}); }
  void show() const {
    for (const auto& line : lines_) std::fprintf(stderr, "%s\n", line.c_str());
  }

 private:
  std::deque<std::string> lines_;
};

// The registered connector named exactly `alias`; "local_app_db" is the host's own database.
std::optional<data_substrate::DbConnector> registered_connector(const std::string& alias) {
  for (auto& c : data_substrate::pn_get_db_connectors(nullptr)) {
    const hostkit::Value& a = c.get("database_alias");
    if (a.is_text() && a.as_text() == alias) return c;
  }
  return std::nullopt;
}

std::string cell_text(const hostkit::Value& v) { return v.is_null() ? "NULL" : v.to_text(); }

void print_table(const sqb::NativeSentenceAnswer& s) {
  const std::size_t shown = std::min(s.rows.size(), kShownRows);
  std::vector<std::size_t> width(s.columns.size());
  for (std::size_t c = 0; c < s.columns.size(); ++c) width[c] = s.columns[c].size();
  for (std::size_t r = 0; r < shown; ++r)
    for (std::size_t c = 0; c < s.rows[r].size() && c < width.size(); ++c)
      width[c] = std::max(width[c], cell_text(s.rows[r][c]).size());
  auto line = [&](auto cell) {
    std::string out = "|";
    for (std::size_t c = 0; c < width.size(); ++c) {
      std::string text = cell(c);
      out += " " + text + std::string(width[c] - std::min(width[c], text.size()), ' ') + " |";
    }
    std::printf("%s\n", out.c_str());
  };
  line([&](std::size_t c) { return s.columns[c]; });
  line([&](std::size_t c) { return std::string(width[c], '-'); });
  for (std::size_t r = 0; r < shown; ++r)
    line([&](std::size_t c) { return c < s.rows[r].size() ? cell_text(s.rows[r][c]) : std::string(); });
  const std::string cut = shown < s.rows.size() ? ", the first " + std::to_string(shown) + " shown" : "";
  std::printf("(%lld row%s%s)\n", s.row_count, s.row_count == 1 ? "" : "s", cut.c_str());
}

// The command as composed, without its empty lines.
std::string compact_lines(const std::string& sql) {
  std::string out, line;
  auto flush = [&] {
    if (line.find_first_not_of(" \t\r") != std::string::npos) out += (out.empty() ? "" : "\n") + line;
    line.clear();
  };
  for (char c : sql) {
    if (c == '\n') flush();
    else line += c;
  }
  flush();
  return out;
}

// The answer's JSON document; with --schema each sentence also holds its
// sentence schema ("sentence_schema", null when none was composed).
void print_json(const sqb::NativeAskAnswer& answer, bool show_schema) {
  if (!show_schema) {
    std::printf("%s\n", answer.to_json().c_str());
    return;
  }
  nlohmann::ordered_json out = nlohmann::ordered_json::parse(answer.to_json());
  for (std::size_t i = 0; i < answer.sentences.size() && i < out["sentences"].size(); ++i) {
    const std::string& schema = answer.sentences[i].sentence_schema_json;
    out["sentences"][i]["sentence_schema"] =
        schema.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json::parse(schema, nullptr, false);
  }
  std::printf("%s\n", out.dump(2).c_str());
}

// How the sentence's colloquial terms were read, what it combined and
// published, and anything else its answer should be read with.
void print_sentence_context(const sqb::NativeSentenceAnswer& s) {
  auto joined = [](const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
  };
  for (const auto& line : s.interpretations) std::printf("%s\n", line.c_str());
  if (!s.unapplied_delimits.empty())
    std::printf("delimits not applied: %s\n", joined(s.unapplied_delimits).c_str());
  if (!s.dataset_operation.empty())
    std::printf("%s of datasets: %s\n", s.dataset_operation.c_str(), joined(s.consumed_datasets).c_str());
  if (!s.published_datasets.empty()) std::printf("published as: %s\n", joined(s.published_datasets).c_str());
  for (const auto& note : s.notes) std::printf("note: %s\n", note.c_str());
}

void print_text(const sqb::NativeAskAnswer& answer, bool show_schema) {
  if (answer.error) {
    std::printf("ask: %s\nerror: %s\n", answer.ask.c_str(), answer.error->c_str());
    return;
  }
  bool first = true;
  for (const auto& s : answer.sentences) {
    if (!first) std::printf("\n");
    first = false;
    std::printf("sentence: %s\n", s.text.c_str());
    print_sentence_context(s);
    if (!s.sql.empty())
      std::printf("SQL (%s on %s, match %.0f):\n%s\n", s.dialect.c_str(), s.connector.c_str(), s.match_probability,
                  compact_lines(s.sql).c_str());
    if (!s.unused_words.empty()) {
      std::string words;
      for (const auto& w : s.unused_words) words += (words.empty() ? "" : ", ") + w;
      std::printf("words not used: %s (the answer is not filtered by them)\n", words.c_str());
    }
    if (show_schema && !s.sentence_schema_json.empty()) std::printf("sentence schema: %s\n", s.sentence_schema_json.c_str());
    if (s.error) {
      std::printf("no answer (%s): %s\n", sqb::native_ask_stage_name(s.failed_stage).c_str(), s.error->c_str());
      continue;
    }
    if (!s.columns.empty()) print_table(s);
  }
}

bool write_page(const std::string& file, const sqb::NativeAskAnswer& answer, const std::string& view,
                const std::optional<hostkit::Record>& sentence) {
  try {
    const hostkit::Value& eid = sentence ? sentence->get("eid") : hostkit::Value();
    const std::string page = render_ask_page(answer, {.view_type = view, .sentence_eid = eid.is_int() ? eid.as_int() : 0});
    hostkit::atomic_write_file(file, page);
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zembrota ask: cannot write the page %s: %s\n", file.c_str(), e.what());
    return false;
  }
}

int exit_code(const sqb::NativeAskAnswer& answer) {
  if (answer.error) return kError;
  for (const auto& s : answer.sentences)
    if (s.broken) return kError;
  return answer.answered() ? kAnswered : kNoAnswer;
}

// The language model answers what the native road could not, when [nlp]
// answer_asks_via_llm is on and the chat LLM's provider has its credential.
bool llm_answers_enabled() {
  try {
    auto config = data_substrate::pn_obtain_config();
    if (!config->getboolean("nlp", "answer_asks_via_llm", true)) return false;
    return action_executor::obtain_llm_api_key(config->get("LLM", "llm_type", "openai")).found;
  } catch (const std::exception&) {
    return false;
  }
}

void print_direct_llm(const sqb::NativeAskAnswer& native, const ask_answerer::DirectLlmOutcome& llm, bool json) {
  const double confidence = llm.answer_dict.value("answer_confidence", 0.0);
  if (json) {
    nlohmann::ordered_json out = nlohmann::ordered_json::parse(native.to_json());
    out["method"] = "direct_llm";
    out["method_type"] = "probabilistic";
    out["answer"] = llm.answer_text;
    out["answer_confidence"] = confidence;
    out["input_tokens"] = llm.input_tokens;
    out["output_tokens"] = llm.output_tokens;
    std::printf("%s\n", out.dump(2).c_str());
    return;
  }
  std::printf("ask: %s\nanswered by the language model (direct_llm, confidence %.2f, tokens %lld in / %lld out):\n%s\n",
              native.ask.c_str(), confidence, llm.input_tokens, llm.output_tokens, llm.answer_text.c_str());
}

int ask_command(const std::vector<std::string>& args) {
  AskArgs a;
  if (!read_args(args, a)) return kExitUsage;
  LogCapture log(a.trace);
  // People read the text table: record ids there become the records' titles.
  // The page keeps the ids, which its views turn into titled links.
  sqb::NativeAskOptions options{.locale = a.lang, .entity_titles = !a.json && !a.html};
  std::optional<hostkit::Record> stored_sentence;
  try {
    hostkit::demo::register_demo_models();
    if (a.db) {
      require_existing_database(*a.db);
      options.connector = sqb::transient_connector_for_url(*a.db);
      options.only_this_connector = true;
    }
    // The host database answers asks without --db and keeps the record of every ask.
    if (!a.db || a.record) prepare_host_database(/*describe=*/false);
    if (a.connector && *a.connector != data_substrate::kLocalConnectorAlias) {
      options.connector = registered_connector(*a.connector);
      if (!options.connector) {
        std::fprintf(stderr, "zembrota ask: no registered connector has the alias '%s'\n", a.connector->c_str());
        return kError;
      }
    }
    if (a.record) {
      stored_sentence = sqb::store_terminal_sentence(a.ask, a.lang);
      options.sentence = &*stored_sentence;
    }
  } catch (const std::exception& e) {
    log.show();
    std::fprintf(stderr, "zembrota ask: %s\n", e.what());
    return kError;
  }
  sqb::NativeAskAnswer answer = sqb::answer_ask_natively(a.ask, options);
  if (stored_sentence) sqb::record_native_answers(*stored_sentence, answer);
  int code = exit_code(answer);
  if (code == kNoAnswer && llm_answers_enabled()) {
    try {
      const ask_answerer::DirectLlmOutcome llm = ask_answerer::answer_ask_via_llm(
          nullptr, a.ask, true, false, stored_sentence ? &*stored_sentence : nullptr, nullptr);
      print_direct_llm(answer, llm, a.json);
      code = llm.llm_failed ? kError : kAnswered;
      if (code == kError && !a.trace) log.show();
      return code;
    } catch (const std::exception& e) {
      log.show();
      std::fprintf(stderr, "zembrota ask: the language model could not answer: %s\n", e.what());
      return kError;
    }
  }
  if (a.json) print_json(answer, a.schema);
  else print_text(answer, a.schema);
  if (a.html && !write_page(*a.html, answer, a.view, stored_sentence)) return kError;
  if (code == kError && !a.trace) log.show();
  return code;
}

const bool registered = register_command(
    {"ask", "[--db URL | --connector ALIAS] [--lang en|es] [--json] [--no-record] [--schema] [--trace] [--html FILE [--view TYPE]] ASK",
     "answer ASK on the native path: print each sentence's SQL and first rows (exit 0 answered, 3 no answer,"
     " 1 error, 2 usage error; --db: that database alone; --no-record: keep no record in the \"terminal\" chat; --schema: show"
     " each sentence schema; --trace: the engine's log on standard error; --html: also write the answer page to FILE,"
     " each sentence's rows in the dashboard view TYPE, default table; with [LLM] configured and its key set, an ask"
     " the native path cannot answer is answered by the language model)",
     &ask_command});

}  // namespace
}  // namespace zembrota::app
