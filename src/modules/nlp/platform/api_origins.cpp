/*
 * Answers which addresses the tool calls may reach, from the configuration and the address the
 * server recorded. The configuration is asked on every call, while the recorded address is state
 * shared by the process and is read and written under one mutex.
 */
#include "modules/nlp/platform/api_origins.h"

#include <mutex>

#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/http_address.h"

namespace zembrota::api_origins {
namespace {

std::string without_trailing_slashes(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

struct Served {
  std::mutex lock;
  std::string base_url;
};

Served& served() {
  static Served s;
  return s;
}

}  // namespace

void set_served_base_url(std::string base_url) {
  std::lock_guard lock(served().lock);
  served().base_url = without_trailing_slashes(std::move(base_url));
}

std::string own_base_url() {
  std::string configured =
      without_trailing_slashes(data_substrate::pn_obtain_config()->get("nlp", "api_tool_local_base_url", ""));
  // The test comes after the slashes are stripped, so a setting of "/" counts as unset and the
  // served address is used.
  if (!configured.empty()) return configured;
  std::lock_guard lock(served().lock);
  // The return value is copied while the lock is still held, so a concurrent set_served_base_url
  // cannot change the text during the copy.
  return served().base_url;
}

bool on_own_origin(std::string_view url) {
  const std::string own = own_base_url();
  return !own.empty() && http_address::same_origin(url, own);
}

std::vector<std::string> allowed_base_urls() {
  return http_address::address_list(data_substrate::pn_obtain_config()->get("nlp", "api_tool_allowed_base_urls", ""));
}

std::vector<std::string> reachable_base_urls() {
  std::vector<std::string> bases;
  if (std::string own = own_base_url(); !own.empty()) bases.push_back(std::move(own));
  for (auto& base : allowed_base_urls()) bases.push_back(std::move(base));
  return bases;
}

bool origin_reachable(std::string_view url) {
  for (const auto& base : reachable_base_urls())
    if (http_address::same_origin(url, base)) return true;
  return false;
}

}  // namespace zembrota::api_origins
