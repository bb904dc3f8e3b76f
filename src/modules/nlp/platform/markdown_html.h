// Markdown prose of a language model or a tool as HTML, through cmark-gfm:
// a line break inside a paragraph stays a line break, fenced code becomes a
// code block, and raw HTML in the text is shown as text (never passed on as
// markup); links with script-like schemes are dropped by cmark's safe mode.
#pragma once

#include <string>
#include <string_view>

namespace zembrota {

std::string markdown_to_html(std::string_view markdown);

}  // namespace zembrota
