#include "modules/nlp/nlp_agentic_logic/plan_ledger/plan_files.h"

#include <chrono>
#include <ctime>

#include <fmt/format.h>

#include "hostkit/files.h"
#include "hostkit/log.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/regex.h"

namespace zembrota::plan_ledger {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

bool path_exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// The file's text; none when it cannot be opened or read (a folder, no
// permission). Throws compat::ValueError for bytes that are not UTF-8.
std::optional<std::string> read_text(const fs::path& path) {
  std::string text;
  try {
    text = hostkit::read_file_bytes(path);
  } catch (const fs::filesystem_error&) {
    return std::nullopt;
  }
  if (compat::utf8_error_offset(text)) throw compat::ValueError("'utf-8' codec can't decode " + path.string());
  return text;
}

// `text` without the commas that stand, after optional white space, before a
// closing "}" or "]". Only commas between JSON values count: a quoted text
// keeps its commas whatever follows them.
std::string without_trailing_commas(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      out += c;
      if (c == '\\' && i + 1 < text.size()) out += text[++i];
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') in_string = true;
    if (c == ',') {
      const std::size_t next = text.find_first_not_of(" \t\r\n\f\v", i + 1);
      if (next != std::string::npos && (text[next] == '}' || text[next] == ']')) continue;
    }
    out += c;
  }
  return out;
}

// The candidates of a text in the fragment format; none when it is not valid.
std::optional<json> candidates_of(std::string text) {
  static const Regex comment_line(R"(^\s*#)");
  std::string normalised;
  normalised.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      normalised += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      normalised += text[i];
    }
  }
  std::string kept;
  std::size_t start = 0;
  bool first = true;
  while (start <= normalised.size()) {
    std::size_t end = normalised.find('\n', start);
    if (end == std::string::npos) end = normalised.size();
    const std::string line = normalised.substr(start, end - start);
    if (!comment_line.search(line)) {
      kept += (first ? "" : "\n") + line;
      first = false;
    }
    start = end + 1;
  }
  try {
    json parsed = compat::json_loads(without_trailing_commas("{" + kept + "}"));
    if (parsed.is_object()) return parsed;
  } catch (const compat::JSONDecodeError&) {
  }
  return std::nullopt;
}

// The candidates file as read: none when it exists but cannot be read or
// parsed (or is not UTF-8), an empty mapping when there is none.
std::optional<json> read_candidates(const fs::path& path) {
  if (!path_exists(path)) return json::object();
  try {
    const std::optional<std::string> text = read_text(path);
    if (!text) return std::nullopt;
    return candidates_of(*text);
  } catch (const compat::ValueError&) {
    return std::nullopt;
  }
}

std::string utc_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                     utc.tm_min, utc.tm_sec);
}

// The registry as read: none when the file exists but cannot be read, is not
// UTF-8, is not JSON or is not an object of plans.
bool registry_unreadable(const fs::path& path) {
  if (!path_exists(path)) return false;
  try {
    const std::optional<std::string> text = read_text(path);
    return !text || !compat::json_loads(*text).is_object();
  } catch (const std::exception&) {
    return true;
  }
}

// Moves a plan file that cannot be read out of the way of the rewrite that
// would replace it, so that no plan written by hand or by another version is
// lost: readers took it for an empty file.
void set_unreadable_file_aside(const fs::path& path) {
  fs::path aside = path;
  aside += ".unreadable-" + utc_stamp();
  for (int n = 2; path_exists(aside); ++n) {
    aside = path;
    aside += ".unreadable-" + utc_stamp() + "-" + std::to_string(n);
  }
  fs::rename(path, aside);
  hostkit::pn_log(1,
                  "⚠️ The plan file " + path.string() + " could not be read as plans; it was set aside as " +
                      aside.string() + " and a new one is written.",
                  "YELLOW");
}

bool empty_member(const json& value) {
  return value.is_null() || (value.is_string() && value.get<std::string>().empty()) ||
         (value.is_object() && value.empty());
}

std::string fragment(const std::string& key, const json& candidate) {
  json member = json::object();
  member[key] = candidate;
  std::string text = compat::json_dumps(member, {.indent = 4, .ensure_ascii = true});
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  const std::size_t open = text.find_first_not_of('{');
  text = open == std::string::npos ? std::string() : text.substr(open);
  const std::size_t close = text.find_last_not_of('}');
  text = close == std::string::npos ? std::string() : text.substr(0, close + 1);
  return text + ",";
}

// The file text of the candidates: their fragments joined by line feeds.
std::string candidates_text(const json& data) {
  std::string text;
  bool first = true;
  for (const auto& [key, candidate] : data.items()) {
    text += (first ? "" : "\n") + fragment(key, candidate);
    first = false;
  }
  return text;
}

// Candidate plans may hold tool arguments and texts of the host's data:
// readable by their owner only.
void write_candidates(const fs::path& path, const std::string& text) {
  hostkit::atomic_write_file(path, text, /*locked=*/true, 0600);
}

}  // namespace

fs::path registry_path() { return fs::current_path() / _REGISTRY_FILE_NAME; }

fs::path sample_registry_path() {
  return data_substrate::packaged_nlp_dir() / "nlp_agentic_logic" / ".." / "config" / _REGISTRY_FILE_NAME;
}

std::mutex& _REGISTRY_LOCK() { return hostkit::file_lock(registry_path()); }

json load_registry() {
  fs::path path = registry_path();
  if (!path_exists(path)) path = sample_registry_path();
  if (!path_exists(path)) return json::object();
  const std::optional<std::string> text = read_text(path);
  if (!text) return json::object();
  json registry;
  try {
    registry = compat::json_loads(*text);
  } catch (const compat::JSONDecodeError&) {
    return json::object();
  }
  if (!registry.is_object())
    throw compat::TypeError("the plan registry " + path.string() + " is not a JSON object of plans");
  for (auto& [name, plan] : registry.items())
    if (plan.is_object() && !plan.contains("status")) plan["status"] = "Active";
  return registry;
}

void save_registry(const json& data) {
  const fs::path path = registry_path();
  const std::string text = compat::json_dumps(data, {.indent = 4, .ensure_ascii = false});
  if (registry_unreadable(path)) set_unreadable_file_aside(path);
  hostkit::atomic_write_file(path, text, /*locked=*/true);
}

fs::path potential_path() { return fs::current_path() / _POTENTIAL_FILE_NAME; }

std::mutex& _POTENTIAL_LOCK() { return hostkit::file_lock(potential_path()); }

json parse_potential_plans() {
  const fs::path path = potential_path();
  if (!path_exists(path)) return json::object();
  const std::optional<std::string> text = read_text(path);
  if (!text) return json::object();
  return candidates_of(*text).value_or(json::object());
}

void save_potential_plans(const json& data) {
  const fs::path path = potential_path();
  const std::string text = candidates_text(data);
  if (!read_candidates(path)) set_unreadable_file_aside(path);
  write_candidates(path, text);
}

json _tokens_block(const json& input_tokens, const json& output_tokens) {
  return {{"input_tokens", token_count(input_tokens)}, {"output_tokens", token_count(output_tokens)}};
}

void upsert_candidate_plan(const std::string& plan_key, const json& plan_dict, const CandidateUpsert& options) {
  const fs::path path = potential_path();
  {
    std::lock_guard lock(_POTENTIAL_LOCK());
    std::optional<json> candidates = read_candidates(path);
    const bool unreadable = !candidates;
    if (unreadable) candidates = json::object();
    json merged = json::object();
    if (const auto stored = candidates->find(plan_key); stored != candidates->end()) {
      if (!stored->is_object())
        throw compat::TypeError("the candidate plan '" + plan_key + "' is not a mapping: " + compat::py_repr(*stored));
      merged = *stored;
    }
    if (plan_dict.is_object())
      for (const char* member : {"description", "start_node", "nodes"})
        if (const auto it = plan_dict.find(member); it != plan_dict.end() && !empty_member(*it)) merged[member] = *it;
    if (options.token_key && !options.token_key->empty())
      merged[*options.token_key] = _tokens_block(options.input_tokens, options.output_tokens);
    if (options.baseline_source && !options.baseline_source->empty())
      merged[BASELINE_SOURCE_KEY] = *options.baseline_source;
    (*candidates)[plan_key] = std::move(merged);
    const std::string text = candidates_text(*candidates);
    if (unreadable) set_unreadable_file_aside(path);
    write_candidates(path, text);
  }
  hostkit::pn_log(1,
                  "💾 Candidate plan '" + plan_key + "' recorded (" +
                      (options.token_key ? *options.token_key : std::string("no tokens")) + ").",
                  "GREEN");
}

}  // namespace zembrota::plan_ledger
