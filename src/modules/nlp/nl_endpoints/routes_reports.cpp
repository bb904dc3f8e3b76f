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

// Leaves the summary slot empty, since run_report tells the two kinds of report apart by which
// slot is set.
ReportBuilder chart(ChartFn fn) { return {.chart = fn, .summary = {}}; }
// The counterpart for reports that answer with figures: the chart slot stays empty, which sends
// run_report to its summary branch.
ReportBuilder summary(SummaryFn fn) { return {.chart = {}, .summary = fn}; }

// The builders of the report routes, by handler name.
std::map<std::string, ReportBuilder> built_in_builders() {
  // The keys must match the handler strings in the table of add_report_routes letter for letter.
  // Nothing compares the two lists at startup: a route whose handler has no entry here still
  // registers, and answers 501 when it is called.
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

// Guards the map behind installed_builders(), which hands out a bare reference without locking. A
// caller has to hold this mutex for as long as it uses that reference, as report_builder and
// set_report_builder do.
std::mutex g_builders_mutex;
std::map<std::string, ReportBuilder>& installed_builders() {
  // A function-local static is filled on the first call, so the map does not depend on the order
  // in which globals of different source files are initialised. It is filled once: a built-in
  // entry erased later stays gone until someone installs it again.
  static std::map<std::string, ReportBuilder> builders = built_in_builders();
  return builders;
}

// One row of the route table. The pointers refer to string literals, so a row owns nothing and
// copies nothing. The members are filled by position in add_report_routes, which means a new
// member belongs at the end with a default value, or every row has to change.
struct Report {
  const char* path;
  // Does three jobs: the name the route is declared under, the key that finds its builder, and,
  // through its ending, the choice of parameter paragraph in report_doc. Renaming a handler
  // therefore touches the builder map as well.
  const char* handler;
  const char* tag;
  // Put directly in front of the exception text in the 500 answer, hence the colon and space at
  // its end: "Could not build savings chart: " followed by "no data" reads as one sentence.
  const char* error_prefix;
  // The handler's documentation, published as the route's description (and
  // read by the agents that call the route as a tool): what the report
  // shows. Empty for the two plan confidence charts, which carry none.
  const char* doc;
  // The text is whole: no paragraph on the parameters follows it.
  bool whole_doc = false;
};

// Promises an object with the single key chart_html, which run_report produces; change the two
// together.
constexpr const char* kChartParameters =
    "The chart's texts (title, axes, legend, empty-state message) follow the locale given by `lang`, or the "
    "request's Accept-Language header when `lang` is absent or empty. The optional `start_date` and `end_date` are "
    "ISO date strings (YYYY-MM-DD) that limit the data to a date range. Answers {\"chart_html\": the chart as an "
    "HTML fragment}.";
// Names no wrapping key because run_report sends the builder's mapping as it is, unlike the chart
// answer.
constexpr const char* kSummaryParameters =
    "The optional `start_date` and `end_date` are ISO date strings (YYYY-MM-DD) that limit the data to a date range; "
    "`lang` (else the Accept-Language header) is the locale of the page that shows the figures. Answers a mapping "
    "of the key figures.";

// The documentation text of a report route: its own text, then what its
// parameters do.
std::string report_doc(const Report& report) {
  // Copied into a std::string so that the joins below are string concatenation; adding two char
  // pointers would not compile.
  const std::string doc = report.doc;
  // An empty text stays empty instead of becoming a lone parameter paragraph, so a route without
  // documentation publishes none.
  if (doc.empty() || report.whole_doc) return doc;
  // The name decides, not the installed builder: "executions_savings_by_plan_chart" gets the chart
  // paragraph and "executions_savings_summary" would get the other one if its text were not marked
  // whole. A new chart handler has to end in "_chart" to be described correctly.
  const bool chart_route = std::string_view(report.handler).ends_with("_chart");
  return doc + "\n\n" + (chart_route ? kChartParameters : kSummaryParameters);
}

// Runs the route's builder in the page's locale. The locale is set outside
// the guarded call and reset on every way out (the guard's destructor); the
// answer is made after the reset.
hostkit::http::Response run_report(const Report& report, hostkit::http::Request& request,
                                   const hostkit::http::Args& args) {
  // Looked up on each request and held as a copy. A builder swapped through set_report_builder
  // thus serves from the next request on, while a request already running finishes with the one it
  // took. The lock is released before the report is built, so a slow report does not hold up the
  // others.
  const ReportBuilder builder = report_builder(report.handler);
  // Stands before the guarded call, so a route without a builder answers 501 with its handler name
  // and is not rewrapped as a 500 under the report's error prefix.
  if (!builder)
    throw hostkit::http::HttpError(
        501, std::string("Not implemented yet: ") + detail::kReports + " (" + report.handler + ")");
  const ReportDate start_date = args.text("start_date");
  const ReportDate end_date = args.text("end_date");
  const std::optional<std::string> locale = _resolve_request_locale(args.text("lang"), &request);
  // Doubles as the mark of which kind was built. A chart builder that returns an empty string
  // still leaves the optional engaged, so the answer keeps its chart_html key rather than falling
  // through to the mapping.
  std::optional<std::string> chart_html;
  Json mapping;
  {
    const hostkit::ScopedRequestLocale in_page_locale(locale.value_or(""));
    try {
      // The chart is tested first, so a builder holding both functions would run only its chart.
      // The else branch relies on a builder that passed the check above and has no chart to have a
      // summary.
      if (builder.chart)
        chart_html = builder.chart(start_date, end_date);
      else
        mapping = builder.summary(start_date, end_date);
    } catch (const std::exception& error) {
      // Thrown while the locale guard is still in scope, so unwinding resets the locale on the way
      // out. Only exceptions derived from std::exception get the prefix; anything else leaves this
      // function unchanged.
      throw hostkit::http::HttpError(500, report.error_prefix + std::string(error.what()));
    }
  }
  // The HTML is moved, not copied, into the answer, as chart_html is not read again.
  if (chart_html) return hostkit::http::Response::json(Json{{"chart_html", std::move(*chart_html)}});
  return hostkit::http::Response::json(mapping);
}

}  // namespace

// Returns a copy so that nothing refers into the map once the lock is released. An unknown handler
// gives an empty builder, which callers test as false; it is not an error here.
ReportBuilder report_builder(const std::string& handler) {
  // Reading needs the lock too, because set_report_builder may insert or erase on another thread.
  // The mutex is not recursive, so this function must not be called while it is already held.
  std::lock_guard lock(g_builders_mutex);
  const auto& builders = installed_builders();
  const auto found = builders.find(handler);
  return found == builders.end() ? ReportBuilder{} : found->second;
}

// Swaps a builder and hands back the one it replaced, so a caller can undo the change by passing
// the result in again. With no entry before, the result is empty, and passing that back erases the
// temporary entry: both cases return to the starting state.
ReportBuilder set_report_builder(const std::string& handler, ReportBuilder builder) {
  std::lock_guard lock(g_builders_mutex);
  auto& builders = installed_builders();
  // The count comes first because operator[] would insert an empty entry for a handler that has
  // none.
  ReportBuilder before = builders.count(handler) ? builders[handler] : ReportBuilder{};
  // An empty builder removes the entry instead of storing an empty one; the route stays registered
  // and answers 501 from then on.
  if (builder)
    builders[handler] = std::move(builder);
  else
    builders.erase(handler);
  return before;
}

namespace detail {

// Declares the routes from the table and does not look at the builders, so they may be installed
// or replaced before or after this call.
void add_report_routes(Router& router) {
  // Static because the handlers below keep references to these rows and run long after this
  // function has returned; an ordinary local array would leave them dangling. In each row the path
  // is the handler name with hyphens for underscores, but both are written out and nothing derives
  // one from the other. A new row also needs an entry in built_in_builders().
  static const Report reports[] = {
      {"/deterministic-plans-savings-chart", "deterministic_plans_savings_chart", "deterministic-plans",
       "Could not build savings chart: ",
       "Monthly token-savings Plotly chart (HTML) for the Deterministic Plan Manager.\n\n"
       "Per month, the input and output tokens that executions of deterministic plans saved against their agentic "
       "baseline."},
      {"/deterministic-plans-savings-by-plan-chart", "deterministic_plans_savings_by_plan_chart",
       "deterministic-plans", "Could not build savings-by-plan chart: ",
       "Per-plan token-savings Plotly chart (HTML) for the Deterministic Plan Manager.\n\n"
       "Per deterministic plan, the input and output tokens its executions saved against their agentic baseline."},
      {"/executions-savings-chart", "executions_savings_chart", "executions-savings",
       "Could not build executions savings chart: ",
       "Monthly usage/savings Plotly chart (HTML) for the Executions Usage & Savings page.\n\n"
       "Per month, the tokens the answering methods consumed and the tokens that answers needing no language model "
       "saved."},
      {"/executions-savings-by-plan-chart", "executions_savings_by_plan_chart", "executions-savings",
       "Could not build executions savings-by-plan chart: ",
       "Per-plan (or per-bucket, for plan-less methods) usage/savings Plotly chart (HTML).\n\n"
       "Tokens consumed and saved per deterministic plan; the answers of methods without a plan are grouped in one "
       "bucket per method."},
      {"/executions-savings-by-method-chart", "executions_savings_by_method_chart", "executions-savings",
       "Could not build executions savings-by-method chart: ",
       "Per-answering-method breakdown usage/savings Plotly chart (HTML).\n\n"
       "Tokens consumed and saved per answering method (native, set operation, table analysis, agents, direct "
       "language model answer)."},
      {"/executions-savings-summary", "executions_savings_summary", "executions-savings",
       "Could not build executions savings summary: ",
       "KPI summary for the Executions Usage & Savings dashboard cards.", true},
      {"/deterministic-plans-savings-summary", "deterministic_plans_savings_summary", "deterministic-plans",
       "Could not build savings summary: ",
       "KPI summary for the Deterministic Savings dashboard cards.\n\n"
       "The executions of deterministic plans, the active plans, the tokens the executions saved and their agentic "
       "baseline."},
      {"/nl-analytical-queries-savings-by-month-chart", "nl_analytical_queries_savings_by_month_chart",
       "nl-analytical-queries", "Could not build NL analytical queries savings chart: ",
       "Monthly estimated-token-savings Plotly chart (HTML) for the NL Analytical\n"
       "Queries Reporting page.\n\n"
       "Per month, the tokens that asks answered natively (no language model writing the query) are estimated to "
       "have saved."},
      {"/nl-analytical-queries-savings-by-action-type-chart", "nl_analytical_queries_savings_by_action_type_chart",
       "nl-analytical-queries", "Could not build NL analytical queries savings-by-action-type chart: ",
       "Per-action-type estimated-token-savings Plotly chart (HTML) for the NL\n"
       "Analytical Queries Reporting page.\n\n"
       "Per action of the natively answered asks (query, chart, summarize, ...), the tokens they are estimated to "
       "have saved."},
      {"/nl-answers-confidence-by-month-chart", "nl_answers_confidence_by_month_chart", "nl-answers-confidence",
       "Could not build confidence-by-month chart: ",
       "Monthly average answer-confidence Plotly chart (HTML) for the NL Answers\n"
       "Confidence Probability reporting page.\n\n"
       "Per month, the average confidence stamped on the stored answers."},
      {"/nl-answers-confidence-by-method-type-chart", "nl_answers_confidence_by_method_type_chart",
       "nl-answers-confidence", "Could not build confidence-by-method-type chart: ",
       "Average confidence by answering method type Plotly chart (HTML).\n\n"
       "The average confidence of the stored answers per method type (deterministic or probabilistic)."},
      {"/nl-answers-confidence-by-plan-chart", "nl_answers_confidence_by_plan_chart", "nl-answers-confidence",
       "Could not build confidence-by-plan chart: ",
       "Average confidence by deterministic plan Plotly chart (HTML).\n\n"
       "The average confidence of the answers each deterministic plan gave."},
      {"/nl-answers-confidence-by-database-chart", "nl_answers_confidence_by_database_chart",
       "nl-answers-confidence", "Could not build confidence-by-database chart: ",
       "Average confidence by database alias Plotly chart (HTML).\n\n"
       "The average confidence of the stored answers per database they were answered from."},
      {"/nl-answers-confidence-by-database-method-type-chart", "nl_answers_confidence_by_database_method_type_chart",
       "nl-answers-confidence", "Could not build confidence-by-database-method-type chart: ",
       "Average confidence by database × method type crosstab Plotly chart (HTML).\n\n"
       "The average confidence of the stored answers per database and answering method type."},
      {"/nl-answers-confidence-by-database-method-chart", "nl_answers_confidence_by_database_method_chart",
       "nl-answers-confidence", "Could not build confidence-by-database-method chart: ",
       "Average confidence by database × specific answering method crosstab Plotly\n"
       "chart (HTML).\n\n"
       "The average confidence of the stored answers per database and answering method."},
      {"/nl-analytical-queries-savings-summary", "nl_analytical_queries_savings_summary", "nl-analytical-queries",
       "Could not build NL analytical queries savings summary: ",
       "KPI summary for the NL Analytical Queries Reporting dashboard cards.\n\n"
       "The asks answered natively and the tokens they are estimated to have saved."},
      {"/nl-answers-confidence-summary", "nl_answers_confidence_summary", "nl-answers-confidence",
       "Could not build confidence summary: ",
       "KPI summary for the Answers Confidence Ledger dashboard cards.\n\n"
       "The stored answers, their average confidence and the share and confidence of deterministic and "
       "probabilistic answers."},
      {"/deterministic-plans-confidence-summary", "deterministic_plans_confidence_summary", "deterministic-plans",
       "Could not build deterministic plans confidence summary: ",
       "KPI summary for the Deterministic Plan Manager confidence cards.\n\n"
       "The answers of deterministic plans and their confidence."},
      {"/deterministic-plans-confidence-by-method-type-chart", "deterministic_plans_confidence_by_method_type_chart",
       "deterministic-plans", "Could not build chart: ", ""},
      {"/deterministic-plans-confidence-by-database-method-type-chart",
       "deterministic_plans_confidence_by_database_method_type_chart", "deterministic-plans", "Could not build chart: ",
       ""},
  };
  // The loop variable is a reference, so capturing it binds the handler to the table row itself
  // and not to something that ends with the iteration. The documentation text, in contrast, is put
  // together once here, at registration, and later builder swaps do not alter it.
  for (const Report& report : reports)
    declare(router, "GET", report.path, report.handler, report.tag, report_params(),
            [&report](Request& request, const Args& args) { return run_report(report, request, args); }, 0, {},
            report_doc(report));
}

}  // namespace detail
}  // namespace zembrota::nl_endpoints
