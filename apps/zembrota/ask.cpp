// zembrota ask: answers an ask through the answering entry (each sentence
// through the answering-method cascade: the native road, the dataset set
// operation, then the fallbacks) and prints the SQL and the first rows of every
// sentence with the method that answered it, its confidence and the methods
// tried; what no other method answers goes to the chat LLM when one is
// configured, and is offered a native-syntax phrasing of it.
//   zembrota ask [--db URL | --connector ALIAS] [--lang en|es] [--json] [--no-record] [--html FILE [--view TYPE]] "ask"
// --db answers on that database alone, as a connector that is not registered;
// --connector on the registered connector of that alias first. Without
// --no-record the ask is kept as a sentence of the host's "terminal" chat,
// with its answers; --no-record answers a temporary answer record that is
// never stored. Exit status: 0 every sentence answered, 3 some sentence not answered, 1 an error, 2
// a usage error.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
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
#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "hostkit/view.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/answering/answers/terminal_chat.h"
#include "modules/nlp/answering/ask_answerer/agent_answering.h"
#include "modules/nlp/answering/ask_answerer/card_fields.h"
#include "modules/nlp/answering/ask_answerer/cascade_methods.h"
#include "modules/nlp/answering/ask_answerer/direct_llm.h"
#include "modules/nlp/answering/ask_answerer/entry.h"
#include "modules/nlp/answering/ask_answerer/native_ask.h"
#include "modules/nlp/answering/ask_answerer/native_step/native_step.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/base/schema_loader/answering.h"
#include "modules/nlp/native_road/sro_query_builder/ask/ask.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/data_substrate/utilities.h"

namespace zembrota::app {
namespace {

namespace sqb = zembrota::sro_query_builder;
namespace aa = zembrota::ask_answerer;

constexpr int kAnswered = kExitOk;
constexpr int kError = kExitError;
// Usage errors exit with kExitUsage (2), as every subcommand's.
constexpr int kNoAnswer = 3;  // some sentence was answered by no method
// Rows shown in the text table; the row count always tells the whole.
constexpr std::size_t kShownRows = 20;

struct AskArgs {
  std::optional<std::string> db;
  std::optional<std::string> connector;
  // The ask's language: --lang, or else the one its text is written in, as
  // a chat's page takes a typed sentence's (English for any other).
  std::string lang;
  bool lang_given = false;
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
      else {
        out.lang = value;
        out.lang_given = true;
      }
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
  if (!out.lang_given) {
    const std::string detected = zembrota::data_substrate::detect_language(out.ask);
    out.lang = detected == "es" ? "es" : "en";
  }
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

std::string compat_number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

std::string cell_text(const hostkit::Value& v) { return v.is_null() ? "NULL" : v.to_text(); }

// The columns a text takes in a terminal: one per character, not per byte
// ("José Martín" is 11 wide, 13 bytes).
std::size_t display_width(const std::string& text) {
  std::size_t width = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++width;
  return width;
}

void print_rows(const std::vector<std::string>& columns, const std::vector<std::vector<hostkit::Value>>& rows,
                long long row_count) {
  const std::size_t shown = std::min(rows.size(), kShownRows);
  std::vector<std::size_t> width(columns.size());
  for (std::size_t c = 0; c < columns.size(); ++c) width[c] = display_width(columns[c]);
  for (std::size_t r = 0; r < shown; ++r)
    for (std::size_t c = 0; c < rows[r].size() && c < width.size(); ++c)
      width[c] = std::max(width[c], display_width(cell_text(rows[r][c])));
  auto line = [&](auto cell) {
    std::string out = "|";
    for (std::size_t c = 0; c < width.size(); ++c) {
      std::string text = cell(c);
      out += " " + text + std::string(width[c] - std::min(width[c], display_width(text)), ' ') + " |";
    }
    std::printf("%s\n", out.c_str());
  };
  line([&](std::size_t c) { return columns[c]; });
  line([&](std::size_t c) { return std::string(width[c], '-'); });
  for (std::size_t r = 0; r < shown; ++r)
    line([&](std::size_t c) { return c < rows[r].size() ? cell_text(rows[r][c]) : std::string(); });
  const std::string cut = shown < rows.size() ? ", the first " + std::to_string(shown) + " shown" : "";
  std::printf("(%lld row%s%s)\n", row_count, row_count == 1 ? "" : "s", cut.c_str());
}

void print_table(const sqb::NativeSentenceAnswer& s) { print_rows(s.columns, s.rows, s.row_count); }

// The columns of `table` named in `wanted` that it has, in that order; all
// of its columns when it has none of them.
void print_frame(const Frame& table, const std::vector<std::string>& wanted) {
  std::vector<std::string> columns;
  for (const auto& name : wanted)
    if (table.has_column(name)) columns.push_back(name);
  if (columns.empty()) columns = table.column_names();
  std::vector<std::vector<hostkit::Value>> rows(table.rows());
  for (std::size_t r = 0; r < table.rows(); ++r)
    for (const auto& name : columns) rows[r].push_back(table.at(r, name));
  print_rows(columns, rows, static_cast<long long>(table.rows()));
}

// An "explain" sentence: each entity type it names as the data schema has
// it, in the columns a reader looks for (--json has every column).
void print_descriptions(const sqb::NativeSentenceAnswer& s) {
  for (const auto& d : s.entity_type_descriptions) {
    std::printf("entity type %s:\n", d.name.c_str());
    print_frame(d.entity_type, {"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE", "ENTITY_TYPE_DESC",
                                "ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES"});
    std::printf("attributes of %s:\n", d.name.c_str());
    print_frame(d.attributes, {"ENTITY_ATTR_NAME", "ENTITY_ATTR_NAME_LOCALE", "ATTRIBUTE_TYPE_NAME", "ENTITY_ATTR_IS_PK",
                               "ENTITY_ATTR_IS_FK", "ENTITY_ATTR_DESC"});
    std::printf("relations of %s:\n", d.name.c_str());
    print_frame(d.relations, {"SUBJECT_ENTITY_TYPE_NAME", "ENTITY_RELATION_NAME", "OBJECT_ENTITY_TYPE_NAME", "CARDINALITY"});
  }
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

// What the entry reports of each sentence beside its rows: the method whose
// answer stands, its confidence and every method tried.
struct SentenceReport {
  // The user's words where the reader reworded them for the native road
  // (empty: it kept them): shown as the sentence, the rewording as read.
  std::string typed;
  std::optional<std::string> method;
  std::optional<double> confidence;
  std::vector<aa::MethodAttempt> attempts;
};

nlohmann::ordered_json attempts_json(const std::vector<aa::MethodAttempt>& attempts) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const auto& a : attempts) {
    nlohmann::ordered_json j = {{"method", a.method}, {"outcome", aa::attempt_outcome_name(a.outcome)}, {"why", a.why}};
    if (a.confidence) j["confidence"] = *a.confidence;
    if (a.retry) j["retry"] = a.retry;
    out.push_back(std::move(j));
  }
  return out;
}

// The answer's JSON document: each sentence as the user typed it ("text"),
// with what the native road read ("read_as": the reader's rewording, null
// when it kept the words), its "method", "confidence", "attempts" and "stage"
// (where the native road stopped; null when it did not); with --schema also
// its sentence schema ("sentence_schema", null when none was composed).
nlohmann::ordered_json answer_json(const sqb::NativeAskAnswer& answer, const std::vector<SentenceReport>& reports,
                                   bool show_schema) {
  nlohmann::ordered_json out = nlohmann::ordered_json::parse(answer.to_json());
  for (std::size_t i = 0; i < answer.sentences.size() && i < out["sentences"].size(); ++i) {
    auto& j = out["sentences"][i];
    const SentenceReport& r = i < reports.size() ? reports[i] : SentenceReport{};
    j["read_as"] = r.typed.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(answer.sentences[i].text);
    if (!r.typed.empty()) j["text"] = r.typed;
    j["method"] = r.method ? nlohmann::ordered_json(*r.method) : nlohmann::ordered_json();
    j["confidence"] = r.confidence ? nlohmann::ordered_json(*r.confidence) : nlohmann::ordered_json();
    j["attempts"] = attempts_json(r.attempts);
    // Where the native road stopped for a sentence it did not answer.
    const sqb::NativeAskStage stage = answer.sentences[i].failed_stage;
    j["stage"] = stage == sqb::NativeAskStage::None ? nlohmann::ordered_json()
                                                    : nlohmann::ordered_json(sqb::native_ask_stage_name(stage));
    if (!show_schema) continue;
    const std::string& schema = answer.sentences[i].sentence_schema_json;
    j["sentence_schema"] =
        schema.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json::parse(schema, nullptr, false);
  }
  return out;
}

void print_json(const nlohmann::ordered_json& out) {
  std::printf("%s\n", out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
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

void print_attempts(const SentenceReport& r) {
  if (r.method)
    std::printf("answered by %s%s\n", r.method->c_str(),
                r.confidence ? (", confidence " + compat_number(*r.confidence)).c_str() : "");
  for (const auto& a : r.attempts)
    if (a.outcome != aa::AttemptOutcome::Ran || !a.why.empty())
      std::printf("  %s: %s%s%s\n", a.method.c_str(), aa::attempt_outcome_name(a.outcome).c_str(), a.why.empty() ? "" : ", ",
                  a.why.c_str());
}

void print_text(const sqb::NativeAskAnswer& answer, const std::vector<SentenceReport>& reports, bool show_schema) {
  if (answer.error) {
    std::printf("ask: %s\nerror: %s\n", answer.ask.c_str(), answer.error->c_str());
    return;
  }
  for (std::size_t i = 0; i < answer.sentences.size(); ++i) {
    const auto& s = answer.sentences[i];
    if (i) std::printf("\n");
    const std::string typed = i < reports.size() ? reports[i].typed : std::string();
    std::printf("sentence: %s\n", typed.empty() ? s.text.c_str() : typed.c_str());
    if (!typed.empty()) std::printf("read as: %s\n", s.text.c_str());
    if (i < reports.size()) print_attempts(reports[i]);
    print_sentence_context(s);
    if (!s.entity_type_descriptions.empty())
      print_descriptions(s);
    else if (!s.sql.empty())
      std::printf("SQL (%s on %s, match %.0f):\n%s\n", s.dialect.c_str(), s.connector.c_str(), s.match_probability,
                  compact_lines(s.sql).c_str());
    if (!s.unused_words.empty()) {
      std::string words;
      for (const auto& w : s.unused_words) words += (words.empty() ? "" : ", ") + w;
      std::printf("words not used: %s (the answer is not filtered by them)\n", words.c_str());
    }
    if (show_schema && !s.sentence_schema_json.empty()) std::printf("sentence schema: %s\n", s.sentence_schema_json.c_str());
    if (s.error) {
      if (s.failed_stage == sqb::NativeAskStage::None) std::printf("no answer: %s\n", s.error->c_str());
      else std::printf("no answer (stage %s): %s\n", sqb::native_ask_stage_name(s.failed_stage).c_str(), s.error->c_str());
      continue;
    }
    if (!s.columns.empty()) print_table(s);
  }
}

// The page shows each answered sentence's rows as the query actions render
// them for its action word (a sentence asking for a chart draws it).
bool write_page(const std::string& file, const sqb::NativeAskAnswer& answer, const std::string& view,
                const hostkit::Record& entity, std::vector<MethodCard> method_cards = {},
                const std::string& written_while_answering = {}) {
  try {
    const bool stored = &entity.model() == &hostkit::host_models().NLSentence;
    const hostkit::Value& eid = stored ? entity.get("eid") : hostkit::Value();
    const std::string page = render_ask_page(answer, {.view_type = view,
                                                      .sentence_eid = eid.is_int() ? eid.as_int() : 0,
                                                      .method_cards = std::move(method_cards),
                                                      .written_while_answering = written_while_answering});
    hostkit::atomic_write_file(file, page);
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zembrota ask: cannot write the page %s: %s\n", file.c_str(), e.what());
    return false;
  }
}

// What the chat LLM or the agents said when they answered a sentence: the
// whole outcome, not only the card, so that the command can print the answer,
// its tokens and the tools the agents called.
struct LlmCapture {
  std::optional<aa::DirectLlmOutcome> outcome;
  std::optional<aa::AgentAnswerOutcome> agents;
  // A "perform" sentence answered by a registered plan or a tool chain.
  std::optional<aa::PerformOutcome> deterministic;
  // The native-syntax rephrasings offered for sentences the native road left
  // unanswered, in sentence order.
  std::vector<std::string> alternatives;
  // The cards these methods put on the page, for the answer page of --html.
  std::vector<MethodCard> cards;
};

// The card of an answer mapping, as the cascade shows it.
MethodCard mapping_card(const aa::FallbackRequest& r, const aa::AnswerDict& answer) {
  const auto view = answer.find("answer_view_content");
  const std::string front = view != answer.end() && view->is_string() ? view->get<std::string>() : "";
  return {r.sentence_text, r.entity ? aa::answer_mapping_card(*r.entity, r.sentence_text, front, answer)
                                    : result_views::AppendViewContentOptions{.element_to_render_as_view = front}};
}

// A card the perform executor appended, as the options that append it again.
MethodCard appended_card(const std::string& sentence_text, const result_views::ViewContent& card) {
  return {sentence_text,
          {.sentence_ask_text = card.sentence_ask_text,
           .element_to_render_as_view = card.element_to_render_as_view,
           .element_support_content = card.element_support_content,
           .maximum_columns_per_row = 1,
           .answer_confidence = card.answer_confidence,
           .saved_input_tokens = card.saved_input_tokens,
           .saved_output_tokens = card.saved_output_tokens,
           .consumed_input_tokens = card.consumed_input_tokens,
           .consumed_output_tokens = card.consumed_output_tokens}};
}

// The cascade's methods for this ask: the installed ones, with the direct LLM
// and agent answers kept whole for printing.
void install_methods(LlmCapture& capture) {
  aa::CascadeMethods methods = aa::installed_cascade_methods();
  methods.direct_llm = [&capture](const aa::FallbackRequest& r) -> aa::AnswerDict {
    capture.outcome = aa::direct_llm_outcome(r);
    capture.cards.push_back(mapping_card(r, capture.outcome->answer_dict));
    return capture.outcome->answer_dict;
  };
  methods.agents = [&capture](const aa::FallbackRequest& r) -> aa::AnswerDict {
    capture.agents = aa::agents_outcome(r);
    aa::AnswerDict answer = capture.agents->answer_dict;
    if (capture.agents->stamp.answering_method) answer[aa::kAnsweringMethodKey] = *capture.agents->stamp.answering_method;
    capture.cards.push_back(mapping_card(r, answer));
    return answer;
  };
  if (methods.native_syntax_alternative)
    methods.native_syntax_alternative = [&capture, rephrase = methods.native_syntax_alternative](const aa::FallbackRequest& r) {
      std::optional<std::string> alternative = rephrase(r);
      if (alternative && !alternative->empty()) capture.alternatives.push_back(*alternative);
      return alternative;
    };
  aa::install_cascade_methods(std::move(methods));
  aa::ActionExecutors executors = aa::installed_action_executors();
  if (executors.perform) {
    executors.perform = [&capture, run = executors.perform](const aa::NativeStepCall& call, const aa::SchemaList& schemas,
                                                            const std::vector<std::string>& specifics, bool fall_back,
                                                            result_views::ViewContentList& views) {
      const std::size_t before = views.size();
      aa::PerformOutcome outcome = run(call, schemas, specifics, fall_back, views);
      if (outcome.has_answer && !outcome.fallback_action) {
        capture.deterministic = outcome;
        for (std::size_t i = before; i < views.size(); ++i) capture.cards.push_back(appended_card(call.sentence_text, views[i]));
      }
      return outcome;
    };
    aa::install_action_executors(std::move(executors));
  }
}

// Answered when every sentence was answered: an ask of which one part went
// unanswered ("the rooms over 160 that can sleep three", its second part
// understood by nothing) is not answered as asked. Otherwise an error when a
// command failed, a method broke or the model could not be called (a failure
// is never reported as "no answer"), else no answer.
int exit_code(const std::vector<aa::RecordAnswer>& records, const sqb::NativeAskAnswer& answer, const LlmCapture& llm) {
  if (llm.outcome && llm.outcome->llm_failed) return kError;
  if (llm.agents && llm.agents->model_call_failed) return kError;
  if (!records.empty() && std::all_of(records.begin(), records.end(), [](const auto& r) { return r.answered; }))
    return kAnswered;
  for (const auto& s : answer.sentences)
    if (s.broken) return kError;
  return kNoAnswer;
}

void print_direct_llm(nlohmann::ordered_json out, const std::string& ask, const aa::DirectLlmOutcome& llm, bool json) {
  const double confidence = llm.answer_dict.value("answer_confidence", 0.0);
  if (json) {
    out["method"] = "direct_llm";
    out["method_type"] = "probabilistic";
    out["answer"] = llm.answer_text;
    out["answer_confidence"] = confidence;
    out["input_tokens"] = llm.input_tokens;
    out["output_tokens"] = llm.output_tokens;
    print_json(out);
    return;
  }
  std::printf("ask: %s\nanswered by the language model (direct_llm, confidence %.2f, tokens %lld in / %lld out):\n%s\n",
              ask.c_str(), confidence, llm.input_tokens, llm.output_tokens, llm.answer_text.c_str());
}

std::string joined_names(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& name : names) out += (out.empty() ? "" : ", ") + name;
  return out.empty() ? "none" : out;
}

// A deterministic answer: no model was called, so no token was consumed.
void print_deterministic(nlohmann::ordered_json out, const std::string& ask, const aa::PerformOutcome& d, bool json) {
  const std::string method = d.answering_method.value_or("deterministic_plan");
  if (json) {
    out["method"] = method;
    out["method_type"] = "deterministic";
    out["plan"] = d.plan_name ? nlohmann::ordered_json(*d.plan_name) : nlohmann::ordered_json();
    out["answer"] = d.answer_text;
    out["answer_confidence"] = d.answer_confidence ? nlohmann::ordered_json(*d.answer_confidence) : nlohmann::ordered_json();
    out["input_tokens"] = 0;
    out["output_tokens"] = 0;
    out["saved_input_tokens"] = d.saved_input_tokens;
    out["saved_output_tokens"] = d.saved_output_tokens;
    print_json(out);
    return;
  }
  std::printf("ask: %s\nanswered by %s (plan %s, confidence %.2f, tokens 0 in / 0 out, saved %lld in / %lld out):\n%s\n",
              ask.c_str(), method.c_str(), d.plan_name.value_or("none").c_str(), d.answer_confidence.value_or(0.0),
              d.saved_input_tokens, d.saved_output_tokens, d.answer_text.c_str());
}

void print_agents(nlohmann::ordered_json out, const std::string& ask, const aa::AgentAnswerOutcome& agents, bool json) {
  const auto& stamp = agents.stamp;
  const nlohmann::ordered_json confidence =
      stamp.stamped_confidence ? nlohmann::ordered_json(*stamp.stamped_confidence) : nlohmann::ordered_json();
  if (json) {
    out["method"] = stamp.answering_method ? nlohmann::ordered_json(*stamp.answering_method) : nlohmann::ordered_json();
    out["method_type"] =
        stamp.answering_method_type ? nlohmann::ordered_json(*stamp.answering_method_type) : nlohmann::ordered_json();
    out["answer"] = agents.answer_text;
    out["answer_confidence"] = confidence;
    out["input_tokens"] = agents.input_tokens;
    out["output_tokens"] = agents.output_tokens;
    out["tools_called"] = agents.tools_called;
    if (agents.failure) out["failure"] = *agents.failure;
    print_json(out);
    return;
  }
  if (stamp.answering_method)
    std::printf("ask: %s\nanswered by the agents (%s, confidence %.2f, tokens %lld in / %lld out; tools called: %s):\n%s\n",
                ask.c_str(), stamp.answering_method->c_str(), stamp.stamped_confidence.value_or(0.0), agents.input_tokens,
                agents.output_tokens, joined_names(agents.tools_called).c_str(), agents.answer_text.c_str());
  else
    std::printf("ask: %s\nthe agents found no answer (tokens %lld in / %lld out; tools called: %s):\n%s%s\n", ask.c_str(),
                agents.input_tokens, agents.output_tokens, joined_names(agents.tools_called).c_str(),
                agents.answer_text.c_str(), agents.failure ? ("\n(" + *agents.failure + ")").c_str() : "");
}

// The rephrasings the native road could answer, as the answer page offers
// them under the answer.
void print_alternatives(const std::vector<std::string>& alternatives) {
  for (const auto& alternative : alternatives)
    std::printf("\nA native-syntax phrasing of your question: %s\n", alternative.c_str());
}

// An ask of the terminal chat follows its chat's latest recorded answer, as a
// chat's sentences follow one another on its page: an apply option ("Order
// the ...") changes that answer's query, on its database.
void carry_latest_recorded_answer(const hostkit::Record& sentence, aa::AnsweringEntryOptions& options) {
  if (&sentence.model() != &hostkit::host_models().NLSentence) return;
  auto previous = sqb::latest_recorded_sentence(sentence);
  if (!previous) return;
  options.SRO_sentence_schemas_in_all_ask_sentences = std::make_shared<aa::SchemaGroups>(aa::SchemaGroups{previous->schemas});
}

// The answer of an ask that could not start (its database's schema cannot be
// read): printed, and on the page, with the error.
int answer_with_error(const AskArgs& a, const hostkit::Record& entity, const std::string& error, const LogCapture& log) {
  sqb::NativeAskAnswer answer{.ask = a.ask, .locale = a.lang, .error = error};
  if (a.json) print_json(answer_json(answer, {}, a.schema));
  else print_text(answer, {}, a.schema);
  if (a.html) write_page(*a.html, answer, a.view, entity);
  if (!a.trace) log.show();
  return kError;
}

// The host's SQLite file an ask would read when no other database is named,
// where it is yet to be made; none when it exists or is no SQLite file.
std::optional<std::filesystem::path> host_file_to_be_made() {
  const auto url = hostkit::db::get_engine()->url();
  if (url.dialect() != "sqlite" || !url.database || url.database->empty() || *url.database == ":memory:")
    return std::nullopt;
  const std::filesystem::path file(*url.database);
  if (std::filesystem::exists(file)) return std::nullopt;
  return file;
}

// "zembrota ask --no-record" in a folder with no host database writes none
// there: the demo company it answers on is made in a folder of the process's
// own, removed when the command ends.
// (Nothing is made where the host database is there already, or is no file.)
void make_temporary_host_database(std::optional<hostkit::ProcessFolder>& folder) {
  if (!host_file_to_be_made()) return;
  folder.emplace("zembrota-ask");
  hostkit::db::configure_host_database("sqlite:///" + (folder->path() / "zembrota.db").string());
}

int ask_command(const std::vector<std::string>& args) {
  AskArgs a;
  if (!read_args(args, a)) return kExitUsage;
  // An ask that records nothing leaves nothing for the destructors to finish
  // (a temporary host database goes with this function's folder).
  if (!a.record) end_quickly_when_done();
  std::optional<hostkit::ProcessFolder> temporary_host;
  if (!a.db && !a.record) make_temporary_host_database(temporary_host);
  LogCapture log(a.trace);
  std::optional<data_substrate::DbConnector> connector;
  std::optional<hostkit::Record> entity;
  try {
    hostkit::demo::register_demo_models();
    if (a.db) {
      require_existing_database(*a.db);
      connector = sqb::transient_connector_for_url(*a.db);
    }
    // The host database answers asks without --db and keeps the record of every ask.
    if (!a.db || a.record) prepare_host_database(/*describe=*/false);
    if (a.connector && *a.connector != data_substrate::kLocalConnectorAlias) {
      connector = registered_connector(*a.connector);
      if (!connector) {
        std::fprintf(stderr, "zembrota ask: no registered connector has the alias '%s'\n", a.connector->c_str());
        return kError;
      }
    }
    entity = a.record ? sqb::store_terminal_sentence(a.ask, a.lang) : aa::unsaved_answer_record(a.ask, a.lang);
    // A database named on the command line must be readable: its schema
    // error is the answer's error.
    try {
      if (connector) schema_loader::schema_loader_data_model_for_answering(*connector, a.lang);
    } catch (const std::exception& e) {
      return answer_with_error(a, *entity, e.what(), log);
    }
    for (const char* m : {"zembrota.modules.nlp.nlp_chat_logic.svo_reader", "zembrota.modules.nlp.nlp_chat_logic.sro_query_builder",
                          "zembrota.modules.nlp.nlp_chat_logic.ask_answerer",
                          // Stamps recorded native answers with their token savings.
                          "zembrota.modules.nlp.nlp_agentic_logic.usage_overview"})
      hostkit::load_module(m);
  } catch (const std::exception& e) {
    log.show();
    std::fprintf(stderr, "zembrota ask: %s\n", e.what());
    return kError;
  }
  LlmCapture llm;
  install_methods(llm);
  dataset_pool::DatasetPool pool;
  aa::AnsweringResult result;
  // What the actions write to the page while answering (a card saved on the
  // reporting server, an entity type's description): the page shows it.
  std::string written;
  const hostkit::View page{[&written](std::string_view html) { written += html; }};
  try {
    // A database named with --db is the only one matched: terms it does not
    // hold must not be matched on the host's own models instead.
    aa::AnsweringEntryOptions options{.reuse_existing_db_query_sentences = false, .ROZ_UraveDozoViza = &pool,
                                      .DbConnector_entity = connector,
                                      .native_road = {.only_database_in_use = a.db.has_value()},
                                      .export_data_lake = a.record};
    carry_latest_recorded_answer(*entity, options);
    result = aa::parse_and_execute_actions_for_all_sentences(&page, *entity, std::move(options));
  } catch (const std::exception& e) {
    log.show();
    std::fprintf(stderr, "zembrota ask: %s\n", e.what());
    return kError;
  }
  sqb::NativeAskAnswer answer{.ask = a.ask, .locale = a.lang};
  std::vector<SentenceReport> reports;
  for (const auto& r : result.record_answers)
    for (auto& sentence : aa::sentences_of_record(r, &pool)) {
      answer.sentences.push_back(std::move(sentence));
      reports.push_back({r.user_sentence_text, r.answering_method, r.answer_confidence, r.attempts});
    }
  const int code = exit_code(result.record_answers, answer, llm);
  nlohmann::ordered_json out = answer_json(answer, reports, a.schema);
  if (!llm.alternatives.empty()) out["native_syntax_alternatives"] = llm.alternatives;
  if (llm.deterministic) {
    print_deterministic(out, a.ask, *llm.deterministic, a.json);
  } else if (llm.outcome) {
    print_direct_llm(out, a.ask, *llm.outcome, a.json);
  } else if (llm.agents) {
    print_agents(out, a.ask, *llm.agents, a.json);
  } else if (a.json) {
    print_json(out);
  } else {
    print_text(answer, reports, a.schema);
  }
  if (!a.json) print_alternatives(llm.alternatives);
  if (a.html && !write_page(*a.html, answer, a.view, *entity, llm.cards, written)) return kError;
  if (code == kError && !a.trace) log.show();
  return code;
}

const bool registered = register_command("ask", &ask_command);

}  // namespace
}  // namespace zembrota::app
