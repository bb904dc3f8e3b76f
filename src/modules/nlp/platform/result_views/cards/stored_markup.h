// Markup that was stored and is shown again (a replayed answer's content):
// only what the renderers themselves write passes. The database holding it
// can be written by other hands than the system's, so what comes back from
// it is treated as untrusted markup, never pasted into a page as it is.
#pragma once

#include <string>
#include <string_view>

namespace zembrota::result_views {

// `html` with only the allowed elements and attributes kept: text, tables,
// lists, headings, paragraphs, links, pictures, details and the like, with
// their classes, titles, spans, sizes, ids, data- and aria- attributes and
// plain inline styles; links and pictures only to http(s) or relative
// addresses (pictures also as data:image/png, jpeg, gif or webp). Scripts,
// styles, frames, forms, objects and the content of each, comments, event
// handler attributes, javascript: and other schemes are dropped; an element
// not allowed loses its tag and keeps its text. Text is kept as written,
// a stray "<" escaped. Sanitising the output again changes nothing.
std::string sanitise_stored_markup(std::string_view html);

}  // namespace zembrota::result_views
