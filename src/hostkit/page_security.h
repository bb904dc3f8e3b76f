// What the host's responses carry so that a browser runs only the scripts the
// server itself put in a page: every response forbids content sniffing; an
// HTML page carries a Content-Security-Policy that admits scripts of this
// origin and inline scripts marked with the page's own nonce (never inline
// event handlers), and that forbids other sites to frame it.
#pragma once

#include <string>
#include <string_view>

#include "hostkit/http.h"

namespace hostkit::http {

// Who may show a page in a frame: nobody, or pages of this origin (the
// record pages that answer cards embed).
enum class FrameAncestors { None, SameOrigin };

// A fresh random nonce (base64url), one per page served.
std::string new_script_nonce();

// The policy of a page whose inline scripts carry `nonce` (empty: the page
// may run no inline script at all).
std::string content_security_policy(std::string_view nonce, FrameAncestors frames = FrameAncestors::None);

// `html` with the attribute nonce="`nonce`" on each of its <script> elements.
// Only for pages whose every script the server wrote itself.
std::string with_script_nonce(std::string_view html, std::string_view nonce);

// The HTML response of a page of the server's own (its scripts are all its
// own): each script element gets a fresh nonce, the policy admits those.
Response secured_page(std::string html, FrameAncestors frames = FrameAncestors::None, int status = 200);

// Adds to `response` what every response carries (nosniff). The pages
// (secured_page) carry their policy; HTML fragments that the application's
// page inserts (answer pages) run under that page's policy.
void add_security_headers(Response& response);

}  // namespace hostkit::http
