// Dashboard and reporting-page routes ("dashboard", "reporting") and the
// tables of the report charts they place: the ten dashboard chart panels and
// the grid of each of the three reporting pages.
#include <map>
#include <mutex>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "hostkit/log.h"
#include "hostkit/models.h"
#include "hostkit/nl_models.h"
#include "hostkit/session.h"
#include "modules/nlp/nl_endpoints/detail.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/nl_endpoints/views_preferences.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::nl_endpoints {

using nlohmann::ordered_json;

namespace {

// Keeps one table of charts and derives from it, once each, the dashboard panels, the default page
// grids and the per-cell metadata, so the three views agree on chart URLs. The handlers check the
// request first and then read, change and save the views preferences file while holding that
// file's lock. Seeding charts and pinning sentences both find or append a dashboard tab, skip
// models it already holds and place new cells below its last row. The reporting page handler
// accepts just the pages of the table and writes a default grid where the file has none. The
// function at the end binds these handlers to their routes.
struct Chart {
  // Suffix of the panel's model: "zembrota:chart:" goes in front of it, and that full text is what
  // a request's "panel_models" has to name. It is separate from cell_id, and the two differ for
  // the savings charts, as in "nl-analytical-savings-by-month" and "nl-savings-by-month".
  const char* panel_model;
  const char* panel_title;
  const char* url;
  const char* source_page;
  // Groups the rows into pages. The same text is the "page" value of a config request and the key
  // of the page's grid in the preferences file, so changing it makes already stored grids
  // unreachable.
  const char* page_key;
  // Must be unique within its page: it is the cell's "id" in the grid and also the key of the
  // cell's chart metadata, which is how a client joins the two.
  const char* cell_id;
  const char* cell_title;
};

// One row per chart: its dashboard panel and its reporting-page cell.
const std::vector<Chart>& charts() {
  // Row order matters. It gives the order of the panels and, within a page, the position of each
  // default cell, so a row put in the middle shifts the later cells of that page. Grids already
  // saved to the file keep their old layout.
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
  // Built on the first call and constant afterwards; C++ makes the initialisation of a
  // function-local static thread-safe, so no lock is needed. selected_panels hands out pointers
  // into this array, which stay valid because it never changes.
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
      // Looked up again for each row: adding a page to an ordered_json object can move its
      // members, so a reference kept from an earlier row might dangle. A new key starts as null
      // and is turned into an array on the next line.
      ordered_json& page = out[c.page_key];
      if (page.is_null()) page = ordered_json::array();
      // Two columns, filled row by row.
      const auto k = static_cast<long long>(page.size());
      // k is the number of cells the page had before this one. The third cell has k = 2 and lands
      // in row 1, column 0; the sixth has k = 5 and lands in row 2, column 1.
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
    // Indexing a missing page key creates a null that becomes an object when the cell id is
    // assigned, so pages need no setup. The title here is the short cell title, not the longer
    // panel title.
    for (const Chart& c : charts()) out[c.page_key][c.cell_id] = {{"chart_url", c.url}, {"chart_title", c.cell_title}};
    return out;
  }();
  return meta;
}

namespace detail {
namespace {

namespace p = hostkit::http::param;
using hostkit::http::HttpError;
using Json = ordered_json;

// Longest tab name a request may give.
constexpr std::size_t kTabNameLimit = 1000;

// Throws a 422 when the name is too long and otherwise returns nothing; field is the request
// member named in the message.
void check_tab_name_length(const std::string& name, const char* field) {
  std::size_t characters = 0;
  // Counts UTF-8 characters, not bytes, by leaving out continuation bytes, whose top two bits are
  // 10. For "é", stored as C3 A9, the first byte counts and the second does not, giving 1. The
  // cast keeps the test independent of whether char is signed.
  for (const char byte : name) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  if (characters > kTabNameLimit)
    throw HttpError(422, fmt::format("'{}' must be at most {} characters", field, kTabNameLimit));
}

// ---- reporting chart panels -------------------------------------------------------

// The tab name of a seeding request: "Zembrota Reporting" when absent; a text
// or null is used as it stands.
Json seed_tab_name(const Json& body) {
  // The text is not trimmed here, and the caller compares it exactly, so "Sales" and "sales" are
  // two different tabs for a seeding request.
  const auto given = body.find("tab_name");
  if (given == body.end()) return "Zembrota Reporting";
  if (!given->is_string() && !given->is_null()) throw HttpError(422, "'tab_name' must be a text");
  if (given->is_string()) check_tab_name_length(given->get<std::string>(), "tab_name");
  return *given;
}

// The panels a seeding request selects, in request order (repeats kept;
// unknown models and null entries skipped). All ten when "panel_models" is
// absent or empty.
std::vector<const Json*> selected_panels(const Json& body) {
  const Json& panels = _DASHBOARD_CHART_PANELS();
  std::vector<const Json*> out;
  const auto requested = body.find("panel_models");
  // A false value such as null or an empty list selects every panel, whereas a list holding just
  // unknown models gives an empty selection, which the caller answers with a 400.
  if (requested == body.end() || !compat::truthy(*requested)) {
    for (const Json& panel : panels) out.push_back(&panel);
    return out;
  }
  const char* const wrong = "'panel_models' must be a list of panel model texts";
  if (!requested->is_array()) throw HttpError(422, wrong);
  for (const Json& model : *requested) {
    if (model.is_null()) continue;
    if (!model.is_string()) throw HttpError(422, wrong);
    // The search stops at the first panel with this model, so one requested entry adds at most one
    // panel. A model without a match adds nothing and raises no error.
    for (const Json& panel : panels)
      if (panel["model"] == model) {
        out.push_back(&panel);
        break;
      }
  }
  return out;
}

// Adds the selected panels to one tab, creating the tab if needed. Both request checks run before
// the lock is taken, so a bad request neither waits for the file nor touches it.
Json seed_dashboard_charts(const Json& body) {
  const Json tab_name = seed_tab_name(body);
  const std::vector<const Json*> selection = selected_panels(body);
  if (selection.empty()) throw HttpError(400, "No matching chart panels found");
  const auto path = _PREFS_PATH();
  // Held from the load to the end of the save. Without it, two requests could load the same state,
  // and the later save would drop the cells of the earlier one.
  std::lock_guard lock(_PREFS_LOCK(path));
  Json prefs = _load_views_preferences(path);
  Json& tabs = dashboard_tabs(prefs);
  Json* tab = nullptr;
  for (Json& candidate : tabs) {
    const auto name = candidate.find("name");
    // A tab without a name counts as one named null, so a request with "tab_name": null can match
    // it. The first match wins.
    if ((name == candidate.end() ? Json() : *name) == tab_name) {
      tab = &candidate;
      break;
    }
  }
  // The pointer is taken from the array after the append, since growing the array may move the
  // tabs already in it.
  if (!tab) tab = &append_tab(tabs, tab_name);
  std::set<std::string> existing = tab_models(*tab);
  // Starts on a fresh row below the tab's last one, so a half-filled last row is not topped up.
  // With three new panels and a first free row r, the cells go to (r, 0), (r, 1) and (r+1, 0).
  Json row = row_plus(last_row(*tab), 1);
  long long col = 0;
  long long added = 0;
  for (const Json* panel : selection) {
    const std::string model = (*panel)["model"];
    // Skipped panels leave row and col alone, so no gaps appear in the grid. Because each added
    // model joins the set, a model repeated in the request is placed once.
    if (existing.count(model)) continue;
    append_cell(*tab, dashboard_cell(model, (*panel)["chart_url"], (*panel)["chart_title"], row, col));
    existing.insert(model);
    ++added;
    if (++col == 2) {
      col = 0;
      row = row_plus(row, 1);
    }
  }
  const long long total = cell_count(*tab);
  // Runs even when nothing was added, so a tab appended above is stored in every case that gets
  // this far.
  _save_views_preferences(path, prefs);
  return Json{{"status", "ok"}, {"tab_name", tab_name}, {"added", added}, {"total_cells_in_tab", total}};
}

// ---- NL sentences pinned to dashboard tabs ------------------------------------------

Json list_nlchat_dashboard_sentences(long long nl_chat_eid) {
  const auto& h = hostkit::host_models();
  auto session = hostkit::get_session();
  // Tells an unknown chat, which is a 404, from a chat without sentences, which gives an empty
  // list.
  if (!session->get(h.NLChat, hostkit::Value(nl_chat_eid))) throw HttpError(404, "NLChat not found");
  Json sentences = Json::array();
  for (const hostkit::Record& sentence :
       session->select(h.NLSentence, "eid IN (SELECT eid_to FROM has_nl_sentence WHERE eid_from = :chat)",
                       {{"chat", hostkit::Value(nl_chat_eid)}}))
    sentences.push_back({{"eid", sentence.pk().as_int()}, {"title", hostkit::build_model_str_label(sentence)}});
  return Json{{"sentences", std::move(sentences)}};
}

// The body's id list: integers in request order, null entries kept as none
// (they name no sentence). A false value is an empty list.
std::vector<std::optional<long long>> sentence_ids(const Json& body) {
  // An empty optional stands for a null entry and still counts as an entry. So [null] passes the
  // caller's check for an empty list and ends in the 404 for no matching sentences, while [] ends
  // in the 400.
  std::vector<std::optional<long long>> ids;
  const auto given = body.find("sentence_eids");
  if (given == body.end() || !compat::truthy(*given)) return ids;
  const char* const wrong = "'sentence_eids' must be a list of sentence ids (whole numbers)";
  if (!given->is_array()) throw HttpError(422, wrong);
  for (const Json& id : *given) {
    if (id.is_null())
      ids.emplace_back();
    else if (id.is_number_integer())
      ids.emplace_back(id.get<long long>());
    else
      throw HttpError(422, wrong);
  }
  return ids;
}

// The body's tab names: its text elements that are not blank, trimmed; other
// elements dropped. A false value is an empty list.
std::vector<std::string> requested_tab_names(const Json& body) {
  std::vector<std::string> names;
  const auto given = body.find("tab_names");
  if (given == body.end() || !compat::truthy(*given)) return names;
  if (!given->is_array()) throw HttpError(422, "'tab_names' must be a list of tab names");
  for (const Json& name : *given) {
    if (!name.is_string()) continue;
    // Trimming comes before the blank and length checks, so surrounding spaces do not count
    // towards the limit. For example, [5, "  ", " Ops "] gives just "Ops".
    std::string trimmed = py_text::strip(name.get<std::string>());
    if (trimmed.empty()) continue;
    check_tab_name_length(trimmed, "tab_names");
    names.push_back(std::move(trimmed));
  }
  return names;
}

// A sentence ready to be placed: the id goes into the cell's model and chart URL, the title is
// shown as it is.
struct PinnedSentence {
  long long eid;
  std::string title;
};

// The requested sentences in request order (repeats kept, ids naming none
// skipped), fetched with one select whatever the number of ids.
std::vector<PinnedSentence> ordered_sentences(const std::vector<std::optional<long long>>& ids) {
  std::vector<hostkit::Value> wanted;
  for (const auto& id : ids)
    if (id) wanted.emplace_back(*id);
  std::map<long long, std::string> titles;
  // With only null entries there is nothing to fetch, so no session is opened and no query with an
  // empty IN list is sent.
  if (!wanted.empty()) {
    auto session = hostkit::get_session();
    for (const hostkit::Record& sentence : session->select(hostkit::host_models().NLSentence, "eid IN (:ids)",
                                                           {hostkit::db::list_param("ids", wanted)}))
      titles.emplace(sentence.pk().as_int(), hostkit::build_model_str_label(sentence));
  }
  std::vector<PinnedSentence> out;
  // The select promises no order, so the result is rebuilt from the request's ids. For [7, null,
  // 3, 7] with no sentence 3, it is 7 twice; the caller's set of models later drops the repeat.
  for (const auto& id : ids)
    if (id)
      if (const auto found = titles.find(*id); found != titles.end()) out.push_back({*id, found->second});
  return out;
}

// Pins each sentence to each named tab. The changes to all tabs are made in memory and saved once,
// so an error thrown on the way leaves the file as it was.
Json add_nlsentences_to_dashboard(const Json& body) {
  const auto ids = sentence_ids(body);
  const auto names = requested_tab_names(body);
  if (ids.empty() || names.empty()) throw HttpError(400, "sentence_eids and tab_names are required");
  // The database work and the titles come before the file's lock.
  const std::vector<PinnedSentence> sentences = ordered_sentences(ids);
  if (sentences.empty()) throw HttpError(404, "No matching NL Sentences found");
  Json results = Json::array();
  {
    const auto path = _PREFS_PATH();
    std::lock_guard lock(_PREFS_LOCK(path));
    Json prefs = _load_views_preferences(path);
    Json& tabs = dashboard_tabs(prefs);
    for (const std::string& name : names) {
      const std::string wanted = compat::py_lower(name);
      // Found anew for each name: append_tab may grow the array and move its tabs, so a pointer
      // from an earlier round must not be reused.
      Json* tab = nullptr;
      for (Json& candidate : tabs) {
        // Only a text name can match: a requested name is never blank.
        const auto stored = candidate.find("name");
        // Both sides are trimmed and lower-cased, so a request for "ops" finds a tab stored as
        // "Ops ". The type check keeps get<std::string>() from throwing on a name that is not
        // text.
        if (stored != candidate.end() && stored->is_string() &&
            compat::py_lower(py_text::strip(stored->get<std::string>())) == wanted) {
          tab = &candidate;
          break;
        }
      }
      if (!tab) tab = &append_tab(tabs, name);
      std::set<std::string> models = tab_models(*tab);
      Json row = last_row(*tab);
      long long added = 0;
      for (const PinnedSentence& sentence : sentences) {
        const std::string model = fmt::format("zembrota:nlsentence:{}", sentence.eid);
        if (models.count(model)) continue;
        // Advances only for a sentence that is really added. If the tab's last row is 4, two new
        // sentences go to rows 5 and 6, both in column 0.
        row = row_plus(row, 1);
        append_cell(*tab, dashboard_cell(model, fmt::format("/api/nlsentence/{}/chart", sentence.eid), sentence.title,
                                         row, 0));
        models.insert(model);
        ++added;
      }
      // Reports the name the tab carries, which can differ in case or spacing from the requested
      // one.
      const auto stored = tab->find("name");
      results.push_back({{"tab_name", stored == tab->end() ? Json() : *stored},
                         {"added", added},
                         {"total_cells_in_tab", cell_count(*tab)}});
    }
    _save_views_preferences(path, prefs);
  }
  // Logged after the lock is released. Indexing the const body is valid because the key must exist
  // for ids to be non-empty.
  hostkit::pn_log(1, "add_nlsentences_to_dashboard: sentence_eids=" + compat::py_str(body["sentence_eids"]) +
                         " results=" + compat::py_str(results));
  return Json{{"status", "ok"}, {"results", std::move(results)}};
}

// ---- reporting page grids -----------------------------------------------------------

// Writes the page's default grid when the file holds none for it.
void _seed_page_grid_config(const std::string& resource_key) {
  const auto path = _PREFS_PATH();
  std::lock_guard lock(_PREFS_LOCK(path));
  Json prefs = _load_views_preferences(path);
  Json& user_all = member_of_type(prefs, "user:all", Json::object(), "\"user:all\"");
  Json& bucket = member_of_type(user_all, resource_key, Json::object(), "\"" + resource_key + "\"");
  // A layout already stored is left alone, whatever it contains, and the file is not rewritten.
  // This makes repeated calls for the same page harmless to a user's grid.
  if (bucket.contains(_PREFS_LAYOUT_TYPE)) return;
  const Json& cells = _PAGE_CHART_CELLS();
  bucket[_PREFS_LAYOUT_TYPE] = {{"cells", cells.contains(resource_key) ? cells[resource_key] : Json::array()}};
  _save_views_preferences(path, prefs);
}

Json get_reporting_page_config(const std::string& page) {
  const Json& cells = _PAGE_CHART_CELLS();
  // Has to come before the seeding, or any text sent as "page" would create an entry in the
  // preferences file. It also makes the const lookups by page below valid, as these need an
  // existing key.
  if (!cells.contains(page)) throw HttpError(400, "Unknown reporting page: " + page);
  _seed_page_grid_config(page);
  return Json{{"page", page}, {"chart_meta", _PAGE_CHART_META()[page]}, {"preferences", cells[page]}};
}

}  // namespace

// Binds each handler to its method, path and operation name. The handlers read parameters by the
// names declared here, so a name has to be changed in both places.
void add_dashboard_routes(Router& router) {
  const std::string tag = "dashboard";
  declare(
      router, "GET", "/dashboard-chart-panels", "list_dashboard_chart_panels", tag, {},
      [](Request&, const Args&) { return Response::json(Json{{"panels", _DASHBOARD_CHART_PANELS()}}); }, 0, {},
      "Return the available Zembrota dashboard chart panels.");
  declare(
      router, "POST", "/dashboard-seed-charts", "seed_dashboard_charts", tag, {p::body()},
      [](Request&, const Args& args) { return Response::json(seed_dashboard_charts(args["body"])); }, 0, {},
      "Add Zembrota reporting chart cells to the host app's dashboard.\n\n"
      "Body: {\"tab_name\": text (default \"Zembrota Reporting\"), \"panel_models\": [panel model, ...] "
      "(default: all ten)}. New cells go two to a row below the tab's cells; panels the tab shows already are "
      "skipped.");
  declare(
      router, "GET", "/nlchat/{nl_chat_eid}/dashboard-sentences", "list_nlchat_dashboard_sentences", tag,
      {p::path("nl_chat_eid", "int"), p::session()},
      [](Request&, const Args& args) {
        // The dereference relies on nl_chat_eid being declared above as an integer path parameter.
        return Response::json(list_nlchat_dashboard_sentences(*args.integer("nl_chat_eid")));
      },
      0, {},
      "List the NL Sentences of a chat (eid and display title) for the add-to-dashboard panel's multi-select.");
  declare(
      router, "POST", "/nlsentence/add-to-dashboard", "add_nlsentences_to_dashboard", tag, {p::body(), p::session()},
      [](Request&, const Args& args) { return Response::json(add_nlsentences_to_dashboard(args["body"])); }, 0, {},
      "Add one or more NLSentence results as Plotly chart cells to dashboard tab(s).\n\n"
      "Body: {\"sentence_eids\": [eid, ...], \"tab_names\": [name, ...]}. A tab is found by its name, trimmed and "
      "in any letter case, or created; each sentence gets a row of its own in the first column.");
  // A GET that may write: the first request for a page stores its default grid.
  declare(
      router, "GET", "/reporting-page-config", "get_reporting_page_config", "reporting",
      {std::move(p::required_query("page")).with_description("Resource key for the reporting page")},
      [](Request&, const Args& args) { return Response::json(get_reporting_page_config(*args.text("page"))); }, 0,
      {}, "Auto-seed and return the SectionsGrid config + chart metadata for a reporting page.");
}

}  // namespace detail
}  // namespace zembrota::nl_endpoints
