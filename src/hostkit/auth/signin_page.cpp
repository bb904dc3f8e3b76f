// The sign-in page: a form that posts to /api/auth/login and, once signed
// in, goes to the local page named by "?next=" (else "/").
#include "hostkit/auth.h"
#include "hostkit/html_text.h"
#include "hostkit/i18n.h"
#include "hostkit/page_security.h"

namespace hostkit::auth {
namespace {

// Only a path of this site is followed after signing in; "//host" and
// "/\host" would leave it.
constexpr std::string_view kScript = R"JS(
const form = document.getElementById("pn-signin");
const message = document.getElementById("pn-signin-message");
function nextPage() {
  const next = new URLSearchParams(location.search).get("next") || "/";
  return next.startsWith("/") && !next.startsWith("//") && !next.includes("\\") ? next : "/";
}
form.addEventListener("submit", async (event) => {
  event.preventDefault();
  message.textContent = "";
  try {
    const response = await fetch("/api/auth/login", {
      method: "POST",
      credentials: "same-origin",
      headers: {"Content-Type": "application/json"},
      body: JSON.stringify({login: form.elements.login.value, password: form.elements.password.value}),
    });
    if (response.ok) {
      location.assign(nextPage());
      return;
    }
    message.textContent = response.status === 401 || response.status === 422 ? form.dataset.refused : form.dataset.failed;
  } catch (error) {
    message.textContent = form.dataset.failed;
  }
});
)JS";

// The page's language: "?lang=", else the one chosen in the application
// (its cookie), else the browser's.
std::string sign_in_language(const http::Request& request) {
  // An empty "?lang=" counts as absent and falls through to the cookie; an empty cookie likewise
  // falls through to the browser's header.
  if (const auto lang = request.query_param("lang"); lang && !lang->empty()) return *lang;
  if (const auto chosen = request.cookie(kLanguageCookie); chosen && !chosen->empty()) return *chosen;
  return resolve_locale_from_accept_language(request.header("accept-language"));
}

http::Response sign_in_page(http::Request& request) {
  // Must stand before the first _() call and stay in scope until the page is built: the translated
  // texts and the lang attribute below both depend on the request's locale.
  ScopedRequestLocale locale(sign_in_language(request));
  // Escaped once here, because the same text goes into the title, the heading and the button.
  const std::string title = escape_html(_("Sign in"));
  // The two messages travel in data attributes, escaped for the quotes around them, so the script
  // can stay a constant with no translated text pasted into it. It shows data-refused for a 401 or
  // 422 and data-failed for any other error status, such as 429, or when the request itself fails.
  // The ids and the input names must match those the script looks up.
  std::string html =
      "<!DOCTYPE html><html lang=\"" + get_request_locale() +
      "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<link rel=\"icon\" href=\"data:,\"><title>" + title +
      "</title><style>body{font-family:-apple-system,'Segoe UI',Roboto,Arial,sans-serif;color:#0f172a;"
      "display:flex;justify-content:center;margin-top:12vh}form{display:flex;flex-direction:column;gap:10px;"
      "width:280px}input{padding:8px;font-size:15px}button{padding:9px;font-size:15px}"
      "#pn-signin-message{color:#b91c1c;min-height:1.2em}</style></head><body>"
      "<form id=\"pn-signin\" data-refused=\"" + escape_html(_("Incorrect login or password")) +
      "\" data-failed=\"" + escape_html(_("Signing in failed; try again.")) + "\"><h1>" + title +
      "</h1><label>" + escape_html(_("Login")) +
      "<br><input name=\"login\" autocomplete=\"username\" required autofocus></label><label>" +
      escape_html(_("Password")) +
      "<br><input name=\"password\" type=\"password\" autocomplete=\"current-password\" required></label>"
      "<button type=\"submit\">" + title + "</button><p id=\"pn-signin-message\" role=\"alert\"></p></form>"
      "<script type=\"module\">" + std::string(kScript) + "</script></body></html>";
  http::Response response = http::secured_page(std::move(html));
  // One URL gives different pages by cookie and Accept-Language, so a stored copy could come back
  // in the wrong language.
  response.headers.emplace_back("Cache-Control", "no-store");
  return response;
}

}  // namespace

http::Router sign_in_page_router() {
  http::Router router;
  // Open to requests without a user, since a visitor who has yet to sign in must be able to load
  // it.
  router.get("/login", sign_in_page, {.tags = {"auth"}, .requires_user = false});
  return router;
}

}  // namespace hostkit::auth
