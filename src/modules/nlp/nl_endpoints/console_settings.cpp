// The settings page of the console: the catalogue's settings with their
// values in effect, and saves into the host's override copy of pn_config.ini,
// which holds only what differs from the packaged defaults.
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <fmt/format.h>

#include "hostkit/db.h"
#include "hostkit/files.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/nl_endpoints/console.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::nl_endpoints {
namespace {

namespace fs = std::filesystem;
using data_substrate::Config;

const AiConfigKey* catalogue_entry(const std::string& section, const std::string& key) {
  static const auto index = [] {
    std::map<std::pair<std::string, std::string>, const AiConfigKey*> map;
    for (const auto& entry : _AI_CONFIG_KEYS()) map.emplace(std::make_pair(entry.section, entry.key), &entry);
    return map;
  }();
  auto it = index.find({section, ascii_lower(key)});
  return it == index.end() ? nullptr : it->second;
}

bool holds_url(const std::string& text) { return text.find("://") != std::string::npos; }

// A value shown or stored with a URL's password: the console never takes one
// (credentials are read from environment variables) and never shows one.
bool carries_credentials(const std::string& text) {
  return holds_url(text) && hostkit::db::scrub_credentials(text) != text;
}

std::string read_text_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A file that is absent counts as empty; one that cannot be parsed fails the save.
Config parse_ini_file(const fs::path& path) {
  Config config;
  std::error_code ec;
  if (fs::exists(path, ec)) config.read_string(read_text_file(path), path.string());
  return config;
}

struct Rejected {
  Json items = Json::array();
  void add(const Json& section, const Json& key, const std::string& reason) {
    items.push_back(Json{{"section", section}, {"key", key}, {"reason", reason}});
  }
  [[noreturn]] void refuse() const {
    throw hostkit::http::HttpError::with_json_detail(
        422, Json{{"message", "Some settings are not valid; nothing was saved."}, {"rejected", items}});
  }
};

// Whether `value` names a folder inside the working directory, symbolic links
// followed as far as the path exists.
bool stays_inside_working_directory(const std::string& value) {
  if (value.empty()) return true;
  std::error_code ec;
  const fs::path cwd = fs::canonical(fs::current_path(), ec);
  if (ec) return false;
  const fs::path target = fs::weakly_canonical(cwd / fs::path(value), ec);
  if (ec) return false;
  const fs::path relative = target.lexically_relative(cwd);
  return !relative.empty() && *relative.begin() != "..";
}

// The reason a value cannot be stored for its entry, before its type is
// checked; none when it can.
std::optional<std::string> form_problem(const AiConfigKey& entry, const Json& value, const std::string& text) {
  if (value.is_array() || value.is_object()) return "The value must be a text, a number or a truth value.";
  const std::size_t limit = entry.type == "multiline" ? kConsoleMultilineLimit : kConsoleTextLimit;
  if (text.size() > limit) return "The value is longer than " + std::to_string(limit) + " characters.";
  if (entry.type != "multiline" && text.find_first_of("\r\n") != std::string::npos)
    return "The value must be on one line.";
  if (carries_credentials(text))
    return "A URL must not carry a password: credentials belong in the server's environment variables.";
  if (entry.key.size() > 4 && entry.key.ends_with("_dir") && !stays_inside_working_directory(text))
    return "The folder must lie inside the working directory.";
  if (entry.key.ends_with("_base_url") && !text.empty() && !text.starts_with("http://") && !text.starts_with("https://"))
    return "The address must start with http:// or https://.";
  return std::nullopt;
}

std::string range_bound_text(double bound, bool whole) {
  if (whole || bound == std::floor(bound)) return fmt::format("{:.0f}", bound);
  return fmt::format("{}", bound);
}

// The reason a number lies outside its setting's range (NaN included).
std::optional<std::string> range_problem(const AiConfigKey& entry, double number) {
  const auto range = setting_range(entry.key);
  if (!range || (number >= range->min && number <= range->max)) return std::nullopt;
  const bool whole = entry.type == "int";
  return "The value must lie in the range " + range_bound_text(range->min, whole) + " to " +
         range_bound_text(range->max, whole) + ".";
}

// The reason a value (as the configuration will read it) is not of its
// entry's type; none when it is.
std::optional<std::string> type_problem(const AiConfigKey& entry, const std::string& value) {
  if (entry.type == "bool") {
    static const char* const words[] = {"1", "yes", "true", "on", "0", "no", "false", "off"};
    const std::string lowered = ascii_lower(value);
    for (const char* w : words)
      if (lowered == w) return std::nullopt;
    return "The value must be a truth value (True or False).";
  }
  if (entry.type != "int" && entry.type != "float") return std::nullopt;
  double number = 0;
  try {
    number = entry.type == "int" ? static_cast<double>(compat::py_int(value)) : compat::py_float(value);
  } catch (const compat::ValueError&) {
    return entry.type == "int" ? "The value must be a whole number." : "The value must be a number.";
  }
  return range_problem(entry, number);
}

// "%%" read as "%", as the configuration reads it.
std::string without_escapes(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
  }
  return out;
}

struct Update {
  const AiConfigKey* entry;
  std::string section;
  std::string key;  // as the request wrote it
  std::string text;
};

// The request's updates, each checked for its catalogue entry and its form;
// refuses the whole request when one fails.
std::vector<Update> checked_updates(const Json& updates) {
  Rejected rejected;
  std::vector<Update> out;
  if (!updates.is_object()) {
    rejected.add(nullptr, nullptr, "\"updates\" must map section names to mappings of keys and values.");
    rejected.refuse();
  }
  for (const auto& [section, keys] : updates.items()) {
    if (!_AI_RELEVANT_SECTIONS().count(section)) {
      rejected.add(section, nullptr, "Not a section of the console: nlp, LLM or documents.");
      continue;
    }
    if (!keys.is_object()) {
      rejected.add(section, nullptr, "A section must map keys to values.");
      continue;
    }
    for (const auto& [key, value] : keys.items()) {
      const AiConfigKey* entry = catalogue_entry(section, key);
      if (!entry) {
        rejected.add(section, key, "Not a setting of the console.");
        continue;
      }
      const std::string text = compat::py_str(value);
      auto problem = form_problem(*entry, value, text);
      // A value without references is checked for its type here already, so
      // that every bad item is named at once; references are resolved later.
      if (!problem && text.find("%(") == std::string::npos) problem = type_problem(*entry, without_escapes(text));
      if (problem) {
        rejected.add(section, key, *problem);
        continue;
      }
      out.push_back({entry, section, key, text});
    }
  }
  if (!rejected.items.empty()) rejected.refuse();
  return out;
}

// Applies the updates to the override, as the Part's order rules say: new
// sections and keys at the end, a value equal to the packaged default removed,
// a section left empty removed.
void apply_updates(Config& override_file, const Config& packaged, const Json& updates,
                   const std::vector<Update>& checked, Rejected& rejected) {
  std::size_t next = 0;
  for (const auto& [section, keys] : updates.items()) {
    override_file.add_section(section);
    for (std::size_t n = 0; n < keys.size(); ++n) {
      const Update& u = checked[next++];
      const auto default_value = packaged.find(u.section, u.key);
      if (default_value && *default_value == u.text) {
        override_file.remove_option(u.section, u.key);
        continue;
      }
      try {
        override_file.set(u.section, u.key, u.text);
      } catch (const data_substrate::ConfigInterpolationError&) {
        rejected.add(u.section, u.key, "A '%' must be written \"%%\" or start a reference \"%(key)s\".");
      }
    }
    if (override_file.options(section).empty()) override_file.remove_section(section);
  }
}

// Each stored value as the configuration will read it (references resolved
// against the packaged file and the new override) must be of its type.
void check_types_as_read(const std::string& packaged_text, const std::string& override_text,
                         const std::vector<Update>& checked, Rejected& rejected) {
  Config as_read;
  as_read.read_string(packaged_text, "pn_config.ini");
  as_read.read_string(override_text, "config/pn_config.ini");
  for (const Update& u : checked) {
    try {
      const auto value = as_read.find(u.section, u.key);
      if (!value) continue;
      if (auto problem = type_problem(*u.entry, *value)) rejected.add(u.section, u.key, *problem);
    } catch (const data_substrate::ConfigInterpolationError& e) {
      rejected.add(u.section, u.key, std::string("The value cannot be read: ") + e.what());
    }
  }
}

// The saved values that another source overrides, so that the save does
// not take effect: a file read after the console's (the working folder's
// pn_config.ini) or an environment variable. Read as the next request will.
Json overridden_items(const std::vector<Update>& checked) {
  Json items = Json::array();
  const auto config = data_substrate::pn_obtain_config();
  const fs::path last_file = data_substrate::pn_config_candidate_paths().back();
  for (const Update& u : checked) {
    const auto origin = data_substrate::pn_config_setting_origin(u.section, u.key);
    if (!origin || (origin->variable.empty() && origin->file != last_file)) continue;
    std::string in_effect = config->get(u.section, u.entry->key, "");
    if (holds_url(in_effect)) in_effect = hostkit::db::scrub_credentials(std::move(in_effect));
    items.push_back(Json{{"section", u.section},
                         {"key", u.entry->key},
                         {"overridden_by", origin->variable.empty()
                                               ? last_file.filename().string() + " of the working folder"
                                               : "the environment variable " + origin->variable},
                         {"value_in_effect", std::move(in_effect)}});
  }
  return items;
}

std::string overridden_message(const Json& items) {
  std::string listed;
  for (const auto& item : items)
    listed += (listed.empty() ? "" : "; ") + ("[" + item["section"].get<std::string>() + "] " +
                                               item["key"].get<std::string>() + " is also set by " +
                                               item["overridden_by"].get<std::string>());
  return "Saved, but the value in effect comes from elsewhere: " + listed +
         ", which the console's settings do not override. Remove it there for the console's value to take effect.";
}

}  // namespace

fs::path ai_config_override_path() { return fs::current_path() / "config" / "pn_config.ini"; }

Json get_ai_config_ini() {
  const auto config = data_substrate::pn_obtain_config();
  Json sections = Json::object();
  for (const auto& entry : _AI_CONFIG_KEYS()) {
    Json item = ai_config_key_json(entry);
    std::string value = config->get(entry.section, entry.key, "");
    if (holds_url(value)) value = hostkit::db::scrub_credentials(std::move(value));
    item["value"] = std::move(value);
    if (!sections.contains(entry.section)) sections[entry.section] = Json::array();
    sections[entry.section].push_back(std::move(item));
  }
  return Json{{"sections", std::move(sections)}};
}

Json update_ai_config_ini(const Json& body) {
  const Json updates = body.is_object() && body.contains("updates") ? body["updates"] : Json::object();
  if (!compat::truthy(updates)) throw hostkit::http::HttpError(400, "No updates provided");
  const std::vector<Update> checked = checked_updates(updates);

  const fs::path packaged_path = data_substrate::packaged_nlp_dir() / "pn_config.ini";
  const std::string packaged_text = read_text_file(packaged_path);
  Config packaged;
  packaged.read_string(packaged_text, packaged_path.string());
  const fs::path target = ai_config_override_path();
  fs::create_directories(target.parent_path());
  {
    std::lock_guard lock(hostkit::file_lock(target));
    Config override_file = parse_ini_file(target);
    Rejected rejected;
    apply_updates(override_file, packaged, updates, checked, rejected);
    const std::string text = override_file.write_string();
    if (rejected.items.empty()) check_types_as_read(packaged_text, text, checked, rejected);
    if (!rejected.items.empty()) rejected.refuse();
    // Owner-only, as a freshly made temporary file is.
    hostkit::StagedFile(target, text, 0600).commit();
  }
  data_substrate::pn_reset_config_cache();
  if (updates.contains("LLM")) action_executor::reset_llm_client_cache();
  Json answer{{"status", "ok"}};
  if (Json overridden = overridden_items(checked); !overridden.empty()) {
    answer["detail"] = overridden_message(overridden);
    answer["overridden"] = std::move(overridden);
  }
  return answer;
}

}  // namespace zembrota::nl_endpoints
