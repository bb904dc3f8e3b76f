/*
 * Builds the Content-Security-Policy and nosniff headers. For a full page, one nonce is drawn,
 * written into the script tags and named in the policy; the browser runs an inline script only
 * where the two match. add_security_headers works separately on a finished response and can run on
 * one that already has the header.
 */
#include "hostkit/page_security.h"

#include <algorithm>

#include "hostkit/auth/passwords.h"

namespace hostkit::http {
namespace {

constexpr std::string_view kPolicyHeader = "Content-Security-Policy";

bool has_header(const Response& response, std::string_view name) {
  return std::any_of(response.headers.begin(), response.headers.end(), [&](const auto& h) {
    // The sizes must match first, since std::equal reads as many characters of `name` as the
    // header has.
    return h.first.size() == name.size() &&
           std::equal(h.first.begin(), h.first.end(), name.begin(), [](char a, char b) {
             // Header names ignore case: setting bit 0x20 turns 'N' (0x4E) into 'n' (0x6E) and
             // leaves '-' (0x2D) alone.
             return (a | 0x20) == (b | 0x20);
           });
  });
}

}  // namespace

std::string new_script_nonce() { return auth::random_token(18); }

std::string content_security_policy(std::string_view nonce, FrameAncestors frames) {
  std::string scripts = "script-src 'self'";
  if (!nonce.empty()) scripts += " 'nonce-" + std::string(nonce) + "'";
  // Styles stay inline (every card and chart styles its elements); pictures
  // of result rows may live on other hosts; nothing else leaves the origin.
  return "default-src 'self'; " + scripts +
         "; style-src 'self' 'unsafe-inline'; img-src * data: blob:; font-src 'self' data:; connect-src 'self'; "
         "object-src 'none'; base-uri 'self'; form-action 'self'; frame-ancestors " +
         (frames == FrameAncestors::SameOrigin ? "'self'" : "'none'");
}

std::string with_script_nonce(std::string_view html, std::string_view nonce) {
  const std::string attribute = " nonce=\"" + std::string(nonce) + "\"";
  std::string out;
  out.reserve(html.size() + 64);
  std::size_t from = 0;
  for (std::size_t at = html.find("<script", from); at != std::string_view::npos; at = html.find("<script", from)) {
    const std::size_t name_end = at + 7;
    const char next = name_end < html.size() ? html[name_end] : '\0';
    out.append(html.substr(from, name_end - from));
    // Only a whole tag name counts: "<script src" becomes "<script nonce=... src", while
    // "<scripts>" passes unchanged.
    if (next == '>' || next == ' ' || next == '\t' || next == '\n' || next == '/') out += attribute;
    // Resuming behind the name keeps the loop moving and each tag marked once.
    from = name_end;
  }
  out.append(html.substr(from));
  return out;
}

Response secured_page(std::string html, FrameAncestors frames, int status) {
  const std::string nonce = new_script_nonce();
  Response response = Response::html(with_script_nonce(html, nonce), status);
  response.headers.emplace_back(std::string(kPolicyHeader), content_security_policy(nonce, frames));
  return response;
}

void add_security_headers(Response& response) {
  if (!has_header(response, "X-Content-Type-Options")) response.headers.emplace_back("X-Content-Type-Options", "nosniff");
}

}  // namespace hostkit::http
