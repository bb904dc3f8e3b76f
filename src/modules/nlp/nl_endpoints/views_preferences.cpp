/*
 * Loads, edits and saves a JSON preferences file kept in the working directory, chiefly the
 * dashboard tabs under "user:all" and the cells inside them. A change holds the mutex from
 * _PREFS_LOCK throughout: load the document, reach the tabs with dashboard_tabs, edit them with
 * append_tab or append_cell, then save the whole document. The helpers in between work on the
 * parsed document in memory and hand out references into it, so nothing reaches the disk before
 * the save. Content of an unexpected shape ends in an HTTP 500 instead of being replaced.
 */
#include "modules/nlp/nl_endpoints/views_preferences.h"

#include <array>
#include <cstdint>
#include <random>

#include "hostkit/files.h"
#include "hostkit/http.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::nl_endpoints {
namespace {

namespace fs = std::filesystem;
using hostkit::http::HttpError;

constexpr const char* kFileName = "views_preferences.json";

// Never returns, so callers carry on after it as if the check had passed. The helpers that see
// only parsed JSON pass the bare file name; loading passes the full path.
[[noreturn]] void refuse(const fs::path& path, const std::string& why) {
  throw HttpError(500, "Could not use the preferences file " + path.string() + ": " + why);
}

// The JSON type names a refusal shows.
const char* type_name(const PrefsJson& value) {
  if (value.is_object()) return "an object";
  if (value.is_array()) return "an array";
  if (value.is_string()) return "a text";
  if (value.is_boolean()) return "a boolean";
  if (value.is_number()) return "a number";
  return "null";
}

// True only for two objects or two arrays. Two texts or two numbers do not match, so
// member_of_type can only be asked for a container.
bool same_kind(const PrefsJson& a, const PrefsJson& b) {
  return (a.is_object() && b.is_object()) || (a.is_array() && b.is_array());
}

// Python compares True/False as 1/0, so a boolean row counts as a number.
bool is_row_number(const PrefsJson& value) { return value.is_number() || value.is_boolean(); }
// Call it only on a value that passed is_row_number; true compares as 1.0 and false as 0.0.
double row_value(const PrefsJson& value) {
  return value.is_boolean() ? (value.get<bool>() ? 1.0 : 0.0) : value.get<double>();
}

}  // namespace

// Worked out at each call, so the path follows a change of working directory.
fs::path _PREFS_PATH() { return fs::current_path() / kFileName; }

// Hold this from before the load until after the save; otherwise two requests could load the same
// state and the later save would drop the earlier one's change.
std::mutex& _PREFS_LOCK(const fs::path& path) { return hostkit::file_lock(path); }

// A missing file counts as an empty object, so first use needs no setup. Content that cannot be
// read or parsed is refused, not treated as empty, since a later save would then wipe it.
PrefsJson _load_views_preferences(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return PrefsJson::object();
  std::string text;
  try {
    text = hostkit::read_file_bytes(path);
  } catch (const std::exception& error) {
    refuse(path, error.what());
  }
  // Checked before parsing so that the refusal can name the offending byte.
  if (const auto bad = compat::utf8_error_offset(text))
    refuse(path, "it is not valid UTF-8 text (byte " + std::to_string(*bad) + ")");
  PrefsJson prefs;
  try {
    prefs = compat::json_loads(text);
  } catch (const std::exception& error) {
    refuse(path, std::string("it is not valid JSON (") + error.what() + ")");
  }
  // Valid JSON can still be a list or a number, and the helpers look members up by key. A file
  // holding [] is refused with "its top level is an array, not an object".
  if (!prefs.is_object()) refuse(path, std::string("its top level is ") + type_name(prefs) + ", not an object");
  return prefs;
}

// Replaces the whole file, so pass the full document, not just the edited part.
void _save_views_preferences(const fs::path& path, const PrefsJson& prefs) {
  // The caller holds the file's lock.
  hostkit::atomic_write_file(path, compat::json_dumps(prefs, {.indent = 2, .ensure_ascii = false}) + "\n",
                             /*locked=*/true);
}

// Builds 16 random bytes in the UUID version 4 layout and keeps the first 24 hex digits, without
// dashes: 12 bytes, 90 bits of them random. Each thread seeds its own engine on first use, so no
// lock is needed.
std::string new_preference_id() {
  thread_local std::mt19937_64 engine{[] {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }()};
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 8) {
    const std::uint64_t word = engine();
    for (std::size_t k = 0; k < 8; ++k) bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
  }
  // The masks keep the low bits and force the high ones: 0xab becomes 0x4b here, and 0xff becomes
  // 0xbf in byte 8. Both bytes fall within the 24 digits kept.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t b : bytes) {
    hex += kHex[b >> 4];
    hex += kHex[b & 0x0f];
  }
  return hex.substr(0, 24);
}

// `empty` is both the default stored when the key is missing and the kind an existing value must
// have. A present null is refused, not replaced. The reference points into `parent`.
PrefsJson& member_of_type(PrefsJson& parent, const std::string& key, const PrefsJson& empty, const std::string& where) {
  auto found = parent.find(key);
  if (found == parent.end()) return parent[key] = empty;
  if (!same_kind(*found, empty))
    refuse(kFileName, where + " is " + type_name(*found) + ", not " + type_name(empty));
  return *found;
}

// Creates whatever part of the path is missing, so {} becomes {"user:all": {"__dashboard__":
// {"tabs": []}}}. Each existing tab is checked to be an object, which lets callers look up its
// members directly.
PrefsJson& dashboard_tabs(PrefsJson& prefs) {
  PrefsJson& user_all = member_of_type(prefs, "user:all", PrefsJson::object(), "\"user:all\"");
  auto dashboard = user_all.find("__dashboard__");
  if (dashboard == user_all.end()) {
    user_all["__dashboard__"] = {{"tabs", PrefsJson::array()}};
    return user_all["__dashboard__"]["tabs"];
  }
  if (!dashboard->is_object())
    refuse(kFileName, std::string("\"__dashboard__\" is ") + type_name(*dashboard) + ", not an object");
  PrefsJson& tabs = member_of_type(*dashboard, "tabs", PrefsJson::array(), "\"tabs\"");
  for (const PrefsJson& tab : tabs)
    if (!tab.is_object()) refuse(kFileName, std::string("a dashboard tab is ") + type_name(tab) + ", not an object");
  return tabs;
}

// The reference is to the stored tab; appending another tab may move the array's elements and
// leave it dangling. The name is stored as given, whatever its JSON type.
PrefsJson& append_tab(PrefsJson& tabs, const PrefsJson& name) {
  tabs.push_back({{"id", new_preference_id()}, {"name", name}, {"module", "dashboard"}, {"cells", PrefsJson::array()}});
  return tabs.back();
}

namespace {

// The tab's cells, each checked to be an object; none when it has no "cells".
const PrefsJson* checked_cells(const PrefsJson& tab) {
  const auto cells = tab.find("cells");
  if (cells == tab.end()) return nullptr;
  if (!cells->is_array()) refuse(kFileName, std::string("a tab's \"cells\" is ") + type_name(*cells) + ", not an array");
  for (const PrefsJson& cell : *cells)
    if (!cell.is_object()) refuse(kFileName, std::string("a dashboard cell is ") + type_name(cell) + ", not an object");
  return &*cells;
}

}  // namespace

// A cell without "model" counts as the empty name, while one whose model is not a text is skipped.
// Cells with "A", "A", no model and null give {"", "A"}.
std::set<std::string> tab_models(const PrefsJson& tab) {
  std::set<std::string> models;
  if (const PrefsJson* cells = checked_cells(tab))
    for (const PrefsJson& cell : *cells) {
      const auto model = cell.find("model");
      if (model == cell.end())
        models.insert("");
      else if (model->is_string())
        models.insert(model->get<std::string>());
    }
  return models;
}

// The highest "row" among the cells, a missing one counting as 0. Without cells it is -1, so that
// row_plus with a step of 1 gives row 0.
PrefsJson last_row(const PrefsJson& tab) {
  const PrefsJson* cells = checked_cells(tab);
  if (!cells || cells->empty()) return -1;
  PrefsJson best;
  for (const PrefsJson& cell : *cells) {
    const auto found = cell.find("row");
    const PrefsJson row = found == cell.end() ? PrefsJson(0) : *found;
    if (!is_row_number(row)) refuse(kFileName, std::string("a cell's \"row\" is ") + type_name(row) + ", not a number");
    // Null marks "no row yet" and cannot clash with a real row, since a null row was just refused.
    // The strict comparison keeps the first of equal rows: 2 followed by 2.0 stays the integer 2.
    if (best.is_null() || row_value(row) > row_value(best)) best = row;
  }
  // A boolean winner leaves as an integer: rows false and true give 1.
  return best.is_boolean() ? PrefsJson(best.get<bool>() ? 1 : 0) : best;
}

// Keeps the row's number type: 2 plus 1 is 3, and 2.5 plus 1 is 3.5. The row must be a number, as
// last_row returns.
PrefsJson row_plus(const PrefsJson& row, long long step) {
  if (row.is_number_float()) return row.get<double>() + static_cast<double>(step);
  return row.get<long long>() + step;
}

// The row is taken as JSON so that a fractional one is stored unchanged. Unset sizes and view type
// are written as null, so the keys are present in each new cell.
PrefsJson dashboard_cell(const std::string& model, const std::string& chart_url, const std::string& chart_title,
                         const PrefsJson& row, long long col) {
  return {{"id", new_preference_id()},
          {"model", model},
          {"source_type", "plotly_chart"},
          {"chart_url", chart_url},
          {"chart_title", chart_title},
          {"row", row},
          {"col", col},
          {"view_type", nullptr},
          {"html_style", ""},
          {"min_width", nullptr},
          {"max_width", nullptr},
          {"min_height", nullptr},
          {"max_height", nullptr}};
}

// Starts the "cells" array when the tab has none; a value that is not an array is refused before
// anything is added.
void append_cell(PrefsJson& tab, PrefsJson cell) {
  member_of_type(tab, "cells", PrefsJson::array(), "a tab's \"cells\"").push_back(std::move(cell));
}

// Counts through checked_cells, so a malformed cell raises the refusal instead of being counted.
long long cell_count(const PrefsJson& tab) {
  const PrefsJson* cells = checked_cells(tab);
  return cells ? static_cast<long long>(cells->size()) : 0;
}

}  // namespace zembrota::nl_endpoints
