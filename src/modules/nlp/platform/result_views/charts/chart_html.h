// Chart HTML for answer pages that are assembled from fragments arriving at
// any time: the embeddable block around exported figures, the guarded loader
// that runs a chart script once the library and its containers exist, and the
// sanitiser every chart fragment passes before it reaches a page.
#pragma once

#include <string>
#include <string_view>

namespace zembrota::result_views {

// Where the host serves the plotly.js browser library (from the npm package
// plotly.js-dist-min); every chart block loads it from here.
inline constexpr std::string_view PN_LOCAL_PLOTLY_URL = "/ext/zembrota/plotly.min.js";

// "<div><script src="/ext/zembrota/plotly.min.js"></script> " + guarded HTML + "</div>".
std::string pn_get_plotly_chart_embeddable_html(std::string_view html_embeddable_plot);

// Full-height chart containers get a fixed height of 420 pixels, and a
// container whose id was met before is removed together with the script that
// draws into it (a page can only address the first element of an id); the
// rest of the markup stays. A repeat is logged with the repeated ids.
std::string _pn_guard_duplicate_plotly_container_ids(std::string_view html_embeddable_plot);

// The inline chart script wrapped in a self-invoking loader: it requests the
// library once per page, waits (250 ms polls, 41 at most) for the library
// and every container the script names, runs the script once and warns in
// the console about containers left missing, empty or undrawn.
std::string _pn_wrap_plotly_inline_script(std::string_view script_body);

// Custom HTML made safe to embed: document-level tags removed; external
// scripts kept only when their source is the local library path (no host)
// or an https address on the configured CDN host ([views] plotly_cdn_host,
// empty: none); on* attributes and javascript: URLs removed; inline chart
// scripts wrapped in the loader; unquoted href/src values quoted; the whole in
// <div class="nlchat-custom-html">. Sanitising its own output again changes
// nothing. The empty text stays empty.
std::string pn_satinize_custom_html(std::string_view raw_html);
// The same with the CDN host given (empty: no CDN admitted).
std::string sanitise_custom_html(std::string_view raw_html, std::string_view cdn_host);

// Whether a script source may load: the exact local library path (a query
// or fragment may follow) with no scheme or host, or an https address whose
// host is exactly `cdn_host`.
bool is_allowed_plotly_script_source(std::string_view src, std::string_view cdn_host);

}  // namespace zembrota::result_views
