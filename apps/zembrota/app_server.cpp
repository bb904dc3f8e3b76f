#include "apps/zembrota/app_server.h"

#include "hostkit/auth.h"
#include "hostkit/crud.h"
#include "hostkit/ext_assets.h"
#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "hostkit/show_pages.h"
#include "hostkit/ui_files.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"
#include "modules/nlp/views/rql_converter/rql_converter.h"

namespace zembrota::app {
namespace {

hostkit::http::Router health_router() {
  hostkit::http::Router router;
  router.get("/health", [](hostkit::http::Request&) { return hostkit::http::Response::json_text(R"({"status": "ok"})"); },
             {.tags = {"health"}, .requires_user = false});
  return router;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The routes of the host's application modules ("app.modules.<name>.api")
// registered with the module loader, under "/api".
void mount_host_module_routers(hostkit::http::Server& server) {
  for (const std::string& name : hostkit::registered_modules()) {
    if (name.rfind("app.modules.", 0) != 0 || !ends_with(name, ".api")) continue;
    const hostkit::ModuleInfo& module = hostkit::load_module(name);
    if (module.router) server.mount("/api", module.router());
  }
}

}  // namespace

void assemble_application(hostkit::http::Server& server) {
  server.set_authenticator(hostkit::auth::session_authenticator());
  server.set_rights_check(hostkit::auth::rights_check());
  // Agent tools built while a request is handled call the host where that
  // request arrived (when that address is an allowed one).
  server.add_middleware(zembrota::tool_scanner::create_base_url_middleware());
  server.mount("/api", health_router());
  server.mount("/api", hostkit::auth::auth_router());
  server.mount("", hostkit::auth::sign_in_page_router());
  server.mount("", hostkit::show_pages_router());
  server.mount("/api", zembrota::nl_endpoints::router());
  // The RQL converter's own router, apart from the endpoints'.
  server.mount("/api", zembrota::rql_converter::router());
  // The host's own record routes of answers, sentences and chats.
  const auto& nl = hostkit::host_models();
  for (const hostkit::Model* model : {&nl.NLAnswer, &nl.NLSentence, &nl.NLChat})
    server.mount("/api", hostkit::create_crud_router(*model));
  server.mount("/api", zembrota::nl_endpoints::connector_record_router());
  mount_host_module_routers(server);
  server.mount("", hostkit::http::ext_assets_router());
  server.mount("", hostkit::http::ui_files_router());
}

}  // namespace zembrota::app
