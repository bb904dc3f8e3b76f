// Text put into the host's own HTML pages (record pages, the sign-in page):
// the one escaping rule for element text and quoted attribute values.
#pragma once

#include <string>
#include <string_view>

namespace hostkit {

// `text` with &, < and > written as character references, and with `quote`
// also " and ' ("&quot;", "&#x27;"), which makes it safe inside quoted
// attribute values too.
std::string escape_html(std::string_view text, bool quote = true);

}  // namespace hostkit
