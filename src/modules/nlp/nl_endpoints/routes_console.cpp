// AI console routes (tag "ai-management"): settings, provider models,
// synonyms and the classification files, with the constants they share. The
// provider model list is served; the others wait for the console endpoints.
#include <nlohmann/json.hpp>

#include "modules/nlp/nl_endpoints/detail.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/nlp_chat_logic/model_lister/model_lister.h"

namespace zembrota::nl_endpoints {

const std::vector<std::string>& _SUPPORTED_SYNONYM_LANGUAGES() {
  static const std::vector<std::string> locales = {"en", "es"};
  return locales;
}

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

void add_console_routes(Router& router) {
  const std::string tag = "ai-management";
  declare_pending(router, "GET", "/ai-config/ini", "get_ai_config_ini", tag, {}, kConsole);
  declare_pending(router, "PUT", "/ai-config/ini", "update_ai_config_ini", tag, {p::body()}, kConsole);
  declare(router, "GET", "/ai-config/models/{provider}", "get_ai_config_models", tag,
          {p::path("provider"), p::query("refresh", "bool", "false")}, [](Request&, const Args& args) {
            try {
              return Response::json(model_lister::ai_config_models_json(*args.text("provider"), *args.boolean("refresh")));
            } catch (const model_lister::UnknownProviderError& e) {
              throw hostkit::http::HttpError(404, e.what());
            }
          });
  declare_pending(router, "GET", "/ai-config/synonyms/{locale}", "get_synonyms", tag, {p::path("locale")}, kConsole);
  declare_pending(router, "PUT", "/ai-config/synonyms/{locale}", "update_synonyms", tag,
                  {p::path("locale"), p::body()}, kConsole);
  declare_pending(router, "GET", "/ai-config/classification", "get_classification", tag, {}, kConsole);
  declare_pending(router, "PUT", "/ai-config/classification", "update_classification", tag, {p::body()}, kConsole);
}

void add_schema_and_summary_routes(Router& router) {
  const std::string tag = "ai-management", personal = "personalization";
  declare_pending(router, "GET", "/ai-config/dbconnectors", "list_dbconnectors", tag, {p::session()}, kSummaries);
  declare_pending(router, "GET", "/ai-config/entity-type-fields", "list_entity_type_fields", tag,
                  {std::move(p::required_query("term")).with_min_length(1), p::session()}, kSummaries);
  declare_pending(router, "GET", "/ai-config/schema-names", "list_schema_names", tag,
                  {std::move(p::required_query("kind")).with_pattern("^(entity_type|attribute)$"), p::session()},
                  kSummaries);
  declare_pending(router, "GET", "/ai-config/plans-summary", "plans_summary", tag, {}, kSummaries);
  declare_pending(router, "GET", "/ai-config/api-tools-summary", "api_tools_summary", tag, {}, kSummaries);
  declare_pending(router, "GET", "/ai-wardence/summary", "ai_wardence_summary", tag, report_params(), kSummaries);
  declare_pending(router, "GET", "/personalization-summary/business-rules", "personalization_business_rules_summary",
                  personal, {}, kSummaries);
  declare_pending(router, "GET", "/personalization-summary/journeys", "personalization_journeys_summary", personal, {},
                  kSummaries);
  declare_pending(router, "GET", "/personalization-summary/pageconfig", "personalization_pageconfig_summary", personal,
                  {}, kSummaries);
  declare_pending(router, "GET", "/personalization-summary/templates", "personalization_templates_summary", personal,
                  {}, kSummaries);
}

}  // namespace detail
}  // namespace zembrota::nl_endpoints
