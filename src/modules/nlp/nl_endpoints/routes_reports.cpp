// Savings, usage and confidence report routes: twenty GET routes taking the
// report parameter set, in their registration order across the four tags,
// each the same thin frame around one report builder.
#include <map>
#include <mutex>

#include "hostkit/i18n.h"
#include "modules/nlp/nl_endpoints/detail.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/nl_endpoints/reports.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/charts.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/report.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings_charts.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings_report.h"
#include "modules/nlp/nlp_agentic_logic/query_ledger/native_savings.h"
#include "modules/nlp/nlp_agentic_logic/usage_overview/overview_charts.h"
#include "modules/nlp/nlp_agentic_logic/usage_overview/overview_report.h"

namespace zembrota::nl_endpoints {
namespace {

namespace cl = confidence_ledger;
namespace pl = plan_ledger;
namespace ql = query_ledger;
namespace uo = usage_overview;
using Json = nlohmann::ordered_json;
using ChartFn = std::string (*)(const ReportDate&, const ReportDate&);
using SummaryFn = Json (*)(const ReportDate&, const ReportDate&);

ReportBuilder chart(ChartFn fn) { return {.chart = fn, .summary = {}}; }
ReportBuilder summary(SummaryFn fn) { return {.chart = {}, .summary = fn}; }

// The builders of the report routes, by handler name.
std::map<std::string, ReportBuilder> built_in_builders() {
  return {
      {"deterministic_plans_savings_chart", chart(pl::build_savings_chart_html)},
      {"deterministic_plans_savings_by_plan_chart", chart(pl::build_savings_by_plan_chart_html)},
      {"executions_savings_chart", chart(uo::build_execution_overview_chart_html)},
      {"executions_savings_by_plan_chart", chart(uo::build_execution_overview_by_plan_chart_html)},
      {"executions_savings_by_method_chart", chart(uo::build_execution_overview_by_method_chart_html)},
      {"executions_savings_summary", summary(uo::build_execution_overview_summary)},
      {"deterministic_plans_savings_summary", summary(pl::build_savings_summary)},
      {"nl_analytical_queries_savings_by_month_chart", chart(ql::build_savings_by_month_chart_html)},
      {"nl_analytical_queries_savings_by_action_type_chart", chart(ql::build_savings_by_action_type_chart_html)},
      {"nl_analytical_queries_savings_summary", summary(ql::build_savings_summary)},
      {"nl_answers_confidence_by_month_chart", chart(cl::build_confidence_by_month_chart_html)},
      {"nl_answers_confidence_by_method_type_chart", chart(cl::build_confidence_by_method_type_chart_html)},
      {"nl_answers_confidence_by_plan_chart", chart(cl::build_confidence_by_plan_chart_html)},
      {"nl_answers_confidence_by_database_chart", chart(cl::build_confidence_by_database_chart_html)},
      {"nl_answers_confidence_by_database_method_type_chart",
       chart(cl::build_confidence_by_database_method_type_chart_html)},
      {"nl_answers_confidence_by_database_method_chart", chart(cl::build_confidence_by_database_method_chart_html)},
      {"nl_answers_confidence_summary", summary(cl::build_confidence_summary)},
      {"deterministic_plans_confidence_summary", summary(cl::build_deterministic_plans_confidence_summary)},
      {"deterministic_plans_confidence_by_method_type_chart",
       chart(cl::build_plans_confidence_by_method_type_chart_html)},
      {"deterministic_plans_confidence_by_database_method_type_chart",
       chart(cl::build_plans_confidence_by_database_method_type_chart_html)},
  };
}

std::mutex g_builders_mutex;
std::map<std::string, ReportBuilder>& installed_builders() {
  static std::map<std::string, ReportBuilder> builders = built_in_builders();
  return builders;
}

struct Report {
  const char* path;
  const char* handler;
  const char* tag;
  const char* error_prefix;
};

// Runs the route's builder in the page's locale. The locale is set outside
// the guarded call and reset on every way out (the guard's destructor); the
// answer is made after the reset.
hostkit::http::Response run_report(const Report& report, hostkit::http::Request& request,
                                   const hostkit::http::Args& args) {
  const ReportBuilder builder = report_builder(report.handler);
  if (!builder)
    throw hostkit::http::HttpError(
        501, std::string("Not implemented yet: ") + detail::kReports + " (" + report.handler + ")");
  const ReportDate start_date = args.text("start_date");
  const ReportDate end_date = args.text("end_date");
  const std::optional<std::string> locale = _resolve_request_locale(args.text("lang"), &request);
  std::optional<std::string> chart_html;
  Json mapping;
  {
    const hostkit::ScopedRequestLocale in_page_locale(locale.value_or(""));
    try {
      if (builder.chart)
        chart_html = builder.chart(start_date, end_date);
      else
        mapping = builder.summary(start_date, end_date);
    } catch (const std::exception& error) {
      throw hostkit::http::HttpError(500, report.error_prefix + std::string(error.what()));
    }
  }
  if (chart_html) return hostkit::http::Response::json(Json{{"chart_html", std::move(*chart_html)}});
  return hostkit::http::Response::json(mapping);
}

}  // namespace

ReportBuilder report_builder(const std::string& handler) {
  std::lock_guard lock(g_builders_mutex);
  const auto& builders = installed_builders();
  const auto found = builders.find(handler);
  return found == builders.end() ? ReportBuilder{} : found->second;
}

ReportBuilder set_report_builder(const std::string& handler, ReportBuilder builder) {
  std::lock_guard lock(g_builders_mutex);
  auto& builders = installed_builders();
  ReportBuilder before = builders.count(handler) ? builders[handler] : ReportBuilder{};
  if (builder)
    builders[handler] = std::move(builder);
  else
    builders.erase(handler);
  return before;
}

namespace detail {

void add_report_routes(Router& router) {
  static const Report reports[] = {
      {"/deterministic-plans-savings-chart", "deterministic_plans_savings_chart", "deterministic-plans",
       "Could not build savings chart: "},
      {"/deterministic-plans-savings-by-plan-chart", "deterministic_plans_savings_by_plan_chart",
       "deterministic-plans", "Could not build savings-by-plan chart: "},
      {"/executions-savings-chart", "executions_savings_chart", "executions-savings",
       "Could not build executions savings chart: "},
      {"/executions-savings-by-plan-chart", "executions_savings_by_plan_chart", "executions-savings",
       "Could not build executions savings-by-plan chart: "},
      {"/executions-savings-by-method-chart", "executions_savings_by_method_chart", "executions-savings",
       "Could not build executions savings-by-method chart: "},
      {"/executions-savings-summary", "executions_savings_summary", "executions-savings",
       "Could not build executions savings summary: "},
      {"/deterministic-plans-savings-summary", "deterministic_plans_savings_summary", "deterministic-plans",
       "Could not build savings summary: "},
      {"/nl-analytical-queries-savings-by-month-chart", "nl_analytical_queries_savings_by_month_chart",
       "nl-analytical-queries", "Could not build NL analytical queries savings chart: "},
      {"/nl-analytical-queries-savings-by-action-type-chart", "nl_analytical_queries_savings_by_action_type_chart",
       "nl-analytical-queries", "Could not build NL analytical queries savings-by-action-type chart: "},
      {"/nl-answers-confidence-by-month-chart", "nl_answers_confidence_by_month_chart", "nl-answers-confidence",
       "Could not build confidence-by-month chart: "},
      {"/nl-answers-confidence-by-method-type-chart", "nl_answers_confidence_by_method_type_chart",
       "nl-answers-confidence", "Could not build confidence-by-method-type chart: "},
      {"/nl-answers-confidence-by-plan-chart", "nl_answers_confidence_by_plan_chart", "nl-answers-confidence",
       "Could not build confidence-by-plan chart: "},
      {"/nl-answers-confidence-by-database-chart", "nl_answers_confidence_by_database_chart", "nl-answers-confidence",
       "Could not build confidence-by-database chart: "},
      {"/nl-answers-confidence-by-database-method-type-chart", "nl_answers_confidence_by_database_method_type_chart",
       "nl-answers-confidence", "Could not build confidence-by-database-method-type chart: "},
      {"/nl-answers-confidence-by-database-method-chart", "nl_answers_confidence_by_database_method_chart",
       "nl-answers-confidence", "Could not build confidence-by-database-method chart: "},
      {"/nl-analytical-queries-savings-summary", "nl_analytical_queries_savings_summary", "nl-analytical-queries",
       "Could not build NL analytical queries savings summary: "},
      {"/nl-answers-confidence-summary", "nl_answers_confidence_summary", "nl-answers-confidence",
       "Could not build confidence summary: "},
      {"/deterministic-plans-confidence-summary", "deterministic_plans_confidence_summary", "deterministic-plans",
       "Could not build deterministic plans confidence summary: "},
      {"/deterministic-plans-confidence-by-method-type-chart", "deterministic_plans_confidence_by_method_type_chart",
       "deterministic-plans", "Could not build chart: "},
      {"/deterministic-plans-confidence-by-database-method-type-chart",
       "deterministic_plans_confidence_by_database_method_type_chart", "deterministic-plans",
       "Could not build chart: "},
  };
  for (const Report& report : reports)
    declare(router, "GET", report.path, report.handler, report.tag, report_params(),
            [&report](Request& request, const Args& args) { return run_report(report, request, args); });
}

}  // namespace detail
}  // namespace zembrota::nl_endpoints
