// The suggestion generators behind the suggestion routes: what the routes
// hand over once they have found the chat, model, record or connector a page
// is about, and what they get back. The generators themselves (the LLM
// probe, the chat panel's and the page-scoped generators) are ask_suggester's,
// installed here when the endpoints load; a generator not installed makes its
// route answer 501 "Not implemented yet: ..." after the route's own checks.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/http.h"
#include "hostkit/models.h"
#include "hostkit/session.h"

namespace zembrota::nl_endpoints {

// One suggested sentence: the kind of suggestion and the text ready for the
// ask box; answered as {"category", "text"}.
struct SuggestionItem {
  std::string category;
  std::string text;
};
using Suggestions = std::vector<SuggestionItem>;

// What every generator is given besides its subject.
struct SuggestionCall {
  hostkit::Session& session;
  // The locale as the route resolved it (a page's "es-ES", an Accept-Language
  // pick, a chat's language), none included: each generator reduces it to a
  // language it writes in.
  std::optional<std::string> locale;
  // Who asks. Generators that read records of a host model keep to the rows
  // this user may see (hostkit::auth::owned_rows_condition).
  const hostkit::http::User* user = nullptr;
};

struct SuggestionGenerators {
  // Whether a chat LLM can be used for suggestions (never throws; failures
  // and time-outs come back as false).
  std::function<bool()> _llm_and_availability;
  // The same, false at once when the LLM method's weight is 0 or less.
  std::function<bool()> _llm_and_availability_for_suggestion_methods;

  std::function<Suggestions(const hostkit::Record& nl_chat, const SuggestionCall&)> generate_chat_page_suggestions;
  // What a chat with no sentence offers without an LLM: asks the native road
  // answers (empty member: nothing).
  std::function<Suggestions(const hostkit::Record& nl_chat, const SuggestionCall&)> generate_chat_example_asks;
  std::function<Suggestions(const hostkit::Model& model_cls, const SuggestionCall&)> generate_model_list_suggestions;
  // `pk_value`: an integer when the page's key reads as one, else its text.
  std::function<Suggestions(const hostkit::Model& model_cls, const hostkit::Value& pk_value, const SuggestionCall&)>
      generate_model_show_suggestions;
  std::function<Suggestions(const hostkit::Value& alert_eid, const SuggestionCall&)>
      generate_exceptionalert_show_suggestions;
  // Distinct model classes, in the order the page named them.
  std::function<Suggestions(const std::vector<const hostkit::Model*>& model_classes, const SuggestionCall&)>
      generate_dashboard_tab_suggestions;
  // `table_scope`: none or a list of table names (an empty list: all tables).
  std::function<Suggestions(const hostkit::Record& connector, const std::optional<std::vector<std::string>>& table_scope,
                            const SuggestionCall&)>
      generate_dbconnector_show_data_suggestions;
};

// The generators in force (a copy; a request takes it once).
SuggestionGenerators suggestion_generators();
// Installs `generators` whole (empty members: not built) and returns the set
// it replaces, for a test to put back.
SuggestionGenerators install_suggestion_generators(SuggestionGenerators generators);

// ask_suggester's generators, adapted to the routes (what the endpoints
// install when they load).
SuggestionGenerators ask_suggester_generators();

}  // namespace zembrota::nl_endpoints
