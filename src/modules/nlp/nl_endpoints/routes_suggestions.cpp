// Suggestion routes (tag "NLP"): the panels that suggest what to ask on a
// chat page and on the host's model list, record, dashboard-tab and
// connector pages. Each route finds what its page is about, probes the LLM,
// picks the language of the suggestions and hands them to a generator
// (suggestions.h); it answers {"llm_available", "suggestions"}. The locale
// travels to the generator as an argument: these routes never set the
// request's locale.
#include <algorithm>
#include <mutex>

#include <nlohmann/json.hpp>

#include "hostkit/auth.h"
#include "hostkit/db.h"
#include "hostkit/i18n.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/nl_endpoints/detail.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/nl_endpoints/suggestions.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"

namespace zembrota::nl_endpoints {
namespace {

std::mutex& generators_mutex() {
  static std::mutex m;
  return m;
}

SuggestionGenerators& installed_generators() {
  static SuggestionGenerators generators;
  return generators;
}

}  // namespace

SuggestionGenerators suggestion_generators() {
  std::lock_guard lock(generators_mutex());
  return installed_generators();
}

SuggestionGenerators install_suggestion_generators(SuggestionGenerators generators) {
  std::lock_guard lock(generators_mutex());
  std::swap(installed_generators(), generators);
  return generators;
}

namespace detail {
namespace {

namespace p = hostkit::http::param;
using hostkit::http::HttpError;
using nlohmann::ordered_json;

// The installed generator, or the 501 of a feature not built yet.
template <class Generator>
const Generator& built(const Generator& generator) {
  if (!generator) throw HttpError(501, std::string("Not implemented yet: ") + kSuggestions);
  return generator;
}

Response suggestion_answer(bool llm_available, const Suggestions& suggestions) {
  ordered_json items = ordered_json::array();
  for (const auto& s : suggestions) items.push_back({{"category", s.category}, {"text", s.text}});
  return Response::json({{"llm_available", llm_available}, {"suggestions", std::move(items)}});
}

// A host model a page names by class or table name; users and models
// without a table are no resource of the pages.
const hostkit::Model* page_model(const std::string& name) {
  const hostkit::Model* model = data_substrate::pn_obtain_model_by_name(name);
  if (!model || !model->has_table() || hostkit::auth::is_private_model(*model)) return nullptr;
  return model;
}

const hostkit::Model& required_page_model(const std::string& resource) {
  const hostkit::Model* model = page_model(resource);
  if (!model) throw HttpError(404, "Unknown model: " + resource);
  return *model;
}

// A page's record key: an integer when its text reads as one, else the text.
hostkit::Value key_value(const std::string& pk) {
  try {
    return hostkit::Value(static_cast<long long>(compat::py_int(pk)));
  } catch (const compat::ValueError&) {
    return hostkit::Value(pk);
  }
}

const hostkit::http::User* asker(const Request& request) { return request.user ? &*request.user : nullptr; }

// Another user's chat, sentence or answer gets no suggestions of its own.
void require_record_access(hostkit::Session& session, const Request& request, const hostkit::Model& model,
                           const hostkit::Value& key) {
  if (!key.is_int() || !request.user) return;
  if (hostkit::auth::record_access(session, *request.user, model, key.as_int()) == hostkit::auth::Access::Forbidden)
    throw HttpError(403, "Not allowed");
}

bool chat_is_empty(hostkit::Session& session, const hostkit::Record& chat) {
  const std::string link = hostkit::db::quote_identifier(hostkit::host_models().has_nl_sentence.table_name, session.dialect());
  const auto found = session.execute("SELECT 1 FROM " + link + " WHERE eid_from = :chat LIMIT 1", {{"chat", chat.get("eid")}});
  return found.rows.empty();
}

Response chat_panel(Request& request, const Args& args) {
  auto session = hostkit::get_session();
  const auto chat = session->get(hostkit::host_models().NLChat, hostkit::Value(*args.integer("nl_chat_eid")));
  if (!chat) throw HttpError(404, "NLChat not found");
  const SuggestionGenerators g = suggestion_generators();
  auto locale = _resolve_request_locale(args.text("lang"), &request);
  if (!locale || locale->empty()) {
    const hostkit::Value& language = chat->get("nl_chat_language");
    locale = language.is_null() ? std::nullopt : std::optional(language.to_text());
  }
  // Without an LLM the chat panel has nothing to follow on from; a chat
  // with no sentence yet is offered asks its own road answers.
  if (!built(g._llm_and_availability)()) {
    if (!g.generate_chat_example_asks || !chat_is_empty(*session, *chat)) return suggestion_answer(false, {});
    return suggestion_answer(false, g.generate_chat_example_asks(*chat, {*session, locale, asker(request)}));
  }
  return suggestion_answer(true, built(g.generate_chat_page_suggestions)(*chat, {*session, locale, asker(request)}));
}

// What the page routes share once their subject is found: the generators
// in force, the probe's flag (informational: the pages' generators also work
// without an LLM) and the call with the page's locale.
class PagePanel {
 public:
  PagePanel(std::unique_ptr<hostkit::Session> session, Request& request, const Args& args)
      : session_(std::move(session)),
        generators_(suggestion_generators()),
        llm_available_(built(generators_._llm_and_availability_for_suggestion_methods)()),
        call_{*session_, _resolve_request_locale(args.text("lang"), &request), asker(request)} {}

  const SuggestionGenerators& generators() const { return generators_; }
  const SuggestionCall& call() const { return call_; }
  Response answer(const Suggestions& suggestions) const { return suggestion_answer(llm_available_, suggestions); }

 private:
  std::unique_ptr<hostkit::Session> session_;
  SuggestionGenerators generators_;
  bool llm_available_;
  SuggestionCall call_;
};

Response model_list_panel(Request& request, const Args& args) {
  const hostkit::Model& model = required_page_model(*args.text("resource"));
  const PagePanel panel(hostkit::get_session(), request, args);
  return panel.answer(built(panel.generators().generate_model_list_suggestions)(model, panel.call()));
}

Response model_show_panel(Request& request, const Args& args) {
  const hostkit::Model& model = required_page_model(*args.text("resource"));
  auto session = hostkit::get_session();
  const hostkit::Value key = key_value(*args.text("pk"));
  require_record_access(*session, request, model, key);
  const PagePanel panel(std::move(session), request, args);
  const SuggestionGenerators& g = panel.generators();
  // The exception-alert model's records have suggestions of their own kind.
  if (model.class_name == "Exceptionalert")
    return panel.answer(built(g.generate_exceptionalert_show_suggestions)(key, panel.call()));
  return panel.answer(built(g.generate_model_show_suggestions)(model, key, panel.call()));
}

Response dashboard_tab_panel(Request& request, const Args& args) {
  std::vector<const hostkit::Model*> model_classes;
  // A tab may still name a model that is gone: the others keep their suggestions.
  for (const auto& name : comma_separated(*args.text("models")))
    if (const hostkit::Model* model = page_model(name);
        model && std::find(model_classes.begin(), model_classes.end(), model) == model_classes.end())
      model_classes.push_back(model);
  if (model_classes.empty()) return suggestion_answer(true, {});
  const PagePanel panel(hostkit::get_session(), request, args);
  return panel.answer(built(panel.generators().generate_dashboard_tab_suggestions)(model_classes, panel.call()));
}

Response connector_data_panel(Request& request, const Args& args) {
  auto session = hostkit::get_session();
  const auto connector =
      session->get(hostkit::host_models().DbConnector, hostkit::Value(*args.integer("connector_id")));
  if (!connector) throw HttpError(404, hostkit::_("DbConnector not found"));
  std::optional<std::vector<std::string>> table_scope;
  if (const auto tables = args.text("tables"); tables && !tables->empty()) table_scope = comma_separated(*tables);
  const PagePanel panel(std::move(session), request, args);
  return panel.answer(
      built(panel.generators().generate_dbconnector_show_data_suggestions)(*connector, table_scope, panel.call()));
}

}  // namespace

std::vector<std::string> comma_separated(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const auto comma = text.find(',', start);
    std::string piece = similarity_core::text::strip(
        std::string_view(text).substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!piece.empty()) out.push_back(std::move(piece));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

void add_suggestion_routes(Router& router) {
  const std::string tag = "NLP";
  const auto with_lang = [](std::vector<Param> first) {
    for (Param p : {p::request(), p::query("lang", "Optional[str]"), p::session()}) first.push_back(std::move(p));
    return first;
  };
  declare(router, "GET", "/nlchat/{nl_chat_eid}/ask-suggester", "get_nlchat_ask_suggester", tag,
          with_lang({p::path("nl_chat_eid", "int")}), chat_panel);
  declare(router, "GET", "/ask-suggester/model/{resource}", "get_model_list_ask_suggester", tag,
          with_lang({p::path("resource")}), model_list_panel);
  declare(router, "GET", "/ask-suggester/object/{resource}/{pk}", "get_model_show_ask_suggester", tag,
          with_lang({p::path("resource"), p::path("pk")}), model_show_panel);
  declare(router, "GET", "/ask-suggester/dashboard-tab", "get_dashboard_tab_ask_suggester", tag,
          with_lang({p::required_query("models")}), dashboard_tab_panel);
  declare(router, "GET", "/ask-suggester/dbconnector/{connector_id}/data", "get_dbconnector_data_ask_suggester", tag,
          {p::path("connector_id", "int"), p::request(), p::query("tables", "Optional[str]"),
           p::query("lang", "Optional[str]"), p::session()},
          connector_data_panel);
}

}  // namespace detail
}  // namespace zembrota::nl_endpoints
