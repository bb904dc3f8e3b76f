// The views in a real browser: `zembrota serve` on a fresh demo database, and
// in its origin one page per view type (and the cards) made from demo rows,
// driven by headless chromium through puppeteer-core (tests/ui/pages.js).
// Both come from scripts/setup; without them the test fails and says so.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "build_paths.h"
#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/result_views/cards/details.h"
#include "modules/nlp/platform/result_views/cards/view_content.h"
#include "modules/nlp/platform/result_views/constants.h"
#include "modules/nlp/platform/result_views/dashboard.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"
#include "support/demo_database.h"
#include "support/test_support.h"

namespace zembrota::result_views {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = std::getenv("ZEMBROTA_HOME") ? std::getenv("ZEMBROTA_HOME") : ".";
constexpr const char* kHostile = "<script>window.__pwned=1</script>\"onmouseover=\"window.__pwned=1\" x=\"</script>";

class Server {
 public:
  Server(const fs::path& cwd, const std::string& db_url) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      if (chdir(cwd.c_str()) != 0) _exit(127);
      setenv("HADRELLE_AUTH_DISABLED", "1", 1);
      execl(ZEMBROTA_BINARY, ZEMBROTA_BINARY, "serve", "--port", "0", "--db", db_url.c_str(), nullptr);
      _exit(127);
    }
    close(fds[1]);
    out_ = fdopen(fds[0], "r");
    char line[512];
    while (out_ && std::fgets(line, sizeof line, out_)) {
      const std::string text(line);
      const auto at = text.find("http://127.0.0.1:");
      if (at != std::string::npos) {
        port_ = std::stoi(text.substr(at + 17));
        break;
      }
    }
  }
  ~Server() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (out_) fclose(out_);
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  int port_ = 0;
};

// `zembrota ask --html FILE ...` on the host database `db_url`, in `cwd`
// (whose pn_config.ini names the server as the page's base); its exit code.
int run_ask_page(const fs::path& cwd, const std::string& db_url, std::vector<std::string> args) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (chdir(cwd.c_str()) != 0) _exit(127);
    setenv("HADRELLE_DATABASE_URL", db_url.c_str(), 1);
    args.insert(args.begin(), {ZEMBROTA_BINARY, "ask"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(ZEMBROTA_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ResultRows query(const std::string& sql) {
  auto c = hostkit::db::get_engine()->connect();
  auto r = c->execute(sql);
  c->close();
  return {r.columns, r.rows};
}

std::string page(const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + PN_CSS_VARS_ROOT + body + "</body></html>";
}

std::string widget_id(const std::string& html) {
  const auto at = html.find("id=\"pn_dash_");
  return at == std::string::npos ? "" : html.substr(at + 4, html.find('"', at + 4) - at - 4);
}

void write_page(const fs::path& dir, const std::string& name, const std::string& body, nlohmann::json meta) {
  std::ofstream(dir / (name + ".html")) << page(body);
  meta["widget"] = widget_id(body);
  std::ofstream(dir / (name + ".json")) << meta.dump();
}

TEST(BrowserPages, EveryViewWorksInChromium) {
  const fs::path node_modules = kSource / "node_modules" / "puppeteer-core";
  ASSERT_TRUE(fs::exists("/usr/bin/chromium")) << "Debian chromium is missing: run scripts/setup";
  ASSERT_TRUE(fs::exists(node_modules)) << "npm puppeteer-core is missing: run scripts/setup";

  // Pages and screenshots stay in the build folder (beside tests/) for a look
  // after a run; the binary's own place finds it whatever the working folder.
  const fs::path build = fs::canonical("/proc/self/exe").parent_path().parent_path();
  const fs::path shots = build / "ui_screenshots";
  testsupport::TempDir dir;
  const std::string url = "sqlite:///" + (dir.path() / "demo.db").string();
  hostkit::host_models();
  hostkit::demo::register_demo_models();
  hostkit::db::configure_host_database(url);
  testsupport::copy_demo_database(dir.path() / "demo.db");
  hostkit::demo::ensure_demo_database(*hostkit::db::get_engine());
  Server server(dir.path(), url);
  ASSERT_GT(server.port(), 0) << "zembrota serve did not start";
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
  // The language model never answers here: the asks of the answer pages stay
  // on the native road whatever the developer's environment holds.
  dir.write("pn_config.ini", "[views]\nlocal_app_base_url = " + origin + "\n[nlp]\nanswer_asks_via_llm = False\n");
  testsupport::ScopedCwd cwd(dir.path());
  data_substrate::pn_reset_config_cache();

  const fs::path pages = build / "ui_pages";
  fs::remove_all(pages);
  fs::create_directories(pages);
  fs::create_directories(shots);

  const std::string orders_sql =
      "SELECT o.eid AS order__eid, o.order_number, o.order_status, c.eid AS customer__eid, o.total_amount "
      "FROM \"order\" o JOIN customer c ON c.eid = o.customer_id ORDER BY o.eid LIMIT 130";
  for (const char* view : {"table", "editable-table", "totals-details", "list", "csv"}) {
    ResultRows rows = query(orders_sql);
    const std::size_t n = rows.rows.size();
    const std::string kind = std::string(view) == "list" || std::string(view) == "csv" ? view : "table";
    write_page(pages, view, render_query_rows_as_dashboard_view_html(rows, view, orders_sql), {{"kind", kind}, {"rows", n}});
  }
  ResultRows files = query("SELECT cw_eid AS eid, cw_data_name AS data_name, cw_data_format AS data_format, "
                           "cw_description AS description FROM cw_file ORDER BY cw_eid");
  const std::size_t file_count = files.rows.size();
  // One picture whose address fails on this origin tries the base address once.
  files.rows.push_back({Value(999999), Value("missing.svg"), Value("image/svg+xml"), Value("missing picture")});
  for (const char* view : {"gallery", "image"}) {
    ResultRows copy = files;
    write_page(pages, view, render_query_rows_as_dashboard_view_html(copy, view),
               {{"kind", view}, {"rows", file_count + 1}, {"missing_images", true}});
  }
  ResultRows few = query("SELECT o.eid AS order__eid, o.order_number FROM \"order\" o ORDER BY o.eid LIMIT 3");
  write_page(pages, "primary", render_query_rows_as_dashboard_view_html(few, "primary"), {{"kind", "primary"}, {"rows", 3}});
  const auto customer = query("SELECT eid FROM customer ORDER BY eid LIMIT 1").rows[0][0];
  write_page(pages, "single_object", pn_render_entity_as_primary_view_html(customer), {{"kind", "primary"}, {"rows", 1}});

  // Hostile texts in a value and an alias, through every view.
  // Pictures and embedded pages show no cell text: there the hostile text
  // only has to stay harmless.
  for (const std::string view : {"table", "editable-table", "totals-details", "list", "csv", "gallery", "image", "primary"}) {
    ResultRows hostile{{"order__eid", kHostile}, {{few.rows[0][0], Value(kHostile)}, {few.rows[1][0], Value(kHostile)}}};
    const std::string body = render_query_rows_as_dashboard_view_html(hostile, view);
    const bool pictures = view == "gallery" || view == "image";
    write_page(pages, "hostile_" + view, body,
               {{"kind", "hostile"}, {"hostile", !pictures && view != "primary"}, {"missing_images", pictures}});
  }

  ViewContentList cards;
  pn_append_view_content(cards, {.sentence_ask_text = kHostile, .element_to_render_as_view = "<p>front one: " + compat::html_escape(kHostile) + "</p>",
                                 .element_support_content = "<p>SQL Query: <code>SELECT 1</code></p>",
                                 .maximum_columns_per_row = 1, .answer_confidence = 0.9, .saved_input_tokens = 1200,
                                 .consumed_input_tokens = 300});
  pn_append_view_content(cards, {.sentence_ask_text = "second", .element_to_render_as_view = "<p>front two</p>",
                                 .row_column = RowColumn{1, 1}});
  const std::string details = render_results_details_header({}) + "<p>inside</p>" + render_results_details_footer({});
  write_page(pages, "cards", pn_render_views({}, 7, "ask", cards, {.render_style = "rows with carousel"}) + details,
             {{"kind", "cards"}, {"card", 7 * 10000000LL + 1000 + 100}, {"hostile", true}});

  // Answer pages of `zembrota ask --html`, opened as files: English and
  // Spanish, and a hostile ask over a hostile stored value (a customer of
  // Madrid renamed). Their record links lead into the running server.
  {
    auto c = hostkit::db::get_engine()->connect();
    c->execute(std::string("UPDATE customer SET customer_name = '") + kHostile +
               "' WHERE eid = (SELECT MIN(c.eid) FROM customer c JOIN \"order\" o ON o.customer_id = c.eid "
               "JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name = 'Madrid')");
    c->commit();
    c->close();
  }
  struct AskPage {
    std::string name;
    std::vector<std::string> args;
    int exit_code;
    bool rows;
    std::string lang;
  };
  const AskPage asks[] = {
      {"ask_en", {"--view", "list", "list the orders of customers from Madrid"}, 0, true, "en"},
      {"ask_es", {"--lang", "es", "muestra los pedidos de clientes de Madrid"}, 0, true, "es"},
      {"ask_hostile", {std::string("list the orders of customers from Madrid ") + kHostile}, -1, false, "en"},
  };
  for (const auto& a : asks) {
    std::vector<std::string> args{"--html", (pages / (a.name + ".html")).string()};
    args.insert(args.end(), a.args.begin(), a.args.end());
    const int code = run_ask_page(dir.path(), url, args);
    if (a.exit_code >= 0) {
      EXPECT_EQ(code, a.exit_code) << a.name;
    }
    ASSERT_TRUE(fs::exists(pages / (a.name + ".html"))) << a.name << ": zembrota ask exited with " << code;
    std::ofstream(pages / (a.name + ".json"))
        << nlohmann::json{{"kind", "ask"}, {"file", true}, {"rows", a.rows}, {"lang", a.lang},
                          {"hostile", a.name != "ask_es"}}
               .dump();
  }

  // An HTML page of the server gives the pages their origin.
  const std::string country = query("SELECT eid FROM country ORDER BY eid LIMIT 1").rows[0][0].to_text();
  const std::string command = "cd " + (kSource / "tests" / "ui").string() + " && NODE_PATH=" +
                              (kSource / "node_modules").string() + " node pages.js " + origin + " " + origin +
                              "/country/show/" + country + " " + pages.string() +
                              " " + shots.string() + " 2>&1";
  FILE* run = popen(command.c_str(), "r");
  ASSERT_NE(run, nullptr);
  std::string output;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, run)) output += buffer;
  const int status = pclose(run);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("\"page\":\"table.html\""), std::string::npos) << output;
}

}  // namespace
}  // namespace zembrota::result_views
