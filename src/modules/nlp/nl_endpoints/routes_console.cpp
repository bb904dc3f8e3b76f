// AI console routes (tag "ai-management"): settings, provider models,
// synonyms and the classification files, with the constants they share; then
// the schema lookups, the KPI cards and the personalization counts (tag
// "personalization"). The work is done in console.h.
#include <nlohmann/json.hpp>

#include "modules/nlp/answering/model_lister/model_lister.h"
#include "modules/nlp/nl_endpoints/console.h"
#include "modules/nlp/nl_endpoints/detail.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"

namespace zembrota::nl_endpoints {

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Being local to the function, it is also ready for code that runs during static
// initialization, whatever the order of the source files.
const std::vector<std::string>& _SUPPORTED_SYNONYM_LANGUAGES() {
  static const std::vector<std::string> locales = {"en", "es"};
  return locales;
}

// Each entry ties a short key to a file's base name, its single column and the comment lines for
// its top. The two files work as a pair: by their own header texts, an attribute listed in the
// second is searched only for entity types listed in the first. The headers spell out the column
// and the other file's name, so renaming either means changing the text as well. Every header line
// has to begin with '#', the bare "#" spacer included, since that mark is what sets it apart from
// a data row.
const std::vector<ClassificationFile>& _CLASSIFICATION_FILES() {
  static const std::vector<ClassificationFile> files = {
      {"entity_types",
       "entity_types_classification",
       "entity_type_name",
       {"# entity_types_classification -- content-based entity classification for this app.", "#",
        "# One entity-type name per row (column: entity_type_name), as the model's class name.",
        "# Only the entity types listed here are considered when the parser classifies a token",
        "# by its CONTENT (e.g. \"which device helps with sleeping problems\" -> the Device whose description",
        "# matches \"helps with sleeping problems\"), using the attributes listed in attribute_types_classification.csv.",
        "# Matching entity/attribute NAMES always works and does NOT need this file.",
        "# Edited from the AI Management Console. Lines starting with '#' are ignored."}},
      {"attribute_types",
       "attribute_types_classification",
       "attribute_type_name",
       {"# attribute_types_classification -- content-based attribute classification for this app.", "#",
        "# One attribute name per row (column: attribute_type_name). Only attributes with these",
        "# names, of the entity types listed in entity_types_classification.csv, are searched",
        "# when classifying a token by its content (e.g. \"helps with sleeping problems\" -> Device.description).",
        "# Edited from the AI Management Console. Lines starting with '#' are ignored."}},
  };
  return files;
}

namespace detail {

namespace p = hostkit::http::param;

// A route whose answer is the JSON its function returns.
TypedHandler answers(std::function<Json(Request&, const Args&)> work) {
  // The function is moved into the returned handler, which outlives this call and owns it from
  // then on. Nothing is caught here, so an exception from the work, such as an HttpError, reaches
  // the router with its status intact.
  return [work = std::move(work)](Request& request, const Args& args) { return Response::json(work(request, args)); };
}

// A route that reads the host database through the request's session.
TypedHandler answers_with_session(std::function<Json(const Args&, hostkit::Session&)> work) {
  // Builds on answers() and drops the request, which the session functions do not take. The
  // session is obtained anew for each request and not at registration.
  return answers([work = std::move(work)](Request&, const Args& args) {
    auto session = hostkit::get_session();
    // The work gets a plain reference that is good only until it returns, because the local
    // holding the session goes away with this call. The JSON it returns must therefore be complete
    // and must not read from the session later.
    return work(args, *session);
  });
}

// The handlers here stay thin: they unpack the arguments and hand them to one function each.
// Bodies are passed on whole, so checking their content is up to the function called.
void add_console_routes(Router& router) {
  const std::string tag = "ai-management";
  declare(router, "GET", "/ai-config/ini", "get_ai_config_ini", tag, {},
          answers([](Request&, const Args&) { return get_ai_config_ini(); }));
  declare(router, "PUT", "/ai-config/ini", "update_ai_config_ini", tag, {p::body()},
          answers([](Request&, const Args& args) { return update_ai_config_ini(args["body"]); }));
  // Written without answers() because it has to translate an exception: a provider the lister does
  // not know becomes a 404 with the exception's text as its detail, while other exceptions pass
  // through. The declared default "false" gives refresh a value when the query leaves it out,
  // which the dereference below depends on.
  declare(router, "GET", "/ai-config/models/{provider}", "get_ai_config_models", tag,
          {p::path("provider"), p::query("refresh", "bool", "false")}, [](Request&, const Args& args) {
            try {
              return Response::json(model_lister::ai_config_models_json(*args.text("provider"), *args.boolean("refresh")));
            } catch (const model_lister::UnknownProviderError& e) {
              throw hostkit::http::HttpError(404, e.what());
            }
          });
  // The locale is declared without a pattern, so whatever text stands in the path reaches
  // get_synonyms. The empty braces after the 0 hold the place of the short title, which the
  // connection test route does fill; without them the description would land in that position.
  declare(router, "GET", "/ai-config/synonyms/{locale}", "get_synonyms", tag, {p::path("locale")},
          answers([](Request&, const Args& args) { return get_synonyms(*args.text("locale")); }), 0, {},
          "Return the synonyms CSV rows for a given locale (term, synonym, keyword_type, interpretation).");
  // Replaces the rows as a whole, so a client has to send the full list and not just the rows it
  // changed. The text below is the contract clients see and has to change along with
  // update_synonyms: one invalid colloquial_term row among fifty means that none of the fifty is
  // saved.
  declare(router, "PUT", "/ai-config/synonyms/{locale}", "update_synonyms", tag, {p::path("locale"), p::body()},
          answers([](Request&, const Args& args) { return update_synonyms(*args.text("locale"), args["body"]); }), 0,
          {},
          "Overwrite the host's synonyms CSV for a given locale.\n\n"
          "Body: {\"rows\": [{\"term\", \"synonym\", \"keyword_type\", \"interpretation\"}, ...]}. Every "
          "colloquial_term row is validated first, the way answering will use it (its interpretation parsed and "
          "queried); one invalid row blocks the whole save with a 422 whose detail lists each row's errors. On "
          "success the response carries each definition's SQL, matching row count and sample rows.");
  declare(router, "GET", "/ai-config/classification", "get_classification", tag, {},
          answers([](Request&, const Args&) { return get_classification(); }));
  // Same path as the GET above, told apart by the method. Only the body is passed on, so it alone
  // has to say which of the classification files is meant.
  declare(router, "PUT", "/ai-config/classification", "update_classification", tag, {p::body()},
          answers([](Request&, const Args& args) { return update_classification(args["body"]); }));
}

// The routes that read through the host's session use answers_with_session and also declare
// p::session(); the two go together. The summary routes use plain answers() and declare no
// session.
void add_schema_and_summary_routes(Router& router) {
  const std::string tag = "ai-management", personal = "personalization";
  declare(router, "GET", "/ai-config/dbconnectors", "list_dbconnectors", tag, {p::session()},
          answers_with_session([](const Args&, hostkit::Session& session) { return list_dbconnectors(session); }), 0,
          {}, "List all configured external DbConnectors with summary fields.");
  // The term is required and at least one character long, so an empty one is turned down by the
  // declaration and the handler can dereference it without a check. The length does not rule out
  // blanks: a term of one space still reaches list_entity_type_fields.
  declare(router, "GET", "/ai-config/entity-type-fields", "list_entity_type_fields", tag,
          {std::move(p::required_query("term")).with_min_length(1), p::session()},
          answers_with_session([](const Args& args, hostkit::Session& session) {
            return list_entity_type_fields(*args.text("term"), session);
          }),
          0, {},
          "List the fields (attributes) of the entity type named by `term` (letter case and underscores ignored), in "
          "the application's own models and in every registered connector's database: the suggestions of the "
          "synonyms editor's Synonym column for rows of keyword type entity_type_from_attribute_values.\n\n"
          "Answers {\"fields\": [{\"source\", \"entity_type\", \"field\"}], \"errors\": [{\"source\", "
          "\"error\"}]}; a connector that cannot be reached is listed under \"errors\" instead of failing the "
          "whole list.");
  // The pattern is anchored at both ends, so exactly two values get through: "attribute" is
  // accepted, while "attributes" or "Attribute" is refused before the handler runs. A new kind has
  // to be added here as well as in list_schema_names.
  declare(router, "GET", "/ai-config/schema-names", "list_schema_names", tag,
          {std::move(p::required_query("kind")).with_pattern("^(entity_type|attribute)$"), p::session()},
          answers_with_session([](const Args& args, hostkit::Session& session) {
            return list_schema_names(*args.text("kind"), session);
          }),
          0, {},
          "List every entity type (`kind` entity_type) or attribute (`kind` attribute) name the native parser can "
          "answer against, in the application's own models and in every registered connector's database: the "
          "suggestions of the synonyms editor's Term column for rows of keyword type entity_type or attribute.\n\n"
          "Answers {\"names\": [{\"source\", \"entity_type\", \"field\"}], \"errors\": [{\"source\", "
          "\"error\"}]} (\"field\" is empty for entity types); a connector that cannot be reached is listed "
          "under \"errors\" instead of failing the whole list.");
  declare(router, "GET", "/ai-config/plans-summary", "plans_summary", tag, {},
          answers([](Request&, const Args&) { return plans_summary(); }), 0, {},
          "Return summary KPIs for deterministic plans.");
  declare(router, "GET", "/ai-config/api-tools-summary", "api_tools_summary", tag, {},
          answers([](Request&, const Args&) { return api_tools_summary(); }), 0, {},
          "Return summary KPIs for the API Tools Manager.");
  // The three texts are handed over as optionals, without a dereference, because a caller may
  // leave them out. A request with only lang=es passes that text and two empty dates, and
  // ai_wardence_summary has to cope with their absence. It also receives the request itself, by
  // pointer, which is valid only while this request is being answered.
  declare(router, "GET", "/ai-wardence/summary", "ai_wardence_summary", tag, report_params(),
          answers([](Request& request, const Args& args) {
            return ai_wardence_summary(&request, args.text("lang"), args.text("start_date"), args.text("end_date"));
          }),
          0, {}, "Return a combined KPI summary from all four wardence sources.");
  // The four routes from here on take no parameters and differ from those above in their tag,
  // which groups them under "personalization". Each calls its own summary function, so an
  // exception in one leaves the other three cards able to answer.
  declare(router, "GET", "/personalization-summary/business-rules", "personalization_business_rules_summary", personal,
          {}, answers([](Request&, const Args&) { return personalization_business_rules_summary(); }), 0, {},
          "Return KPI summary for the Business Rules section.");
  declare(router, "GET", "/personalization-summary/journeys", "personalization_journeys_summary", personal, {},
          answers([](Request&, const Args&) { return personalization_journeys_summary(); }), 0, {},
          "Return KPI summary for the User Journeys section.");
  declare(router, "GET", "/personalization-summary/pageconfig", "personalization_pageconfig_summary", personal, {},
          answers([](Request&, const Args&) { return personalization_pageconfig_summary(); }), 0, {},
          "Return KPI summary for the Page Configuration section.");
  declare(router, "GET", "/personalization-summary/templates", "personalization_templates_summary", personal, {},
          answers([](Request&, const Args&) { return personalization_templates_summary(); }), 0, {},
          "Return KPI summary for the Template Builder section.");
}

}  // namespace detail
}  // namespace zembrota::nl_endpoints
