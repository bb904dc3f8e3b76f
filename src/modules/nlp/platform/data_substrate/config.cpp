#include "modules/nlp/platform/data_substrate/config.h"

#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>

#include <fmt/format.h>

#include "build_paths.h"
#include "hostkit/context.h"
#include "hostkit/http.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config_watch.h"

namespace zembrota::data_substrate {
namespace {

constexpr int kMaxInterpolationDepth = 10;

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A value may only hold "%%" and "%(name)s" references; a lone '%' is an error
// when the value is set or read.
void check_interpolation_syntax(std::string_view value, std::string_view key) {
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') continue;
    if (i + 1 < value.size() && value[i + 1] == '%') {
      ++i;
      continue;
    }
    if (i + 1 < value.size() && value[i + 1] == '(') {
      auto close = value.find(")s", i + 2);
      if (close != std::string_view::npos) {
        i = close + 1;
        continue;
      }
      throw ConfigInterpolationError(fmt::format("bad interpolation variable reference '{}' in option '{}'",
                                                 value.substr(i), key));
    }
    throw ConfigInterpolationError(
        fmt::format("'%' must be followed by '%' or '(', found: '{}' in option '{}'", value.substr(i), key));
  }
}

}  // namespace

// ---- reading values -------------------------------------------------------

const std::string* Config::raw(std::string_view section, std::string_view key) const {
  auto it = sections_.find(section);
  if (it == sections_.end()) return nullptr;
  if (auto v = it->second.values.find(key); v != it->second.values.end()) return &v->second;
  if (auto d = defaults_.values.find(key); d != defaults_.values.end()) return &d->second;
  return nullptr;
}

std::string Config::interpolate(const std::string& section, const std::string& value, int depth) const {
  if (depth > kMaxInterpolationDepth)
    throw ConfigInterpolationError(
        fmt::format("recursion limit exceeded while interpolating a value of section '{}'", section));
  // Nearly every setting refers to nothing: it is read as it is.
  if (value.find('%') == std::string::npos) return value;
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i + 1 < value.size() && value[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    if (i + 1 < value.size() && value[i + 1] == '(') {
      auto close = value.find(")s", i + 2);
      if (close == std::string::npos)
        throw ConfigInterpolationError(fmt::format("bad interpolation variable reference '{}'", value.substr(i)));
      std::string name = ascii_lower(value.substr(i + 2, close - i - 2));
      const std::string* ref = raw(section, name);
      if (!ref)
        throw ConfigInterpolationError(
            fmt::format("Bad value substitution: section [{}], key '{}' is not defined", section, name));
      out += interpolate(section, *ref, depth + 1);
      i = close + 1;
      continue;
    }
    throw ConfigInterpolationError(fmt::format("'%' must be followed by '%' or '(', found: '{}'", value.substr(i)));
  }
  return out;
}

bool Config::has_section(const std::string& section) const { return sections_.count(section) != 0; }

std::vector<std::string> Config::sections() const { return section_order_; }

bool Config::has_option(const std::string& section, std::string_view key) const {
  return raw(section, ascii_lower(key)) != nullptr;
}

std::vector<std::string> Config::options(const std::string& section) const {
  auto it = sections_.find(section);
  if (it == sections_.end()) throw ConfigMissingError(fmt::format("No section: '{}'", section));
  std::vector<std::string> out = it->second.order;
  for (const auto& k : defaults_.order)
    if (!it->second.values.count(k)) out.push_back(k);
  return out;
}

std::optional<std::string> Config::find(const std::string& section, std::string_view key) const {
  // Keys are asked for in lower case nearly always: lowered only when not.
  const bool lowered = std::none_of(key.begin(), key.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  const std::string* v = lowered ? raw(section, key) : raw(section, ascii_lower(key));
  if (!v) return std::nullopt;
  return interpolate(section, *v, 1);
}

std::string Config::get(const std::string& section, std::string_view key) const {
  if (!has_section(section)) throw ConfigMissingError(fmt::format("No section: '{}'", section));
  auto v = find(section, key);
  if (!v) throw ConfigMissingError(fmt::format("No option '{}' in section: '{}'", ascii_lower(key), section));
  return *v;
}

std::string Config::get(const std::string& section, std::string_view key, std::string_view fallback) const {
  auto v = find(section, key);
  return v ? *v : std::string(fallback);
}

// Integers and reals follow Python's int() and float() text rules.
static long long to_int(const std::string& value) {
  try {
    return compat::py_int(value);
  } catch (const std::exception&) {
    throw ConfigValueError(fmt::format("invalid literal for int() with base 10: '{}'", value));
  }
}

static double to_real(const std::string& value) {
  try {
    return compat::py_float(value);
  } catch (const std::exception&) {
    throw ConfigValueError(fmt::format("could not convert string to float: '{}'", value));
  }
}

long long Config::getint(const std::string& section, std::string_view key) const {
  return to_int(get(section, key));
}

long long Config::getint(const std::string& section, std::string_view key, long long fallback) const {
  auto v = find(section, key);
  return v ? to_int(*v) : fallback;
}

double Config::getfloat(const std::string& section, std::string_view key) const {
  return to_real(get(section, key));
}

double Config::getfloat(const std::string& section, std::string_view key, double fallback) const {
  auto v = find(section, key);
  return v ? to_real(*v) : fallback;
}

static bool to_boolean(const std::string& value) {
  auto v = ascii_lower(value);
  if (v == "1" || v == "yes" || v == "true" || v == "on") return true;
  if (v == "0" || v == "no" || v == "false" || v == "off") return false;
  throw ConfigValueError(fmt::format("Not a boolean: {}", value));
}

bool Config::getboolean(const std::string& section, std::string_view key) const {
  return to_boolean(get(section, key));
}

bool Config::getboolean(const std::string& section, std::string_view key, bool fallback) const {
  auto v = find(section, key);
  return v ? to_boolean(*v) : fallback;
}

// ---- building ---------------------------------------------------------------

void Config::add_section(const std::string& section) {
  if (section == "DEFAULT" || sections_.count(section)) return;
  sections_[section];
  section_order_.push_back(section);
}

void Config::set(const std::string& section, std::string_view key, std::string value) {
  std::string k = ascii_lower(key);
  check_interpolation_syntax(value, k);
  Section& s = section == "DEFAULT" ? defaults_ : sections_.at(section);
  if (!s.values.count(k)) s.order.push_back(k);
  s.values[k] = std::move(value);
}

void Config::remove_option(const std::string& section, std::string_view key) {
  Section* s = section == "DEFAULT" ? &defaults_ : nullptr;
  if (!s) {
    auto it = sections_.find(section);
    if (it == sections_.end()) return;
    s = &it->second;
  }
  const std::string k = ascii_lower(key);
  if (!s->values.erase(k)) return;
  s->order.erase(std::find(s->order.begin(), s->order.end(), k));
}

void Config::remove_section(const std::string& section) {
  if (section == "DEFAULT") {
    defaults_ = Section{};
    return;
  }
  if (!sections_.erase(section)) return;
  section_order_.erase(std::find(section_order_.begin(), section_order_.end(), section));
}

// ---- writing ----------------------------------------------------------------

namespace {

void write_section(std::string& out, const std::string& name, const std::vector<std::string>& order,
                   const std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>& values) {
  out += '[';
  out += name;
  out += "]\n";
  for (const auto& key : order) {
    out += key;
    out += " = ";
    for (char c : values.at(key)) {
      out += c;
      if (c == '\n') out += '\t';
    }
    out += '\n';
  }
  out += '\n';
}

}  // namespace

std::string Config::write_string() const {
  std::string out;
  if (!defaults_.order.empty()) write_section(out, "DEFAULT", defaults_.order, defaults_.values);
  for (const auto& name : section_order_) {
    const Section& s = sections_.at(name);
    write_section(out, name, s.order, s.values);
  }
  return out;
}

// INI rules: "[name]" headers; "key = value" or "key: value" split at the
// first '=' or ':'; full-line '#'/';' comments; deeper-indented lines continue
// the previous value; repeated sections or keys within one file are errors.
void Config::read_string(std::string_view text, const std::string& file_name) {
  struct Pending {
    Section* section = nullptr;
    std::string key;
    std::vector<std::string> lines;
    size_t indent = 0;
  } pending;
  auto flush = [&] {
    if (!pending.section) return;
    while (pending.lines.size() > 1 && pending.lines.back().empty()) pending.lines.pop_back();
    std::string value;
    for (size_t i = 0; i < pending.lines.size(); ++i) value += (i ? "\n" : "") + pending.lines[i];
    pending.section->values[pending.key] = std::move(value);
    pending.section = nullptr;
  };
  auto fail = [&](int line_no, std::string_view what, std::string_view line) {
    throw ConfigParseError(fmt::format("File contains parsing errors: {}\n\t[line {:2d}]: {} {}", file_name, line_no,
                                       what, line));
  };

  std::vector<std::string> sections_in_file;
  std::set<std::pair<std::string, std::string>> keys_in_file;  // (section, key): a file has a few hundred
  Section* current = nullptr;
  std::string current_name;
  std::istringstream in{std::string(text)};
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view stripped = trim(line);
    if (!stripped.empty() && (stripped.front() == '#' || stripped.front() == ';')) continue;
    if (stripped.empty()) {
      if (pending.section) pending.lines.emplace_back();  // kept only if a continuation follows
      continue;
    }
    size_t indent = line.find_first_not_of(" \t");
    if (pending.section && indent > pending.indent) {
      pending.lines.emplace_back(stripped);
      continue;
    }
    flush();
    if (stripped.front() == '[' && stripped.find(']') != std::string_view::npos) {
      auto close = stripped.rfind(']');
      std::string name(stripped.substr(1, close - 1));
      if (name.empty()) fail(line_no, "empty section name", line);
      if (std::find(sections_in_file.begin(), sections_in_file.end(), name) != sections_in_file.end())
        throw ConfigParseError(fmt::format("While reading from '{}' [line {:2d}]: section '{}' already exists",
                                           file_name, line_no, name));
      sections_in_file.push_back(name);
      add_section(name);
      current = name == "DEFAULT" ? &defaults_ : &sections_[name];
      current_name = name;
      continue;
    }
    if (!current)
      throw ConfigParseError(
          fmt::format("File contains no section headers.\nfile: '{}', line: {}\n'{}'", file_name, line_no, line));
    auto delim = stripped.find_first_of("=:");
    if (delim == std::string_view::npos) fail(line_no, "no '=' or ':' in", line);
    std::string key = ascii_lower(trim(stripped.substr(0, delim)));
    if (key.empty()) fail(line_no, "empty key in", line);
    if (!keys_in_file.emplace(current_name, key).second)
      throw ConfigParseError(fmt::format("While reading from '{}' [line {:2d}]: option '{}' in section '{}' already exists",
                                         file_name, line_no, key, current_name));
    if (!current->values.count(key)) current->order.push_back(key);
    pending.section = current;
    pending.key = key;
    pending.lines = {std::string(trim(stripped.substr(delim + 1)))};
    pending.indent = indent;
  }
  flush();
}

// ---- the memoised reader ----------------------------------------------------

namespace {

struct EnvOverride {
  const char* section;
  const char* key;
  const char* variable;
};
constexpr EnvOverride kEnvOverrides[] = {
    {"nlp", "llm_provider", "LLM_PROVIDER"},
    {"nlp", "answer_asks_via_llm", "HADRELLE_NLP_ANSWER_VIA_LLM"},
    {"nlp", "render_load_type", "HADRELLE_NLP_RENDER_LOAD_TYPE"},
    {"logging", "log_up_to_relevance", "HADRELLE_NLP_LOG_LEVEL"},
};

// What a memo was built for: the working directory, the modification time of
// each candidate file (or its absence) and the override variables' values.
// Read only when the watch below reports something (or is unavailable).
struct Signature {
  std::string cwd;
  std::array<std::optional<std::pair<long long, long long>>, 3> stamps;  // (seconds, nanoseconds)
  std::array<std::optional<std::string>, 4> overrides;
  bool operator==(const Signature&) const = default;
};

std::optional<std::pair<long long, long long>> stamp_of(const char* path) {
  struct stat st {};
  if (::stat(path, &st) != 0) return std::nullopt;
  return std::make_pair(static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec));
}

// Recomputed only when ZEMBROTA_HOME changes.
const std::string& packaged_config_path() {
  thread_local std::string home = "\x01";
  thread_local std::string path;
  const char* now = std::getenv("ZEMBROTA_HOME");
  if (home != (now ? now : "")) {
    home = now ? now : "";
    path = (packaged_nlp_dir() / "pn_config.ini").string();
  }
  return path;
}

// Reads the working directory into `into`, reusing its buffer.
void read_current_directory(std::string& into) {
  char buf[4096];
  if (!::getcwd(buf, sizeof buf)) throw std::filesystem::filesystem_error("cannot read the working directory",
                                                                        std::error_code(errno, std::generic_category()));
  into.assign(buf);
}

std::string current_directory() {
  std::string cwd;
  read_current_directory(cwd);
  return cwd;
}

// Fills `sig` for the current directory; reuses its string buffers.
void read_signature(Signature& sig) {
  read_current_directory(sig.cwd);
  std::string path;
  path.reserve(sig.cwd.size() + 24);
  sig.stamps[0] = stamp_of(packaged_config_path().c_str());
  path.assign(sig.cwd).append("/config/pn_config.ini");
  sig.stamps[1] = stamp_of(path.c_str());
  path.assign(sig.cwd).append("/pn_config.ini");
  sig.stamps[2] = stamp_of(path.c_str());
  for (size_t i = 0; i < 4; ++i) {
    const char* v = std::getenv(kEnvOverrides[i].variable);
    if (!v)
      sig.overrides[i].reset();
    else if (!sig.overrides[i] || *sig.overrides[i] != v)
      sig.overrides[i] = std::string(v);
  }
}

// The configuration, the signature it was built for and the watch generation
// that signature was read in are published together.
struct Memo {
  std::shared_ptr<const Config> config;
  Signature signature;
  unsigned long long generation = 0;
};
std::mutex g_memo_mutex;
std::shared_ptr<const Memo> g_memo;
// Spares the file checks while nothing happened to the candidate files. Each
// time it reports something the generation moves on, so a memo whose
// signature was read before that report is checked again by every caller.
ConfigFileWatch g_watch;
unsigned long long g_generation = 1;
int g_arm_retry_in = 0;

// Whether the memo is current without looking at the files: the watch saw
// nothing since the memo's signature was read, and the working directory and
// the override variables are those of the memo. Under g_memo_mutex.
bool memo_is_current(const Memo& memo, const std::string& cwd) {
  if (memo.signature.cwd != cwd || memo.generation != g_generation) return false;
  for (size_t i = 0; i < 4; ++i) {
    const char* v = std::getenv(kEnvOverrides[i].variable);
    const auto& had = memo.signature.overrides[i];
    if (v ? !had || *had != v : had.has_value()) return false;
  }
  return true;
}

std::shared_ptr<const Config> parse_candidates(const std::vector<std::filesystem::path>& paths) {
  auto config = std::make_shared<Config>();
  for (const auto& p : paths) {
    std::ifstream in(p, std::ios::binary);
    if (!in) continue;  // missing or unreadable: skipped silently
    std::stringstream text;
    text << in.rdbuf();
    config->read_string(text.str(), p.string());
  }
  for (const auto& o : kEnvOverrides) {
    const char* v = std::getenv(o.variable);
    if (!v) continue;
    config->add_section(o.section);
    config->set(o.section, o.key, v);
  }
  return config;
}

}  // namespace

std::filesystem::path packaged_nlp_dir() {
  if (const char* home = std::getenv("ZEMBROTA_HOME"); home && *home)
    return std::filesystem::path(home) / "src" / "modules" / "nlp";
  return std::filesystem::path(ZEMBROTA_SOURCE_DIR) / "src" / "modules" / "nlp";
}

std::vector<std::filesystem::path> pn_config_candidate_paths() {
  std::filesystem::path cwd = current_directory();  // throws when the folder is gone
  return {packaged_config_path(), cwd / "config" / "pn_config.ini", cwd / "pn_config.ini"};
}

std::optional<SettingOrigin> pn_config_setting_origin(const std::string& section, std::string_view key) {
  for (const auto& o : kEnvOverrides)
    if (section == o.section && ascii_lower(key) == o.key && std::getenv(o.variable))
      return SettingOrigin{.variable = o.variable};
  const auto paths = pn_config_candidate_paths();
  for (auto p = paths.rbegin(); p != paths.rend(); ++p) {
    std::ifstream in(*p, std::ios::binary);
    if (!in) continue;
    std::stringstream text;
    text << in.rdbuf();
    Config one;
    try {
      one.read_string(text.str(), p->string());
    } catch (const ConfigError&) {
      continue;
    }
    if (one.has_section(section) && one.has_option(section, key)) return SettingOrigin{.file = *p};
  }
  return std::nullopt;
}

namespace {

// The configuration a request read first, for the rest of that request.
struct RequestSettings {
  std::shared_ptr<const Config> config;
  unsigned long long resets = 0;  // g_resets when it was read
};
hostkit::ContextVar<std::shared_ptr<const RequestSettings>>& request_settings() {
  static hostkit::ContextVar<std::shared_ptr<const RequestSettings>> settings("pn_request_settings", nullptr);
  return settings;
}
std::atomic<unsigned long long> g_resets{0};

std::shared_ptr<const Config> current_config() {
  thread_local Signature signature;
  thread_local std::string cwd;
  read_current_directory(cwd);
  unsigned long long generation;
  {
    std::lock_guard lock(g_memo_mutex);
    if (!g_watch.quiet()) ++g_generation;
    if (g_memo && memo_is_current(*g_memo, cwd)) return g_memo->config;
    // Armed before the files are looked at: a change after the look is seen.
    auto candidates = pn_config_candidate_paths();
    if (!g_watch.armed_for(candidates) || !g_watch.quiet()) {
      // Without inotify (limits reached) every call compares the files; the
      // setup is tried again now and then rather than at every call.
      if (g_arm_retry_in > 0)
        --g_arm_retry_in;
      else if (!g_watch.arm(candidates))
        g_arm_retry_in = 1000;
      ++g_generation;
    }
    generation = g_generation;
  }
  read_signature(signature);
  {
    std::lock_guard lock(g_memo_mutex);
    if (g_memo && g_memo->signature == signature) {
      // Same files and variables: keep the parsed object, note the newer look.
      if (g_memo->generation < generation)
        g_memo = std::make_shared<const Memo>(Memo{g_memo->config, signature, generation});
      return g_memo->config;
    }
  }
  // Parse outside the lock; two stale callers may both parse, the later wins.
  auto memo = std::make_shared<const Memo>(Memo{parse_candidates(pn_config_candidate_paths()), signature, generation});
  std::lock_guard lock(g_memo_mutex);
  g_memo = memo;
  return memo->config;
}

}  // namespace

// A request of the web server reads its settings dozens of times; the files
// are checked at its first read and the request keeps that configuration, so
// one request works with one consistent set of settings, and an edit is seen
// from the next request on. Outside requests every read checks the files. A
// reset applies at once, inside requests too.
std::shared_ptr<const Config> pn_obtain_config() {
  if (!hostkit::http::in_request()) return current_config();
  const unsigned long long resets = g_resets.load();
  if (auto kept = request_settings().get(); kept && kept->resets == resets) return kept->config;
  auto config = current_config();
  (void)request_settings().set(std::make_shared<const RequestSettings>(RequestSettings{config, resets}));
  return config;
}

void pn_reset_config_cache() {
  std::lock_guard lock(g_memo_mutex);
  g_memo.reset();
  ++g_resets;
}

namespace {

// The packaged configuration folder, made again only when ZEMBROTA_HOME
// names another home: every ask resolves its configuration files, and a
// server without files of its own falls back to these each time.
const std::filesystem::path& packaged_config_dir() {
  thread_local std::optional<std::string> home_seen;
  thread_local std::filesystem::path dir;
  const char* home = std::getenv("ZEMBROTA_HOME");
  const std::string_view home_now = home ? home : "";
  if (!home_seen || *home_seen != home_now) {
    dir = packaged_nlp_dir() / "config";
    home_seen.emplace(home_now);
  }
  return dir;
}

}  // namespace

std::filesystem::path pn_resolve_nlp_config_file(const std::filesystem::path& host_path,
                                                 const std::filesystem::path& package_relative_path) {
  std::error_code ec;
  if (std::filesystem::exists(host_path, ec)) return host_path;
  return packaged_config_dir() / package_relative_path;
}

std::vector<std::string> nlp_config_csv_lines(const std::filesystem::path& host_path,
                                              const std::filesystem::path& package_relative_path) {
  std::ifstream in(pn_resolve_nlp_config_file(host_path, package_relative_path));
  std::vector<std::string> out;
  bool header = true;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (std::exchange(header, false)) continue;
    out.push_back(std::move(line));
  }
  return out;
}

}  // namespace zembrota::data_substrate
