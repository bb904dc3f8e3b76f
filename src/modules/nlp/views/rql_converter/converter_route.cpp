// The converter's router and its one route, GET /dbquery/{item_id}/convert.
#include <nlohmann/json.hpp>

#include "hostkit/auth.h"
#include "hostkit/db.h"
#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/views/rql_converter/rql_converter.h"

namespace zembrota::rql_converter {
namespace {

namespace http = hostkit::http;
namespace p = http::param;

std::optional<long long> integer_of(const std::string& text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The answer's owner or an Admin; a missing answer is left to the handler's
// 404 and a path value that is no integer to the parameter check's 422.
void owner_or_admin(http::Request& request) {
  if (!request.user || request.user->is_admin()) return;
  const auto it = request.path_params.find("item_id");
  if (it == request.path_params.end()) return;
  const auto eid = integer_of(it->second);
  if (!eid) return;
  auto session = hostkit::get_session();
  if (hostkit::auth::answer_access(*session, *request.user, *eid) == hostkit::auth::Access::Forbidden)
    throw http::HttpError(403, "Not allowed");
}

http::Response dbquery_converter_view(http::Request&, const http::Args& args) {
  // A session of its own on the host database, closed on the way out.
  hostkit::Session session(hostkit::db::get_engine());
  auto answer = session.get(hostkit::host_models().NLAnswer, hostkit::Value(*args.integer("item_id")));
  if (!answer) throw http::HttpError(404, "NLAnswer not found");
  try {
    auto [record, report] = convert_rql_to_sql_query(std::move(*answer), session, *args.text("conversion_method"));
    return http::Response::json({{"html", report}});
  } catch (const RqlError& e) {
    session.rollback();
    throw http::HttpError(422, e.what());
  }
}

http::Router make_router() {
  http::Router router;
  router.route({.method = "GET",
                .path = "/dbquery/{item_id}/convert",
                .name = "dbquery_converter_view",
                .params = {p::path("item_id", "int"),
                           p::query("conversion_method", "str", "\"direct syntax conversion\"")},
                .options = {.tags = {"custom"}, .guard = owner_or_admin}},
               dbquery_converter_view);
  return router;
}

}  // namespace

const http::Router& router() {
  static const http::Router converter_router = make_router();
  return converter_router;
}

namespace {
const bool registered = hostkit::register_module({
    .name = kModuleName,
    .loads = {"zembrota.modules.nlp.nlp_chat_logic.sro_query_builder", "zembrota.modules.nlp.nlp_chat_logic.ask_answerer",
              "zembrota.modules.nlp.platform.data_substrate", "zembrota.modules.nlp.nlp_chat_logic.schema_loader"},
    // Loading builds the router: no connection, thread or model.
    .on_load = [] { router(); },
});
}  // namespace

}  // namespace zembrota::rql_converter
