/*
 * Answers one ask with a single model conversation and turns the reply into an answer mapping, a
 * card and, where allowed, a stored record. answer_ask_via_llm drives it: it first tries a stored
 * answer, then builds the prompt, calls the model, publishes tables found in the reply, renders
 * the card and stores the result, in that order. Failures in grounding, publishing and storing are
 * logged and leave the answer standing, while a failed model call becomes the text of the card.
 * The only state shared between calls is the installed text expander, guarded by a mutex.
 */
#include "modules/nlp/answering/ask_answerer/direct_llm.h"
#include "modules/nlp/answering/ask_answerer/model_failure.h"

#include <mutex>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/agent_messages.h"
#include "modules/nlp/answering/action_executor/agent_steps.h"
#include "modules/nlp/answering/action_executor/card_front.h"
#include "modules/nlp/answering/action_executor/content_html.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/answering/answers/answers.h"
#include "modules/nlp/answering/answers/stamps.h"
#include "modules/nlp/answering/ask_answerer/documents.h"
#include "modules/nlp/answering/ask_answerer/model_sql_tool.h"
#include "modules/nlp/answering/ask_answerer/stored_figures.h"
#include "modules/nlp/base/scope_resolver/scope_resolver.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/svo_reader/details_html.h"
#include "modules/nlp/native_road/svo_reader/stored_answers.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/token_usage.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::ask_answerer {

const char* const direct_llm_system_instruction =
    "You are answering a natural-language question inside a data analytics chat. You do not have live access to the "
    "application's database. If the question asks for specific figures, records, names, or statistics that would "
    "require querying real data, do NOT invent, assume, or provide hypothetical/example numbers or entity names as if "
    "they were real -- clearly state that you cannot access the actual data for this request instead. Only general "
    "knowledge, definitions, explanations of methodology, or guidance the user could apply themselves are appropriate "
    "here.";

namespace {

namespace ae = action_executor;
namespace pc = provider_catalog;
using compat::PyValue;
using hostkit::pn_log;

// One name for three uses: the stored answering method, the source method of published tables and,
// translated, the label in the steps view. The stored value stays untranslated.
constexpr const char* kMethod = "direct_llm";
constexpr const char* kMethodType = "probabilistic";
const std::string kSeparator(67, '_');

// Guards g_text_for_llm, which can be replaced while another thread is answering.
std::mutex g_text_for_llm_mutex;
std::function<std::string(const std::string&)> g_text_for_llm;

// The result is the text used for the stored-answer lookup, the prompt, the card and the insert,
// so an answer is looked up under the same form it was stored in.
std::string normalized_ask(const std::string& ask) {
  std::string out;
  for (char c : ask)
    if (c != '\r' && c != '\n') out += c;
  return similarity_core::text::strip(out);
}

// Gives nullopt both when no answer is stored and when the stored one cannot be loaded; in either
// case the caller goes on to a fresh model call.
std::optional<nlohmann::ordered_json> replay(const void* self, const hostkit::Record& entity, const std::string& ask) {
  std::optional<hostkit::Record> stored = svo_reader::obtain_existing_db_query_for_sentence(self, entity, ask);
  if (!stored) return std::nullopt;
  auto [answer_dict, loaded] = ae::extract_answer_from_NLAnswer(stored);
  if (!loaded) return std::nullopt;
  const long long eid = stored->get("eid").as_int();
  add_stored_figures(answer_dict, eid);
  pn_log(1, "Reusing the stored NLAnswer " + std::to_string(eid) + " for: " + ask, "GREEN");
  return answer_dict;
}

// Builds the prompt from the inside out: the expanded ask first, then the document passages in
// front of it, then the dataset summary in front of both. The model therefore reads datasets,
// documents, ask. Each grounding part has its own try block, so if one fails the other is still
// used.
std::string prompt_for(const std::string& ask, const hostkit::Record* entity, const DatasetPoolAccess* pool,
                       std::vector<std::string>& consumed) {
  std::string prompt = text_for_llm(ask);
  // Stays true when the configuration cannot be read, so a configuration error does not switch the
  // documents off.
  bool use_documents = true;
  try {
    use_documents = data_substrate::pn_obtain_config()->getboolean("nlp", "direct_llm_use_documents", true);
  } catch (...) {
  }
  if (use_documents && documents_capability_is_available()) {
    try {
      // Left unset when there is no record or its chat scope names no document list. A list that
      // is present but empty is passed on as an empty list, which is a different value from unset.
      std::optional<std::vector<std::string>> scope;
      if (entity) {
        const auto urls = scope_resolver::resolve_chat_scope(*entity).document_urls;
        if (urls) scope = std::vector<std::string>(urls->begin(), urls->end());
      }
      // The search runs on the plain ask, not on the expanded text that `prompt` already holds.
      const std::string documents = _retrieve_document_chunks(ask, scope);
      // The retrieval's "nothing found" texts ground nothing.
      if (!documents.empty() && documents.rfind("Sorry, ", 0) != 0) prompt = documents + "\n\n" + prompt;
    } catch (const std::exception& e) {
      pn_log(1, std::string("Could not ground direct_llm prompt in documents: ") + e.what());
    }
  }
  if (pool && pool->names) {
    try {
      // Filled before the summary is built, so the names reach the stored answer as consumed
      // datasets even when the summary comes back empty or throws.
      consumed = pool->names();
      if (!consumed.empty() && pool->summary) {
        auto config = data_substrate::pn_obtain_config();
        const std::string summary = pool->summary(config->get("nlp", "data_lake_context_detail", "compact"),
                                                  config->getint("nlp", "named_dataset_max_rows", 500),
                                                  config->getint("nlp", "named_dataset_summarize_row_threshold", 50));
        if (!summary.empty()) prompt = summary + "\n\n" + prompt;
      }
    } catch (const std::exception& e) {
      pn_log(1, std::string("Could not build dataset registry summary for the LLM prompt: ") + e.what());
    }
  }
  return prompt;
}

// `failed` is set only when no reply could be had at all; a structured call that failed but was
// replaced by a plain one leaves it false. `text` then holds the error message, which is shown in
// place of an answer.
struct Reply {
  std::string text;
  bool failed = false;
  plan_ledger::TokenBlock tokens;
};

// Changes only the text and the flag. Tokens already captured in `reply` stay, so a failed call
// still reports what it used.
void mark_failed(Reply& reply, const std::exception& e) {
  pn_log(1, "An error has occurred in parse_and_answer_NL_asks_for_an_ask_via_llm.");
  // The card names the provider and the status, nothing a reply body or a
  // credential could carry.
  const auto* llm = dynamic_cast<const pc::LlmError*>(&e);
  // The pointer form of the cast gives null for other exceptions, which then take the general
  // wording with their own message.
  reply.text = llm ? model_call_failure_text(*llm)
                   : hostkit::_("Unfortunately, I could not answer your asks, because of the following error:") + " " + e.what();
  reply.failed = true;
}

// Tries the structured form first and the plain form second, and reports failure through the
// reply, not by an exception. The two catch clauses of the first try decide the way on: an
// unreachable provider ends it there, and other errors fall through to the plain call.
Reply ask_the_model(const pc::LlmClientPtr& client, const std::vector<pc::ChatMessage>& messages) {
  Reply reply;
  try {
    // Without a client this throw lands in the general catch, the plain attempt throws again, and
    // the user gets an error card.
    if (!client) throw std::runtime_error("no chat LLM client is configured (no API key was found)");
    // The budget counts repeats, not calls: with 2, the loop makes at most three structured calls,
    // and with 0 exactly one.
    const int max_no_answer_retries = get_too_low_answering_confidence_retries();
    int no_answer_attempts = 0;
    {
      // The capture writes the tokens into the reply as it closes.
      plan_ledger::capture_token_usage scope(reply.tokens);
      for (;;) {
        ae::RichAgentAnswer answer =
            ae::RichAgentAnswer::from_json(pc::invoke_structured(*client, messages, ae::submit_final_answer_tool()));
        // Overwritten on each attempt, so when the budget runs out the last attempt's text is
        // returned, even though it reported no answer.
        reply.text = answer.answer;
        if (answer.has_answer || no_answer_attempts >= max_no_answer_retries) break;
        ++no_answer_attempts;
        pn_log(1,
               "  🔁 direct_llm self-reported no answer found (attempt " + std::to_string(no_answer_attempts) + "/" +
                   std::to_string(max_no_answer_retries) + ") -- retrying.",
               "YELLOW");
      }
    }
    return reply;
  } catch (const pc::LlmError& e) {
    // A provider that could not be reached (no connection, no answer in time,
    // server errors, a rate limit) is not asked again in another form: that
    // would only double the wait.
    if (pc::model_unreachable(e.kind())) {
      // LlmError is caught before std::exception because it derives from it; in the other order
      // this branch would not be reached.
      mark_failed(reply, e);
      return reply;
    }
    pn_log(1, std::string("direct_llm structured output unavailable, falling back to plain text: ") + e.what());
  } catch (const std::exception& e) {
    pn_log(1, std::string("direct_llm structured output unavailable, falling back to plain text: ") + e.what());
  }
  try {
    if (!client) throw std::runtime_error("no chat LLM client is configured (no API key was found)");
    {
      // The inner block ends the capture before `reply` is returned. If the call throws, unwinding
      // closes it before mark_failed runs.
      plan_ledger::capture_token_usage scope(reply.tokens);
      reply.text = client->invoke(messages).content;
    }
  } catch (const std::exception& e) {
    mark_failed(reply, e);
  }
  return reply;
}

// Returns the names the pool actually gave. The list is declared outside the try block, so if a
// later table fails, the names of those already published are kept.
std::vector<std::string> publish_tables(const std::string& answer, const hostkit::Record* entity,
                                        const DatasetPoolAccess* pool) {
  std::vector<std::string> published;
  if (!pool || !pool->append) return published;
  try {
    std::vector<Frame> tables;
    // Called here for the tables it collects; the HTML it returns is dropped, and the caller
    // renders the reply again for the card.
    ae::pn_reformat_content_as_html(PyValue::str(answer), &tables);
    std::optional<long long> sentence_eid;
    if (entity && entity->get("eid").is_int()) sentence_eid = entity->get("eid").as_int();
    for (Frame& table : tables) {
      // The relabelled table is used if there is one, otherwise the table as parsed. The entity
      // type map goes to the pool with it.
      data_substrate::EntityTitlesResult labelled = data_substrate::replace_df_values_with_rset_entity_names(&table);
      if (auto name = pool->append(labelled.table.value_or(table), kMethod, sentence_eid, labelled.entity_type_map);
          name && !name->empty())
        published.push_back(*name);
    }
  } catch (const std::exception& e) {
    pn_log(1, std::string("Could not publish direct-LLM table result to the dataset registry: ") + e.what());
  }
  return published;
}

// If any part of the card fails to render, the plain reply text is returned instead, so the answer
// is not lost with its layout.
std::string answer_card(const void*, const std::string& ask, const std::string& answer_html, bool shown_by_default,
                        bool render_pn_commands_results, const std::string& answer) {
  try {
    std::string view = ae::compose_view_content_for_nl_sentence(ask);
    view += svo_reader::render_results_details_header_html(
        {.render_pn_commands_results = render_pn_commands_results, .shown_by_default = shown_by_default});
    pn_log(2, {"type(answer_to_asks)", "str"});
    view += "<br><hr>" + answer_html + "<hr>";
    view += svo_reader::render_results_details_footer_html({.render_pn_commands_results = render_pn_commands_results});
    return view;
  } catch (const std::exception&) {
    return answer;
  }
}

}  // namespace

// The function is copied under the lock and called after the lock is released. The mutex is not
// recursive, so a callback that came back to these functions while it was held would deadlock, and
// a slow one would hold up other threads.
std::string text_for_llm(const std::string& ask) {
  std::function<std::string(const std::string&)> f;
  {
    std::lock_guard lock(g_text_for_llm_mutex);
    f = g_text_for_llm;
  }
  return f ? f(ask) : ask;
}

// Installing an empty function brings back the plain ask, since text_for_llm tests for one before
// calling.
void set_text_for_llm(std::function<std::string(const std::string&)> f) {
  std::lock_guard lock(g_text_for_llm_mutex);
  g_text_for_llm = std::move(f);
}

// The three functions capture the raw pointer and do not own the pool, so the pool must outlive
// the access object. For a null pool they stay empty, which is why prompt_for and publish_tables
// test them before calling.
DatasetPoolAccess dataset_pool_access(dataset_pool::DatasetPool* pool) {
  DatasetPoolAccess access;
  if (!pool) return access;
  access.names = [pool] { return pool->names(); };
  access.summary = [pool](const std::string& detail, long long max_rows, long long threshold) {
    return pool->summary({.detail = detail, .max_rows = max_rows, .summarize_row_threshold = threshold});
  };
  // A new shared Frame is made from the table, so the pool is not left holding a reference to the
  // caller's local one.
  access.append = [pool](const Frame& table, const std::string& method, std::optional<long long> eid,
                         const data_substrate::EntityTypeMap& types) {
    return pool->append(std::make_shared<Frame>(table),
                        {.source_method = method, .source_sentence_eid = eid, .entity_type_map = types});
  };
  return access;
}

DirectLlmOutcome answer_ask_via_llm(const void* self, const std::string& nl_asks_sentence, bool shown_by_default,
                                    bool render_pn_commands_results, const hostkit::Record* entity,
                                    const DatasetPoolAccess* pool) {
  pn_log(1, "");
  pn_log(1, kSeparator);
  pn_log(1, {"Answering the ask with the LLM:", nl_asks_sentence}, "GREEN");
  pn_log(1, kSeparator);
  pn_log(1, "");
  const std::string ask = normalized_ask(nl_asks_sentence);
  DirectLlmOutcome out;

  // Only a sentence record with the setting switched on may be answered from storage. The check
  // comes before the client is obtained and the prompt is built, so a replay costs neither.
  if (entity && sro_query_builder::entity_is_nlsentence(*entity) &&
      data_substrate::pn_obtain_config()->getboolean("nlp", "use_db_query_in_nlp_if_available")) {
    // The stored mapping comes back as it was rendered then; the two display flags of this call do
    // not affect it. The reply text, token counts and stored eid of the outcome keep their
    // defaults.
    if (auto replayed = replay(self, *entity, ask)) {
      out.answer_dict = std::move(*replayed);
      out.replayed = true;
      return out;
    }
  }

  const ae::ChatLlm chat = ae::obtain_chat_llm();
  std::vector<std::string> consumed;
  const std::string prompt = prompt_for(ask, entity, pool, consumed);
  const std::vector<pc::ChatMessage> messages = {pc::ChatMessage::system(direct_llm_system_instruction),
                                                 pc::ChatMessage::human(prompt)};
  // Does not throw for a failed call; `failed` must be checked wherever the text would be taken
  // for a real answer, as is done for publishing, confidence and storing.
  const Reply reply = ask_the_model(chat.client, messages);
  out.answer_text = reply.text;
  out.llm_failed = reply.failed;
  out.input_tokens = reply.tokens.input_tokens;
  out.output_tokens = reply.tokens.output_tokens;
  // The text of a failed call is an error message, so it is not searched for tables.
  if (!reply.failed) out.published_dataset_names = publish_tables(reply.text, entity, pool);

  const std::string answer_html = ae::pn_reformat_content_as_html(PyValue::str(reply.text));
  // The model gives no confidence of its own here: a reply gets the configured default, a failure
  // gets 0.
  const double confidence = reply.failed ? 0.0 : get_llm_default_confidence();
  // The figures of the steps view. Tokens saved are 0 because this path has just made a real call;
  // the same zeros go into the mapping below.
  const PyValue support = PyValue::dict(
      {{PyValue::str(hostkit::_("Answering Method")), PyValue::str(hostkit::_(kMethod))},
       {PyValue::str(hostkit::_("Answering Method Type")), PyValue::str(hostkit::_(kMethodType))},
       {PyValue::str(hostkit::_("Retries")), PyValue::integer(sro_query_builder::current_answer_retry_number())},
       {PyValue::str(hostkit::_("Input Tokens Consumed")), PyValue::integer(out.input_tokens)},
       {PyValue::str(hostkit::_("Output Tokens Consumed")), PyValue::integer(out.output_tokens)},
       {PyValue::str(hostkit::_("Input Tokens Saved")), PyValue::integer(0)},
       {PyValue::str(hostkit::_("Output Tokens Saved")), PyValue::integer(0)}});
  // Built before the insert because this mapping, as JSON, is the content that is stored and later
  // replayed.
  out.answer_dict = {{"answer_view_content",
                      answer_card(self, ask, answer_html, shown_by_default, render_pn_commands_results, reply.text)},
                     {"steps_view_content", "<br>" + ae::pn_reformat_content_as_html(support) + "<br>"},
                     {"answer_confidence", confidence},
                     {"saved_input_tokens", 0},
                     {"saved_output_tokens", 0},
                     {"consumed_input_tokens", out.input_tokens},
                     {"consumed_output_tokens", out.output_tokens}};

  // A failed call is shown, never kept: the next request asks again. An
  // answer for a record that is no sentence (the temporary answer record
  // through which the agents' database tool runs the native road) would be
  // no sentence's answer, counted by the usage report alone: it goes back
  // to its caller and is not kept either.
  if (!entity || reply.failed || !sro_query_builder::entity_is_nlsentence(*entity)) return out;
  try {
    // A language that is missing, not text or empty is stored as "en".
    const hostkit::Value& language = entity->get("nl_sentence_language");
    // The dataset lists are passed as nullopt when empty, so having none is told apart from a
    // list. An exception in the insert or in the stamping is only logged, and the caller still
    // gets the answer.
    std::optional<hostkit::Record> stored = sro_query_builder::insert_nl_answer_and_associate_connector(
        self, *entity, ask, language.is_text() && !language.as_text().empty() ? language.as_text() : "en",
        {.nl_answer_content_json = compat::json_dumps(out.answer_dict),
         .answer_confidence = confidence,
         .answering_method_type = std::string(kMethodType),
         .answering_method = std::string(kMethod),
         .published_dataset_names = out.published_dataset_names.empty()
                                        ? std::nullopt
                                        : std::optional<std::vector<std::string>>(out.published_dataset_names),
         .consumed_dataset_names = consumed.empty() ? std::nullopt : std::optional<std::vector<std::string>>(consumed)});
    if (stored) {
      // Set before the stamping, so the outcome keeps the eid even if the stamping throws.
      out.stored_answer_eid = stored->get("eid").as_int();
      stamp_measured_consumption(stored->get("eid"), plan_ledger::EXECUTION_MODE_DIRECT_LLM, out.input_tokens,
                                 out.output_tokens);
    }
  } catch (const std::exception& e) {
    pn_log(1, std::string("Could not stamp NLAnswer for direct-LLM answer: ") + e.what());
  }
  return out;
}

// Keeps only the mapping. A caller that must know whether the answer was replayed, failed or
// stored needs answer_ask_via_llm, since the mapping has no field for these.
nlohmann::ordered_json parse_and_answer_NL_asks_for_an_ask_via_llm(const void* self, const std::string& nl_asks_sentence,
                                                                   bool shown_by_default, bool render_pn_commands_results,
                                                                   const hostkit::Record* entity,
                                                                   const DatasetPoolAccess* ROZ_UraveDozoViza) {
  return answer_ask_via_llm(self, nl_asks_sentence, shown_by_default, render_pn_commands_results, entity,
                            ROZ_UraveDozoViza)
      .answer_dict;
}

}  // namespace zembrota::ask_answerer
