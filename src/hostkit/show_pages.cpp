#include "hostkit/show_pages.h"

#include <charconv>

#include "hostkit/auth.h"
#include "hostkit/db.h"
#include "hostkit/file_model.h"
#include "hostkit/html_text.h"
#include "hostkit/i18n.h"
#include "hostkit/models.h"
#include "hostkit/page_security.h"
#include "hostkit/session.h"

namespace hostkit {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The model a path segment names: its table name, or its class name in any
// case. The users are no page: their rows hold password hashes.
const Model* model_of_resource(const std::string& resource) {
  const Model* found = find_model_by_table(resource);
  for (const Model* m : all_models())
    if (!found && m->has_table() && lower(m->class_name) == lower(resource)) found = m;
  return found && !auth::is_private_model(*found) ? found : nullptr;
}

long long eid_of(const http::Request& request) {
  const std::string& text = request.path_params.at("eid");
  long long eid = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), eid);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) throw http::HttpError(404, "Not Found");
  return eid;
}

Record load(const Model& model, long long eid) {
  auto session = get_session();
  auto record = session->get(model, Value(eid));
  session->close();
  if (!record) throw http::HttpError(404, "Not Found");
  return *record;
}

std::string column_label(const ColumnDef& column, const std::string& locale) {
  if (locale == "es" && !column.label_es.empty()) return column.label_es;
  return column.label.empty() ? column.name : column.label;
}

// One page layout for both forms; the embedded one drops the outer margins so
// that a frame shows the record alone.
std::string record_page(const Record& record, bool embedded, const std::string& locale) {
  const Model& model = record.model();
  const bool is_file = &model == &file_model();
  std::string rows;
  for (std::size_t i = 0; i < model.columns.size(); ++i) {
    const auto& column = model.columns[i];
    if ((is_file && column.name == "cw_data") || column.secret) continue;
    rows += "<tr><th>" + escape_html(column_label(column, locale)) + "</th><td>" + escape_html(record.values()[i].to_text()) +
            "</td></tr>";
  }
  const std::string title = build_model_str_label(record);
  std::string picture;
  if (is_file)
    picture = "<p><img alt=\"" + escape_html(title) + "\" src=\"/file/" + record.pk().to_text() +
              "/content\" style=\"max-width:100%;\"></p>";
  // An empty icon: browsers would otherwise ask for /favicon.ico, which the
  // host does not serve, and log the miss on every page.
  return "<!DOCTYPE html><html lang=\"" + locale + "\"><head><meta charset=\"utf-8\"><link rel=\"icon\" href=\"data:,\"><title>" + escape_html(title) +
         "</title><style>body{font-family:-apple-system,'Segoe UI',Roboto,Arial,sans-serif;color:#0f172a;margin:" +
         std::string(embedded ? "8px" : "24px") +
         "}th{text-align:left;color:#475569;padding:4px 12px 4px 0;font-weight:500}td{padding:4px 0}"
         "h1{font-size:18px}</style></head><body><h1>" + escape_html(title) + "</h1>" + picture + "<table>" + rows +
         "</table></body></html>";
}

http::Response show(http::Request& request, const std::string& resource, bool embedded) {
  const Model* model = model_of_resource(resource);
  if (!model) throw http::HttpError(404, "Not Found");
  const long long eid = eid_of(request);
  // The rule of the model's record routes: a page shows no more than
  // GET /api/<table>/<eid> answers the same user.
  if (request.user && !request.user->is_admin()) {
    if (auth::record_routes_require_admin(*model, auth::RecordUse::Read)) throw http::HttpError(403, "Not allowed");
    auto session = get_session();
    if (auth::record_access(*session, *request.user, *model, eid) == auth::Access::Forbidden)
      throw http::HttpError(403, "Not allowed");
  }
  const std::string locale = resolve_locale_from_accept_language(request.header("accept-language"));
  // An embedded page is shown in a frame of this origin's answer cards.
  return http::secured_page(record_page(load(*model, eid), embedded, locale),
                            embedded ? http::FrameAncestors::SameOrigin : http::FrameAncestors::None);
}

}  // namespace

http::Router show_pages_router() {
  http::Router router;
  router.get("/{resource}/show/{eid}", [](http::Request& r) { return show(r, r.path_params.at("resource"), false); },
             {.tags = {"pages"}});
  router.get("/embedded/{resource}/show/{eid}", [](http::Request& r) { return show(r, r.path_params.at("resource"), true); },
             {.tags = {"pages"}});
  router.get("/file/{eid}/content", [](http::Request& r) {
    const Record file = load(file_model(), eid_of(r));
    http::Response response;
    const Value& format = file.get("cw_data_format");
    response.content_type = format.is_text() && !format.as_text().empty() ? format.as_text() : "application/octet-stream";
    response.body = file.get("cw_data").to_text();
    // Stored content is shown, never run: no scripts, no outside loads.
    response.headers = {{"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; img-src data:"},
                        {"X-Content-Type-Options", "nosniff"}};
    return response;
  }, {.tags = {"pages"}});
  return router;
}

}  // namespace hostkit
