// Dashboard and reporting-page routes ("dashboard", "reporting") and the
// tables of the report charts they place: the ten dashboard chart panels and
// the grid of each of the three reporting pages.
#include <nlohmann/json.hpp>

#include "modules/nlp/nl_endpoints/detail.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"

namespace zembrota::nl_endpoints {

using nlohmann::ordered_json;

namespace {

struct Chart {
  const char* panel_model;
  const char* panel_title;
  const char* url;
  const char* source_page;
  const char* page_key;
  const char* cell_id;
  const char* cell_title;
};

// One row per chart: its dashboard panel and its reporting-page cell.
const std::vector<Chart>& charts() {
  static const std::vector<Chart> rows = {
      {"confidence-by-month", "Answers Confidence by Month", "/api/nl-answers-confidence-by-month-chart",
       "/answers-confidence-ledger", "__answers_confidence_ledger__", "confidence-by-month", "By Month"},
      {"confidence-by-method-type", "Answers Confidence by Method Type", "/api/nl-answers-confidence-by-method-type-chart",
       "/answers-confidence-ledger", "__answers_confidence_ledger__", "confidence-by-method-type",
       "By Answering Method Type"},
      {"confidence-by-plan", "Answers Confidence by Plan", "/api/nl-answers-confidence-by-plan-chart",
       "/answers-confidence-ledger", "__answers_confidence_ledger__", "confidence-by-plan", "By Deterministic Plan"},
      {"confidence-by-database", "Answers Confidence by Database", "/api/nl-answers-confidence-by-database-chart",
       "/answers-confidence-ledger", "__answers_confidence_ledger__", "confidence-by-database", "By Database"},
      {"confidence-by-database-method-type", "Answers Confidence by DB \u00d7 Method Type",
       "/api/nl-answers-confidence-by-database-method-type-chart", "/answers-confidence-ledger",
       "__answers_confidence_ledger__", "confidence-by-database-method-type", "By DB x Method Type"},
      {"confidence-by-database-method", "Answers Confidence by DB \u00d7 Answering Method",
       "/api/nl-answers-confidence-by-database-method-chart", "/answers-confidence-ledger",
       "__answers_confidence_ledger__", "confidence-by-database-method", "By DB x Answering Method"},
      {"nl-analytical-savings-by-month", "NL Analytical Queries Savings by Month",
       "/api/nl-analytical-queries-savings-by-month-chart", "/nl-analytical-queries-reporting",
       "__nl_analytical_queries_reporting__", "nl-savings-by-month", "By Month"},
      {"nl-analytical-savings-by-action-type", "NL Analytical Queries Savings by Action Type",
       "/api/nl-analytical-queries-savings-by-action-type-chart", "/nl-analytical-queries-reporting",
       "__nl_analytical_queries_reporting__", "nl-savings-by-action-type", "By Action Type"},
      {"deterministic-savings-by-month", "Deterministic Plan Savings by Month", "/api/deterministic-plans-savings-chart",
       "/deterministic-plans?tab=savings", "__deterministic_plans_savings__", "det-savings-by-month", "By Month"},
      {"deterministic-savings-by-plan", "Deterministic Plan Savings by Plan",
       "/api/deterministic-plans-savings-by-plan-chart", "/deterministic-plans?tab=savings",
       "__deterministic_plans_savings__", "det-savings-by-plan", "By Plan"},
  };
  return rows;
}

}  // namespace

const ordered_json& _DASHBOARD_CHART_PANELS() {
  static const ordered_json panels = [] {
    ordered_json out = ordered_json::array();
    for (const Chart& c : charts())
      out.push_back({{"model", std::string("zembrota:chart:") + c.panel_model},
                     {"chart_title", c.panel_title},
                     {"chart_url", c.url},
                     {"source_type", "plotly_chart"},
                     {"source_page", c.source_page}});
    return out;
  }();
  return panels;
}

const ordered_json& _PAGE_CHART_CELLS() {
  static const ordered_json cells = [] {
    ordered_json out = ordered_json::object();
    for (const Chart& c : charts()) {
      ordered_json& page = out[c.page_key];
      if (page.is_null()) page = ordered_json::array();
      // Two columns, filled row by row.
      const auto k = static_cast<long long>(page.size());
      page.push_back({{"id", c.cell_id},
                      {"html_style", ""},
                      {"min_width", nullptr},
                      {"max_width", nullptr},
                      {"min_height", nullptr},
                      {"max_height", nullptr},
                      {"row", k / 2},
                      {"col", k % 2}});
    }
    return out;
  }();
  return cells;
}

const ordered_json& _PAGE_CHART_META() {
  static const ordered_json meta = [] {
    ordered_json out = ordered_json::object();
    for (const Chart& c : charts()) out[c.page_key][c.cell_id] = {{"chart_url", c.url}, {"chart_title", c.cell_title}};
    return out;
  }();
  return meta;
}

namespace detail {

namespace p = hostkit::http::param;

void add_dashboard_routes(Router& router) {
  const std::string tag = "dashboard";
  declare_pending(router, "GET", "/dashboard-chart-panels", "list_dashboard_chart_panels", tag, {}, kDashboard);
  declare_pending(router, "POST", "/dashboard-seed-charts", "seed_dashboard_charts", tag, {p::body()}, kDashboard);
  declare_pending(router, "GET", "/nlchat/{nl_chat_eid}/dashboard-sentences", "list_nlchat_dashboard_sentences", tag,
                  {p::path("nl_chat_eid", "int"), p::session()}, kDashboard);
  declare_pending(router, "POST", "/nlsentence/add-to-dashboard", "add_nlsentences_to_dashboard", tag,
                  {p::body(), p::session()}, kDashboard);
  declare_pending(router, "GET", "/reporting-page-config", "get_reporting_page_config", "reporting",
                  {std::move(p::required_query("page")).with_description("Resource key for the reporting page")},
                  kDashboard);
}

}  // namespace detail
}  // namespace zembrota::nl_endpoints
