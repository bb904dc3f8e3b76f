// What a tool's call needs from around it: the base URL a tool calls, the
// request base URL middleware, the acting user and the token that names them,
// the time-out, the output fields a description declares.
#include <algorithm>
#include <cstdlib>

#include "hostkit/auth.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/registry.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_calls.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"
#include "modules/nlp/platform/api_origins.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/http_address.h"
#include "modules/nlp/platform/regex.h"

namespace zembrota::tool_scanner {
namespace {

constexpr std::chrono::minutes kTokenLifetime{5};

std::string without_trailing_slashes(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

// Slashes at both ends are removed: unset gives "api", "/v1/api/" gives "v1/api", and "/" or an
// empty setting gives no prefix at all.
std::string api_prefix() {
  const char* value = std::getenv("ZEMBROTA_API_PREFIX");
  std::string prefix = value ? value : "/api";
  while (!prefix.empty() && prefix.front() == '/') prefix.erase(0, 1);
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  return prefix;
}

// A request's base URL counts when it lies under the application's own
// address: the own API's tools carry the acting user's token, and a Host
// header of the client's choosing (an allowed outside service included)
// never sends it elsewhere.
bool allowed_request_base(const std::string& base) {
  const std::string own = api_origins::own_base_url();
  // Without an own address there is nothing to compare with, so every request base is refused.
  return !own.empty() && http_address::url_within_base(base + "/", own);
}

}  // namespace

std::vector<std::string> allowed_tool_bases() { return api_origins::allowed_base_urls(); }

// A non-empty base_url is returned as given, with the flag false. Otherwise the base is the
// current request's, if allowed, or the own one, with the flag true. The prefix is added only when
// the key is absent: a base_url that is present but empty asks for the bare base.
ToolBase tool_base_url(const ordered_json& meta) {
  auto given = meta.find("base_url");
  if (given != meta.end() && given->is_string() && !given->get<std::string>().empty()) return {given->get<std::string>(), false};
  std::string base;
  if (auto request = _current_request_base_url().get(); request && !request->empty() && allowed_request_base(*request))
    base = *request;
  else
    base = api_origins::own_base_url();
  if (given == meta.end()) {
    const std::string prefix = api_prefix();
    const std::string trimmed = without_trailing_slashes(base);
    const std::string suffix = "/" + prefix;
    // The prefix is added at most once: a base ending in "/app" becomes "/app/api", while one
    // already ending in "/api" stays as it is.
    if (!prefix.empty() && !(trimmed.size() >= suffix.size() && trimmed.compare(trimmed.size() - suffix.size(), suffix.size(), suffix) == 0))
      base = trimmed + suffix;
  }
  return {base, true};
}

std::optional<ActingUser> acting_user() {
  const std::optional<hostkit::Record> user = confidence_ledger::nlp_request_user().get();
  if (!user) return std::nullopt;
  const hostkit::Value& eid = user->get("eid");
  // An eid that is not an integer becomes 0 instead of failing the lookup.
  return ActingUser{eid.is_int() ? eid.as_int() : 0, user->get("login").to_text(), user->get("role").to_text()};
}

// Null means no restriction, whereas an empty list or a value that is not a list admits nobody.
// "*" matches even without an acting user; a named role needs a user who holds exactly that role.
bool roles_allow(const ordered_json& allowed_roles, const std::optional<ActingUser>& user) {
  if (allowed_roles.is_null()) return true;
  if (!allowed_roles.is_array()) return false;
  for (const auto& role : allowed_roles) {
    if (!role.is_string()) continue;
    if (role == "*" || (user && role.get<std::string>() == user->role)) return true;
  }
  return false;
}

hostkit::ContextVar<std::optional<std::string>>& _current_request_base_url() {
  // Built on first call and shared by all callers, so the middleware that binds it and
  // tool_base_url that reads it see the same variable.
  static hostkit::ContextVar<std::optional<std::string>> var("zembrota_current_request_base_url", std::nullopt);
  return var;
}

hostkit::http::Middleware create_base_url_middleware() {
  return [](const hostkit::http::Request& request, const std::function<void()>& next) {
    // The binding is held in a named local so that it lasts until next() has returned; as a
    // discarded temporary it would be gone before the request was handled.
    auto binding = _current_request_base_url().bind(without_trailing_slashes(request.base_url()));
    next();
  };
}

std::optional<std::string> _get_service_token() {
  hostkit::auth::BearerClaims claims{"0", "zembrota-service", {"Admin"}, now() + kTokenLifetime};
  // The claims are replaced as a whole, so a token for an acting user carries that user's role and
  // nothing of the service's Admin role.
  if (auto user = acting_user()) claims = {std::to_string(user->eid), user->login, {user->role}, now() + kTokenLifetime};
  try {
    return hostkit::auth::sign_bearer_token(claims, hostkit::auth::bearer_signing_key());
  } catch (const std::exception&) {
    // Failing to get the key and failing to sign both end here, and the caller receives no token
    // instead of an exception.
    return std::nullopt;
  }
}

double _tool_timeout_seconds(const ordered_json& meta) {
  const double fallback = data_substrate::pn_obtain_config()->getfloat("nlp", "api_tool_timeout_seconds", 60.0);
  auto it = meta.find("timeout");
  if (it == meta.end() || it->is_null()) return fallback;
  std::optional<double> value;
  if (it->is_number()) value = it->get<double>();
  if (it->is_string()) value = compat::try_py_float(it->get<std::string>());
  // Only a positive number overrides the setting: 30 and "30" both give 30 seconds, while 0, -5,
  // "abc" and true fall back.
  return value && *value > 0 ? *value : fallback;
}

// After the first "output:" in any letter case, lines shaped like "id (int): ..." give their name.
// "Output:" followed by lines for id and name yields {"id", "name"}; without the marker the result
// is empty.
std::vector<std::string> _parse_output_fields_from_description(const std::string& description) {
  static const Regex marker(R"(output\s*:)", {.ignore_case = true});
  static const Regex field_line(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s*\([A-Za-z_]+\)\s*:)", {.multiline = true});
  std::vector<std::string> names;
  if (description.empty()) return names;
  auto found = marker.search(description);
  if (!found) return names;
  // The view points into description, so names are copied into strings before they are returned.
  const std::string_view section = std::string_view(description).substr(found->end());
  for (const auto& m : field_line.find_all(section)) {
    std::string name(m.group(1));
    // A repeated field is kept once, at its first position, so the result follows the order of the
    // description.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace zembrota::tool_scanner
