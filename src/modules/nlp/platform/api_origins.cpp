#include "modules/nlp/platform/api_origins.h"

#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/http_address.h"

namespace zembrota::api_origins {

std::string own_base_url() {
  std::string base =
      data_substrate::pn_obtain_config()->get("nlp", "api_tool_local_base_url", "http://127.0.0.1:8000");
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::vector<std::string> allowed_base_urls() {
  return http_address::address_list(data_substrate::pn_obtain_config()->get("nlp", "api_tool_allowed_base_urls", ""));
}

std::vector<std::string> reachable_base_urls() {
  std::vector<std::string> bases{own_base_url()};
  for (auto& base : allowed_base_urls()) bases.push_back(std::move(base));
  return bases;
}

bool origin_reachable(std::string_view url) {
  for (const auto& base : reachable_base_urls())
    if (http_address::same_origin(url, base)) return true;
  return false;
}

}  // namespace zembrota::api_origins
