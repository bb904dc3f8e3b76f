// The console's KPI cards and the counts of the host's personalization pages.
// None computes a figure: each asks its sources, found at the moment of the
// request, and copies a fixed set of keys. A source that is missing or fails
// never fails the card: its figures take their defaults, silently.
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "hostkit/i18n.h"
#include "modules/nlp/nl_endpoints/console.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/report.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings_report.h"
#include "modules/nlp/nlp_agentic_logic/query_ledger/native_savings.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/discovery.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/registry.h"
#include "modules/nlp/nlp_agentic_logic/usage_overview/overview_report.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::nl_endpoints {
namespace {

namespace fs = std::filesystem;

// The report builders the cards copy, the same ones the report routes call,
// so a card and its report always show one figure. The host's
// personalization pieces are not part of this build: their cards give their
// defaults until a source is set here.
ConsoleSources built_in_sources() {
  ConsoleSources sources;
  sources.plan_savings_summary = [](const DateBound& start_date, const DateBound& end_date) {
    return plan_ledger::build_savings_summary(start_date, end_date);
  };
  sources.query_savings_summary = [](const DateBound& start_date, const DateBound& end_date) {
    return query_ledger::build_savings_summary(start_date, end_date);
  };
  sources.confidence_summary = [](const DateBound& start_date, const DateBound& end_date) {
    return confidence_ledger::build_confidence_summary(start_date, end_date);
  };
  sources.execution_overview_summary = [](const DateBound& start_date, const DateBound& end_date) {
    return usage_overview::build_execution_overview_summary(start_date, end_date);
  };
  // Reaching the card refreshes the registry file with what the routes offer
  // now (the discovery is the kept one while no route was registered since).
  sources.api_tools_registry = [] {
    return Json(tool_scanner::load_and_merge_registry(tool_scanner::discovered_api_tools_kept()));
  };
  return sources;
}

std::mutex g_sources_mutex;
ConsoleSources& installed_sources() {
  static ConsoleSources sources = built_in_sources();
  return sources;
}

// The source's mapping; an empty mapping when it is missing, fails or gives
// something else.
template <typename Source, typename... Args>
Json mapping_of(const Source& source, Args&&... args) {
  if (!source) return Json::object();
  try {
    Json out = source(std::forward<Args>(args)...);
    return out.is_object() ? out : Json::object();
  } catch (...) {
    return Json::object();
  }
}

// The fields of `from` under `keys`, each defaulting to `fallback`.
Json pick(const Json& from, std::initializer_list<const char*> keys, const Json& fallback = 0) {
  Json out = Json::object();
  for (const char* key : keys) out[key] = from.contains(key) ? from[key] : fallback;
  return out;
}

// The number of items of a list or keys of a mapping; 0 for anything else.
long long size_of(const Json& value) { return value.is_array() || value.is_object() ? static_cast<long long>(value.size()) : 0; }

Json kpi(long long total, const char* singular, const char* plural) {
  return Json{{"total", total}, {"label_singular", singular}, {"label_plural", plural}};
}

// The size of `key` in a host configuration file under <cwd>/config; 0 when
// the file is missing or not a JSON object.
long long count_in_config_file(const char* folder, const char* file, const char* key) {
  try {
    const fs::path path = fs::current_path() / "config" / folder / file;
    std::error_code ec;
    if (!fs::exists(path, ec)) return 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    std::stringstream text;
    text << in.rdbuf();
    const Json document = compat::json_loads(text.str());
    if (!document.is_object()) return 0;
    return document.contains(key) ? size_of(document[key]) : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

ConsoleSources console_sources() {
  std::lock_guard lock(g_sources_mutex);
  return installed_sources();
}

void set_console_sources(ConsoleSources sources) {
  std::lock_guard lock(g_sources_mutex);
  installed_sources() = std::move(sources);
}

Json plans_summary() {
  const Json summary = mapping_of(console_sources().plan_savings_summary, std::nullopt, std::nullopt);
  return pick(summary, {"active_plan_count", "total_executions", "total_tokens_saved"});
}

Json api_tools_summary() {
  Json tools = Json::object();
  try {
    const Json registry = mapping_of(console_sources().api_tools_registry);
    if (registry.contains("tools") && registry["tools"].is_object()) tools = registry["tools"];
  } catch (...) {
  }
  long long enabled = 0;
  std::set<std::string> modules;
  for (const auto& [key, entry] : tools.items()) {
    if (!entry.is_object()) continue;
    // A tool without "enabled" is disabled, as the tools list shows it.
    if (entry.contains("enabled") && compat::truthy(entry["enabled"])) ++enabled;
    if (entry.contains("module") && compat::truthy(entry["module"])) modules.insert(entry["module"].dump());
  }
  const auto total = static_cast<long long>(tools.size());
  return Json{{"total", total},
              {"enabled", enabled},
              {"disabled", total - enabled},
              {"modules", static_cast<long long>(modules.size())}};
}

Json ai_wardence_summary(const hostkit::http::Request* request, const std::optional<std::string>& lang,
                         const DateBound& start_date, const DateBound& end_date) {
  const ConsoleSources sources = console_sources();
  Json queries, confidence, plans, executions;
  {
    const hostkit::ScopedRequestLocale locale(_resolve_request_locale(lang, request).value_or(""));
    queries = mapping_of(sources.query_savings_summary, start_date, end_date);
    confidence = mapping_of(sources.confidence_summary, start_date, end_date);
    plans = mapping_of(sources.plan_savings_summary, start_date, end_date);
    executions = mapping_of(sources.execution_overview_summary, start_date, end_date);
  }
  return Json{
      {"nl_analytical_queries", pick(queries, {"total_tokens_saved", "total_queries_answered"})},
      {"answers_confidence",
       [&] {
         Json part = pick(confidence, {"average_confidence", "deterministic_confidence", "probabilistic_confidence"},
                          nullptr);
         part["total_answers"] = confidence.contains("total_answers") ? confidence["total_answers"] : Json(0);
         return part;
       }()},
      {"deterministic_savings",
       pick(plans, {"total_tokens_saved_input", "total_tokens_saved_output", "total_executions", "active_plan_count"})},
      {"executions_savings",
       pick(executions, {"total_tokens_used", "total_tokens_saved", "total_monetary_value_used",
                         "total_monetary_value_saved", "input_rate", "output_rate"})},
  };
}

Json personalization_business_rules_summary() {
  const ConsoleSources sources = console_sources();
  long long total = 0;
  try {
    if (sources.business_rules_load && sources.business_rules_list)
      total = size_of(sources.business_rules_list(sources.business_rules_load()));
  } catch (...) {
  }
  return kpi(total, "Active Rule", "Active Rules");
}

Json personalization_journeys_summary() {
  return kpi(count_in_config_file("journeys", "user_journey_configuration.json", "journeys"), "Journey", "Journeys");
}

Json personalization_pageconfig_summary() {
  return kpi(count_in_config_file("pageconfig", "page_config.json", "pages"), "Configured Page", "Configured Pages");
}

Json personalization_templates_summary() {
  const ConsoleSources sources = console_sources();
  long long total = 0;
  try {
    if (sources.list_all_templates) total = size_of(sources.list_all_templates());
  } catch (...) {
  }
  return kpi(total, "Configured Page Template", "Configured Page Templates");
}

}  // namespace zembrota::nl_endpoints
