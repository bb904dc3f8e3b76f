#include "modules/nlp/platform/data_substrate/entity_lookup.h"

#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "hostkit/log.h"
#include "hostkit/session.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/basic_sql.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"

namespace zembrota::data_substrate {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

long long eid_to_integer(const hostkit::Value& v) {
  if (v.is_bool()) return v.as_bool() ? 1 : 0;
  if (v.is_int()) return v.as_int();
  if (v.is_real()) {
    if (!std::isfinite(v.as_real())) throw std::invalid_argument("cannot convert float to integer");
    return static_cast<long long>(v.as_real());
  }
  return compat::py_int(v.to_text());
}

std::optional<std::string> entity_type_of_label(std::string_view name) {
  std::string_view text = trim(name);
  if (text.empty() || text.find('\n') != std::string_view::npos) return std::nullopt;
  // The shortest token wins, so try the longest suffix first.
  static constexpr std::string_view suffixes[] = {"__eid", "_eid", "__id", "_id"};
  for (auto suffix : suffixes) {
    if (text.size() <= suffix.size()) continue;
    if (!iequals(text.substr(text.size() - suffix.size()), suffix)) continue;
    std::string_view token = text.substr(0, text.size() - suffix.size());
    while (!token.empty() && token.front() == '_') token.remove_prefix(1);
    while (!token.empty() && token.back() == '_') token.remove_suffix(1);
    if (token.empty()) return std::nullopt;
    return std::string(token);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> _parse_entity_type_from_column(const hostkit::Value& name) {
  // Python truthiness: null, empty text, zero and false are "no label".
  if (name.is_null() || (name.is_text() && name.as_text().empty()) || (name.is_number() && name.number() == 0))
    return std::nullopt;
  return entity_type_of_label(name.to_text());
}

std::optional<long long> _coerce_eid_value(const hostkit::Value& value) {
  try {
    if (value.is_null() || value.is_bool()) return std::nullopt;
    if (value.is_int()) return value.as_int();
    if (value.is_real()) {
      double d = value.as_real();
      if (!std::isfinite(d) || std::floor(d) != d) return std::nullopt;
      return static_cast<long long>(d);
    }
    std::string_view text = trim(value.to_text());
    if (text.empty()) return std::nullopt;
    for (char c : text)
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return std::stoll(std::string(text));
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<hostkit::Record> pn_obtain_entity_by_eid(const hostkit::Value& entity_eid,
                                                       const EntityLookupOptions& options) {
  std::string shown = entity_eid.to_text();
  try {
    long long eid = eid_to_integer(entity_eid);
    shown = std::to_string(eid);
    auto rows = pn_execute_basic_sql("SELECT eid, type FROM entities WHERE eid = :entity_id", {{"entity_id", eid}});
    if (rows.empty()) return std::nullopt;
    const std::string type = rows.front().at(1).to_text();
    if (!options.of_entity_types.count("*")) {
      bool passes = false;
      for (const auto& allowed : options.of_entity_types) passes = passes || ascii_lower(allowed) == ascii_lower(type);
      if (!passes) return std::nullopt;
    }
    const hostkit::Model* model = pn_obtain_model_by_name(type);
    if (!model) return std::nullopt;
    auto [session, created] = _get_session();
    struct CloseIfOwned {
      hostkit::Session* s;
      bool owned;
      ~CloseIfOwned() {
        if (owned) s->close();
      }
    } guard{session.get(), created};
    return session->get(*model, eid);
  } catch (const std::exception& e) {
    hostkit::pn_log(1, fmt::format("pn_obtain_entity_by_eid: could not obtain the entity with eid {}: {}", shown, e.what()));
    return std::nullopt;
  }
}

}  // namespace zembrota::data_substrate
