// Identifier cells turned into titled links to the objects' show pages, and
// identifier columns named after their model. The objects of one model are
// fetched in one query per call.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "hostkit/i18n.h"
#include "hostkit/session.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/connections.h"
#include "modules/nlp/platform/data_substrate/entity_lookup.h"
#include "modules/nlp/platform/data_substrate/entity_titles.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"
#include "modules/nlp/platform/result_views/dashboard/text_util.h"
#include "modules/nlp/platform/result_views/setup.h"

namespace zembrota::result_views {
namespace {

EntityFetchObserver& fetch_observer() {
  static EntityFetchObserver observer;
  return observer;
}

// Identifier columns by position, in the order the renaming takes them: those
// whose names say their type, then those found through the statement's key
// columns.
std::vector<std::pair<std::size_t, const hostkit::Model*>> identifier_columns(const ResultRows& result,
                                                                               std::string_view sql_statement) {
  std::vector<std::pair<std::size_t, const hostkit::Model*>> mapped;
  std::vector<std::size_t> remaining;
  for (std::size_t c = 0; c < result.columns.size(); ++c) {
    const hostkit::Model* model = nullptr;
    if (const auto type = data_substrate::_parse_entity_type_from_column(Value(result.columns[c])))
      model = data_substrate::pn_obtain_model_by_name(*type);
    if (model) mapped.emplace_back(c, model);
    else remaining.push_back(c);
  }
  if (!remaining.empty() && !sql_statement.empty()) {
    const KeyColumnTables tables = _build_pk_col_to_model_from_sql(sql_statement);
    for (std::size_t c : remaining)
      if (const hostkit::Model* model = model_for_key_column(tables, result.columns, c, sql_statement))
        mapped.emplace_back(c, model);
  }
  return mapped;
}

// A link made for an id, and the text it shows when the link check passes
// it as written (see safe_link_segment).
struct MadeLink {
  std::string html;
  std::optional<std::string> shown_text;
};

// The links made per model (by class name), then per id: a cell looks its
// model up once per column and its id without building a key. A model's
// links are sorted by id, as the look-up returns them, so an id is found by
// halving instead of through a tree of one node per id.
using LinksById = std::vector<std::pair<std::int64_t, std::optional<MadeLink>>>;
using Links = std::map<std::string, LinksById, std::less<>>;

const std::optional<MadeLink>* link_of(const LinksById& links, std::int64_t id) {
  const auto it = std::lower_bound(links.begin(), links.end(), id,
                                   [](const auto& entry, std::int64_t wanted) { return entry.first < wanted; });
  if (it == links.end() || it->first != id) return nullptr;
  return &it->second;
}

// The ids each identifier cell holds; links already made are left alone.
std::optional<std::int64_t> cell_id(const std::vector<Value>& row, std::size_t c) {
  const Value* v = cell_at(row, c);
  if (!v || v->is_null() || _looks_like_anchor_html(v)) return std::nullopt;
  return _coerce_eid(v);
}

// A link to the show page of an object whose title is already escaped.
std::string link_with_escaped_title(std::string_view segment, std::int64_t eid, std::string_view escaped_title) {
  static constexpr std::string_view kAttributes =
      "\" class=\"pn-entity-link\" style=\"color:var(--pn-text-link,#0958d9);text-decoration:none;cursor:pointer\">";
  // Of the address only the segment can hold a character to escape: the
  // slashes and the id's digits never do.
  const bool plain_segment = segment.find_first_of("&<>\"'") == std::string_view::npos;
  const std::string escaped_segment = plain_segment ? std::string() : compat::html_escape(segment);
  const std::string id = std::to_string(eid);
  std::string out;
  out.reserve(32 + segment.size() + escaped_segment.size() + id.size() + kAttributes.size() + escaped_title.size());
  out += "<a href=\"/";
  out += plain_segment ? segment : std::string_view(escaped_segment);
  out += "/show/";
  out += id;
  out += kAttributes;
  out += escaped_title;
  out += "</a>";
  return out;
}

// Whether the links to a segment's show pages pass the link check as
// written: their address starts with "/" and, without a character to escape
// in the segment, holds no character reference (the id is digits). Their
// other attributes are the check's own, and their text is escaped.
bool safe_link_segment(std::string_view segment) { return segment.find_first_of("&<>\"'") == std::string_view::npos; }

// The link and, for a safe segment, its text as the widget would read it
// back: the tags taken out leave the escaped title, which is unescaped and
// stripped.
MadeLink made_link(std::string_view segment, std::int64_t id, std::string_view title, bool safe_segment) {
  const std::string escaped_title = compat::html_escape(title);
  MadeLink link{link_with_escaped_title(segment, id, escaped_title), std::nullopt};
  if (safe_segment)
    link.shown_text = py_text::strip(escaped_title.find('&') == std::string::npos ? escaped_title
                                                                                  : compat::html_unescape(escaped_title));
  return link;
}

// One look-up per model (a few queries for very long id lists, none for the
// records whose titles the read scope already holds); ids no object has, or
// whose query failed, get no link.
Links fetch_links(const ResultRows& result,
                  const std::vector<std::pair<std::size_t, const hostkit::Model*>>& columns) {
  std::map<std::string, std::pair<const hostkit::Model*, std::set<long long>>> wanted;
  for (const auto& [c, model] : columns) {
    // The column's model is looked up at its first id, not at every cell.
    std::pair<const hostkit::Model*, std::set<long long>>* entry = nullptr;
    for (const auto& row : result.rows)
      if (const auto id = cell_id(row, c)) {
        if (!entry) {
          entry = &wanted[model->class_name];
          entry->first = model;
        }
        entry->second.insert(entry->second.end(), *id);
      }
  }
  Links links;
  if (wanted.empty()) return links;
  // Inside a read scope the look-ups share its read-only connection.
  const auto owned_session = data_substrate::pn_read_session();
  hostkit::Session& session = *owned_session;
  // A database that cannot be reached is a failure of the step, logged by the
  // caller; a query that fails for one model only leaves its objects unfound.
  session.connection();
  for (const auto& [class_name, entry] : wanted) {
    const auto& [model, ids] = entry;
    LinksById& of_model = links[class_name];
    if (fetch_observer()) fetch_observer()(class_name, std::vector<std::int64_t>(ids.begin(), ids.end()));
    const std::string segment = resource_segment(*model);
    const bool safe = safe_link_segment(segment);
    // Both the ids and the titles come in the order of the ids.
    const auto titles = data_substrate::pn_fetch_record_titles(session, *model, ids);
    of_model.reserve(ids.size());
    auto title = titles.begin();
    for (long long id : ids) {
      while (title != titles.end() && title->first < id) ++title;
      if (title != titles.end() && title->first == id && title->second)
        of_model.emplace_back(id, made_link(segment, id, *title->second, safe));
      else
        of_model.emplace_back(id, std::nullopt);
    }
  }
  session.close();
  return links;
}

// The model's name as the header shows it: its Spanish display name on a
// Spanish page (as the sentence's own labels are), else its class name.
std::string shown_model_name(const hostkit::Model& model) {
  if (hostkit::get_request_locale() == "es" && !model.label_es.empty()) return model.label_es;
  return model.class_name;
}

}  // namespace

void set_entity_fetch_observer(EntityFetchObserver observer) { fetch_observer() = std::move(observer); }

std::string resource_segment(const hostkit::Model& model) {
  if (!model.table_name.empty()) return model.table_name;
  return ascii_lower(model.class_name);
}

std::string entity_link_html(std::string_view segment, std::int64_t eid, std::string_view title) {
  return link_with_escaped_title(segment, eid, compat::html_escape(title));
}

void _resolve_entity_eid_cells(ResultRows& result, std::string_view sql_statement) {
  result.written_link_texts.clear();
  if (!result.host_records || result.rows.empty() || result.columns.empty()) return;
  const auto columns = identifier_columns(result, sql_statement);
  if (columns.empty()) return;
  try {
    const auto links = fetch_links(result, columns);
    for (const auto& [c, model] : columns) {
      const auto of_model = links.find(model->class_name);
      if (of_model == links.end()) continue;
      for (std::size_t r = 0; r < result.rows.size(); ++r) {
        auto& row = result.rows[r];
        const auto id = cell_id(row, c);
        if (!id) continue;
        const std::optional<MadeLink>* link = link_of(of_model->second, *id);
        if (!link || !*link) continue;
        row[c] = Value((*link)->html);
        if (!(*link)->shown_text) continue;
        auto& texts = result.written_link_texts;
        if (texts.empty()) texts.resize(result.columns.size());
        if (texts[c].empty()) texts[c].resize(result.rows.size());
        texts[c][r] = (*link)->shown_text;
      }
    }
    // Each column keeps its own name slot, so two identifier columns of one
    // model renamed alike keep both their values.
    for (const auto& [c, model] : columns) {
      const std::string renamed = shown_model_name(*model) + _aggregate_label_suffix_for_column(result.columns[c], sql_statement);
      if (renamed != result.columns[c]) result.columns[c] = renamed;
    }
  } catch (const std::exception& e) {
    pn_log(1, std::string("_resolve_entity_eid_cells: could not resolve entity eids: ") + e.what());
  }
}

namespace {

// Whether every row of column `c` shows exactly the text link column `link` shows.
bool repeats_link_texts(const ResultRows& result, std::size_t c, std::size_t link) {
  const auto& texts = result.written_link_texts[link];
  if (texts.size() != result.rows.size()) return false;
  for (std::size_t r = 0; r < result.rows.size(); ++r) {
    const Value* cell = cell_at(result.rows[r], c);
    if (!texts[r] || !cell || cell->is_null()) return false;
    if ((cell->is_text() ? cell->as_text() : value_text(*cell)) != *texts[r]) return false;
  }
  return true;
}

}  // namespace

void _drop_columns_repeating_link_texts(ResultRows& result) {
  if (result.rows.empty() || result.written_link_texts.empty()) return;
  const auto is_link = [&](std::size_t c) { return c < result.written_link_texts.size() && !result.written_link_texts[c].empty(); };
  std::vector<bool> drop(result.columns.size(), false);
  bool any = false;
  for (std::size_t c = 0; c < result.columns.size(); ++c) {
    if (is_link(c)) continue;
    for (std::size_t link = 0; link < result.columns.size() && !drop[c]; ++link)
      if (is_link(link) && repeats_link_texts(result, c, link)) drop[c] = any = true;
  }
  if (!any) return;
  const auto kept = [&](auto& items) {
    std::size_t to = 0;
    for (std::size_t from = 0; from < items.size(); ++from) {
      if (from < drop.size() && drop[from]) continue;
      if (to != from) items[to] = std::move(items[from]);
      ++to;
    }
    items.resize(to);
  };
  kept(result.columns);
  for (auto& row : result.rows) kept(row);
  if (result.written_link_texts.size() < drop.size()) result.written_link_texts.resize(drop.size());
  kept(result.written_link_texts);
}

}  // namespace zembrota::result_views
