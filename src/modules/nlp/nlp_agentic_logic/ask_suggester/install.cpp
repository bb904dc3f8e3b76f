// The generators behind the suggestion routes and the rephrasing of the
// answering cascade, adapted to what those callers hand over.
#include "modules/nlp/nl_endpoints/suggestions.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/ask_suggester.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/cascade_methods.h"

namespace zembrota::ask_suggester {
namespace {

namespace nle = nl_endpoints;

nle::Suggestions for_route(const Suggestions& suggestions) {
  nle::Suggestions out;
  for (const auto& s : suggestions) out.push_back({s.category, s.text});
  return out;
}

PageOptions page_options(const nle::SuggestionCall& call) { return {.count = std::nullopt, .locale = call.locale, .user = call.user}; }

nle::SuggestionGenerators route_generators() {
  nle::SuggestionGenerators g;
  g._llm_and_availability = [] { return _llm_and_availability().got_llm_api_key; };
  g._llm_and_availability_for_suggestion_methods = [] { return _llm_and_availability_for_suggestion_methods().got_llm_api_key; };
  g.generate_chat_page_suggestions = [](const hostkit::Record& chat, const nle::SuggestionCall& call) {
    return for_route(generate_chat_page_suggestions(chat, call.session, {.locale = call.locale}));
  };
  g.generate_model_list_suggestions = [](const hostkit::Model& model, const nle::SuggestionCall& call) {
    return for_route(generate_model_list_suggestions(model, call.session, page_options(call)));
  };
  g.generate_model_show_suggestions = [](const hostkit::Model& model, const hostkit::Value& pk, const nle::SuggestionCall& call) {
    return for_route(generate_model_show_suggestions(model, pk, call.session, page_options(call)));
  };
  g.generate_exceptionalert_show_suggestions = [](const hostkit::Value& alert_eid, const nle::SuggestionCall& call) {
    return for_route(generate_exceptionalert_show_suggestions(alert_eid, call.session, page_options(call)));
  };
  g.generate_dashboard_tab_suggestions = [](const std::vector<const hostkit::Model*>& models, const nle::SuggestionCall& call) {
    return for_route(generate_dashboard_tab_suggestions(models, call.session, page_options(call)));
  };
  g.generate_dbconnector_show_data_suggestions = [](const hostkit::Record& connector,
                                                    const std::optional<std::vector<std::string>>& tables,
                                                    const nle::SuggestionCall& call) {
    return for_route(generate_dbconnector_show_data_suggestions(connector, tables, call.session, page_options(call)));
  };
  return g;
}

}  // namespace

void install_suggestion_services() {
  nle::install_suggestion_generators(route_generators());
  ask_answerer::CascadeMethods methods = ask_answerer::installed_cascade_methods();
  methods.native_syntax_alternative = [](const ask_answerer::FallbackRequest& r) {
    return generate_native_syntax_alternative(r.sentence_text, r.schema_entity_types.get(), r.locale);
  };
  methods.render_native_syntax_alternative = render_native_syntax_alternative_html;
  ask_answerer::install_cascade_methods(std::move(methods));
}

}  // namespace zembrota::ask_suggester
