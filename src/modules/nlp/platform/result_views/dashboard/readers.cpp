// Readers of one cell or one row: link addresses and labels, object ids,
// image addresses and captions. They never fail: what they cannot read gives
// no value.
#include <algorithm>
#include <charconv>
#include <limits>

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/entity_lookup.h"
#include "modules/nlp/platform/regex.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"
#include "modules/nlp/platform/result_views/dashboard/text_util.h"

namespace zembrota::result_views {
namespace {

const Regex& file_content_pattern() {
  static const Regex pattern(R"(/file/\d+/content(?:[/?#]|$))", {.ignore_case = true});
  return pattern;
}

bool ascii_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ASCII digits as a 64-bit id; none beyond that width.
std::optional<std::int64_t> digits_to_id(std::string_view digits) {
  std::int64_t out = 0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return std::nullopt;
  return out;
}

}  // namespace

AnchorMeta _extract_anchor_meta(const Value* value) {
  if (!_looks_like_anchor_html(value)) return {};
  static const Regex href(R"(href\s*=\s*["']([^"']+)["'])", {.ignore_case = true});
  const std::string text = py_text::strip(value->as_text());
  AnchorMeta meta;
  if (const auto m = href.search(text)) meta.address = py_text::strip(m->group(1));
  const std::string visible = _extract_text_from_html(value);
  meta.label = visible.empty() ? meta.address : std::optional<std::string>(visible);
  return meta;
}

std::optional<std::int64_t> _parse_primary_id_from_href(std::optional<std::string_view> href) {
  // Ids are ASCII digits; a run beyond 64 bits is no id and the next pattern
  // is tried.
  static const Regex patterns[] = {
      Regex(R"(/show/([0-9]+)(?:[/?#]|$))", {.ignore_case = true}),
      Regex(R"(/file/([0-9]+)/content(?:[/?#]|$))", {.ignore_case = true}),
      Regex(R"(/file/([0-9]+)(?:[/?#]|$))", {.ignore_case = true}),
      Regex(R"(/admin/file/details/([0-9]+)(?:[/?#]|$))", {.ignore_case = true}),
  };
  const std::string text(href.value_or(std::string_view()));
  for (const auto& pattern : patterns)
    if (const auto m = pattern.search(text))
      if (auto id = digits_to_id(m->group(1))) return id;
  return std::nullopt;
}

std::optional<std::string> _extract_image_url_candidate(const Value* value) {
  if (!value || value->is_null()) return std::nullopt;
  if (_looks_like_anchor_html(value)) {
    const AnchorMeta meta = _extract_anchor_meta(value);
    if (meta.address && !meta.address->empty() && file_content_pattern().search(*meta.address)) return meta.address;
  }
  static const Regex image_extension(R"(\.(png|jpg|jpeg|gif|webp|bmp|svg)(?:[?#].*)?$)", {.ignore_case = true});
  const std::string text = py_text::strip(value_text(*value));
  if (image_extension.search(text) || file_content_pattern().search(text)) return text;
  return std::nullopt;
}

std::string local_app_base_url() {
  std::string base;
  try {
    base = py_text::strip(data_substrate::pn_obtain_config()->get("views", "local_app_base_url", ""));
  } catch (const std::exception&) {
    base.clear();
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::optional<std::string> _normalize_gallery_image_url(std::optional<std::string_view> url) {
  if (!url || url->empty()) return std::nullopt;
  const std::string text = py_text::strip(*url);
  if (text.empty()) return std::nullopt;
  if (text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0 || text.rfind("data:", 0) == 0) return text;
  // Without a base address the page's own origin serves the address: the
  // browser resolves it against the server the page came from, whatever
  // host and port that is.
  if (text.front() == '/') return local_app_base_url() + text;
  return text;
}

std::optional<std::string> _extract_text_label_candidate(const Value* value) {
  if (!value || value->is_null()) return std::nullopt;
  if (_looks_like_anchor_html(value)) return _extract_anchor_meta(value).label;
  static const Regex bare_id(R"(\d+(\.0+)?)");
  const std::string text = py_text::strip(value_text(*value));
  if (text.empty() || text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0) return std::nullopt;
  if (file_content_pattern().search(text) || bare_id.fullmatch(text)) return std::nullopt;
  return text;
}

bool is_id_named_column(std::string_view name) {
  const std::string key = ascii_lower(py_text::strip(name));
  return key == "id" || key == "eid" || data_substrate::_parse_entity_type_from_column(Value(std::string(name))).has_value();
}

std::optional<std::int64_t> _coerce_eid(const Value* raw_value) {
  if (!raw_value || raw_value->is_null()) return std::nullopt;
  // A truth value is no object id, although it reads as a number.
  if (raw_value->is_bool()) return std::nullopt;
  if (raw_value->is_int()) return raw_value->as_int();
  const std::string text = py_text::strip(value_text(*raw_value));
  if (ascii_digits(text)) return digits_to_id(text);
  const std::size_t point = text.find('.');
  if (point != std::string::npos && ascii_digits(text.substr(0, point)) && text.size() > point + 1 &&
      text.find_first_not_of('0', point + 1) == std::string::npos)
    return digits_to_id(std::string_view(text).substr(0, point));
  return std::nullopt;
}

std::optional<std::int64_t> _extract_row_eid_candidate(const ResultRows& result, const std::vector<Value>& row) {
  for (const char* key : {"file_eid", "eid", "id"}) {
    const auto position = column_position(result, key);
    if (!position || *position >= row.size()) continue;
    if (auto id = _coerce_eid(&row[*position])) return id;
  }
  for (std::size_t c = 0; c < result.columns.size(); ++c) {
    const Value* v = cell_at(row, c);
    if (!v || v->is_null()) continue;
    const AnchorMeta meta = _extract_anchor_meta(v);
    if (meta.address && !meta.address->empty())
      if (auto id = _parse_primary_id_from_href(*meta.address)) return id;
    // A plain number is an object id only in a column named for ids: a
    // count or a price elsewhere in the row is not.
    if (is_id_named_column(result.columns[c]))
      if (auto id = _coerce_eid(v)) return id;
  }
  return std::nullopt;
}

}  // namespace zembrota::result_views
