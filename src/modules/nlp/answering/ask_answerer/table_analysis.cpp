/*
 * Answers a question about the caller's tables by having a language model write SQL and running it
 * on a lake built over those tables. The entry point first tries a stored answer, then lets
 * SmartDatalake ask the model and run its statement until one run succeeds or the attempts are
 * used up. The lake object carries the last failure from one attempt to the next, so one instance
 * must serve the whole loop. The result is then judged, published, scored, shown and stored, in
 * that order, and small converters give each step the form it takes.
 */
#include "modules/nlp/answering/ask_answerer/table_analysis.h"

#include <fmt/format.h>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/agent_steps.h"
#include "modules/nlp/answering/action_executor/card_front.h"
#include "modules/nlp/answering/action_executor/content_html.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/answering/answers/answers.h"
#include "modules/nlp/answering/ask_answerer/stored_figures.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/colloquial_lexicon/texts.h"
#include "modules/nlp/native_road/svo_reader/stored_answers.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/pandasai_confidence.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/token_usage.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/regex.h"
#include "modules/nlp/platform/result_views/cards/details.h"

namespace zembrota::ask_answerer {
namespace {

namespace ae = action_executor;
namespace cl = confidence_ledger;
using compat::PyValue;
using hostkit::_;
using hostkit::pn_log;
using json = nlohmann::ordered_json;

const std::string kSeparator(67, '_');
constexpr const char* kLibraryErrorMarker = "because of the following error:";

// Line breaks are removed, not replaced by spaces, and the ends are trimmed. An ask of nothing but
// white space becomes empty, which the entry point tests for.
std::string cleaned_ask(const std::string& ask) {
  std::string out;
  for (char c : ask)
    if (c != '\r' && c != '\n') out += c;
  return similarity_core::text::strip(out);
}

// A null pool or list, an empty one, and one whose entries are all null count as no tables. One
// non-null frame is enough, even if it has no rows.
bool holds_tables(const dataset_pool::DatasetSink& tables) {
  if (const auto* pool = std::get_if<dataset_pool::DatasetPool*>(&tables); pool && *pool)
    return std::any_of((*pool)->begin(), (*pool)->end(), [](const auto& df) { return df != nullptr; });
  if (const auto* list = std::get_if<dataset_pool::FrameList*>(&tables); list && *list)
    return std::any_of((*list)->begin(), (*list)->end(), [](const auto& df) { return df != nullptr; });
  return false;
}

// Step 8's verdict: whether the result is an answer at all.
bool is_answer(const AnalysisValue& result) {
  return std::visit(
      [](const auto& v) -> bool {
        using T = std::decay_t<decltype(v)>;
        // Text fails when it is blank or contains the error marker, so an error worded as a
        // sentence is not taken for an answer. A table needs at least one row. The empty
        // alternative, which chat() returns for a single NULL cell, falls to the last branch and
        // fails.
        if constexpr (std::is_same_v<T, std::string>)
          return v.find(kLibraryErrorMarker) == std::string::npos && !similarity_core::text::strip(v).empty();
        else if constexpr (std::is_same_v<T, Frame>) return v.rows() > 0;
        // A number is an answer, zero included: a count of none is what was asked.
        else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) return true;
        else return false;
      },
      result);
}

const char* kind_name(const AnalysisValue& result) {
  // The cases depend on the order of the alternatives in AnalysisValue; reordering that variant
  // would mislabel the log line without a compile error.
  switch (result.index()) {
    case 1: return "int";
    case 2: return "float";
    case 3: return "str";
    case 4: return "DataFrame";
    default: return "NoneType";
  }
}

ae::Content as_content(const AnalysisValue& result) {
  return std::visit(
      [](const auto& v) -> ae::Content {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Frame>) return v;
        else if constexpr (std::is_same_v<T, std::string>) return PyValue::str(v);
        else if constexpr (std::is_same_v<T, std::int64_t>) return PyValue::integer(v);
        else if constexpr (std::is_same_v<T, double>) return PyValue::real(v);
        else return PyValue::none();
      },
      result);
}

// The result as the stored answer can hold it: a table as its records.
json as_json(const AnalysisValue& result) {
  return std::visit(
      [](const auto& v) -> json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Frame>) return v.to_records();
        else if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
        else return json(v);
      },
      result);
}

// Blank text and the empty alternative both become an empty analysis result, so a run that never
// got a reply is scored as having no result. A table is copied into shared ownership, independent
// of `result`.
confidence_ledger::AnalysisResult as_analysis_result(const AnalysisValue& result) {
  return std::visit(
      [](const auto& v) -> cl::AnalysisResult {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Frame>) return {cl::AnalysisTable{std::make_shared<const Frame>(v)}};
        else if constexpr (std::is_same_v<T, std::string>)
          return similarity_core::text::strip(v).empty() ? cl::AnalysisResult{} : cl::AnalysisResult{v};
        else if constexpr (std::is_same_v<T, std::monostate>) return {};
        else return {v};
      },
      result);
}

std::optional<long long> eid_of(const hostkit::Record* entity) {
  if (entity && entity->get("eid").is_int()) return entity->get("eid").as_int();
  return std::nullopt;
}

// Step 2: the stored answer's mapping with its figures, when it reads back.
struct Reuse {
  // Kept apart from `answer` because a row can exist whose content does not load. The caller then
  // answers anew but must not store a second row for the ask.
  bool found = false;
  std::optional<json> answer;
};

Reuse reuse_stored_answer(const hostkit::View* self, const hostkit::Record& entity, const std::string& ask, json& answer) {
  std::optional<hostkit::Record> stored = svo_reader::obtain_existing_db_query_for_sentence(self, entity, ask);
  if (!stored) return {};
  auto [stored_answer, loaded] = ae::extract_answer_from_NLAnswer(stored);
  // The caller's mapping is replaced even when loading failed, so the caller goes on with whatever
  // the extraction returned.
  answer = std::move(stored_answer);
  if (!loaded) return {.found = true, .answer = std::nullopt};
  add_stored_figures(answer, stored->get("eid").as_int());
  return {.found = true, .answer = answer};
}

// Offers a table result to later asks through the caller's sink. Only a pool can give back a name;
// scalars, a plain frame list and a failed append return none. A failure is logged and the answer
// stands.
std::optional<std::string> publish(const AnalysisValue& result, const dataset_pool::DatasetSink& tables,
                                   const hostkit::Record* entity) {
  const Frame* frame = std::get_if<Frame>(&result);
  if (!frame) return std::nullopt;
  try {
    // The sink gets its own copy, so later use of `result` and of the published frame do not touch
    // each other.
    auto df = std::make_shared<Frame>(*frame);
    if (auto* const* pool = std::get_if<dataset_pool::DatasetPool*>(&tables); pool && *pool) {
      const auto types = dataset_pool::infer_entity_type_map_from_registry(*pool, frame->column_names());
      return (*pool)->append(df, {.source_method = std::string(cl::METHOD_PANDASAI),
                                  .source_sentence_eid = eid_of(entity),
                                  .entity_type_map = types});
    }
    if (auto* const* list = std::get_if<dataset_pool::FrameList*>(&tables); list && *list) (*list)->push_back(df);
  } catch (const std::exception& e) {
    pn_log(1, std::string("Could not publish pandasai result to the dataset registry: ") + e.what());
  }
  return std::nullopt;
}

std::string support_html(double confidence, const plan_ledger::TokenBlock& tokens) {
  // The confidence is a fraction shown as a percentage with one decimal: 0.873 becomes "87.3%".
  // The retries come from the confidence ledger, not from the loop counter of the entry point.
  const PyValue rows = PyValue::dict(
      {{PyValue::str(_("Answer Confidence")), PyValue::str(fmt::format("{:.1f}%", confidence * 100))},
       {PyValue::str(_("Retries")), PyValue::integer(cl::get_current_answer_retries())},
       {PyValue::str(_("Answering Method")), PyValue::str(_(cl::METHOD_PANDASAI))},
       {PyValue::str(_("Answering Method Type")), PyValue::str(_(cl::METHOD_TYPE_PROBABILISTIC))},
       {PyValue::str(_("Input Tokens Consumed")), PyValue::integer(tokens.input_tokens)},
       {PyValue::str(_("Output Tokens Consumed")), PyValue::integer(tokens.output_tokens)},
       {PyValue::str(_("Input Tokens Saved")), PyValue::integer(0)},
       {PyValue::str(_("Output Tokens Saved")), PyValue::integer(0)}});
  return "<br>" + ae::pn_reformat_content_as_html(rows) + "<br>";
}

// The card of show_answers, written to the answerer's writer.
void show_card(const hostkit::View* self, const std::string& ask, const std::string& body, bool shown_by_default) {
  // Without a view or a writer there is nowhere to print, and the answer reaches the caller only
  // through the returned mapping.
  if (!self || !self->has_writer()) return;
  self->w(ae::compose_view_content_for_nl_sentence(ask));
  result_views::render_results_details_header(*self, {.shown_by_default = shown_by_default});
  self->w(body);
  result_views::render_results_details_footer(*self);
}

void record_answer(const hostkit::View* self, const hostkit::Record& entity, const std::string& ask, const json& answer,
                   double confidence, const std::optional<std::string>& published,
                   const dataset_pool::DatasetSink& tables, const plan_ledger::TokenBlock& tokens) {
  // Stays empty when the tables are not a pool, which differs from an empty list: that one says a
  // pool was there and held no other names.
  std::optional<std::vector<std::string>> consumed;
  if (auto* const* pool = std::get_if<dataset_pool::DatasetPool*>(&tables); pool && *pool) {
    consumed.emplace();
    // The result was published before this runs, so its name is already in the pool and must be
    // left out, or the answer would list its own output as an input. When nothing was published,
    // the comparison with an empty optional holds for every name and all are kept.
    for (const std::string& name : (*pool)->names())
      if (name != published) consumed->push_back(name);
  }
  const hostkit::Value& language = entity.get("nl_sentence_language");
  std::optional<hostkit::Record> stored = sro_query_builder::insert_nl_answer_and_associate_connector(
      self, entity, ask, language.is_text() && !language.as_text().empty() ? language.as_text() : "en",
      {.nl_answer_content_json = compat::json_dumps(answer),
       .answer_confidence = confidence,
       .answering_method_type = std::string(cl::METHOD_TYPE_PROBABILISTIC),
       .answering_method = std::string(cl::METHOD_PANDASAI),
       .published_dataset_names = published ? std::optional(std::vector<std::string>{*published}) : std::nullopt,
       .consumed_dataset_names = consumed});
  // The stamp needs the eid of the new row, so it can only follow a successful insert.
  if (stored)
    stamp_measured_consumption(stored->get("eid"), plan_ledger::EXECUTION_MODE_PANDASAI, tokens.input_tokens,
                               tokens.output_tokens);
}

// An empty line and the rule, or the rule and an empty line.
void log_rule_after_blank() {
  pn_log(1, "");
  pn_log(1, kSeparator);
}
void log_rule_before_blank() {
  pn_log(1, kSeparator);
  pn_log(1, "");
}

}  // namespace

// Finds the SQL in a model's reply in three steps: a fenced block, a line that starts with SELECT
// or WITH, then either word anywhere. An empty fenced block gives none at once, without trying the
// keywords.
std::optional<std::string> statement_of_reply(const std::string& reply) {
  static const Regex fenced(R"(```[A-Za-z]*[ \t]*\n?(.*?)```)", {.dotall = true});
  static const Regex line_keyword(R"(^\s*(SELECT|WITH)\b)", {.ignore_case = true, .multiline = true});
  static const Regex any_keyword(R"(\b(SELECT|WITH)\b)", {.ignore_case = true});
  if (auto m = fenced.search(reply)) {
    std::string block = similarity_core::text::strip(m->group(1));
    return block.empty() ? std::nullopt : std::optional(block);
  }
  // Line starts go first because "with" is also a plain English word: in "Use this with care:"
  // followed by a line "SELECT a FROM t", the search anywhere would cut at "with". The text is
  // kept from the keyword to the end of the reply, so prose after the statement stays in it.
  std::optional<RegexMatch> keyword = line_keyword.search(reply);
  if (!keyword) keyword = any_keyword.search(reply);
  if (!keyword) return std::nullopt;
  return similarity_core::text::strip(std::string_view(reply).substr(keyword->start(1)));
}

SmartDatalake::SmartDatalake(const dataset_pool::DatasetSink& tables, LangChainAdapter llm, LakeLimits limits)
    : lake_(tables), llm_(std::move(llm)), limits_(limits) {}

// Only names and columns are sent, as the lake describes them. The request for a single reading
// statement is wording for the model; nothing in this class checks that the reply obeys it.
std::string SmartDatalake::prompt(const std::string& ask) const {
  return "You answer questions about data tables by writing SQL.\n\n"
         "Dialect: sqlite\n"
         "Tables (names and columns in double quotes as they must be written; no cell values are shown):\n" +
         lake_.schema_description() + "\nQuestion: " + ask +
         "\n\nWrite one SELECT statement (WITH ... SELECT is allowed) that answers the question and changes "
         "nothing. Reply with the statement alone in a ```sql block.";
}

AnalysisValue SmartDatalake::chat(const std::string& ask) {
  // The previous failure goes along as the second argument and is empty on the first attempt. If
  // the call itself throws, that text is left as it was for the next attempt.
  const std::string reply = llm_.call(PyValue::str(prompt(ask)), PyValue::str(last_failure_));
  const std::optional<std::string> statement = statement_of_reply(reply);
  last_statement_ = statement;
  if (!statement) {
    // The feedback must be set before the throw, because the caller catches the exception and
    // calls chat() again on the same object.
    last_failure_ = "Your previous reply held no SQL statement. Reply with one SELECT statement in a ```sql block.";
    throw LakeStatementRefused("the reply holds no SQL statement");
  }
  Frame rows;
  try {
    rows = lake_.run(*statement, limits_);
  } catch (const std::exception& e) {
    // Statement and error text both go into the feedback, so the model sees what it wrote and why
    // it failed. The exception is then rethrown for the caller to count and log.
    last_failure_ = "Your previous statement failed.\nStatement:\n```sql\n" + *statement + "\n```\nError: " + e.what() +
                    "\nWrite a corrected statement.";
    throw;
  }
  last_failure_.clear();
  // A single cell is unwrapped to its value, so SELECT COUNT(*) yields the number 7 and not a
  // table of one row. A cell of another kind falls through and stays a table.
  if (rows.rows() == 1 && rows.cols() == 1) {
    const Value& only = rows.column_at(0)[0];
    if (only.is_int()) return static_cast<std::int64_t>(only.as_int());
    if (only.is_real()) return only.as_real();
    if (only.is_text()) return only.as_text();
    if (only.is_null()) return std::monostate{};
  }
  return rows;
}

TableAnalysisOutcome parse_and_answer_NL_asks_via_pandasai(const hostkit::View* self, const hostkit::Record* entity,
                                                           const dataset_pool::DatasetSink& ROZ_UraveDozoViza,
                                                           const std::string& nl_asks_sentence,
                                                           const TableAnalysisOptions& options) {
  json answer = {{"answer_view_content", ""}, {"steps_view_content", ""}};
  bool success = false;
  // The cleaned text is the key for finding and storing the answer, while the model and the card
  // get the sentence with its line breaks.
  const std::string ask = cleaned_ask(nl_asks_sentence);
  auto config = data_substrate::pn_obtain_config();
  const long long attempt_limit = compat::py_int(config->get("nlp", "pandasai_max_retries", "3"));
  const bool reuse_allowed = config->getboolean("nlp", "use_db_query_in_nlp_if_available_for_pandas_ai");

  bool stored_found = false;
  if (entity && reuse_allowed) {
    const Reuse reuse = reuse_stored_answer(self, *entity, ask, answer);
    if (reuse.answer) return {*reuse.answer, true};
    stored_found = reuse.found;
  }
  if (ask.empty() || !holds_tables(ROZ_UraveDozoViza)) return {answer, false};

  log_rule_after_blank();
  pn_log(1, {"Answering the ask with pandasai LLM:", ask}, "GREEN");
  log_rule_before_blank();
  const ae::PandasAiLlm client = options.llm ? ae::PandasAiLlm{*options.llm, *options.llm != nullptr} : ae::obtain_pandasai_llm();
  SmartDatalake lake(ROZ_UraveDozoViza, LangChainAdapter(client.client), options.limits);

  // Starts as empty text, which is_answer rejects, so a loop that never runs or never succeeds
  // ends in the apology below.
  AnalysisValue result = std::string();
  plan_ledger::TokenBlock tokens;
  // The limit counts calls, not repeats after the first: with 3, the loop ends after the third
  // failure. Without a client, or with a limit of 0, the model is never asked.
  for (long long failed = 0; client.found && failed < attempt_limit && !success;) {
    try {
      plan_ledger::capture_token_usage scope(tokens);
      result = lake.chat(colloquial_lexicon::text_for_llm(nl_asks_sentence).value_or(nl_asks_sentence));
      success = true;
    } catch (const std::exception& e) {
      // Tokens of a failed attempt are dropped, so the figures below cover the successful call
      // alone. The reset works here because `scope` is already destroyed when the handler runs.
      tokens = {};
      pn_log(1, "An error has occurred when trying to answer a ask with LLM. Setting answer to could not answer your ask.",
             "YELLOW");
      pn_log(1, e.what(), "YELLOW");
      ++failed;
      pn_log(1, "pandasai_retries: " + std::to_string(failed) + " of " + std::to_string(attempt_limit), "YELLOW");
      success = false;
    }
  }
  // Judged after the loop, so a statement that ran but found nothing is not tried again: a table
  // of zero rows ends the loop, then turns into the apology, and its tokens still count as
  // consumed.
  success = success && is_answer(result);

  std::optional<std::string> published;
  if (success) {
    log_rule_after_blank();
    pn_log(2, {"type(answer_to_asks)", kind_name(result)});
    pn_log(1, {"Answer from pandasai LLM ask:", ae::content_text(as_content(result))}, "GREEN");
    log_rule_before_blank();
    // Must come before record_answer, which stores the published name and leaves it out of the
    // consumed ones.
    published = publish(result, ROZ_UraveDozoViza, entity);
    if (options.reformat_answers_as_HTML)
      answer["answer_view_content"] = ae::pn_reformat_content_as_html(as_content(result));
    else
      answer["answer_view_content"] = as_json(result);
  } else {
    answer["answer_view_content"] = _("Sorry, I could not understand your ask.");
  }
  // Computed for failures too, from the result as it stands, so the mapping has the same keys in
  // either case.
  const double confidence = cl::compute_pandasai_confidence(as_analysis_result(result));
  answer["steps_view_content"] = support_html(confidence, tokens);
  answer["answer_confidence"] = confidence;
  answer["saved_input_tokens"] = 0;
  answer["saved_output_tokens"] = 0;
  answer["consumed_input_tokens"] = tokens.input_tokens;
  answer["consumed_output_tokens"] = tokens.output_tokens;

  // A missing client gets a card of its own. When a client was there but gave no answer, no card
  // is written and only the returned mapping carries the apology.
  if (options.show_answers && !client.found)
    show_card(self, nl_asks_sentence,
              "<p style=\"color: #666666;\">" +
                  compat::html_escape(_("I was not able to answer this ask with the available LLM.")) + "</p>",
              options.shown_by_default);
  else if (options.show_answers && success)
    show_card(self, nl_asks_sentence, ae::pn_reformat_content_as_html(as_content(result)), options.shown_by_default);

  // Failures are not stored, so the same ask reaches the model again next time. An ask whose
  // stored row could not be loaded is not stored either.
  if (entity && success && !stored_found)
    record_answer(self, *entity, ask, answer, confidence, published, ROZ_UraveDozoViza, tokens);
  return {answer, success};
}

}  // namespace zembrota::ask_answerer
