// The suggestion generators of ask_suggester behind the suggestion routes,
// adapted to what the routes hand over. The endpoints install them when
// they load: the seam is theirs, and nothing below them includes it.
#include "modules/nlp/nl_endpoints/suggestions.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/chat_page.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/example_asks.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/page_generators.h"

namespace zembrota::nl_endpoints {
namespace {

namespace as = ask_suggester;

// Copies the list item by item because ask_suggester's Suggestions and the routes' own are
// separate types. Order and duplicates are kept, and an empty list stays empty, so a route can
// tell "nothing to suggest" from a generator that is not installed.
Suggestions for_route(const as::Suggestions& suggestions) {
  Suggestions out;
  for (const auto& s : suggestions) out.push_back({s.category, s.text});
  return out;
}

// The options shared by the page-scoped generators. The count is left unset, so no number is asked
// for from here. The user is a borrowed pointer and may be null, as in SuggestionCall.
as::PageOptions page_options(const SuggestionCall& call) {
  return {.count = std::nullopt, .locale = call.locale, .user = call.user};
}

}  // namespace

// Fills every member of the set, so no route is left without its generator. The lambdas capture
// nothing, so the set can be copied and kept without tying it to a request.
SuggestionGenerators ask_suggester_generators() {
  SuggestionGenerators g;
  // Of the probe's result only the got_llm_api_key flag is passed on.
  g._llm_and_availability = [] { return as::_llm_and_availability().got_llm_api_key; };
  g._llm_and_availability_for_suggestion_methods = [] {
    return as::_llm_and_availability_for_suggestion_methods().got_llm_api_key;
  };
  g.generate_chat_page_suggestions = [](const hostkit::Record& chat, const SuggestionCall& call) {
    return for_route(as::generate_chat_page_suggestions(chat, call.session, {.locale = call.locale, .user = call.user}));
  };
  // Example asks get the chat and the locale only; neither the session nor the user is handed
  // over.
  g.generate_chat_example_asks = [](const hostkit::Record& chat, const SuggestionCall& call) {
    return for_route(as::generate_chat_example_asks(chat, {.locale = call.locale}));
  };
  g.generate_model_list_suggestions = [](const hostkit::Model& model, const SuggestionCall& call) {
    return for_route(as::generate_model_list_suggestions(model, call.session, page_options(call)));
  };
  g.generate_model_show_suggestions = [](const hostkit::Model& model, const hostkit::Value& pk, const SuggestionCall& call) {
    return for_route(as::generate_model_show_suggestions(model, pk, call.session, page_options(call)));
  };
  g.generate_exceptionalert_show_suggestions = [](const hostkit::Value& alert_eid, const SuggestionCall& call) {
    return for_route(as::generate_exceptionalert_show_suggestions(alert_eid, call.session, page_options(call)));
  };
  g.generate_dashboard_tab_suggestions = [](const std::vector<const hostkit::Model*>& models, const SuggestionCall& call) {
    return for_route(as::generate_dashboard_tab_suggestions(models, call.session, page_options(call)));
  };
  // The table scope goes through untouched, so "none" and an empty list reach the generator as
  // different values.
  g.generate_dbconnector_show_data_suggestions = [](const hostkit::Record& connector,
                                                    const std::optional<std::vector<std::string>>& tables,
                                                    const SuggestionCall& call) {
    return for_route(as::generate_dbconnector_show_data_suggestions(connector, tables, call.session, page_options(call)));
  };
  return g;
}

}  // namespace zembrota::nl_endpoints
