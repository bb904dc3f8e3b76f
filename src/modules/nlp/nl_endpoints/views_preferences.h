// The host's user-interface preferences file, views_preferences.json in the
// working directory: the tabs and cells of its dashboard and the grids of its
// reporting pages. The writers here only add (containers, tabs, cells, page
// grids); everything else in the file is the host's and is written back as
// it was read, members in their order.
//
// Every read-modify-write holds the file's one process-wide lock from the
// read to the rename of the new file. A file that exists but cannot be read,
// is not UTF-8 or is not JSON is refused with a 500 naming it, and never
// replaced: saving over it would lose the host's layout. A member of the
// wrong JSON type on a writer's way is refused the same way.
#pragma once

#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace zembrota::nl_endpoints {

using PrefsJson = nlohmann::ordered_json;

// <current working directory>/views_preferences.json, worked out at each call.
std::filesystem::path _PREFS_PATH();
// The lock of the file at `path` (hostkit::file_lock of that path).
std::mutex& _PREFS_LOCK(const std::filesystem::path& path);

// The file's JSON object; {} when nothing exists at `path`. Throws
// hostkit::http::HttpError 500 naming the file when it cannot be read, is
// not UTF-8, is not JSON or its top level is not an object.
PrefsJson _load_views_preferences(const std::filesystem::path& path);
// Replaces the file in one step: JSON indented by two spaces, characters
// outside ASCII as themselves, one line feed at the end.
void _save_views_preferences(const std::filesystem::path& path, const PrefsJson& prefs);

// 24 lower-case hexadecimal characters of a fresh random UUID.
std::string new_preference_id();

// The member `key` of `parent`, set to `empty` when missing; 500 naming
// `where` when it is there and not of `empty`'s JSON type.
PrefsJson& member_of_type(PrefsJson& parent, const std::string& key, const PrefsJson& empty, const std::string& where);

// ---- the dashboard: "user:all" -> "__dashboard__" -> "tabs" ------------------------------

// The dashboard's tab list, created (with the containers above it) when missing.
PrefsJson& dashboard_tabs(PrefsJson& prefs);
// Appends {"id", "name", "module": "dashboard", "cells": []}; returns it.
PrefsJson& append_tab(PrefsJson& tabs, const PrefsJson& name);
// The "model" texts of the tab's cells ("" for a cell without one).
std::set<std::string> tab_models(const PrefsJson& tab);
// The greatest "row" of the tab's cells (a cell without one counts as 0), -1
// without cells; its JSON number type is kept.
PrefsJson last_row(const PrefsJson& tab);
// `row` + `step`, an integer row staying an integer.
PrefsJson row_plus(const PrefsJson& row, long long step);
// The 13-member dashboard cell.
PrefsJson dashboard_cell(const std::string& model, const std::string& chart_url, const std::string& chart_title,
                         const PrefsJson& row, long long col);
// Appends `cell` to the tab's "cells" (created when missing).
void append_cell(PrefsJson& tab, PrefsJson cell);
// The number of cells of the tab.
long long cell_count(const PrefsJson& tab);

}  // namespace zembrota::nl_endpoints
