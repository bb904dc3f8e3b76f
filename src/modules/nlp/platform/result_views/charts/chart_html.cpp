#include "modules/nlp/platform/result_views/charts/chart_html.h"

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "hostkit/log.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/regex.h"
#include "modules/nlp/platform/result_views/page_blocks.h"

namespace zembrota::result_views {

namespace {

// ---------------------------------------------------------------- patterns

const Regex& container_with_style() {
  static const Regex re(R"re((<div id="[^"]+" class="plotly-graph-div" style=")([^"]*)("></div>))re", {.ignore_case = true});
  return re;
}
const Regex& full_height() {
  static const Regex re(R"re(height\s*:\s*100%\s*;?)re", {.ignore_case = true});
  return re;
}
const Regex& container_id() {
  static const Regex re(R"re(<div id="([^"]+)" class="plotly-graph-div"[^>]*></div>)re", {.ignore_case = true});
  return re;
}
const Regex& script_element() {
  static const Regex re(R"re((?is)<script\b([^>]*)>(.*?)</script>)re");
  return re;
}
const Regex& lookup_call() {
  static const Regex re(R"re(getElementById\(["']([^"']+)["']\))re");
  return re;
}
const Regex& drawing_call() {
  static const Regex re(R"re(Plotly\.(?:newPlot|react)\(\s*["']([^"']+)["'])re");
  return re;
}
const Regex& doctype() {
  static const Regex re(R"re((?is)<!doctype[^>]*>)re");
  return re;
}
const Regex& document_tags() {
  static const Regex re(R"re((?is)</?(?:html|head|body|meta|title|link)\b[^>]*>)re");
  return re;
}
const Regex& script_source() {
  static const Regex re(R"re((?is)\bsrc=["']?([^"'>\s]+)["']?)re");
  return re;
}
const Regex& unquoted_attribute() {
  static const Regex re(R"re((?i)\b(href|src)=([^\s"'>]+))re");
  return re;
}
const Regex& plotly_api_call() {
  static const Regex re(R"re(Plotly\.(?:newPlot|react|relayout|restyle|addTraces|update|animate|purge)\b)re");
  return re;
}

constexpr std::string_view kFixedStyle = "height:420px; width:100%;";
constexpr std::string_view kWrapperOpen = R"(<div class="nlchat-custom-html">)";
constexpr std::string_view kWrapperClose = "</div>";
constexpr std::string_view kLoaderStart = "(function(){\n  var __pnPlotIds = ";

// The loader around an inline chart script, appended to `out`.
void append_wrapped_plotly_inline_script(std::string& out, std::string_view script_body);

// ---------------------------------------------------------------- duplicate guard

// The script element after `from` that draws into (or looks up) `id`.
std::optional<std::pair<std::size_t, std::size_t>> drawing_script_of(std::string_view html, std::size_t from,
                                                                     std::string_view id) {
  for (const auto& m : script_element().find_all(html.substr(from))) {
    const std::string_view body = m.group(2);
    auto names_id = [&](const Regex& re) {
      for (const auto& call : re.find_all(body))
        if (call.group(1) == id) return true;
      return false;
    };
    if (names_id(lookup_call()) || names_id(drawing_call())) return std::make_pair(from + m.start(), from + m.end());
  }
  return std::nullopt;
}

std::vector<std::string> container_ids(std::string_view html) {
  std::vector<std::string> ids;
  for (const auto& m : container_id().find_all(html)) ids.emplace_back(m.group(1));
  return ids;
}

// ---------------------------------------------------------------- sanitiser helpers

bool starts_with_ci(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char a = text[i], b = prefix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// An attribute value as a browser reads it as an address: character
// references decoded, and the blanks and control characters it ignores gone.
std::string url_as_read(std::string_view value) {
  std::string decoded;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '&') {
      std::size_t semi = value.find(';', i);
      std::string_view ref = semi == std::string_view::npos ? value.substr(i + 1) : value.substr(i + 1, semi - i - 1);
      std::optional<unsigned long> code;
      if (ref.size() > 1 && ref[0] == '#') {
        const bool hex = ref[1] == 'x' || ref[1] == 'X';
        std::string_view digits = ref.substr(hex ? 2 : 1);
        std::size_t used = 0;
        while (used < digits.size() && (hex ? std::isxdigit(static_cast<unsigned char>(digits[used]))
                                            : std::isdigit(static_cast<unsigned char>(digits[used]))))
          ++used;
        if (used > 0 && used <= 8) code = std::stoul(std::string(digits.substr(0, used)), nullptr, hex ? 16 : 10);
        if (code) {
          i += 1 + (hex ? 2 : 1) + used;  // at the last digit
          if (i + 1 < value.size() && value[i + 1] == ';') ++i;
        }
      } else {
        const std::string name = ascii_lower(ref);
        if (name == "colon") code = ':';
        else if (name == "tab") code = '\t';
        else if (name == "newline") code = '\n';
        if (code) i = semi;
      }
      if (code) {
        if (*code < 0x80) decoded += static_cast<char>(*code);
        else decoded += '?';
        continue;
      }
    }
    decoded += value[i];
  }
  std::string out;
  for (char c : decoded)
    if (static_cast<unsigned char>(c) > 0x20) out += c;
  return out;
}

bool is_script_url(std::string_view value) { return starts_with_ci(url_as_read(value), "javascript:"); }

bool is_tag_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Copies the attributes that start at `p` (up to and including the ">" that
// ends the tag, or to the end of the text) to `out`, leaving out event
// handlers (on...) and attributes whose value is a javascript: address.
// Attributes are read the way a browser reads them: "/" separates them, an
// unquoted value ends at a blank or ">". Returns where reading stopped.
std::size_t copy_safe_attributes(std::string_view html, std::size_t p, std::string& out) {
  while (p < html.size()) {
    const std::size_t gap_start = p;
    while (p < html.size() && (is_tag_space(html[p]) || html[p] == '/')) ++p;
    if (p >= html.size()) {
      out.append(html.substr(gap_start));
      return p;
    }
    if (html[p] == '>') {
      out.append(html.substr(gap_start, p + 1 - gap_start));
      return p + 1;
    }
    const std::size_t name_start = p;
    ++p;  // a name's first character may be anything but a blank, "/" or ">"
    while (p < html.size() && !is_tag_space(html[p]) && html[p] != '/' && html[p] != '>' && html[p] != '=') ++p;
    const std::string_view name = html.substr(name_start, p - name_start);
    std::size_t q = p;
    while (q < html.size() && is_tag_space(html[q])) ++q;
    std::string_view value;
    if (q < html.size() && html[q] == '=') {
      ++q;
      while (q < html.size() && is_tag_space(html[q])) ++q;
      if (q < html.size() && (html[q] == '"' || html[q] == '\'')) {
        const std::size_t end = html.find(html[q], q + 1);
        const std::size_t value_end = end == std::string_view::npos ? html.size() : end;
        value = html.substr(q + 1, value_end - q - 1);
        q = end == std::string_view::npos ? html.size() : end + 1;
      } else {
        const std::size_t start = q;
        while (q < html.size() && !is_tag_space(html[q]) && html[q] != '>') ++q;
        value = html.substr(start, q - start);
      }
      p = q;
    }
    if (!starts_with_ci(name, "on") && !is_script_url(value)) out.append(html.substr(gap_start, p - gap_start));
  }
  return p;
}

// `html` with every start tag rewritten by copy_safe_attributes; a tag left
// open at the end is rewritten too, as whatever follows could close it.
std::string without_active_attributes(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  std::size_t i = 0;
  while (i < html.size()) {
    const std::size_t lt = html.find('<', i);
    if (lt == std::string_view::npos || lt + 1 >= html.size()) {
      out.append(html.substr(i));
      break;
    }
    const char first = html[lt + 1];
    out.append(html.substr(i, lt + 1 - i));
    i = lt + 1;
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) continue;
    std::size_t p = i;
    while (p < html.size() && !is_tag_space(html[p]) && html[p] != '/' && html[p] != '>') ++p;
    out.append(html.substr(i, p - i));
    i = copy_safe_attributes(html, p, out);
  }
  return out;
}

// Attribute text of a script tag, safe as above.
std::string safe_attribute_text(std::string_view attrs) {
  std::string out;
  copy_safe_attributes(attrs, 0, out);
  return out;
}

std::string quote_attributes(std::string_view html) {
  return unquoted_attribute().replace(html, [](const RegexMatch& m) {
    return fmt::format("{}=\"{}\"", m.group(1), m.group(2));
  });
}

std::string clean_markup(std::string_view html) { return without_active_attributes(quote_attributes(html)); }

bool is_wrapped_loader(std::string_view body) { return body.substr(0, kLoaderStart.size()) == kLoaderStart; }

// The value of a src attribute as a browser finds it, also when blanks stand
// around its equals sign (which the source pattern does not see).
std::optional<std::string> spaced_source_attribute(std::string_view attrs) {
  static const Regex re(R"re((?i)(?:^|[\s/])src\s+=\s*("[^"]*"|'[^']*'|[^\s"'>]+)|(?:^|[\s/])src=\s+("[^"]*"|'[^']*'|[^\s"'>]+))re");
  auto m = re.search(attrs);
  if (!m) return std::nullopt;
  std::string value(m->matched(1) ? m->group(1) : m->group(2));
  if (!value.empty() && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
  return value;
}

// Appends to `out` what replaces one script element: nothing for a source
// that is not admitted, else the element with its safe attributes and its
// body (an inline chart script wrapped in the loader).
void append_script(std::string& out, const RegexMatch& m, std::string_view cdn_host) {
  const std::string attrs = safe_attribute_text(m.group(1));
  const std::string_view body = m.group(2);
  std::optional<std::string> src;
  if (auto found = script_source().search(attrs)) src = std::string(found->group(1));
  else src = spaced_source_attribute(attrs);
  if (src && (src->empty() || !is_allowed_plotly_script_source(*src, cdn_host))) return;
  out += "<script";
  out += attrs;
  out += ">";
  if (!src && !is_wrapped_loader(body) && plotly_api_call().search(body)) append_wrapped_plotly_inline_script(out, body);
  else out += body;
  out += "</script>";
}

std::string plotly_cdn_host_setting() {
  try {
    return data_substrate::pn_obtain_config()->get("views", "plotly_cdn_host", "");
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"the [views] plotly_cdn_host setting could not be read:", e.what()});
    return {};
  }
}

}  // namespace

// ---------------------------------------------------------------- embeddable block

namespace {

// Appends `html` to `out`, every full-height container style replaced by the
// fixed height.
void append_with_fixed_heights(std::string& out, std::string_view html) {
  std::size_t cursor = 0;
  for (const auto& m : container_with_style().find_all(html)) {
    out.append(html.substr(cursor, m.start() - cursor));
    const std::string_view style = m.group(2);
    out += m.group(1);
    out += full_height().search(style) ? kFixedStyle : style;
    out += m.group(3);
    cursor = m.end();
  }
  out.append(html.substr(cursor));
}

// Removes from `out`, after `from`, every container whose id was met before
// and the script that draws into it.
void drop_repeated_containers(std::string& out, std::size_t from) {
  const std::string_view html = std::string_view(out).substr(from);
  std::set<std::string> seen_ids;
  std::vector<std::string> duplicate_ids;
  // Spans to cut: each repeated container, and the script that draws into it.
  std::vector<std::pair<std::size_t, std::size_t>> cuts;
  for (const auto& m : container_id().find_all(html)) {
    std::string id(m.group(1));
    if (seen_ids.insert(id).second) continue;
    duplicate_ids.push_back(id);
    cuts.emplace_back(m.start(), m.end());
    if (auto script = drawing_script_of(html, m.end(), id)) cuts.push_back(*script);
  }
  if (cuts.empty()) return;

  hostkit::pn_log(1, {"Duplicate Plotly graph container id detected. Truncating duplicated HTML block.",
                      compat::py_repr(compat::from_json(nlohmann::ordered_json(duplicate_ids)))});
  std::sort(cuts.begin(), cuts.end());
  std::string kept;
  std::size_t cursor = 0;
  for (auto [start, end] : cuts) {
    if (start < cursor) start = cursor;  // a script that two repeats share is cut once
    if (end <= cursor) continue;
    kept.append(html, cursor, start - cursor);
    cursor = end;
  }
  kept.append(html, cursor, std::string::npos);

  const auto remaining_ids = container_ids(kept);
  std::set<std::string> unique(remaining_ids.begin(), remaining_ids.end());
  if (unique.size() != remaining_ids.size()) throw std::logic_error("Duplicate Plotly container ids remain after guard.");
  out.resize(from);
  out += kept;
}

}  // namespace

std::string _pn_guard_duplicate_plotly_container_ids(std::string_view html_embeddable_plot) {
  std::string out;
  out.reserve(html_embeddable_plot.size() + 64);
  append_with_fixed_heights(out, html_embeddable_plot);
  drop_repeated_containers(out, 0);
  return out;
}

namespace {
// Every chart carries the library's loader; a page loads it once.
const bool kLoaderIsAPageBlock =
    register_page_block("chart-library", std::string(R"(<script src=")") + std::string(PN_LOCAL_PLOTLY_URL) + "\"></script>");
}  // namespace

std::string pn_get_plotly_chart_embeddable_html(std::string_view html_embeddable_plot) {
  // The block is written in one text: a chart of every row of a large result
  // is large, and each copy of it costs.
  std::string out;
  out.reserve(html_embeddable_plot.size() + 128);
  out += R"(<div><script src=")";
  out += PN_LOCAL_PLOTLY_URL;
  out += R"("></script> )";
  const std::size_t guarded_start = out.size();
  append_with_fixed_heights(out, html_embeddable_plot);
  drop_repeated_containers(out, guarded_start);
  out += "</div>";
  return out;
}

// ---------------------------------------------------------------- loader

std::string _pn_wrap_plotly_inline_script(std::string_view script_body) {
  std::string out;
  out.reserve(script_body.size() + 2400);
  append_wrapped_plotly_inline_script(out, script_body);
  return out;
}

namespace {

void append_wrapped_plotly_inline_script(std::string& out, std::string_view script_body) {
  std::vector<std::string> plot_ids;
  auto collect = [&](const Regex& re) {
    for (const auto& m : re.find_all(script_body)) {
      std::string id(m.group(1));
      if (std::find(plot_ids.begin(), plot_ids.end(), id) == plot_ids.end()) plot_ids.push_back(std::move(id));
    }
  };
  collect(lookup_call());
  collect(drawing_call());

  std::string id_check = "true";
  if (!plot_ids.empty()) {
    std::vector<std::string> clauses;
    for (const auto& id : plot_ids) clauses.push_back("document.getElementById(\"" + id + "\")");
    id_check = "(" + fmt::format("{}", fmt::join(clauses, " && ")) + ")";
  }
  const std::string plot_ids_js = compat::json_dumps(nlohmann::ordered_json(plot_ids));

  auto line = [&](std::string_view text) {
    out.append(text);
    out += '\n';
  };
  line("(function(){");
  line("  var __pnPlotIds = " + plot_ids_js + ";");
  line("  var __pnEnsurePlotly = function(){");
  line("    if (window.Plotly) return;");
  line("    var existing = document.querySelector('script[data-pn-plotly-loader=\"1\"]');");
  line("    if (existing) return;");
  line("    var s = document.createElement('script');");
  line(fmt::format("    s.src = '{}';", PN_LOCAL_PLOTLY_URL));
  line("    s.async = true;");
  line("    s.setAttribute('data-pn-plotly-loader', '1');");
  line("    document.head.appendChild(s);");
  line("  };");
  line("  var __pnWarnZeroHeight = function(){");
  line("    if (!Array.isArray(__pnPlotIds) || __pnPlotIds.length === 0) return;");
  line("    setTimeout(function(){");
  line("      __pnPlotIds.forEach(function(plotId){");
  line("        var el = document.getElementById(plotId);");
  // A container gone since is a chart the page has drawn anew: no warning.
  line("        if (!el) return;");
  line("        var h = el.clientHeight || el.offsetHeight || 0;");
  line("        var w = el.clientWidth || el.offsetWidth || 0;");
  line("        if (h <= 0 || w <= 0) {");
  line("          console.warn('[PN Plotly] zero-sized container after init:', plotId, {width:w, height:h});");
  line("          return;");
  line("        }");
  line("        if (!el.querySelector('.svg-container, canvas, svg')) {");
  line("          console.warn('[PN Plotly] container has size but no rendered plot nodes:', plotId);");
  line("        }");
  line("      });");
  line("    }, 800);");
  line("  };");
  line("  var __pnPlotlyRun = function(){");
  line(script_body);
  line("  };");
  line("  __pnEnsurePlotly();");
  line("  if (window.Plotly && " + id_check + ") { __pnPlotlyRun(); __pnWarnZeroHeight(); return; }");
  line("  var __pnPlotlyTries = 0;");
  line("  var __pnPlotlyTimer = setInterval(function(){");
  line("    __pnEnsurePlotly();");
  line("    if (window.Plotly && " + id_check + ") {");
  line("      clearInterval(__pnPlotlyTimer);");
  line("      __pnPlotlyRun();");
  line("      __pnWarnZeroHeight();");
  line("    } else if (++__pnPlotlyTries > 40) {");
  line("      clearInterval(__pnPlotlyTimer);");
  line("      console.warn('[PN Plotly] init timed out waiting for Plotly or container ids:', __pnPlotIds);");
  line("    }");
  line("  }, 250);");
  out += "})();";
}

}  // namespace

// ---------------------------------------------------------------- sanitiser

bool is_allowed_plotly_script_source(std::string_view src, std::string_view cdn_host) {
  // The local library: exactly its path, no scheme, no host.
  const std::size_t path_end = src.find_first_of("?#");
  if (src.substr(0, path_end) == PN_LOCAL_PLOTLY_URL) return true;
  if (cdn_host.empty() || !starts_with_ci(src, "https://")) return false;
  std::string_view rest = src.substr(8);
  const std::size_t authority_end = rest.find_first_of("/?#\\");
  const std::string_view authority = rest.substr(0, authority_end);
  if (authority.find('@') != std::string_view::npos) return false;
  if (authority_end != std::string_view::npos && rest[authority_end] == '\\') return false;
  std::string_view host = authority;
  if (const std::size_t colon = host.rfind(':'); colon != std::string_view::npos) host = host.substr(0, colon);
  return !host.empty() && ascii_lower(host) == ascii_lower(cdn_host);
}

std::string sanitise_custom_html(std::string_view raw_html, std::string_view cdn_host) {
  if (raw_html.empty()) return {};
  // The stripping passes copy the text only when they find something to strip.
  std::string stripped;
  std::string_view cleaned = raw_html;
  if (doctype().search(cleaned)) cleaned = stripped = doctype().replace(cleaned, "");
  if (document_tags().search(cleaned)) {
    std::string again = document_tags().replace(cleaned, "");
    stripped = std::move(again);
    cleaned = stripped;
  }

  // Sanitising its own output again must not wrap it twice.
  const bool wrapped = cleaned.size() >= kWrapperOpen.size() + kWrapperClose.size() &&
                       cleaned.substr(0, kWrapperOpen.size()) == kWrapperOpen &&
                       cleaned.substr(cleaned.size() - kWrapperClose.size()) == kWrapperClose;

  std::string out;
  out.reserve(cleaned.size() + 8192);  // room for the loaders
  if (!wrapped) out += kWrapperOpen;
  std::size_t cursor = 0;
  for (const auto& m : script_element().find_all(cleaned)) {
    if (m.start() > cursor) out += clean_markup(cleaned.substr(cursor, m.start() - cursor));
    append_script(out, m, cdn_host);
    cursor = m.end();
  }
  if (cursor < cleaned.size()) out += clean_markup(cleaned.substr(cursor));
  if (!wrapped) out += kWrapperClose;
  return out;
}

std::string pn_satinize_custom_html(std::string_view raw_html) {
  if (raw_html.empty()) return {};
  return sanitise_custom_html(raw_html, plotly_cdn_host_setting());
}

}  // namespace zembrota::result_views
