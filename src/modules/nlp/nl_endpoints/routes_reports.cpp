// Savings and confidence report routes: twenty GET routes taking the report
// parameter set, in their registration order across the four tags.
#include "modules/nlp/nl_endpoints/detail.h"

namespace zembrota::nl_endpoints::detail {

void add_report_routes(Router& router) {
  struct Report {
    const char* path;
    const char* handler;
    const char* tag;
  };
  static const Report reports[] = {
      {"/deterministic-plans-savings-chart", "deterministic_plans_savings_chart", "deterministic-plans"},
      {"/deterministic-plans-savings-by-plan-chart", "deterministic_plans_savings_by_plan_chart", "deterministic-plans"},
      {"/executions-savings-chart", "executions_savings_chart", "executions-savings"},
      {"/executions-savings-by-plan-chart", "executions_savings_by_plan_chart", "executions-savings"},
      {"/executions-savings-by-method-chart", "executions_savings_by_method_chart", "executions-savings"},
      {"/executions-savings-summary", "executions_savings_summary", "executions-savings"},
      {"/deterministic-plans-savings-summary", "deterministic_plans_savings_summary", "deterministic-plans"},
      {"/nl-analytical-queries-savings-by-month-chart", "nl_analytical_queries_savings_by_month_chart",
       "nl-analytical-queries"},
      {"/nl-analytical-queries-savings-by-action-type-chart", "nl_analytical_queries_savings_by_action_type_chart",
       "nl-analytical-queries"},
      {"/nl-answers-confidence-by-month-chart", "nl_answers_confidence_by_month_chart", "nl-answers-confidence"},
      {"/nl-answers-confidence-by-method-type-chart", "nl_answers_confidence_by_method_type_chart",
       "nl-answers-confidence"},
      {"/nl-answers-confidence-by-plan-chart", "nl_answers_confidence_by_plan_chart", "nl-answers-confidence"},
      {"/nl-answers-confidence-by-database-chart", "nl_answers_confidence_by_database_chart", "nl-answers-confidence"},
      {"/nl-answers-confidence-by-database-method-type-chart", "nl_answers_confidence_by_database_method_type_chart",
       "nl-answers-confidence"},
      {"/nl-answers-confidence-by-database-method-chart", "nl_answers_confidence_by_database_method_chart",
       "nl-answers-confidence"},
      {"/nl-analytical-queries-savings-summary", "nl_analytical_queries_savings_summary", "nl-analytical-queries"},
      {"/nl-answers-confidence-summary", "nl_answers_confidence_summary", "nl-answers-confidence"},
      {"/deterministic-plans-confidence-summary", "deterministic_plans_confidence_summary", "deterministic-plans"},
      {"/deterministic-plans-confidence-by-method-type-chart", "deterministic_plans_confidence_by_method_type_chart",
       "deterministic-plans"},
      {"/deterministic-plans-confidence-by-database-method-type-chart",
       "deterministic_plans_confidence_by_database_method_type_chart", "deterministic-plans"},
  };
  for (const Report& r : reports) declare_pending(router, "GET", r.path, r.handler, r.tag, report_params(), kReports);
}

}  // namespace zembrota::nl_endpoints::detail
