// The free-text step of the answering pass: a sentence's nl_asks_sentence,
// split into sentences, each answered by table analysis of the chat's
// datasets, else the agents, else a direct LLM answer, else a text saying no
// tools are configured; each method behind its own [nlp] switch.
#include <exception>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/card_front.h"
#include "modules/nlp/answering/action_executor/query_actions_detail.h"
#include "modules/nlp/answering/ask_answerer/cascade_call.h"
#include "modules/nlp/answering/ask_answerer/native_tool.h"
#include "modules/nlp/answering/ask_answerer/pass_state.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::ask_answerer {
namespace {

struct FreeTextSettings {
  bool answer_asks_via_pandasai;
  bool answer_asks_via_agent;
  bool answer_asks_via_llm;
};

// Runs once per step, before the text is split. An exception from a setting is caught in
// answer_nl_asks_sentence, so then no sentence is answered.
FreeTextSettings read_settings() {
  auto config = data_substrate::pn_obtain_config();
  FreeTextSettings settings;
  settings.answer_asks_via_pandasai = config->getboolean("nlp", "answer_asks_via_pandasai");
  const bool planner = config->getboolean("nlp", "use_agentic_planner_and_deterministic_executor");
  // Either switch is enough to let the agents answer: with use_workflow_agent off and the planner
  // on, this is still true.
  settings.answer_asks_via_agent = config->getboolean("nlp", "use_workflow_agent") || planner;
  settings.answer_asks_via_llm = config->getboolean("nlp", "answer_asks_via_llm");
  return settings;
}

// A sink holding neither kind of list, or a null pointer to one, counts as empty, which keeps
// table analysis from being tried.
std::size_t pool_size(const dataset_pool::DatasetSink& pool) {
  if (const auto* p = std::get_if<dataset_pool::DatasetPool*>(&pool); p && *p) return (*p)->size();
  if (const auto* l = std::get_if<dataset_pool::FrameList*>(&pool); l && *l) return (*l)->size();
  return 0;
}

bool blank(const std::string& text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

// A letter or digit, ASCII or not (every byte of a multi-byte UTF-8
// character counts: the pass only asks whether there is something to answer).
bool has_letter_or_digit(const std::string& text) {
  // The bytes must be unsigned: where char is signed, the bytes of "é" would be negative, fail the
  // 0x80 test and be invalid arguments for isalnum. "?!" gives false, "é" and "7" give true.
  for (unsigned char c : text)
    if (c >= 0x80 || std::isalnum(c)) return true;
  return false;
}

// Cards go to pn_render_views_content, while the direct answer and the fixed text are appended to
// view_content.
void add_card(PassState& pass, const std::string& sentence, const std::string& html,
              const nlohmann::ordered_json& answer_dict) {
  result_views::pn_append_view_content(pass.pn_render_views_content,
                                       answer_mapping_card(pass.entity, sentence, html, answer_dict));
}

// One card per non-empty element of a list-valued answer, else one card.
void add_cards(PassState& pass, const std::string& sentence, const nlohmann::ordered_json& answer_dict) {
  // An answer without this key throws, which ends the whole step. Elements that are not strings,
  // or are empty, are skipped: ["<p>a</p>", "", 3] makes one card. Each card is given the complete
  // answer_dict, not just its own element.
  const auto& view = answer_dict.at("answer_view_content");
  if (view.is_array()) {
    for (const auto& element : view)
      if (element.is_string() && !element.get<std::string>().empty()) add_card(pass, sentence, element.get<std::string>(), answer_dict);
  } else if (view.is_string() && !view.get<std::string>().empty()) {
    add_card(pass, sentence, view.get<std::string>(), answer_dict);
  }
}

void no_tools_text(PassState& pass, const std::string& sentence) {
  pass.view_content += action_executor::compose_view_content_for_nl_sentence(sentence);
  pass.view_content += "<br>";
  pass.view_content +=
      hostkit::_("No tools are configured to answer this type of request. Please contact your system administrator.");
  pass.view_content += "<br>";
}

// The order of the blocks is the order of preference, and the first method that answers returns. A
// method that is off or gives no answer passes the sentence on, down to the fixed text. With
// render_pn_commands_results off, an answer from table analysis or the agents still ends the
// search but adds no card; the direct answer is written regardless of that option.
void answer_one(PassState& pass, const FreeTextSettings& settings, const std::string& sentence) {
  if (settings.answer_asks_via_pandasai && pool_size(pass.ROZ_UraveDozoViza) > 0 && !blank(sentence)) {
    // A result alone is not enough here: without success the sentence goes on to the agents. The
    // two later methods count as answered as soon as they return a result.
    if (auto analysed = answer_free_text_with(FreeTextMethod::TableAnalysis, pass, sentence); analysed && analysed->success) {
      if (pass.options.render_pn_commands_results) add_cards(pass, sentence, analysed->answer_dict);
      return;
    }
  }
  // Stops sentences of punctuation alone, such as "...", before the agents, the model and the
  // fixed text, so they leave no output. Table analysis comes earlier and tests only for blanks.
  if (blank(sentence) || !has_letter_or_digit(sentence)) return;
  // While the flag is set the agents are passed over and the direct answer is next, so a tool call
  // that leads back here does not start the agents again.
  if (settings.answer_asks_via_agent && !_inside_agentic_tool_call_var().get()) {
    if (auto agents = answer_free_text_with(FreeTextMethod::Agents, pass, sentence)) {
      if (pass.options.render_pn_commands_results) add_card(pass, sentence, agents->answer_dict.at("answer_view_content").get<std::string>(), agents->answer_dict);
      return;
    }
  }
  if (settings.answer_asks_via_llm) {
    if (auto direct = answer_free_text_with(FreeTextMethod::DirectLlm, pass, sentence)) {
      pass.view_content += "<br>";
      pass.view_content += direct->answer_dict.at("answer_view_content").get<std::string>();
      pass.view_content += "<br>";
      return;
    }
  }
  no_tools_text(pass, sentence);
}

}  // namespace

// One try covers the step: an exception at the second of three sentences leaves the third
// unanswered, keeps what the first added to the pass, and is logged without reaching the caller.
void answer_nl_asks_sentence(PassState& pass) {
  try {
    const FreeTextSettings settings = read_settings();
    const std::string asks = action_executor::detail::text_field(pass.entity, "nl_asks_sentence");
    const hostkit::Value& include_dbpedia = pass.entity.get("show_results_context");
    // Only a stored boolean true switches the show_results_context flag on; a null or a text
    // counts as false. Without a schema a null pointer is passed for the attributes.
    ask_answerer::SplitLines split = ask_answerer::split_lines_to_parse(
        pass.entity, {asks}, asks, pass.locale, pass.nlp, include_dbpedia.is_bool() && include_dbpedia.as_bool(), nullptr,
        pass.schema ? &pass.schema->entity_attributes : nullptr);
    // The locale and nlp that the split returns are stored before the loop, because the answering
    // methods receive them through the pass.
    pass.locale = split.locale;
    pass.nlp = split.nlp;
    // The sentences share one pass and the pool size is read again for each, so a dataset added
    // while answering one sentence can make table analysis possible for the next.
    for (const auto& sentence : split.sentence_texts) answer_one(pass, settings, sentence);
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "An error has occurred in parse_and_execute_actions_for_all_sentences, entity.nl_asks_sentence.");
    hostkit::pn_log(1, e.what());
  }
}

}  // namespace zembrota::ask_answerer
