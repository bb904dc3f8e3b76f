// E-mail addresses, domain names and parcel tracking numbers found in a text.
#include <algorithm>
#include <set>

#include "hostkit/log.h"
#include "modules/nlp/nlp_agentic_logic/builtin_tools/builtin_detail.h"
#include "modules/nlp/nlp_agentic_logic/builtin_tools/builtin_tools.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/regex.h"

namespace zembrota::builtin_tools {
namespace {

const Regex& _EMAIL_RE() {
  static const Regex pattern(R"(\b[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Z|a-z]{2,}\b)");
  return pattern;
}

// Each label before a dot has 1 to 63 characters (first, up to 61 inner, last) and neither starts
// nor ends with a hyphen; the last label is letters only, at least two. The optional scheme
// becomes part of the match, so the caller has to strip it.
const Regex& hostname_re() {
  static const Regex pattern(R"((?:https?://)?([A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?\.)+[A-Za-z]{2,})");
  return pattern;
}

// Kept as a list because its order decides the order of the results: UPS matches come first, then
// FedEx, then USPS. The word boundaries make a digit run count as a whole: 12 digits match FedEx,
// 13 match nothing, and 21 match USPS without also giving a shorter FedEx number.
const std::vector<std::pair<std::string, Regex>>& _TRACKING_PATTERNS() {
  static const std::vector<std::pair<std::string, Regex>> patterns = [] {
    std::vector<std::pair<std::string, Regex>> p;
    p.emplace_back("UPS", Regex(R"(\b1Z[A-Z0-9]{16}\b)"));
    p.emplace_back("FedEx", Regex(R"(\b(?:\d{12}|\d{15}|\d{10})\b)"));
    p.emplace_back("USPS", Regex(R"(\b\d{20,22}\b)"));
    return p;
  }();
  return patterns;
}

// The text to scan, or none when "text" is missing or counts as false.
std::optional<std::string> scanned_text(const ordered_json& arguments) {
  auto it = arguments.find("text");
  if (it == arguments.end() || !compat::truthy(*it)) return std::nullopt;
  return detail::argument_text(*it);
}

// Keeps first-seen order, which a set would lose. The comparison is exact, so two spellings that
// differ in case both stay.
void push_unique(std::vector<std::string>& items, std::string item) {
  if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(std::move(item));
}

void log_count(const char* prefix, std::size_t count, const char* suffix) {
  hostkit::pn_log(0, std::string(prefix) + std::to_string(count) + suffix);
}

}  // namespace

std::string builtin_extract_emails(const ordered_json& arguments) {
  auto text = scanned_text(arguments);
  if (!text) return detail::result_text({{"emails", ordered_json::array()}, {"count", 0}});
  std::vector<std::string> emails;
  for (const auto& m : _EMAIL_RE().find_all(*text)) push_unique(emails, std::string(m.group()));
  log_count("builtin_tools: extract_emails found ", emails.size(), " addresses");
  return detail::result_text({{"emails", emails}, {"count", emails.size()}});
}

std::string builtin_extract_domains(const ordered_json& arguments) {
  auto text = scanned_text(arguments);
  if (!text) return detail::result_text({{"domains", ordered_json::array()}, {"count", 0}});
  std::vector<std::string> domains;
  for (const auto& m : hostname_re().find_all(*text)) {
    std::string name(m.group());
    for (std::string_view scheme : {"https://", "http://"})
      if (name.rfind(scheme, 0) == 0) {
        name.erase(0, scheme.size());
        break;
      }
    push_unique(domains, std::move(name));
  }
  log_count("builtin_tools: extract_domains found ", domains.size(), " domains");
  return detail::result_text({{"domains", domains}, {"count", domains.size()}});
}

std::string builtin_extract_tracking_numbers(const ordered_json& arguments) {
  auto text = scanned_text(arguments);
  // An empty result has the same keys as a full one, so readers of the JSON need no special case.
  if (!text)
    return detail::result_text({{"tracking_numbers", ordered_json::array()}, {"carriers", ordered_json::array()}, {"count", 0}});
  std::vector<std::string> numbers, carriers;
  std::set<std::string> seen;
  for (const auto& [carrier, pattern] : _TRACKING_PATTERNS()) {
    for (const auto& m : pattern.find_all(*text)) {
      std::string number(m.group());
      // A number repeated in the text is skipped before either list grows. That keeps the two
      // lists parallel: carriers[i] belongs to numbers[i]. The set holds its own copy, so the
      // string can still be moved into the list below.
      if (!seen.insert(number).second) continue;
      numbers.push_back(std::move(number));
      carriers.push_back(carrier);
    }
  }
  log_count("builtin_tools: extract_tracking_numbers found ", numbers.size(), " numbers");
  return detail::result_text({{"tracking_numbers", numbers}, {"carriers", carriers}, {"count", numbers.size()}});
}

}  // namespace zembrota::builtin_tools
