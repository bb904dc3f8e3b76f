// The host's generic record routes ("/<table>", "/<table>/{id}"): recognised
// by the shape of their path, described from their table model, and given
// the free-text search parameter their list route reads undeclared.
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>

#include "modules/nlp/base/schema_loader/classification.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/discovery.h"
#include "modules/nlp/platform/regex.h"

namespace zembrota::tool_scanner {
namespace {

using TableMap = std::map<std::string, const hostkit::Model*, std::less<>>;

// Replaced whole, never changed in place: a lookup sees one complete map.
std::atomic<std::shared_ptr<const TableMap>> _TABLENAME_TO_MODEL_CACHE;

// Columns left out by the filter in listable_fields use up none of these eight places.
constexpr std::size_t _CRUD_DESC_MAX_FIELDS = 8;
constexpr std::size_t _CRUD_DESC_MAX_DOC_CHARS = 120;

bool skipped_field(std::string_view name) {
  static const std::vector<std::string_view> skipped = {"id", "eid", "created_at", "updated_at", "creation_date",
                                                          "modification_date", "cwuri"};
  return std::find(skipped.begin(), skipped.end(), name) != skipped.end();
}

// The segments are views into the caller's text and must not outlive it. Empty segments are
// dropped, so "/orders", "/orders/" and "//orders" all give the single segment "orders", and "/"
// gives none.
std::vector<std::string_view> path_segments(std::string_view path) {
  std::vector<std::string_view> segments;
  while (!path.empty()) {
    const auto slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    if (!segment.empty()) segments.push_back(segment);
    // The last segment needs its own case: npos + 1 wraps to 0, so substr would hand back the same
    // path and the loop would never end.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return segments;
}

// "{" word characters "}" and nothing else.
bool one_placeholder(std::string_view segment) {
  static const Regex placeholder(R"(\{\w+\})");
  return placeholder.fullmatch(segment).has_value();
}

// Starts a new word at an ASCII capital that follows a small letter or a digit: "SalesOrder2Line"
// becomes "Sales Order2 Line". Capitals in a row stay together, so "HTTPLog" is unchanged.
// Underscores turn into blanks and the ends are trimmed.
std::string model_label(const std::string& class_name) {
  std::string label;
  for (std::size_t i = 0; i < class_name.size(); ++i) {
    const char c = class_name[i];
    const char before = i > 0 ? class_name[i - 1] : '\0';
    if (c >= 'A' && c <= 'Z' && ((before >= 'a' && before <= 'z') || (before >= '0' && before <= '9'))) label += ' ';
    label += c == '_' ? ' ' : c;
  }
  const auto first = label.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string::npos) return {};
  return label.substr(first, label.find_last_not_of(" \t\n\r\f\v") - first + 1);
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" is one
// character towards the length limit.
std::size_t code_points(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The documentation's first sentence, white space runs as single blanks.
std::string first_sentence(const std::string& doc) {
  std::string trimmed = doc;
  while (!trimmed.empty() && is_space(trimmed.front())) trimmed.erase(0, 1);
  while (!trimmed.empty() && is_space(trimmed.back())) trimmed.pop_back();
  if (trimmed.rfind("Usage docs:", 0) == 0) return {};
  // Has to run before white space is folded below: afterwards the line break is a blank and the
  // first line can no longer be told from the rest.
  if (trimmed.substr(0, trimmed.find('\n')).find("BaseModel") != std::string::npos) return {};
  std::string normalised;
  for (char c : trimmed) {
    if (is_space(c)) {
      if (!normalised.empty() && normalised.back() != ' ') normalised += ' ';
    } else {
      normalised += c;
    }
  }
  // A mark ends the sentence only when a blank follows: "Holds 1.5 units. Old ones too." gives
  // "Holds 1.5 units.", and a text without such a mark is returned whole. Comparing i + 1 with the
  // size also avoids size() - 1, which would wrap for an empty text.
  for (std::size_t i = 0; i + 1 < normalised.size(); ++i)
    if ((normalised[i] == '.' || normalised[i] == '!' || normalised[i] == '?') && normalised[i + 1] == ' ')
      return normalised.substr(0, i + 1);
  return normalised;
}

std::vector<std::string> listable_fields(const hostkit::Model& model) {
  std::vector<std::string> fields;
  for (const auto& column : model.columns) {
    if (fields.size() == _CRUD_DESC_MAX_FIELDS) break;
    if (skipped_field(column.name) || column.name.rfind('_', 0) == 0 ||
        schema_loader::_is_sensitive_field_name(column.name))
      continue;
    fields.push_back(column.name);
  }
  return fields;
}

// by_id changes the wording for GET alone. Methods are compared exactly, in upper case; any other
// text, such as "get" or "HEAD", gives none, and the route then gets no description.
std::optional<std::string> description_head(std::string_view method, bool by_id, const std::string& label) {
  if (method == "GET") return by_id ? "Get one " + label + " record by its id" : "Find or list " + label + " records";
  if (method == "POST") return "Create a " + label + " record";
  if (method == "PUT" || method == "PATCH") return "Update a " + label + " record by its id";
  if (method == "DELETE") return "Delete a " + label + " record by its id";
  return std::nullopt;
}

}  // namespace

// The loaded shared pointer keeps its map alive during the search even if another thread stores a
// new one. Threads that miss together each build a map, and the last one stored stays. A name that
// no model has costs a full rebuild on every call.
const hostkit::Model* _model_for_tablename(std::string_view tablename) {
  if (auto cached = _TABLENAME_TO_MODEL_CACHE.load()) {
    auto it = cached->find(tablename);
    if (it != cached->end()) return it->second;
  }
  auto rebuilt = std::make_shared<TableMap>();
  // If two models name the same table, the later one in all_models() replaces the earlier.
  for (const hostkit::Model* model : hostkit::all_models())
    if (model->has_table()) (*rebuilt)[model->table_name] = model;
  _TABLENAME_TO_MODEL_CACHE.store(rebuilt);
  auto it = rebuilt->find(tablename);
  return it == rebuilt->end() ? nullptr : it->second;
}

std::optional<CrudRouteMatch> _crud_route_model(std::string_view path) {
  const auto segments = path_segments(path);
  if (segments.empty()) return std::nullopt;
  // "/orders/{id}" qualifies, while "/orders/5" and "/orders/{id}/lines" are turned away by the
  // next check, before any table lookup.
  const bool by_id = segments.size() == 2 && one_placeholder(segments[1]);
  if (segments.size() != 1 && !by_id) return std::nullopt;
  const hostkit::Model* model = _model_for_tablename(segments[0]);
  if (!model) return std::nullopt;
  return CrudRouteMatch{model, by_id};
}

std::optional<ordered_json> _crud_list_search_param(std::string_view method, std::string_view path) {
  if (method != "GET") return std::nullopt;
  auto match = _crud_route_model(path);
  if (!match || match->by_id || !match->model->has_table()) return std::nullopt;
  const auto& columns = match->model->columns;
  if (std::none_of(columns.begin(), columns.end(), [](const auto& c) { return c.kind == hostkit::ColumnKind::Text; }))
    return std::nullopt;
  ordered_json param = ordered_json::object();
  param["name"] = "q";
  param["type"] = "str";
  param["required"] = false;
  param["default"] = nullptr;
  param["description"] = "Free-text search: keeps only the records having this text in any of their text fields.";
  param["free_text_search"] = true;
  return param;
}

// For GET on the list route of a class SalesOrder the text begins "Find or list Sales Order
// records."; the documentation sentence and the field list follow, each left out when there is
// nothing to show.
std::optional<std::string> _crud_tool_description(std::string_view method, std::string_view path) {
  auto match = _crud_route_model(path);
  if (!match) return std::nullopt;
  const std::string label = model_label(match->model->class_name);
  auto head = description_head(method, match->by_id, label);
  if (!head) return std::nullopt;
  std::string text = *head + ".";
  const std::string sentence = first_sentence(match->model->description);
  // A sentence over the limit is dropped whole rather than cut in the middle.
  if (!sentence.empty() && code_points(sentence) <= _CRUD_DESC_MAX_DOC_CHARS) {
    const char last = sentence.back();
    text += " " + sentence + (last == '.' || last == '!' || last == '?' ? "" : ".");
  }
  const auto fields = listable_fields(*match->model);
  if (!fields.empty()) {
    std::string joined;
    for (const auto& f : fields) joined += (joined.empty() ? "" : ", ") + f;
    text += " Fields: " + joined + ".";
  }
  return text;
}

}  // namespace zembrota::tool_scanner
