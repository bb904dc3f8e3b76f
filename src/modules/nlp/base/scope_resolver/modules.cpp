// The modules a chat can be delimited to, and their labels. The listing reads
// names only (registered deliverables, the module paths of the host's models,
// folder names): nothing is loaded from the working directory or from any path
// an environment variable names.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "hostkit/modules.h"
#include "modules/nlp/base/scope_resolver/scope_resolver.h"

namespace zembrota::scope_resolver {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOwnPackage = "zembrota.modules";
constexpr const char* kHostPackage = "app.modules";

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n\f\v");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n\f\v") - b + 1);
}

std::vector<std::string> env_prefixes() {
  std::vector<std::string> prefixes;
  const char* raw = std::getenv("ZEMBROTA_EXTRA_MODULE_PREFIXES");
  std::string piece;
  for (const char c : std::string(raw ? raw : "") + ",") {
    if (c != ',') {
      piece += c;
      continue;
    }
    if (auto p = trimmed(piece); !p.empty()) prefixes.push_back(std::move(p));
    piece.clear();
  }
  return prefixes;
}

// The folders a dotted package may live in: under the working directory, or
// under its "backend" folder.
std::vector<fs::path> package_folders(const std::string& dotted) {
  fs::path relative;
  std::string segment;
  for (const char c : dotted + ".") {
    if (c == '.') {
      relative /= segment;
      segment.clear();
    } else {
      segment += c;
    }
  }
  const fs::path cwd = fs::current_path();
  return {cwd / relative, cwd / "backend" / relative};
}

bool host_package_found() {
  std::error_code ec;
  for (const fs::path& folder : package_folders(kHostPackage))
    if (fs::is_directory(folder, ec)) return true;
  return false;
}

// The next segment of `name` after `prefix` + ".", or "" when `name` is not
// under the prefix or that segment starts with "_".
std::string child_segment(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0 || name[prefix.size()] != '.')
    return "";
  std::string child = name.substr(prefix.size() + 1);
  child = child.substr(0, child.find('.'));
  return child.empty() || child[0] == '_' ? "" : child;
}

// Ids of the modules under one package: registered deliverables and model
// module paths below it, then the sub-folders of its folder.
void scan_prefix(const std::string& prefix, std::vector<std::string>& ids) {
  std::vector<std::string> children;
  for (const std::string& name : hostkit::registered_modules())
    if (auto child = child_segment(name, prefix); !child.empty()) children.push_back(child);
  for (const hostkit::Model* model : hostkit::all_models())
    if (auto child = child_segment(model->module_path, prefix); !child.empty()) children.push_back(child);
  for (const fs::path& folder : package_folders(prefix)) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) continue;
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(folder))  // throws on an unreadable folder
      if (entry.is_directory() && entry.path().filename().string()[0] != '_')
        folders.push_back(entry.path().filename().string());
    std::sort(folders.begin(), folders.end());
    children.insert(children.end(), folders.begin(), folders.end());
  }
  // First appearance order, each child once per prefix.
  std::vector<std::string> seen;
  for (const std::string& child : children) {
    if (std::find(seen.begin(), seen.end(), child) != seen.end()) continue;
    seen.push_back(child);
    ids.push_back(prefix + "." + child);
  }
}

// Python's str.title(): a cased letter after a character without case starts
// a word (title case), every other cased letter becomes lower case.
std::string title_case(const std::string& text) {
  std::string out;
  bool previous_cased = false;
  int32_t i = 0;
  const int32_t length = static_cast<int32_t>(text.size());
  while (i < length) {
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, length, c);
    if (c < 0) {
      previous_cased = false;
      out += '?';
      continue;
    }
    const bool cased = u_isULowercase(c) || u_isUUppercase(c) || u_istitle(c);
    const UChar32 mapped = cased ? (previous_cased ? u_tolower(c) : u_totitle(c)) : c;
    previous_cased = cased;
    uint8_t buffer[U8_MAX_LENGTH];
    int32_t written = 0;
    UBool error = false;
    U8_APPEND(buffer, written, U8_MAX_LENGTH, mapped, error);
    if (error) continue;  // a mapping outside Unicode: nothing to write
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(written));
  }
  return out;
}

}  // namespace

std::string canonical_module_id(std::string_view dotted_path) {
  std::size_t end = 0;
  int dots = 0;
  for (; end < dotted_path.size(); ++end)
    if (dotted_path[end] == '.' && ++dots == 3) break;
  return std::string(dotted_path.substr(0, end));
}

std::vector<std::string> _iter_module_prefixes() {
  std::vector<std::string> ids;
  scan_prefix(kOwnPackage, ids);
  std::vector<std::string> prefixes = env_prefixes();
  if (prefixes.empty() && host_package_found()) prefixes.push_back(kHostPackage);
  for (const std::string& prefix : prefixes) {
    try {
      scan_prefix(prefix, ids);
    } catch (const std::exception& e) {
      hostkit::pn_log(1, "scope_resolver: failed to scan " + prefix + ": " + e.what());
    }
  }
  return ids;
}

std::string _module_label(const std::string& module_id) {
  std::string last = module_id.substr(module_id.rfind('.') == std::string::npos ? 0 : module_id.rfind('.') + 1);
  std::replace(last.begin(), last.end(), '_', ' ');
  return hostkit::_(title_case(last));
}

std::vector<ModuleEntry> list_available_modules() {
  std::vector<std::string> ids = _iter_module_prefixes();
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::vector<ModuleEntry> entries;
  entries.reserve(ids.size());
  for (const std::string& id : ids) entries.push_back({id, _module_label(id)});
  return entries;
}

}  // namespace zembrota::scope_resolver
