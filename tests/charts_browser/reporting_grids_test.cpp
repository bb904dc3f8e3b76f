// The reporting pages as the host's front end builds them: each page's grid
// from GET /api/reporting-page-config, every cell filled with the
// "chart_html" of its chart route (in Spanish), in headless chromium. Every
// chart draws, plotly.js comes once from the host, nothing is fetched from
// another origin and the console stays free of errors. The savings and usage
// reports fetched with ?lang=es show no English title, axis or label.
#include <gtest/gtest.h>

#include <filesystem>

#include "browser_pages.h"
#include "hostkit/modules.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/nl_endpoints/reports.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"

namespace {

namespace fs = std::filesystem;

// A host database whose stamped answers give every report chart bars.
class Answers {
 public:
  Answers() {
    zembrota::plan_ledger::ensure_savings_columns();
    db_.run("INSERT INTO pn_dbconnector (eid, database_alias) VALUES (60, 'almacén')");
    db_.run("INSERT INTO pn_nlsentence (eid, nl_sentence) VALUES (20, 'x'), (21, 'y')");
    db_.run("INSERT INTO pn_nlanswer (eid, creation_date, pn_answer_confidence, pn_answering_method_type, "
            "pn_answering_method, pn_executed_plan_name) VALUES "
            "(1, '2025-05-02 10:00:00', 0.82, 'deterministic', 'deterministic_plan', 'ventas <b>'), "
            "(2, '2025-06-11 09:00:00', 0.64, 'probabilistic', 'workflow_agent', NULL), "
            "(3, '2025-06-12 09:00:00', 0.91, 'deterministic', 'native_svo_sro', NULL)");
    db_.run("INSERT INTO is_interpreted_as (eid_from, eid_to) VALUES (20, 1), (20, 2), (21, 3)");
    db_.run("INSERT INTO connects_via_db_connection (eid_from, eid_to) VALUES (1, 60), (3, 60)");
    // Executions that saved tokens: plans, a tool chain, native analytical queries.
    db_.run("INSERT INTO pn_nlanswer (eid, creation_date, action_to_execute, pn_execution_mode, pn_executed_plan_name, "
            "pn_agentic_baseline_input_tokens, pn_agentic_baseline_output_tokens, pn_saved_input_tokens, "
            "pn_saved_output_tokens, pn_baseline_source) VALUES "
            "(4, '2025-05-05 10:00:00', NULL, 'full_deterministic', 'Informe mensual', 20000, 1500, 20000, 1500, 'measured'), "
            "(5, '2025-06-20 08:00:00', NULL, 'tool_chainer', 'GET__customers', 9000, 700, 9000, 700, 'estimated'), "
            "(6, '2025-06-22 08:00:00', 'query', 'native_nl_query', NULL, 15000, 700, 15000, 700, 'text_to_query_estimate'), "
            "(7, '2025-05-22 08:00:00', '[\"chart\", {}]', 'native_nl_query', NULL, 15000, 700, 15000, 700, "
            "'text_to_query_estimate')");
  }

 private:
  browserpages::HostDatabase db_;
};

// A page whose script builds its HTML with `build_html` (script statements
// that add to `html`, reading `names`), puts it in the answer holder and runs
// its scripts, as the host's front end does with fetched charts.
std::string fetching_page(const std::string& title, const std::vector<std::string>& names, const std::string& build_html) {
  std::string list;
  for (const auto& name : names) list += (list.empty() ? "'" : ", '") + name + "'";
  return browserpages::html_page(title, R"(<script>
(async () => {
  let html = '';
  const names = [)" + list + R"(];
)" + build_html + R"(
  const holder = document.getElementById('answer');
  holder.innerHTML = html;
  for (const old of [...holder.querySelectorAll('script')]) {
    const s = document.createElement('script');
    for (const a of old.attributes) s.setAttribute(a.name, a.value);
    s.textContent = old.textContent;
    old.replaceWith(s);
  }
})();
</script>)");
}

// The page's script: what the host's front end does with a reporting page.
std::string grids_page(const std::vector<std::string>& pages) {
  return fetching_page("reporting pages", pages, R"(
  for (const page of names) {
    const config = await (await fetch('/api/reporting-page-config?page=' + encodeURIComponent(page))).json();
    html += '<section style="display:grid;grid-template-columns:1fr 1fr">';
    for (const cell of config.preferences) {
      const meta = config.chart_meta[cell.id];
      const chart = await (await fetch(meta.chart_url + '?lang=es')).json();
      html += '<div style="grid-row:' + (cell.row + 1) + ';grid-column:' + (cell.col + 1) + '">' + chart.chart_html + '</div>';
    }
    html += '</section>';
  })");
}

// The chart route's handler name from its path ("/api/nl-answers-..." -> "nl_answers_...").
std::string handler_of(std::string url) {
  url = url.substr(url.rfind('/') + 1);
  for (char& c : url)
    if (c == '-') c = '_';
  return url;
}

TEST(ReportingGridsInTheBrowser, EveryCellOfTheReportingPagesDraws) {
  const fs::path screenshots = fs::current_path() / "charts_screenshots";
  fs::create_directories(screenshots);
  hostkit::load_module("zembrota.modules.nlp.nl_endpoints");
  Answers answers;
  // The pages whose every chart has its builder in this build.
  std::vector<std::string> pages;
  std::size_t charts = 0;
  for (const auto& [page, meta] : zembrota::nl_endpoints::_PAGE_CHART_META().items()) {
    bool bound = true;
    for (const auto& [id, chart] : meta.items())
      bound = bound && static_cast<bool>(zembrota::nl_endpoints::report_builder(handler_of(chart["chart_url"])));
    if (bound) {
      pages.push_back(page);
      charts += meta.size();
    } else {
      std::cout << "*** " << page << ": not every chart's builder is part of this build ***\n";
    }
  }
  ASSERT_FALSE(pages.empty());

  browserpages::PageServer server({{"grids.html", grids_page(pages)}}, &zembrota::nl_endpoints::router());
  const auto report = browserpages::open_in_browser("pages", server.base_url(), {"grids.html"}, screenshots);

  ASSERT_EQ(report.size(), 1u);
  const auto& page = report[0];
  browserpages::expect_drawn_cleanly(page);
  ASSERT_EQ(page["containers"].size(), charts);
  for (const auto& container : page["containers"]) EXPECT_GT(container["svgNodes"].get<int>(), 20) << container.dump();
  bool spanish = false;
  for (const auto& container : page["containers"])
    spanish = spanish || container["text"].get<std::string>().find("Probabilidad media") != std::string::npos;
  EXPECT_TRUE(spanish) << "the charts are drawn in the page's language";
}

// The savings and usage charts as a Spanish page fetches them: what a person
// reads on the drawn charts is Spanish, no English title, axis or label is left.
TEST(ReportingGridsInTheBrowser, TheSavingsAndUsageReportsInSpanishHoldNoEnglishText) {
  const fs::path screenshots = fs::current_path() / "charts_screenshots";
  fs::create_directories(screenshots);
  hostkit::load_module("zembrota.modules.nlp.nl_endpoints");
  Answers answers;
  const std::vector<std::string> routes = {
      "/api/deterministic-plans-savings-chart", "/api/deterministic-plans-savings-by-plan-chart",
      "/api/nl-analytical-queries-savings-by-month-chart", "/api/nl-analytical-queries-savings-by-action-type-chart",
      "/api/executions-savings-chart", "/api/executions-savings-by-plan-chart", "/api/executions-savings-by-method-chart"};
  const std::string page = fetching_page(
      "informes", routes, "  for (const url of names) html += (await (await fetch(url + '?lang=es')).json()).chart_html;");
  browserpages::PageServer server({{"informes.html", page}}, &zembrota::nl_endpoints::router());
  const auto report = browserpages::open_in_browser("pages", server.base_url(), {"informes.html"}, screenshots);
  ASSERT_EQ(report.size(), 1u);
  browserpages::expect_drawn_cleanly(report[0]);
  ASSERT_EQ(report[0]["containers"].size(), routes.size());
  std::string shown;
  for (const auto& container : report[0]["containers"]) shown += container["text"].get<std::string>() + "\n";
  for (const char* english :
       {"Token savings from deterministic plan executions", "Estimated LLM token savings", "Probabilistic and Deterministic",
        "(by month)", "(by plan)", "(by action type)", "(by answering method)", "Deterministic plan", "Action type",
        "Answering method", "Month", "Full deterministic", "Agentic planner", "Would have spent", "tokens saved",
        "Native SVO/SRO", "Deterministic Tool-Chaining", "Hybrid (Agentic", "Workflow Agent", "Direct LLM", "Queries",
        "Charts", "Monetary Value", "estimated from tokens", " saved"})
    EXPECT_EQ(shown.find(english), std::string::npos) << "English left: " << english;
  for (const char* spanish :
       {"Ahorro de tokens de las ejecuciones de planes deterministas (por mes)", "(por plan)",
        "Ahorro estimado de tokens de LLM", "(por tipo de acción)", "Uso y ahorro de tokens", "(por método de respuesta)",
        "Plan determinista", "Tipo de acción", "Método de respuesta", "Mes", "Totalmente determinista",
        "Tokens de entrada ahorrados", "SVO/SRO nativo", "Encadenamiento determinista de herramientas", "Consultas",
        "Gráficos", "Valor monetario", "Habría gastado"})
    EXPECT_NE(shown.find(spanish), std::string::npos) << "not shown: " << spanish;
}

}  // namespace
