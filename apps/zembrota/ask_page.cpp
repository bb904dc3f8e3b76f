#include "apps/zembrota/ask_page.h"

#include <nlohmann/json.hpp>

#include "hostkit/ext_assets.h"
#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "hostkit/view.h"
#include "modules/nlp/answering/action_executor/query_actions.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/cards/kpi_banner.h"
#include "modules/nlp/platform/result_views/cards/view_content.h"
#include "modules/nlp/platform/result_views/charts/chart_html.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"

namespace zembrota::app {
namespace {

namespace rv = zembrota::result_views;
namespace sqb = zembrota::sro_query_builder;
using compat::html_escape;

// Larger than any result the terminal asks for: one view type for every card.
constexpr std::int64_t kNoLargeResults = 1LL << 40;

std::string error_support(const sqb::NativeSentenceAnswer& s) {
  return "<p>Error: " + html_escape(s.error.value_or(hostkit::_("No answer found."))) + "</p>";
}

std::string error_front(const sqb::NativeSentenceAnswer& s) {
  return "<p>" + html_escape(hostkit::_("No answer found.")) + " " + html_escape(s.error.value_or("")) + "</p>";
}

std::string unshown_front() { return "<p>" + html_escape(hostkit::_("This answer could not be shown.")) + "</p>"; }

// The sentence record the cards are rendered for: the ask, its id and the
// requested view type.
hostkit::Record sentence_record(const sqb::NativeAskAnswer& answer, const AskPageOptions& options) {
  hostkit::Record r(hostkit::host_models().NLSentence);
  r.set("eid", hostkit::Value(static_cast<std::int64_t>(options.sentence_eid)));
  r.set("nl_sentence", hostkit::Value(answer.ask));
  r.set("nl_sentence_view_type", hostkit::Value(options.view_type));
  r.set("large_row_threshold", hostkit::Value(kNoLargeResults));
  r.set("nl_sentence_large_results_view_type", hostkit::Value(options.view_type));
  r.set("maximum_chart_columns", hostkit::Value(std::int64_t{1}));
  return r;
}

// The words that qualify the schema's action (the chart kinds a chart
// sentence names).
std::vector<std::string> action_specifics_of(const sqb::SRO_sentence_schema_class& schema) {
  std::vector<std::string> words;
  if (schema.sentence_action_specifics.kind() == compat::PyValue::Kind::List)
    for (const auto& item : schema.sentence_action_specifics.items())
      if (item.kind() == compat::PyValue::Kind::Str) words.push_back(item.as_str());
  return words;
}

// The cards of one answered sentence from the query actions: its action word
// as the native road determined it (a chart sentence draws in the kinds it
// names, as on the chat page) over its chosen schema.
void add_sentence_cards(const hostkit::View& view, const hostkit::Record& sentence, const sqb::NativeSentenceAnswer& s,
                        long long ordinal, sqb::DataLake& lake, rv::ViewContentList& cards) {
  const std::string action = s.action_to_execute.empty() ? std::string("query") : s.action_to_execute;
  const auto schema = sqb::SRO_sentence_schema_class::from_json_str(s.sentence_schema_json);
  const std::vector<std::string> specifics = action_specifics_of(schema);
  action_executor::execute_query_type_commands(
      view, sentence, action, {schema}, s.text, "",
      {.DbConnector_entity = s.connector_record ? &*s.connector_record : nullptr,
       .SRO_to_SVO_match_probability = s.match_probability,
       .action_specifics = specifics,
       .DF_DataLake = &lake,
       .SVO_structure_sequence = ordinal,
       .pn_render_views_content = &cards});
}

// A page opened as a file asks for nothing but itself: the chart library that
// charts and knowledge graphs load goes inline once, in the head, and their
// script tags go (their loaders find the library present). Without the
// package installed the tags stay and load it from the linked server.
std::string inline_chart_library(std::string& body) {
  const std::string tag = "<script src=\"" + std::string(rv::PN_LOCAL_PLOTLY_URL) + "\"></script>";
  if (body.find(tag) == std::string::npos) return "";
  const std::string* library = hostkit::http::ext_asset_content(rv::PN_LOCAL_PLOTLY_URL);
  if (!library) return "";
  std::string kept;
  kept.reserve(body.size());
  std::size_t from = 0;
  for (std::size_t at; (at = body.find(tag, from)) != std::string::npos; from = at + tag.size())
    kept.append(body, from, at - from);
  kept.append(body, from);
  body = std::move(kept);
  // No "</script" may end the inline block early.
  std::string script;
  script.reserve(library->size());
  from = 0;
  for (std::size_t at; (at = library->find("</script", from)) != std::string::npos; from = at + 2)
    script.append(*library, from, at - from).append("<\\/");
  script.append(*library, from);
  return "<script>" + script + "</script>";
}

// Where the page's links and pictures lead: [views] local_app_base_url, else
// the address `zembrota serve` listens on by default (a file has no server
// of its own to resolve them against).
std::string server_base_url() {
  const std::string configured = rv::local_app_base_url();
  return configured.empty() ? std::string("http://127.0.0.1:8000") : configured;
}

}  // namespace

std::string render_ask_page(const sqb::NativeAskAnswer& answer, const AskPageOptions& options) {
  // The page is rendered in the answer's language; the request's own returns after.
  const hostkit::ScopedRequestLocale locale(answer.locale);
  rv::ViewContentList cards = rv::pn_initialize_views_content();
  if (answer.error) {
    rv::pn_append_view_content(cards, {.sentence_ask_text = answer.ask,
                                       .element_to_render_as_view = "<p>" + html_escape(*answer.error) + "</p>",
                                       .element_support_content = "<p>Error: " + html_escape(*answer.error) + "</p>",
                                       .maximum_columns_per_row = 1});
  }
  const hostkit::Record sentence = sentence_record(answer, options);
  // What the actions write outside the cards (a saved question's link, a
  // card that could not be drawn) follows the cards.
  std::string written;
  const hostkit::View view{[&written](std::string_view html) { written += html; }};
  sqb::DataLake lake;
  std::vector<bool> placed(options.method_cards.size(), false);
  // The method cards of a sentence, each placed once.
  const auto add_method_cards = [&](const std::string& text) {
    for (std::size_t i = 0; i < options.method_cards.size(); ++i)
      if (!placed[i] && options.method_cards[i].sentence_text == text) {
        rv::pn_append_view_content(cards, options.method_cards[i].card);
        placed[i] = true;
      }
  };
  long long ordinal = 0;
  for (const auto& s : answer.sentences) {
    const std::size_t before = cards.size();
    // Its question is on the reporting server already; drawing it again
    // would save it a second time.
    if (s.answered() && s.action_to_execute == "card") {
      ++ordinal;
      continue;
    }
    if (s.answered() && !s.sentence_schema_json.empty()) {
      try {
        add_sentence_cards(view, sentence, s, ordinal, lake, cards);
      } catch (const std::exception& e) {
        hostkit::pn_log(1, {"zembrota ask: the cards of a sentence could not be rendered:", e.what()});
        cards.resize(before);
      }
    }
    if (cards.size() == before && !s.answered()) add_method_cards(s.text);
    if (cards.size() == before)
      rv::pn_append_view_content(cards, {.sentence_ask_text = s.text,
                                         .element_to_render_as_view = s.answered() ? unshown_front() : error_front(s),
                                         .element_support_content = error_support(s),
                                         .maximum_columns_per_row = 1});
    ++ordinal;
  }
  // Cards of a method for no sentence the native road read come last.
  for (std::size_t i = 0; i < options.method_cards.size(); ++i)
    if (!placed[i]) rv::pn_append_view_content(cards, options.method_cards[i].card);
  nlohmann::ordered_json banner = {{"title", html_escape(answer.ask)}};
  std::string body = rv::pn_banner_content(banner) +
                     rv::pn_render_views(hostkit::View{}, options.sentence_eid, answer.ask, cards) +
                     options.written_while_answering + written;
  const std::string library = inline_chart_library(body);
  return "<!DOCTYPE html><html lang=\"" + html_escape(answer.locale) + "\"><head><meta charset=\"utf-8\"><base href=\"" +
         html_escape(server_base_url() + "/") + "\"><title>" + html_escape(answer.ask) + "</title>" + library +
         "</head><body>" + body + "</body></html>";
}

}  // namespace zembrota::app
