// Images that result rows reference: the item collection shared by the
// gallery and the image view, the image element with its one-time load
// fallback, and the image view itself.
#include <map>
#include <set>

#include "hostkit/db.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/regex.h"
#include "modules/nlp/platform/result_views/constants.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"
#include "modules/nlp/platform/result_views/dashboard/text_util.h"
#include "modules/nlp/platform/result_views/setup.h"

namespace zembrota::result_views {
namespace {

using compat::html_escape;

// The stored descriptions of files, looked up at most once per id in one
// collection (a failed lookup is remembered as none too).
class FileDescriptions {
 public:
  std::optional<std::string> get(std::optional<std::int64_t> file_eid) {
    if (!file_eid) return std::nullopt;
    if (auto it = cache_.find(*file_eid); it != cache_.end()) return it->second;
    std::optional<std::string> description;
    try {
      auto connection = engine()->connect();
      const auto result =
          connection->execute("SELECT cw_description FROM cw_file WHERE cw_eid = :eid", {{"eid", Value(*file_eid)}});
      connection->close();
      const std::string text =
          result.rows.empty() || result.rows.front().empty()
              ? std::string()
              : py_text::strip(value_text(result.rows.front().front()));
      if (!text.empty() && !(result.rows.front().front().is_null())) description = text;
    } catch (const std::exception&) {
      description = std::nullopt;
    }
    cache_[*file_eid] = description;
    return description;
  }

 private:
  std::map<std::int64_t, std::optional<std::string>> cache_;
};

// A field of a row as text, with the falsy values (none, "", 0, false) as "".
std::string field_text(const ResultRows& result, const std::vector<Value>& row, std::string_view name) {
  const Value* v = cell_named(result, row, name);
  if (!v || !compat::truthy(*v)) return {};
  return value_text(*v);
}

bool has_field(const ResultRows& result, const std::vector<Value>& row, std::string_view name) {
  return cell_named(result, row, name) != nullptr;
}

std::optional<std::string> caption_of(const ResultRows& result, const std::vector<Value>& row) {
  std::vector<const Value*> candidates;
  for (std::size_t c = 0; c < result.columns.size(); ++c)
    if (py_text::lower(result.columns[c]).find("description") != std::string::npos)
      candidates.push_back(cell_at(row, c));
  for (const char* key : {"description", "data_description", "data_name", "title", "_label", "name"})
    candidates.push_back(cell_named(result, row, key));
  for (std::size_t c = 0; c < result.columns.size(); ++c) candidates.push_back(cell_at(row, c));
  for (const Value* v : candidates)
    if (auto label = _extract_text_label_candidate(v); label && !label->empty()) return label;
  return std::nullopt;
}

// The address of a row's picture. The `data_name` of a stored file (a row
// with a file id) is the file's own name, "laptops.svg", not an address: read
// as one it would resolve against the page and never load, so such a row
// leaves it out and the file's content route serves the picture instead.
std::optional<std::string> image_address_of(const ResultRows& result, const std::vector<Value>& row,
                                            bool stored_file) {
  std::vector<const Value*> candidates;
  for (const char* key : {"image_url", "img_url", "content_url", "url", "src"}) candidates.push_back(cell_named(result, row, key));
  for (std::size_t c = 0; c < result.columns.size(); ++c)
    if (!(stored_file && result.columns[c] == "data_name")) candidates.push_back(cell_at(row, c));
  for (const Value* v : candidates)
    if (auto url = _extract_image_url_candidate(v); url && !url->empty()) return url;
  return std::nullopt;
}

// Whether the row describes a stored file of the host: it carries a file's
// attributes, or names its file by a "file_eid" column. The id of any other
// row (a customer's, an order's) is no file id: read as one it would show
// another record's picture, or a broken one.
bool describes_a_file(const ResultRows& result, const std::vector<Value>& row) {
  return has_field(result, row, "data_format") || has_field(result, row, "data_name") ||
         has_field(result, row, "file_eid");
}

std::optional<std::int64_t> file_identifier(const ResultRows& result, const std::vector<Value>& row) {
  if (!describes_a_file(result, row)) return std::nullopt;
  std::optional<std::int64_t> id;
  for (const char* key : {"file_eid", "eid", "id"}) {
    id = _coerce_eid(cell_named(result, row, key));
    if (id && *id != 0) return id;
  }
  return _extract_row_eid_candidate(result, row);
}

}  // namespace

bool _is_image_record_like_dynamic_resource(const ResultRows& result, const std::vector<Value>& row) {
  const std::string format = py_text::lower(field_text(result, row, "data_format"));
  if (format.rfind("image/", 0) == 0) return true;
  const std::string name = field_text(result, row, "data_name");
  const std::size_t point = name.rfind('.');
  const std::string extension = point == std::string::npos ? "" : py_text::lower(name.substr(point + 1));
  return _IMAGE_EXTENSIONS().count(extension) > 0;
}

bool _record_has_data_like_dynamic_resource(const ResultRows& result, const std::vector<Value>& row) {
  const Value* present = cell_named(result, row, "data_present");
  if (present && present->is_bool() && !present->as_bool()) return false;
  const Value* size = cell_named(result, row, "data_size");
  if (!size || size->is_null()) return true;
  if (size->is_int() || size->is_real()) return size->number() > 0;
  if (size->is_bool()) return size->as_bool();
  try {
    return compat::py_float(value_text(*size)) > 0;
  } catch (const std::exception&) {
    return true;
  }
}

std::vector<ImageItem> _collect_dashboard_image_items(const ResultRows& result) {
  static const Regex generic_caption(R"(File\s+\d+)", {.ignore_case = true});
  FileDescriptions descriptions;
  std::set<std::string> seen;
  std::vector<ImageItem> items;
  for (std::size_t n = 0; n < result.rows.size(); ++n) {
    const auto& row = result.rows[n];
    std::optional<std::string> show_url;
    for (std::size_t c = 0; c < result.columns.size() && !show_url; ++c) {
      const AnchorMeta meta = _extract_anchor_meta(cell_at(row, c));
      if (meta.address && !meta.address->empty()) show_url = meta.address;
    }
    const std::optional<std::int64_t> file_eid = file_identifier(result, row);
    if (!show_url && file_eid) show_url = "/file/show/" + std::to_string(*file_eid);

    std::optional<std::string> caption = caption_of(result, row);
    const std::string trimmed_caption = caption ? py_text::strip(*caption) : std::string();
    if (file_eid && (!caption || generic_caption.fullmatch(trimmed_caption))) {
      if (auto stored = descriptions.get(file_eid); stored && !stored->empty()) caption = stored;
    }
    if (!caption || caption->empty())
      caption = "File " + std::to_string(file_eid && *file_eid != 0 ? *file_eid : static_cast<std::int64_t>(n + 1));

    std::optional<std::string> image_url = image_address_of(result, row, file_eid.has_value());
    if (!image_url && file_eid) {
      const bool image_like = _is_image_record_like_dynamic_resource(result, row);
      const bool has_data = _record_has_data_like_dynamic_resource(result, row);
      const bool has_file_fields = has_field(result, row, "data_format") || has_field(result, row, "data_name");
      // A file named only by its id (no attributes to tell) is taken to be a picture.
      if ((image_like && has_data) || !has_file_fields) image_url = "/file/" + std::to_string(*file_eid) + "/content";
    }
    if (!image_url) continue;
    const auto normalized = _normalize_gallery_image_url(*image_url);
    if (!normalized || normalized->empty()) continue;
    const std::string key = (file_eid && *file_eid != 0 ? std::to_string(*file_eid) : std::string()) + "|" + *normalized +
                            "|" + *caption;
    if (!seen.insert(key).second) continue;
    items.push_back({*normalized, show_url, *caption});
  }
  return items;
}

std::string _dashboard_image_tag_html(std::string_view image_url, std::string_view style) {
  // The base address to try when the picture fails (see kImageFallbackScript).
  return "<img src=\"" + html_escape(image_url) + "\" data-pn-fallback-base=\"" + html_escape(local_app_base_url()) +
         "\" style=\"" + html_escape(style) + "\"/>";
}

// Once per picture: an address of this page's origin that fails to load is
// tried again on the application's base address, without query or fragment.
// One listener for the whole page (pages run no inline event handler); the
// failure of a picture does not bubble, so it is caught on its way down.
std::string image_fallback_script() {
  return "<script>(function(){if(window.pnImageFallback)return;window.pnImageFallback=true;"
         "document.addEventListener('error',function(e){var img=e.target;"
         "if(!img||img.tagName!=='IMG'||!img.hasAttribute('data-pn-fallback-base'))return;"
         "if(img.dataset.fallbackTried==='1')return;img.dataset.fallbackTried='1';"
         "var base=img.getAttribute('data-pn-fallback-base');var src=img.src||'';"
         "if(src.indexOf(window.location.origin+'/')===0){img.src=base+new window.URL(src).pathname;}},true);})();</script>";
}

std::string _render_image_view_html(const ResultRows& result) {
  static constexpr std::string_view kImageStyle = "width:100%;height:auto;max-width:100%;object-fit:contain;display:block;";
  std::string pieces;
  for (const auto& item : _collect_dashboard_image_items(result)) {
    const std::string image = _dashboard_image_tag_html(item.image_url, kImageStyle);
    if (item.show_url && !item.show_url->empty() && _MARKDOWN_SAFE_HREF_PATTERN().search(*item.show_url))
      pieces += "<a href=\"" + html_escape(*item.show_url) + "\" title=\"" + html_escape(item.label) +
                "\" style=\"display:block;\">" + image + "</a>";
    else
      pieces += image;
  }
  if (pieces.empty()) return "No images found for this ask.";
  return image_fallback_script() + "<div style=\"" + DASHBOARD_WIDGET_BASE_STYLE +
         "display:flex;flex-direction:column;gap:8px;width:100%;\">" + pieces + "</div>";
}

}  // namespace zembrota::result_views
